# cmake -DKN_NINJA=<ninja> -DKN_BUILD_DIR=<folder> -P KnSuiteTargetCheck.cmake
# Fails unless the target "suite" builds the controller, the zudedevancer
# and the engine library and nothing only the tests, benchmarks or fuzz
# harnesses use.
execute_process(COMMAND "${KN_NINJA}" -C "${KN_BUILD_DIR}" -t inputs suite
  OUTPUT_VARIABLE inputs ERROR_VARIABLE errors RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "ninja cannot list what \"suite\" builds: ${errors}")
endif()
# What "suite" stands on directly: the programs and the engine library.
execute_process(COMMAND "${KN_NINJA}" -C "${KN_BUILD_DIR}" -t query suite
  OUTPUT_VARIABLE direct ERROR_VARIABLE errors RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "ninja cannot say what \"suite\" stands on: ${errors}")
endif()
foreach(needed bin/korvane bin/tindral bin/libengine_api.so)
  string(FIND "${direct}" "${needed}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "\"suite\" does not build ${needed}")
  endif()
endforeach()
string(REGEX MATCHALL "[^\n]*(_tests|/tests/|/bench/|/fuzz/|gtest|kn_test_)[^\n]*" extra "${inputs}")
if(extra)
  list(REMOVE_DUPLICATES extra)
  list(SUBLIST extra 0 10 shown)
  string(REPLACE ";" "\n  " shown "${shown}")
  message(FATAL_ERROR "\"suite\" builds what only tests, benchmarks or fuzzing use:\n  ${shown}")
endif()
message(STATUS "\"suite\" builds the programs and libraries alone")
