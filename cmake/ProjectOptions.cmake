# SPDX-License-Identifier: MIT
# Warnings and sanitizers shared by every target of the project.
add_library(vellaro_options INTERFACE)
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    target_compile_options(vellaro_options INTERFACE -Wall -Wextra -Wpedantic)
    if(VELLARO_WERROR)
        target_compile_options(vellaro_options INTERFACE -Werror)
    endif()
endif()

if(VELLARO_SANITIZE)
    set(_san_flags -fsanitize=${VELLARO_SANITIZE} -fno-omit-frame-pointer -g)
    if(VELLARO_SANITIZE MATCHES "undefined")
        list(APPEND _san_flags -fno-sanitize-recover=all)
    endif()
    add_compile_options(${_san_flags})
    add_link_options(-fsanitize=${VELLARO_SANITIZE})
endif()

# What every file that includes <windows.h> wants from it: no rarely used
# headers, and no min and max macros in the way of std::min and std::max.
if(WIN32)
    add_compile_definitions(WIN32_LEAN_AND_MEAN NOMINMAX)
endif()
