# `cpack -G DEB` in the build folder makes a Debian package of the installed tree: the
# program folder in /usr/lib/sorvela with its commands linked into /usr/bin, the menu entry,
# the template type, the icons, the thumbnailer and the AppStream description. The
# libraries it links are found by dpkg-shlibdeps; the fonts the labels are drawn with are
# named here.
include(GNUInstallDirs)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME sorvela)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR Sorvela)
set(CPACK_PACKAGE_CONTACT "Sorvela <packages@sorvela.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "print-layout designer for disc labels, jackets and label sheets")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Lays out disc labels, jacket covers and free templates on a true-scale\ncanvas with Japanese text, pictures, shapes, calendars, tables, barcodes\nand QR codes, and prints them on plain paper or label sheets, once or\nmerged over CSV and TSV records.")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-ipafont-gothic, fonts-ipafont-mincho")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "cups, sane-utils")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE gzip)
include(CPack)
