# The layering check's own test: on a small tree of three layers it passes
# while every include runs downward or sideways, and fails, naming the file
# and the include, on an include of a higher layer written from the root or
# relative to the file, and on one that reaches a deeper listed folder.
#
#   cmake -DKN_CHECK=<KnLayers.cmake> -DKN_WORK=<empty scratch folder> -P KnLayersCheckTest.cmake

cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE "${KN_WORK}")
file(MAKE_DIRECTORY "${KN_WORK}")
file(WRITE "${KN_WORK}/layers.txt" "# lowest first\nbase\nmiddle side/deep\nside\n")

function(write_file path)
  string(REPLACE ";" "\n" text "${ARGN}")
  file(WRITE "${KN_WORK}/${path}" "${text}\n")
endfunction()

# Runs the check; `expected` is 0 or 1.
function(run_check expected)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -DKN_ROOT=${KN_WORK} -DKN_LAYERS=${KN_WORK}/layers.txt -P ${KN_CHECK}
    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(failed 0)
  if(NOT result EQUAL 0)
    set(failed 1)
  endif()
  if(NOT failed EQUAL expected)
    message(FATAL_ERROR "the check ended with ${result}, expected to fail: ${expected}\n${out}${err}")
  endif()
  # CMake wraps a long error message at blanks (where depends on the length of
  # the build folder's path): compare with every run of white space as one blank.
  string(REGEX REPLACE "[ \t\r\n]+" " " output "${out}${err}")
  set(check_output "${output}" PARENT_SCOPE)
endfunction()

function(expect_named text)
  string(REGEX REPLACE "[ \t\r\n]+" " " text "${text}")
  string(FIND "${check_output}" "${text}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the check's output does not name ${text}:\n${check_output}")
  endif()
endfunction()

function(expect_not_named text)
  string(REGEX REPLACE "[ \t\r\n]+" " " text "${text}")
  string(FIND "${check_output}" "${text}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "the check's output names ${text}:\n${check_output}")
  endif()
endfunction()

# Downward, sideways within a layer, system headers, generated files and
# files outside every listed folder: all allowed.
write_file(base/a.h "#pragma once" "#include <vector>")
write_file(base/tests/a_test.cpp "#include \"base/a.h\"" "#include \"a_test.moc\"")
write_file(middle/m.h "#pragma once" "#include \"base/a.h\"" "#include \"side/deep/d.h\"")
write_file(side/deep/d.h "#pragma once" "#include \"../../base/a.h\"")
write_file(side/s.cpp "#include \"middle/m.h\"" "#include \"s.h\"" "#include \"outside/o.h\"")
write_file(side/s.h "#pragma once")
write_file(outside/o.h "#pragma once" "#include \"side/s.h\"")
run_check(0)
expect_named("6 files include only their own layer")

# Upward from the root, relative to the file, from a test, and from the
# deeper folder of a layer to the outer folder above it.
write_file(base/a.h "#pragma once" "#include <vector>" "#include \"middle/m.h\"")
write_file(base/tests/a_test.cpp "#include \"base/a.h\"" "  #  include \"../../side/s.h\"")
write_file(side/deep/d.h "#pragma once" "#include \"side/s.h\"")
run_check(1)
expect_named("3 include(s) run upward")
expect_named("base/a.h: #include \"middle/m.h\" (layer middle, side/deep above base)")
expect_named("base/tests/a_test.cpp: #include \"../../side/s.h\" (layer side above base)")
expect_named("side/deep/d.h: #include \"side/s.h\" (layer side above middle, side/deep)")
expect_not_named("side/s.cpp")
expect_not_named("middle/m.h:")

# A layers file that names a folder twice is refused.
file(APPEND "${KN_WORK}/layers.txt" "base\n")
run_check(1)
expect_named("base is named twice")

file(REMOVE_RECURSE "${KN_WORK}")
