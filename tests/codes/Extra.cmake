# The codes tests judge every symbol with an outside decoder (zbar) and check the QR
# capacities against an outside encoder (libqrencode).
pkg_check_modules(ZBAR REQUIRED IMPORTED_TARGET zbar)
pkg_check_modules(QRENCODE REQUIRED IMPORTED_TARGET libqrencode)
target_link_libraries(${t} PRIVATE PkgConfig::ZBAR PkgConfig::QRENCODE)
