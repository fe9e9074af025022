pkg_check_modules(ZBAR_QR REQUIRED IMPORTED_TARGET zbar)
target_link_libraries(${t} PRIVATE PkgConfig::ZBAR_QR)
