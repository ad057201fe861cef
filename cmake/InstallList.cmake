# An installation lists what it made in the folder of its documents, so that each prefix can be emptied of it alone:
# the files, the list itself, then the folders that did not exist before, each before the folder that holds it.
# `rm -d` takes the lines in order. An installation over an earlier one keeps the folders that the earlier one made. A
# staged one (DESTDIR) lists no folders, since those of the staging tree are not those of the machine it is for.

# Before the first rule: notes the folders that the rules will make.
function(qrx_install_list_begin)
    set(destinations "${CMAKE_INSTALL_BINDIR}" include/qrx "${CMAKE_INSTALL_MANDIR}/man1" "${CMAKE_INSTALL_DOCDIR}")
    install(CODE "set(qrx_destinations [==[${destinations}]==])\nset(qrx_list [==[${CMAKE_INSTALL_DOCDIR}]==])")
    install(CODE [[
        cmake_path(ABSOLUTE_PATH qrx_list BASE_DIRECTORY "${CMAKE_INSTALL_PREFIX}" NORMALIZE)
        cmake_path(APPEND qrx_list installed.txt)
        set(qrx_made_folders "")
        if(EXISTS "$ENV{DESTDIR}${qrx_list}")
            file(STRINGS "$ENV{DESTDIR}${qrx_list}" qrx_lines)
            foreach(line IN LISTS qrx_lines)
                if(IS_DIRECTORY "$ENV{DESTDIR}${line}")
                    list(APPEND qrx_made_folders "${line}")
                endif()
            endforeach()
        endif()
        foreach(destination IN LISTS qrx_destinations)
            cmake_path(ABSOLUTE_PATH destination BASE_DIRECTORY "${CMAKE_INSTALL_PREFIX}" NORMALIZE
                OUTPUT_VARIABLE folder)
            while("$ENV{DESTDIR}" STREQUAL "" AND NOT EXISTS "${folder}")
                list(APPEND qrx_made_folders "${folder}")
                cmake_path(GET folder PARENT_PATH folder)
            endwhile()
        endforeach()
    ]])
endfunction()

# After the last rule: writes the list, and names it in the manifest too.
function(qrx_install_list_end)
    install(CODE [[
        set(qrx_text "")
        foreach(file IN LISTS CMAKE_INSTALL_MANIFEST_FILES)
            string(APPEND qrx_text "${file}\n")
        endforeach()
        string(APPEND qrx_text "${qrx_list}\n")
        list(REMOVE_DUPLICATES qrx_made_folders)
        list(SORT qrx_made_folders ORDER DESCENDING)
        foreach(folder IN LISTS qrx_made_folders)
            string(APPEND qrx_text "${folder}\n")
        endforeach()
        message(STATUS "Listing: $ENV{DESTDIR}${qrx_list}")
        file(WRITE "$ENV{DESTDIR}${qrx_list}" "${qrx_text}")
        list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${qrx_list}")
    ]])
endfunction()
