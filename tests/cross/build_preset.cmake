# Configures and builds a cross preset into BINARY_DIR (inside this build
# tree, never beside the sources) and, with TEST=ON, runs its tests.
#   cmake -DSOURCE_DIR= -DPRESET= -DBINARY_DIR= [-DTEST=ON] -P build_preset.cmake
foreach(step configure build test)
  if(step STREQUAL "configure")
    set(command ${CMAKE_COMMAND} --preset ${PRESET} -S ${SOURCE_DIR} -B ${BINARY_DIR})
  elseif(step STREQUAL "build")
    set(command ${CMAKE_COMMAND} --build ${BINARY_DIR} --parallel 2)
  elseif(TEST)
    set(command ${CMAKE_CTEST_COMMAND} --test-dir ${BINARY_DIR} --output-on-failure)
  else()
    break()
  endif()
  execute_process(COMMAND ${command} WORKING_DIRECTORY ${SOURCE_DIR}
                  RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${PRESET}: ${step} failed (${rc})")
  endif()
endforeach()
