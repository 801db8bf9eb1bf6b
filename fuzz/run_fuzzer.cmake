# Runs the fuzzer for SECONDS on a copy of the seed corpus, from random
# seed SEED (0: a new one each run).
#   cmake -DFUZZER= -DSEEDS= -DWORK= -DSECONDS= -DSEED= -P run_fuzzer.cmake
file(REMOVE_RECURSE ${WORK})
file(COPY ${SEEDS}/ DESTINATION ${WORK})
execute_process(
  COMMAND ${FUZZER} ${WORK} -max_total_time=${SECONDS} -max_len=4096
          -timeout=20 -rss_limit_mb=4096 -print_final_stats=1
          -seed=${SEED}
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the fuzzer found a failing input (exit ${rc})")
endif()
