# The tool is measured as a whole process, and its symbols are read back by zbar.
pkg_check_modules(ZBAR_START REQUIRED IMPORTED_TARGET zbar)
target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/codes/ZbarReader.cpp)
target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/codes)
target_link_libraries(${name} PRIVATE PkgConfig::ZBAR_START)
target_compile_definitions(${name} PRIVATE SORVELA_TOOL_PATH="$<TARGET_FILE:sorvela-tool>")
add_dependencies(${name} sorvela-tool)
