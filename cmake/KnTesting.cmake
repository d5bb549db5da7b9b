# kn_add_tests(<name> DIR <folder> LIBS <libraries>... [ISOLATED <suites>...])
# Builds every *.cpp of <folder> into one GoogleTest program with the shared
# test main, and every *.cpp of <folder>/partners into a partner program of
# its own (named after the file) that cross-process tests start beside them.
# ctest runs each test suite in a process of its own, its tests one after the
# other; the suites named ISOLATED (those whose tests leave process-wide state
# behind that they cannot reset) run each test in a process of its own.
function(kn_add_tests name)
  cmake_parse_arguments(ARG "" "DIR" "LIBS;ISOLATED" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} kn_test_main GTest::gtest GTest::gmock)
  target_compile_definitions(${name} PRIVATE KN_TEST_SOURCE_DIR="${ARG_DIR}"
    KN_MANY_SCRIPTS_DIR="${CMAKE_SOURCE_DIR}/platform/testing/many_scripts")

  file(GLOB partners CONFIGURE_DEPENDS ${ARG_DIR}/partners/*.cpp)
  foreach(partner IN LISTS partners)
    get_filename_component(partner_name ${partner} NAME_WE)
    add_executable(${partner_name} ${partner})
    target_link_libraries(${partner_name} PRIVATE ${ARG_LIBS})
    add_dependencies(${name} ${partner_name})
  endforeach()

  kn_add_test_list(${name} ISOLATED ${ARG_ISOLATED})
endfunction()

# The seconds one test may take.
set(KN_TEST_TIMEOUT 120)

# Every test command runs through this launcher, which points HOME, the XDG
# folders and TMPDIR into a fresh folder of the test's own before the
# program starts (see cmake/kn_test_env.sh), so that no test, nor code that
# runs before a test's main, reads or writes the user's folders.
set(KN_TEST_LAUNCHER "${CMAKE_SOURCE_DIR}/cmake/kn_test_env.sh")
add_test(NAME every_test_runs_in_folders_of_its_own
  COMMAND ${CMAKE_COMMAND} "-DKN_BUILD_DIR=${CMAKE_BINARY_DIR}" "-DKN_CTEST=${CMAKE_CTEST_COMMAND}"
          "-DKN_LAUNCHER=${KN_TEST_LAUNCHER}" "-DKN_WORK=${CMAKE_BINARY_DIR}/test_env_check"
          -P ${CMAKE_SOURCE_DIR}/cmake/KnTestEnvCheck.cmake)

# kn_add_test_list(<program> [ISOLATED <suites>...])
# Lets ctest ask the built program for its tests when it runs (as
# gtest_discover_tests does before a test run) and add them by suite.
function(kn_add_test_list program)
  cmake_parse_arguments(ARG "" "" "ISOLATED" ${ARGN})
  set(list_file "${CMAKE_CURRENT_BINARY_DIR}/${program}_tests.cmake")
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${program}_include.cmake")
  set(lister "${CMAKE_SOURCE_DIR}/cmake/KnListTests.cmake")
  file(GENERATE OUTPUT "${include_file}" CONTENT
"set(exe \"$<TARGET_FILE:${program}>\")
if(NOT EXISTS \"\${exe}\")
  # A program that was not built fails as a test of its own.
  add_test(${program}_NOT_BUILT \"${KN_TEST_LAUNCHER}\" \"\${exe}\")
else()
  if(NOT EXISTS \"${list_file}\" OR \"\${exe}\" IS_NEWER_THAN \"${list_file}\"
     OR \"${lister}\" IS_NEWER_THAN \"${list_file}\" OR \"${include_file}\" IS_NEWER_THAN \"${list_file}\")
    set(KN_EXE \"\${exe}\")
    set(KN_LIST_FILE \"${list_file}\")
    set(KN_WORKDIR \"${KN_BIN_DIR}\")
    set(KN_ISOLATED \"${ARG_ISOLATED}\")
    set(KN_TIMEOUT ${KN_TEST_TIMEOUT})
    set(KN_LAUNCHER \"${KN_TEST_LAUNCHER}\")
    include(\"${lister}\")
  endif()
  include(\"${list_file}\")
endif()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()

# kn_add_utility_program(<program> LIBS <libraries>... [TEST_LIBS <libraries>...]
#                        [PROGRAM_TEST <suite>])
# A utility program of the suite: every unit of the calling folder but
# main.cpp goes into <program>_units, so that the tests make its windows in
# their own process; the program adds only main.cpp. Its tests (folder
# tests/) are built after the program and the partner controller they start.
# A process keeps the message socket of its first window, so the suite that
# starts the program and talks to it (PROGRAM_TEST) runs a process per test.
function(kn_add_utility_program program)
  cmake_parse_arguments(ARG "" "PROGRAM_TEST" "LIBS;TEST_LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/main.cpp)
  add_library(${program}_units STATIC ${sources})
  set_target_properties(${program}_units PROPERTIES AUTOMOC ON)
  target_link_libraries(${program}_units PUBLIC ${ARG_LIBS})
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/main.cpp)
    add_executable(${program} main.cpp)
    target_link_libraries(${program} PRIVATE ${program}_units)
  endif()
  kn_add_tests(${program}_tests DIR ${CMAKE_CURRENT_SOURCE_DIR}/tests
    LIBS ${program}_units ${ARG_TEST_LIBS} ISOLATED ${ARG_PROGRAM_TEST})
  if(TARGET ${program}_tests)
    foreach(partner IN ITEMS ${program} fake_controller)
      if(TARGET ${partner})
        add_dependencies(${program}_tests ${partner})
      endif()
    endforeach()
  endif()
endfunction()

# kn_compile_test_code_unoptimised(<target>...)
# In a build that optimises, the units of every target that links
# GoogleTest (the test programs, their shared main and helpers) are compiled
# without optimisation: the code they test is in the suite's libraries and
# programs, built as users get them, while the tests' own units, near half
# of the build, then compile in a fraction of the time. (A debug build
# optimises nothing anyway.) The precompiled header of test targets is
# compiled the same way (cmake/KnPrecompile.cmake).
function(kn_compile_test_code_unoptimised)
  if(NOT KN_TEST_CODE_OPTIONS)
    return()
  endif()
  kn_compiled_targets(targets ${ARGN})
  foreach(target IN LISTS targets)
    kn_link_closure(${target} closure)
    if(GTest::gtest IN_LIST closure)
      target_compile_options(${target} PRIVATE ${KN_TEST_CODE_OPTIONS})
    endif()
  endforeach()
endfunction()
