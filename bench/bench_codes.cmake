# The outside encoders the symbol encoders are measured against in the same run, and the
# outside decoder that checks every symbol before it is timed.
pkg_check_modules(QRENCODE REQUIRED IMPORTED_TARGET libqrencode)
pkg_check_modules(ZBAR_BENCH REQUIRED IMPORTED_TARGET zbar)
find_library(ZINT_LIBRARY NAMES zint REQUIRED)
target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/codes/ZbarReader.cpp)
target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/codes)
target_link_libraries(${name} PRIVATE PkgConfig::QRENCODE PkgConfig::ZBAR_BENCH ${ZINT_LIBRARY})
