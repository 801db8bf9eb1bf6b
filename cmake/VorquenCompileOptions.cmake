# The compiler flags of the library's sources, shared with setup.py and
# postgres/Makefile: each "NAME = flags" line of src/compiler_flags.mk as
# the list VORQUEN_FLAGS_NAME.
set(VORQUEN_COMPILER_FLAGS_FILE ${CMAKE_CURRENT_LIST_DIR}/../src/compiler_flags.mk)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${VORQUEN_COMPILER_FLAGS_FILE})
file(STRINGS ${VORQUEN_COMPILER_FLAGS_FILE} vorquen_flag_lines REGEX "^[A-Za-z0-9_]+ = ")
foreach(line IN LISTS vorquen_flag_lines)
  string(REGEX MATCH "^([A-Za-z0-9_]+) = (.*)$" _ "${line}")
  separate_arguments(VORQUEN_FLAGS_${CMAKE_MATCH_1} UNIX_COMMAND "${CMAKE_MATCH_2}")
endforeach()

# Floating-point settings for every target that evaluates or checks the
# series (src/compiler_flags.mk): IEEE double, rounded after every
# operation, no fused multiply-add, no fast-math, and on 32-bit x86 SSE2
# instead of the x87's 80-bit registers.
function(vorquen_exact_numerics target)
  if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    target_compile_options(${target} PRIVATE ${VORQUEN_FLAGS_NUMERICS})
    if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
      target_compile_options(${target} PRIVATE
        "$<$<COMPILE_LANGUAGE:CXX>:${VORQUEN_FLAGS_NUMERICS_CLANG}>")
    endif()
    if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(i.86|x86)$" OR
       (CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$" AND CMAKE_SIZEOF_VOID_P EQUAL 4))
      target_compile_options(${target} PRIVATE ${VORQUEN_FLAGS_NUMERICS_X86_32})
    endif()
  elseif(MSVC)
    target_compile_options(${target} PRIVATE /fp:precise)
  endif()
endfunction()

# Warnings for the project's own targets.
function(vorquen_warnings target)
  if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
    if(VORQUEN_WERROR)
      target_compile_options(${target} PRIVATE -Werror)
    endif()
  elseif(MSVC)
    target_compile_options(${target} PRIVATE /W4)
  endif()
endfunction()

# Windows programs and the DLL must load on a plain Windows: link the GCC
# and C++ runtimes (and winpthread) statically, import only system DLLs.
function(vorquen_static_runtime target)
  if(MINGW)
    target_link_options(${target} PRIVATE -static-libgcc -static-libstdc++ -static)
  endif()
endfunction()
