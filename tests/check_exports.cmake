# The shared library's dynamic symbol table must define exactly vLBToXY and
# vXYToLB, with plain C names.
#   cmake -DNM=<nm> -DLIBRARY=<libVorquen.so> -P check_exports.cmake
execute_process(
  COMMAND ${NM} -D --defined-only --format=posix ${LIBRARY}
  OUTPUT_VARIABLE table
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${NM} failed on ${LIBRARY}")
endif()
string(REGEX MATCHALL "[^\n]+" lines "${table}")
set(names)
foreach(line IN LISTS lines)
  string(REGEX REPLACE " .*" "" name "${line}")
  list(APPEND names "${name}")
endforeach()
list(SORT names)
if(NOT names STREQUAL "vLBToXY;vXYToLB")
  message(FATAL_ERROR "exports are [${names}], expected [vLBToXY;vXYToLB]:\n${table}")
endif()
foreach(line IN LISTS lines)
  if(NOT line MATCHES "^v(LBToXY|XYToLB) T ")
    message(FATAL_ERROR "export is not a plain function in the text section: ${line}")
  endif()
endforeach()
message(STATUS "exports: ${names}")
