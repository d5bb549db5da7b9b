# Run by ctest (from the include file kn_add_tests writes) whenever a test
# program is newer than its list: asks the program for its tests and writes
# one ctest test a test suite, run in one process with a filter, or one a
# test for the suites that need a process for each test.
#
# Expects: KN_EXE, KN_LIST_FILE, KN_WORKDIR, KN_ISOLATED (a list of suite
# names), KN_TIMEOUT (the seconds one test may take) and KN_LAUNCHER (which
# runs each test in folders of its own). ctest reads this
# without the project's policies, hence list(FIND) rather than IN_LIST.

execute_process(
  COMMAND "${KN_LAUNCHER}" "${KN_EXE}" --gtest_list_tests
  WORKING_DIRECTORY "${KN_WORKDIR}"
  OUTPUT_VARIABLE listing
  ERROR_VARIABLE listing_errors
  RESULT_VARIABLE listing_result)
# A program that cannot list its tests fails as a test of its own, which
# shows why.
if(NOT listing_result EQUAL 0)
  get_filename_component(program "${KN_EXE}" NAME)
  file(WRITE "${KN_LIST_FILE}"
    "add_test(${program}_CANNOT_LIST \"${KN_LAUNCHER}\" \"${KN_EXE}\" --gtest_list_tests)\n"
    "set_tests_properties(${program}_CANNOT_LIST PROPERTIES WORKING_DIRECTORY \"${KN_WORKDIR}\""
    " ENVIRONMENT QT_QPA_PLATFORM=offscreen)\n")
  return()
endif()

# The listing: a line "Suite." (maybe "Prefix/Suite/0.  # TypeParam = ...")
# and under it lines "  Test" (maybe "  Test/1  # GetParam() = ...").
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suites "")
set(current "")
foreach(line IN LISTS lines)
  string(REGEX REPLACE " *#.*$" "" line "${line}")
  if(line MATCHES "^([^ ].*)\\.$")
    set(current "${CMAKE_MATCH_1}")
    list(APPEND suites "${current}")
    set(tests_of_${current} "")
  elseif(line MATCHES "^  (.+)$" AND current)
    list(APPEND tests_of_${current} "${CMAKE_MATCH_1}")
  endif()
endforeach()

# A bracket argument that no test name can end early.
function(kn_quoted out text)
  set(${out} "[==[${text}]==]" PARENT_SCOPE)
endfunction()

set(script "# Written by KnListTests.cmake from ${KN_EXE}; do not edit.\n")
foreach(suite IN LISTS suites)
  # "Prefix/Suite/0", "Prefix/Suite" and "Suite/0" name the suite "Suite"
  # in the lists given.
  string(REGEX REPLACE "/[0-9]+$" "" base "${suite}")
  string(REGEX REPLACE "^[^/]*/" "" base "${base}")
  set(tests "${tests_of_${suite}}")
  list(FILTER tests EXCLUDE REGEX "^DISABLED_")
  if(suite MATCHES "(^|/)DISABLED_" OR NOT tests)
    continue()
  endif()
  list(FIND KN_ISOLATED "${base}" isolated_at)
  if(isolated_at GREATER -1)
    set(runs "")
    foreach(test IN LISTS tests)
      list(APPEND runs "${suite}.${test}")
    endforeach()
    set(timeout ${KN_TIMEOUT})
  else()
    set(runs "${suite}.*")
    # A suite may take its tests' time together, up to a limit that still
    # ends a hung run in good time.
    list(LENGTH tests count)
    math(EXPR timeout "${KN_TIMEOUT} * ${count}")
    if(timeout GREATER 900)
      set(timeout 900)
    endif()
  endif()
  foreach(run IN LISTS runs)
    kn_quoted(name "${run}")
    kn_quoted(filter "--gtest_filter=${run}")
    # A filter that selects nothing would pass without testing anything.
    string(APPEND script
      "add_test(${name} \"${KN_LAUNCHER}\" \"${KN_EXE}\" ${filter})\n"
      "set_tests_properties(${name} PROPERTIES WORKING_DIRECTORY \"${KN_WORKDIR}\""
      " ENVIRONMENT QT_QPA_PLATFORM=offscreen TIMEOUT ${timeout}"
      " FAIL_REGULAR_EXPRESSION \"Running 0 tests from\")\n")
    # A test of its own that skips shows as skipped; in a suite run the
    # others' passes would be hidden by it, so there it shows as passed.
    if(NOT run MATCHES "\\*$")
      string(APPEND script
        "set_tests_properties(${name} PROPERTIES SKIP_REGULAR_EXPRESSION \"\\\\[  SKIPPED \\\\]\")\n")
    endif()
  endforeach()
endforeach()
file(WRITE "${KN_LIST_FILE}" "${script}")
