# The catalogue is measured in the real window, with the built picture pack and messages.
target_link_libraries(${name} PRIVATE sorvela_appcore)
target_compile_definitions(${name} PRIVATE SORVELA_EXE_DIR="${SORVELA_EXE_DIR}")
add_dependencies(${name} sorvela_data)
