# cmake -DKN_SOURCE_DIR=<repository> -P KnReadmeCheck.cmake
# Fails when the README names a file or folder of the repository that is
# not there: its commands and links must work as written.
file(READ "${KN_SOURCE_DIR}/README.md" readme)
set(named "")
# Paths in the text, the links and the commands that start in a folder of
# the repository (not inside another path, such as build/tools/...); what a
# run makes (samples/output/) is left out.
string(REGEX MATCHALL "(^|[ `(\n])(\\./)?(samples|scripts|engine_api|docs|bench|fuzz|tools|cmake)/[A-Za-z0-9_./-]*[A-Za-z0-9_]"
       paths "${readme}")
foreach(path IN LISTS paths)
  string(REGEX REPLACE "^[ `(\n]" "" path "${path}")
  if(NOT path MATCHES "^(\\./)?samples/output")
    list(APPEND named "${path}")
  endif()
endforeach()
foreach(command run.sh test.sh)
  string(FIND "${readme}" "./${command}" at)
  if(NOT at EQUAL -1)
    list(APPEND named "${command}")
  endif()
endforeach()
list(REMOVE_DUPLICATES named)
set(missing "")
foreach(path IN LISTS named)
  if(NOT EXISTS "${KN_SOURCE_DIR}/${path}")
    string(APPEND missing "  ${path}\n")
  endif()
endforeach()
if(missing)
  message(FATAL_ERROR "The README names what is not in the repository:\n${missing}")
endif()
# The examples load the engine library from where ./run.sh builds it: the
# README's first step makes build-release/, and build/ only after ./test.sh.
string(REGEX MATCHALL "CDLL\\(\"[^\"]*\"" loads "${readme}")
foreach(load IN LISTS loads)
  if(NOT load MATCHES "^CDLL\\(\"build-release/bin/")
    message(FATAL_ERROR "The README loads the engine library from outside build-release/bin/: ${load}")
  endif()
endforeach()
list(LENGTH named count)
message(STATUS "The README's ${count} files and folders are there")
