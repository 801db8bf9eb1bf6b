# Install the built project into a scratch prefix, then build and run a
# consumer against it twice: with find_package(Vorquen) and with pkg-config;
# the manual page is installed where man finds it.
#   cmake -DBUILD_DIR=.. -DCONFIG=.. -DSOURCE_DIR=.. -DWORK_DIR=..
#         -DGENERATOR=.. -P consumer_test.cmake
function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc
                  OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT rc EQUAL 0)
    list(JOIN ARGN " " cmd)
    message(FATAL_ERROR "failed (${rc}): ${cmd}\n${out}")
  endif()
  message(STATUS "${out}")
endfunction()

set(prefix ${WORK_DIR}/prefix)
file(REMOVE_RECURSE ${WORK_DIR})
if(CONFIG)
  run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix} --config ${CONFIG})
else()
  run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})
endif()

# The manual page where man looks for it: man -M finds vorquen(1).
find_program(MAN man)
if(MAN AND EXISTS ${prefix}/bin/vorquen)
  run(${MAN} -M ${prefix}/share/man -w vorquen)
endif()

# CMake package.
run(${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${WORK_DIR}/cmake-build -G ${GENERATOR}
    -DCMAKE_PREFIX_PATH=${prefix})
run(${CMAKE_COMMAND} --build ${WORK_DIR}/cmake-build)
file(GLOB_RECURSE exe LIST_DIRECTORIES false ${WORK_DIR}/cmake-build/consumer)
run(${exe})

# pkg-config.
find_program(PKG_CONFIG pkg-config REQUIRED)
file(GLOB_RECURSE pc ${prefix}/vorquen.pc)
get_filename_component(pcdir ${pc} DIRECTORY)
set(ENV{PKG_CONFIG_PATH} ${pcdir})
# vorquen-batch requires vorquen: both libraries, as a host of the
# extended library links them.
execute_process(COMMAND ${PKG_CONFIG} --cflags --libs vorquen-batch
                OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT flags MATCHES "-lVorquenBatch" OR NOT flags MATCHES "-lVorquen( |$)")
  message(FATAL_ERROR "pkg-config vorquen-batch: ${rc} [${flags}]")
endif()
separate_arguments(flags UNIX_COMMAND "${flags}")
find_program(CC NAMES cc gcc REQUIRED)
set(libflag)
foreach(f IN LISTS flags)
  if(f MATCHES "^-L(.*)")
    set(libflag "-Wl,-rpath,${CMAKE_MATCH_1}")
  endif()
endforeach()
run(${CC} ${SOURCE_DIR}/main.c -DCONSUMER_BATCH ${flags} ${libflag} -lm
    -o ${WORK_DIR}/pc-consumer)
run(${WORK_DIR}/pc-consumer)

# The licence travels with the binaries.
file(GLOB_RECURSE licence ${prefix}/share/doc/*/LICENSE)
if(NOT licence)
  message(FATAL_ERROR "no LICENSE under ${prefix}/share/doc")
endif()
