# A room is one folder of src/, built as one library named after it: kez/support is kez_support.

# qrx_room(<folder> [USES <room>...] [FOLDERS <subfolder>...] [PROGRAM <name>])
#
# FOLDERS are subfolders that belong to the room. With PROGRAM, the folder's main.cpp becomes an installed program.
function(qrx_room folder)
    cmake_parse_arguments(PARSE_ARGV 1 room "" PROGRAM "USES;FOLDERS")
    string(REPLACE "/" "_" target "${folder}")

    list(TRANSFORM room_FOLDERS REPLACE "(.+)" "${folder}/\\1/*.cpp")
    file(GLOB sources CONFIGURE_DEPENDS "${folder}/*.cpp" ${room_FOLDERS})
    list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
    list(TRANSFORM room_USES REPLACE "/" "_")

    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC "${PROJECT_SOURCE_DIR}/src")
    target_link_libraries(${target} PUBLIC ${room_USES})
    set_property(GLOBAL APPEND PROPERTY QRX_ROOMS "${folder}")

    if(room_PROGRAM)
        set(program ${room_PROGRAM}_program)
        add_executable(${program} "${folder}/main.cpp")
        target_link_libraries(${program} PRIVATE ${target})
        target_link_options(${program} PRIVATE ${QRX_PROGRAM_LINK_OPTIONS})
        set_target_properties(${program} PROPERTIES
            OUTPUT_NAME ${room_PROGRAM} RUNTIME_OUTPUT_DIRECTORY "${PROJECT_BINARY_DIR}/bin")
        install(TARGETS ${program})
    endif()
endfunction()
