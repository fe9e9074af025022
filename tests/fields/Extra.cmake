# Every barcode and QR code a field prints is read back with zbar.
pkg_check_modules(ZBAR_FIELDS REQUIRED IMPORTED_TARGET zbar)
target_sources(${t} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/codes/ZbarReader.cpp)
target_include_directories(${t} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/codes)
target_link_libraries(${t} PRIVATE PkgConfig::ZBAR_FIELDS)
