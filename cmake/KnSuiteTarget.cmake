# The target "suite": the programs and libraries a user runs, without the
# tests, their partner programs, benchmarks and fuzz harnesses. ./run.sh
# builds only this, so that a first start waits for a fraction of the build.

# The programs of the suite's tool table that this tree builds, and the
# engine library, which is loaded by name. The libraries they link follow.
set(KN_SUITE_PROGRAMS
  korvane tindral engine_api KN8UnicodeNames
  alignview pairscan corpuslint filekit charscope byteview langdef tutorkit verwatch)

# kn_add_suite_target()
# Adds "suite" and a test that it reaches no test, benchmark or fuzz
# program (a test program would bring the whole test build with it).
function(kn_add_suite_target)
  add_custom_target(suite)
  foreach(target IN LISTS KN_SUITE_PROGRAMS)
    if(TARGET ${target})
      add_dependencies(suite ${target})
    endif()
  endforeach()
  # The files and folders the README's steps name are all there.
  add_test(NAME readme_names_what_is_there
    COMMAND ${CMAKE_COMMAND} "-DKN_SOURCE_DIR=${CMAKE_SOURCE_DIR}" -P ${CMAKE_SOURCE_DIR}/cmake/KnReadmeCheck.cmake)
  if(CMAKE_GENERATOR STREQUAL "Ninja")
    add_test(NAME suite_target_builds_no_tests
      COMMAND ${CMAKE_COMMAND} "-DKN_NINJA=${CMAKE_MAKE_PROGRAM}" "-DKN_BUILD_DIR=${CMAKE_BINARY_DIR}"
              -P ${CMAKE_SOURCE_DIR}/cmake/KnSuiteTargetCheck.cmake)
    # How ./run.sh builds, and the README's figure for its first build.
    add_test(NAME run_sh_build_plan
      COMMAND ${KN_TEST_LAUNCHER} bash ${CMAKE_SOURCE_DIR}/scripts/build_plan_test.sh ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}
              ${CMAKE_MAKE_PROGRAM})
  endif()
endfunction()
