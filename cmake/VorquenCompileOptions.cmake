# The build description of the library's sources, shared with setup.py and
# postgres/Makefile (src/build.mk): each "SOURCES_LAYER = files" line as
# the list VORQUEN_SOURCES_LAYER of paths under src/, each other
# "NAME = flags" line as the list VORQUEN_FLAGS_NAME.
set(VORQUEN_BUILD_DESCRIPTION ${CMAKE_CURRENT_LIST_DIR}/../src/build.mk)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${VORQUEN_BUILD_DESCRIPTION})
file(STRINGS ${VORQUEN_BUILD_DESCRIPTION} vorquen_description_lines REGEX "^[A-Za-z0-9_]+ = ")
foreach(line IN LISTS vorquen_description_lines)
  string(REGEX MATCH "^([A-Za-z0-9_]+) = (.*)$" _ "${line}")
  set(name ${CMAKE_MATCH_1})
  separate_arguments(words UNIX_COMMAND "${CMAKE_MATCH_2}")
  if(name MATCHES "^SOURCES_")
    list(TRANSFORM words PREPEND src/)
    set(VORQUEN_${name} ${words})
  else()
    set(VORQUEN_FLAGS_${name} ${words})
  endif()
endforeach()

# Floating-point settings for every target that evaluates or checks the
# series (src/build.mk): IEEE double, rounded after every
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

# The settings every layer's target under src/ shares: the public headers
# and src/ on its include path, C++17, the numerics flags and warnings,
# position-independent code (the shared libraries and the bindings'
# modules are made of the same objects) with hidden visibility.
function(vorquen_layer target)
  target_include_directories(${target} PUBLIC
    $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/include>
    $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/src>)
  target_compile_features(${target} PRIVATE cxx_std_17)
  vorquen_exact_numerics(${target})
  vorquen_warnings(${target})
  set_target_properties(${target} PROPERTIES
    POSITION_INDEPENDENT_CODE ON
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
endfunction()

# A shared library of the given objects, linking the numerics it calls:
# its alias Vorquen::NAME, the public headers from include/, the version
# in its file name and its major version as the SONAME.
function(vorquen_shared_library target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "OBJECTS;PUBLIC_HEADERS")
  add_library(${target} SHARED ${arg_OBJECTS})
  add_library(Vorquen::${target} ALIAS ${target})
  target_link_libraries(${target} PRIVATE vorquen_numerics)
  target_include_directories(${target} PUBLIC
    $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/include>
    $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
  list(TRANSFORM arg_PUBLIC_HEADERS PREPEND include/)
  set_target_properties(${target} PROPERTIES
    LINKER_LANGUAGE CXX
    VERSION ${PROJECT_VERSION}
    SOVERSION ${PROJECT_VERSION_MAJOR}
    PUBLIC_HEADER "${arg_PUBLIC_HEADERS}")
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
