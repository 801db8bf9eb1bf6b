# The shared library's dynamic symbol table must define exactly vLBToXY and
# vXYToLB, with plain C names, and must use none of the platform's
# mathematical functions: the sines, cosines and powers are the library's
# own, the same bits everywhere.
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
execute_process(
  COMMAND ${NM} -D --undefined-only --format=posix ${LIBRARY}
  OUTPUT_VARIABLE undefined)
string(REGEX MATCHALL "(^|\n)(sin|cos|sincos|tan|pow|exp|exp2|log|log2|atan|atan2|asin|acos|sinh|cosh|cbrt|hypot)[fl]?(@[^ \n]*)? " math "${undefined}")
if(math)
  message(FATAL_ERROR "${LIBRARY} calls the platform's mathematical functions: ${math}")
endif()
message(STATUS "exports: ${names}; no platform mathematical functions used")
