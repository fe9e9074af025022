# The desktop tests install the desktop component of this build into a folder of their own
# and run the desktop's own checkers over it (desktop-file-validate, update-mime-database,
# gio), and the thumbnailer as the file manager would.
target_compile_definitions(${t} PRIVATE SORVELA_BUILD_DIR="${CMAKE_BINARY_DIR}"
                                        SORVELA_CMAKE="${CMAKE_COMMAND}")
add_dependencies(${t} sorvela_icons)
