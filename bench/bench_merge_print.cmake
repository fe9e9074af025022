# The peer's scripts live beside the project, in the shared anchors folder.
target_compile_definitions(${name} PRIVATE SORVELA_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
# Runs whole `sorvela-tool print` processes.
add_dependencies(${name} sorvela-tool)
