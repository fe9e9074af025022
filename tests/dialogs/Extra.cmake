# The dialog tests read every QR symbol with zbar and check the data composition on its
# own, from the companion's source.
pkg_check_modules(ZBAR REQUIRED IMPORTED_TARGET zbar)
target_sources(${t} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/codes/ZbarReader.cpp
                            ${PROJECT_SOURCE_DIR}/companions/PriStrDlg/QRContent.cpp)
target_include_directories(${t} PRIVATE ${PROJECT_SOURCE_DIR}/companions ${CMAKE_CURRENT_SOURCE_DIR}/codes)
target_link_libraries(${t} PRIVATE PkgConfig::ZBAR)
