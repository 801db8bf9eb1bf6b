# Floating-point settings for every target that evaluates or checks the
# series: IEEE double, rounded after every operation, no fused multiply-add,
# no fast-math, and on 32-bit x86 SSE2 instead of the x87's 80-bit registers.
function(vorquen_exact_numerics target)
  if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    # -fno-math-errno only drops the errno branch around sqrt; the results
    # are the same IEEE values.
    target_compile_options(${target} PRIVATE -ffp-contract=off -fno-fast-math
                                             -fno-math-errno)
    if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
      # The sine and cosine table is generated at compile time; Clang's
      # default budget for constant evaluation (2^20 steps) is too small.
      target_compile_options(${target} PRIVATE
        $<$<COMPILE_LANGUAGE:CXX>:-fconstexpr-steps=67108864>)
    endif()
    if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(i.86|x86)$" OR
       (CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$" AND CMAKE_SIZEOF_VOID_P EQUAL 4))
      target_compile_options(${target} PRIVATE -msse2 -mfpmath=sse)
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
