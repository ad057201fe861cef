target_link_libraries(${test} PRIVATE design_builder)
target_compile_definitions(${test} PRIVATE KEZ_HELP_LIBRARY="${PROJECT_SOURCE_DIR}/data/kezhelp.txt")
