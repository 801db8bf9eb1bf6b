# Runs the point table natively (REFERENCE) and through RUNNER (wine64 or
# qemu-i386-static) from another build (OTHER), then compares the two bit by
# bit, allowing MAX_ULPS units in the last place inside the zone and
# FAR_MAX_ULPS far outside it.
#   cmake -DREFERENCE= -DRUNNER= -DOTHER= -DCOMPARE= -DMAX_ULPS=
#         -DFAR_MAX_ULPS= -DOUT=
#         [-DWINEPREFIX=] -P run_compare.cmake
file(MAKE_DIRECTORY ${OUT})
if(WINEPREFIX)
  # Wine creates its prefix on first start; keep it in the build tree and
  # quiet, and skip the Mono/Gecko installers nothing here needs.
  set(ENV{WINEPREFIX} ${WINEPREFIX})
  set(ENV{WINEDEBUG} -all)
  set(ENV{WINEDLLOVERRIDES} "mscoree,mshtml=")
endif()

execute_process(COMMAND ${REFERENCE} OUTPUT_FILE ${OUT}/reference.txt
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${REFERENCE} failed: ${rc}")
endif()
get_filename_component(other_dir ${OTHER} DIRECTORY)
execute_process(COMMAND ${RUNNER} ${OTHER} OUTPUT_FILE ${OUT}/other.txt
                ERROR_VARIABLE err RESULT_VARIABLE rc
                WORKING_DIRECTORY ${other_dir})
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${RUNNER} ${OTHER} failed: ${rc}\n${err}")
endif()
# Windows text mode writes CRLF; compare the numbers, not line endings.
file(READ ${OUT}/other.txt text)
string(REPLACE "\r\n" "\n" text "${text}")
file(WRITE ${OUT}/other.txt "${text}")

execute_process(COMMAND ${COMPARE} ${OUT}/reference.txt ${OUT}/other.txt
                        --max-ulps ${MAX_ULPS} --far-max-ulps ${FAR_MAX_ULPS}
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "outputs differ by more than allowed")
endif()
