# The language level, warnings and instrumentation of every target.

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)

add_compile_options(-Wall -Wextra -Wconversion -Wshadow -Wno-missing-field-initializers)
if(QRX_WERROR)
    add_compile_options(-Werror)
endif()

if(QRX_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_compile_definitions(_GLIBCXX_ASSERTIONS)
    add_link_options(-fsanitize=address,undefined)
endif()
if(QRX_FUZZ)
    add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# A build starts the compiler once a file, and loading the C++ library would take longer than compiling a small one.
if(NOT QRX_SANITIZE)
    include(CheckLinkerFlag)
    check_linker_flag(CXX "-static-libstdc++;-static-libgcc" QRX_HAS_STATIC_RUNTIME)
    if(QRX_HAS_STATIC_RUNTIME)
        set(QRX_PROGRAM_LINK_OPTIONS -static-libstdc++ -static-libgcc)
    endif()
endif()
