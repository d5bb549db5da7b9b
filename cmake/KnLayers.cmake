# The layering check: code includes only headers of its own layer and of the
# layers below it, as the layers file lists them.
#
# Run as a script:
#   cmake -DKN_ROOT=<source tree> -DKN_LAYERS=<layers file> -P KnLayers.cmake
# It fails, naming each file and the include that runs upward. Only the
# folders the layers file names are read, and only includes that name a file
# in one of them count: system and library headers, generated files and
# includes of a file's own folder that lead nowhere else are not layered.

cmake_minimum_required(VERSION 3.25)

if(NOT KN_ROOT OR NOT KN_LAYERS)
  message(FATAL_ERROR "KnLayers.cmake needs -DKN_ROOT=<source tree> -DKN_LAYERS=<layers file>")
endif()
get_filename_component(KN_ROOT "${KN_ROOT}" ABSOLUTE)

# Reads the layers file into KN_LAYER_FOLDERS (every folder, longest first,
# so that the first prefix found is the deepest) and KN_LAYER_<folder> (its
# layer's number, lowest 0) and KN_LAYER_NAME_<n> (the folders of layer n).
file(STRINGS "${KN_LAYERS}" layer_lines)
set(layer 0)
set(folders "")
foreach(line IN LISTS layer_lines)
  string(REGEX REPLACE "#.*$" "" line "${line}")
  string(STRIP "${line}" line)
  if(line STREQUAL "")
    continue()
  endif()
  string(REGEX REPLACE "[ \t]+" ";" line_folders "${line}")
  foreach(folder IN LISTS line_folders)
    string(REGEX REPLACE "/+$" "" folder "${folder}")
    if(DEFINED KN_LAYER_${folder})
      message(FATAL_ERROR "${KN_LAYERS}: ${folder} is named twice")
    endif()
    set(KN_LAYER_${folder} ${layer})
    list(APPEND folders ${folder})
  endforeach()
  string(REPLACE ";" ", " KN_LAYER_NAME_${layer} "${line_folders}")
  math(EXPR layer "${layer} + 1")
endforeach()
if(NOT folders)
  message(FATAL_ERROR "${KN_LAYERS} names no folder")
endif()
set(keyed "")
foreach(folder IN LISTS folders)
  string(LENGTH "${folder}" length)
  math(EXPR key "1000 - ${length}")
  string(LENGTH "${key}" key_length)
  if(key_length LESS 4)
    set(key "0${key}")
  endif()
  list(APPEND keyed "${key}|${folder}")
endforeach()
list(SORT keyed)
set(KN_LAYER_FOLDERS "")
foreach(entry IN LISTS keyed)
  string(REGEX REPLACE "^[0-9]+\\|" "" folder "${entry}")
  list(APPEND KN_LAYER_FOLDERS ${folder})
endforeach()

# kn_layer_of(<path relative to the root> <out>): the layer of the path's
# folder, or "" when no listed folder holds it. Remembered per folder, since
# many includes name the same few folders (a macro, so that what it
# remembers stays).
macro(kn_layer_of path out)
  get_filename_component(kn_dir "${path}" DIRECTORY)
  if(NOT DEFINED KN_DIR_LAYER_${kn_dir})
    set(KN_DIR_LAYER_${kn_dir} "")
    foreach(kn_folder IN LISTS KN_LAYER_FOLDERS)
      if(kn_dir STREQUAL kn_folder OR kn_dir MATCHES "^${kn_folder}/")
        set(KN_DIR_LAYER_${kn_dir} ${KN_LAYER_${kn_folder}})
        break()
      endif()
    endforeach()
  endif()
  set(${out} "${KN_DIR_LAYER_${kn_dir}}")
endmacro()

set(top_folders "")
foreach(folder IN LISTS KN_LAYER_FOLDERS)
  string(REGEX REPLACE "/.*$" "" top "${folder}")
  list(APPEND top_folders ${top})
endforeach()
list(REMOVE_DUPLICATES top_folders)

set(globs "")
foreach(top IN LISTS top_folders)
  foreach(ext h hpp hh c cc cpp cxx inc ipp)
    list(APPEND globs "${KN_ROOT}/${top}/*.${ext}")
  endforeach()
endforeach()
file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${KN_ROOT}" ${globs})
list(SORT files)

set(upward "")
set(checked 0)
foreach(file IN LISTS files)
  kn_layer_of("${file}" own)
  if(own STREQUAL "")
    continue()
  endif()
  math(EXPR checked "${checked} + 1")
  file(STRINGS "${KN_ROOT}/${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<][^\">]+[\">]")
  get_filename_component(file_dir "${file}" DIRECTORY)
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]+)[\">].*$" "\\1" included "${line}")
    # A name that starts with a listed folder is taken from the root (the
    # include path every target has); any other, from the file's own folder.
    string(REGEX REPLACE "/.*$" "" first "${included}")
    if(first IN_LIST top_folders AND NOT included STREQUAL first)
      set(target "${included}")
    else()
      get_filename_component(target "${KN_ROOT}/${file_dir}/${included}" ABSOLUTE)
      if(NOT EXISTS "${target}")
        continue()
      endif()
      file(RELATIVE_PATH target "${KN_ROOT}" "${target}")
      if(target MATCHES "^\\.\\./")
        continue()
      endif()
    endif()
    kn_layer_of("${target}" theirs)
    if(NOT theirs STREQUAL "" AND theirs GREATER own)
      list(APPEND upward "  ${file}: #include \"${included}\" (layer ${KN_LAYER_NAME_${theirs}} above ${KN_LAYER_NAME_${own}})")
    endif()
  endforeach()
endforeach()

if(upward)
  list(LENGTH upward count)
  string(REPLACE ";" "\n" upward "${upward}")
  message(FATAL_ERROR
    "${count} include(s) run upward against the layers in ${KN_LAYERS}:\n${upward}\n")
endif()
message(STATUS "layering: ${checked} files include only their own layer and those below")
