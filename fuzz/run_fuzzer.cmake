# Runs the fuzzer for SECONDS on a copy of the seed corpus, from random
# seed SEED (0: a new one each run), after running each input of the
# folder ONCE (if given) once; DICT, if given, is libFuzzer's dictionary.
# Failing inputs are written beside WORK.
#   cmake -DFUZZER= -DSEEDS= -DWORK= -DSECONDS= -DSEED= [-DDICT=] [-DONCE=]
#         -P run_fuzzer.cmake
file(REMOVE_RECURSE ${WORK})
file(COPY ${SEEDS}/ DESTINATION ${WORK})
# AddressSanitizer's memory, bounded: its quarantine of freed blocks
# (256 MB by default) and the allocation stacks it keeps for its reports
# (30 frames each by default, many of them unique under a fuzzer's
# inputs) grow a long run's memory far past the fuzzer's own, to a false
# out-of-memory report at the RSS limit.  16 MB and 8 frames still catch a
# use after free of anything recently freed and name where it came from.
if(NOT DEFINED ENV{ASAN_OPTIONS})
  set(ENV{ASAN_OPTIONS} "quarantine_size_mb=16:malloc_context_size=8")
endif()
set(options -timeout=30 -rss_limit_mb=4096 -artifact_prefix=${WORK}-)
if(ONCE)
  file(GLOB once ${ONCE}/*)
  execute_process(COMMAND ${FUZZER} ${options} ${once} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "an input of ${ONCE} fails (exit ${rc})")
  endif()
endif()
if(DICT)
  list(APPEND options -dict=${DICT})
endif()
execute_process(
  COMMAND ${FUZZER} ${WORK} -max_total_time=${SECONDS} -max_len=4096
          ${options} -print_final_stats=1 -seed=${SEED}
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the fuzzer found a failing input (exit ${rc})")
endif()
