# Runs the point table program PROGRAM (through RUNNER, if given: wine64,
# qemu-i386-static) and compares its output bit for bit with EXPECTED, a
# stored table or another build's output, allowing MAX_ULPS units in the
# last place inside the zone and FAR_MAX_ULPS outside it (default 0: the
# same bits, NaN signs included).
# In a cross build both programs run through the emulator, EMULATOR.
# Without COMPARE the output must be EXPECTED's text exactly (the datum
# table, whose program reads INPUT on its standard input).
#   cmake -DPROGRAM= -DEXPECTED= -DOUT= [-DCOMPARE=] [-DINPUT=] [-DRUNNER=]
#         [-DEMULATOR=] [-DMAX_ULPS=] [-DFAR_MAX_ULPS=] [-DWINEPREFIX=]
#         -P check_table.cmake
file(MAKE_DIRECTORY ${OUT})
if(WINEPREFIX)
  # Wine creates its prefix on first start; keep it in the build tree and
  # quiet, and skip the Mono/Gecko installers nothing here needs.
  set(ENV{WINEPREFIX} ${WINEPREFIX})
  set(ENV{WINEDEBUG} -all)
  set(ENV{WINEDLLOVERRIDES} "mscoree,mshtml=")
endif()
if(NOT MAX_ULPS)
  set(MAX_ULPS 0)
endif()
if(NOT FAR_MAX_ULPS)
  set(FAR_MAX_ULPS 0)
endif()

get_filename_component(program_dir ${PROGRAM} DIRECTORY)
if(EMULATOR)
  set(RUNNER ${EMULATOR})
endif()
if(INPUT)
  set(input INPUT_FILE ${INPUT})
endif()
execute_process(COMMAND ${RUNNER} ${PROGRAM} OUTPUT_FILE ${OUT}/output.txt
                ERROR_VARIABLE err RESULT_VARIABLE rc ${input}
                WORKING_DIRECTORY ${program_dir})
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${RUNNER} ${PROGRAM} failed: ${rc}\n${err}")
endif()
# Windows text mode writes CRLF; compare the numbers, not line endings.
file(READ ${OUT}/output.txt text)
string(REPLACE "\r\n" "\n" text "${text}")
file(WRITE ${OUT}/output.txt "${text}")

if(NOT COMPARE)
  file(READ ${EXPECTED} expected)
  if(NOT text STREQUAL expected)
    message(FATAL_ERROR "${OUT}/output.txt differs from ${EXPECTED}")
  endif()
  return()
endif()

execute_process(COMMAND ${EMULATOR} ${COMPARE} ${EXPECTED} ${OUT}/output.txt
                        --max-ulps ${MAX_ULPS} --far-max-ulps ${FAR_MAX_ULPS}
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "outputs differ from ${EXPECTED} by more than allowed")
endif()
