# Run by the test every_test_runs_in_folders_of_its_own: asks ctest for
# every test of the build and fails unless each runs through the launcher
# that gives it HOME, XDG folders, TMPDIR and an instance of its own (cmake scripts, which
# read and write only the files named on their command line, excepted), and
# unless the launcher really does so: a probe run through it with HOME and
# TMPDIR pointing at an empty folder leaves that folder empty and sees none
# of its variables pointing there.
#
# Expects: KN_BUILD_DIR, KN_CTEST, KN_LAUNCHER and KN_WORK (a folder the
# check may empty and use).

execute_process(
  COMMAND "${KN_CTEST}" --show-only=json-v1
  WORKING_DIRECTORY "${KN_BUILD_DIR}"
  OUTPUT_VARIABLE listing
  RESULT_VARIABLE listed)
if(NOT listed EQUAL 0)
  message(FATAL_ERROR "ctest could not list the tests")
endif()
get_filename_component(cmake_name "${CMAKE_COMMAND}" NAME)
string(JSON count LENGTH "${listing}" tests)
if(count LESS 1)
  message(FATAL_ERROR "ctest listed no test")
endif()
math(EXPR last "${count} - 1")
set(outside "")
foreach(i RANGE ${last})
  string(JSON name GET "${listing}" tests ${i} name)
  string(JSON first GET "${listing}" tests ${i} command 0)
  get_filename_component(first_name "${first}" NAME)
  if(NOT first STREQUAL "${KN_LAUNCHER}" AND NOT first_name STREQUAL cmake_name)
    string(APPEND outside "\n  ${name}: ${first}")
  endif()
endforeach()
if(outside)
  message(FATAL_ERROR "tests that run with the caller's home and temporary folder:${outside}")
endif()

# The launcher itself: the probe writes into every folder it is given and
# names them; none of it may land in the caller's folders.
file(REMOVE_RECURSE "${KN_WORK}")
file(MAKE_DIRECTORY "${KN_WORK}/home" "${KN_WORK}/tmp")
set(variables HOME XDG_CONFIG_HOME XDG_DATA_HOME XDG_STATE_HOME XDG_CACHE_HOME XDG_RUNTIME_DIR TMPDIR)
set(probe "")
foreach(variable IN LISTS variables)
  string(APPEND probe "echo ${variable}=\$${variable}; touch \"\$${variable}/probe\" || exit 3; ")
endforeach()
string(APPEND probe "echo KORVANE_INSTANCE=\$KORVANE_INSTANCE")
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env --unset=KORVANE_INSTANCE --unset=XDG_CONFIG_HOME --unset=XDG_DATA_HOME --unset=XDG_STATE_HOME
          --unset=XDG_CACHE_HOME --unset=XDG_RUNTIME_DIR "HOME=${KN_WORK}/home" "TMPDIR=${KN_WORK}/tmp"
          "${KN_LAUNCHER}" sh -c "${probe}"
  OUTPUT_VARIABLE seen
  RESULT_VARIABLE probed)
if(NOT probed EQUAL 0)
  message(FATAL_ERROR "the probe failed under the launcher (${probed}):\n${seen}")
endif()
foreach(variable IN LISTS variables)
  if(NOT seen MATCHES "${variable}=/")
    message(FATAL_ERROR "the launcher left ${variable} unset:\n${seen}")
  endif()
  string(REGEX MATCH "${variable}=[^\n]*" line "${seen}")
  if(line STREQUAL "${variable}=${KN_WORK}/home" OR line MATCHES "=${KN_WORK}/home/")
    message(FATAL_ERROR "the launcher kept the caller's ${line}")
  endif()
endforeach()
if(NOT seen MATCHES "KORVANE_INSTANCE=[A-Za-z0-9]")
  message(FATAL_ERROR "the launcher gave the test no instance of its own:\n${seen}")
endif()
file(GLOB_RECURSE left "${KN_WORK}/home/*")
file(GLOB_RECURSE left_in_tmp LIST_DIRECTORIES true "${KN_WORK}/tmp/*")
if(left OR left_in_tmp)
  message(FATAL_ERROR "the launcher left files in the caller's folders: ${left} ${left_in_tmp}")
endif()
file(REMOVE_RECURSE "${KN_WORK}")
