# Checks a Windows build of Vorquen.dll (or, with NAMES, VorquenBatch.dll)
# from its PE headers and code:
#   - the object format (machine), e.g. pei-i386 or pei-x86-64;
#   - exactly two exports: ordinal 1 vLBToXY, ordinal 2 vXYToLB, plain
#     undecorated names; with NAMES, exactly those names (in the name
#     table's order), whatever their ordinals;
#   - imports from system DLLs only (no libgcc_s, libstdc++, winpthread),
#     and none of the platform's mathematical functions (sin, cos, pow...);
#   - no x87 transcendental instructions (fsin, fcos, fsincos, fptan,
#     fpatan, fyl2x, fyl2xp1, f2xm1): every result is the library's own
#     double arithmetic, the same bits as on every other platform;
#   - with CDECL=ON, both functions return with a plain `ret`, leaving their
#     28 bytes of arguments to the caller (stdcall would be `ret $0x1c`).
#   cmake -DOBJDUMP= -DDLL= -DFORMAT= -DCDECL= [-DNAMES=a;b;...] -P check_pe.cmake
execute_process(COMMAND ${OBJDUMP} -p ${DLL} OUTPUT_VARIABLE pe RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} -p ${DLL} failed")
endif()

if(NOT pe MATCHES "file format ${FORMAT}\n")
  message(FATAL_ERROR "${DLL} is not ${FORMAT}")
endif()

# Export address table: "[   0] +base[   1] 14c0 Export RVA" rows, and the
# name table: "[   0] vLBToXY" rows (ordinal = base + index).
string(REGEX MATCH "Export Address Table -- Ordinal Base ([0-9]+)" _ "${pe}")
set(base ${CMAKE_MATCH_1})
string(REGEX MATCHALL "\\+base\\[ *[0-9]+\\] [0-9a-f]+ Export RVA" rvas "${pe}")
list(LENGTH rvas n_rvas)
string(REGEX MATCH "\\[Ordinal/Name Pointer\\] Table\n(([ \t]+\\[ *[0-9]+\\] [^\n]+\n)+)" _ "${pe}")
string(REGEX MATCHALL "\\[ *[0-9]+\\] [^\n]+" names "${CMAKE_MATCH_1}")
set(found)
set(found_names)
foreach(row IN LISTS names)
  string(REGEX MATCH "\\[ *([0-9]+)\\] (.+)" _ "${row}")
  math(EXPR ordinal "${base} + ${CMAKE_MATCH_1}")
  list(APPEND found "${ordinal}=${CMAKE_MATCH_2}")
  list(APPEND found_names "${CMAKE_MATCH_2}")
endforeach()
if(NAMES)
  list(LENGTH NAMES n_names)
  if(NOT n_rvas EQUAL n_names OR NOT found_names STREQUAL "${NAMES}")
    message(FATAL_ERROR "exports of ${DLL}: ${n_rvas} entries, [${found_names}]; "
                        "expected ${n_names}, [${NAMES}]")
  endif()
elseif(NOT n_rvas EQUAL 2 OR NOT found STREQUAL "1=vLBToXY;2=vXYToLB")
  message(FATAL_ERROR "exports of ${DLL}: ${n_rvas} entries, [${found}]; "
                      "expected 2 entries, [1=vLBToXY;2=vXYToLB]")
endif()

string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${pe}")
foreach(dll IN LISTS imports)
  string(TOLOWER "${dll}" dll)
  if(NOT dll MATCHES "dll name: (kernel32|msvcrt|user32|ntdll|ucrtbase|api-ms-win-[a-z0-9-]+)\\.dll$")
    message(FATAL_ERROR "${DLL} imports a non-system DLL: ${dll}")
  endif()
endforeach()

string(REGEX MATCHALL "\n[ \t]+[0-9a-f]+[ \t]+[0-9]+[ \t]+(sin|cos|sincos|tan|pow|exp|log|atan|atan2|asin|acos)[fl]?\n" math_imports "${pe}")
if(math_imports)
  message(FATAL_ERROR "${DLL} imports mathematical functions: ${math_imports}")
endif()

execute_process(COMMAND ${OBJDUMP} -d ${DLL} OUTPUT_VARIABLE code)
string(REGEX MATCHALL "\t(fsin|fcos|fsincos|fptan|fpatan|fyl2x|fyl2xp1|f2xm1)[ \n]" x87 "${code}")
if(x87)
  message(FATAL_ERROR "${DLL} contains x87 transcendental instructions: ${x87}")
endif()

if(CDECL)
  # The returns of a function's body (from its label to the next blank
  # line), following a tail call (`jmp <other function>`) into the callee,
  # whose return then is the exported function's.
  function(collect_returns fn depth out)
    string(REGEX MATCH "<${fn}>:\n([^\n]+\n)+" body "${code}")
    if(NOT body)
      message(FATAL_ERROR "no code for ${fn} in ${DLL}")
    endif()
    string(REGEX MATCHALL "\t(ret|retl|lret)[^\n]*" rets "${body}")
    string(REGEX MATCHALL "\tjmp +[0-9a-f]+ <[^+>]+>" tails "${body}")
    if(depth LESS 3)
      foreach(tail IN LISTS tails)
        string(REGEX REPLACE ".*<([^>]+)>" "\\1" callee "${tail}")
        collect_returns("${callee}" ${depth}+1 callee_rets)
        list(APPEND rets ${callee_rets})
      endforeach()
    endif()
    set(${out} "${rets}" PARENT_SCOPE)
  endfunction()
  foreach(fn vLBToXY vXYToLB)
    collect_returns("_?${fn}" 0 rets)
    if(NOT rets)
      message(FATAL_ERROR "${fn}: no return instruction found")
    endif()
    foreach(r IN LISTS rets)
      if(r MATCHES "\\$")
        message(FATAL_ERROR "${fn} pops its own arguments (${r}): not cdecl")
      endif()
    endforeach()
  endforeach()
endif()
message(STATUS "${DLL}: ${FORMAT}, exports [${found}], imports [${imports}]")
