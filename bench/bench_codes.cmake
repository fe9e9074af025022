# The outside encoders the symbol encoders are measured against in the same run.
pkg_check_modules(QRENCODE REQUIRED IMPORTED_TARGET libqrencode)
find_library(ZINT_LIBRARY NAMES zint REQUIRED)
target_link_libraries(${name} PRIVATE PkgConfig::QRENCODE ${ZINT_LIBRARY})
