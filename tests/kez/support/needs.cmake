# The dialogues on a pseudo-terminal run the editor itself.
add_dependencies(${test} kez_program)
target_compile_definitions(${test} PRIVATE KEZ_PROGRAM="$<TARGET_FILE:kez_program>")
target_link_libraries(${test} PRIVATE util)
