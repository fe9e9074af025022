# The installed-copy test lays the program component of this build into a folder of its own
# with cmake --install and runs it from there.
target_compile_definitions(${t} PRIVATE SORVELA_BUILD_DIR="${CMAKE_BINARY_DIR}"
                                        SORVELA_CMAKE="${CMAKE_COMMAND}")
