target_link_libraries(${test} PRIVATE design_builder)
