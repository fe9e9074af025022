# The holiday rules are checked from the generator's own source, beside the list it wrote.
target_link_libraries(${t} PRIVATE sorvela_holidays)
add_dependencies(${t} sorvela-holidays)
