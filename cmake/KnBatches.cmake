# kn_batch_units(<target>...)
# Compiles the C++ files of each target a few at a time: a generated unit
# includes up to KN_BATCH files one after the other, so that the headers,
# and the precompiled one above all, are read once a unit rather than once a
# file, which takes the build to well under half its time. cmake/kn_batches.py
# groups the files so that no two of a unit define the same name at the top
# (see there); a name it cannot see that two files of a unit still share
# shows as a compile error, mended by naming the helpers for their file or
# keeping them in a namespace of the file's own. Generated files and files
# that include their own moc output are compiled alone. KN_BATCH=1 compiles
# a unit a file.
set(KN_BATCH 8 CACHE STRING "C++ files compiled together in one unit")

function(kn_batch_units)
  if(KN_BATCH LESS_EQUAL 1)
    return()
  endif()
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  kn_compiled_targets(targets ${ARGN})
  set(manifest "")
  set(batched_targets "")
  foreach(target IN LISTS targets)
    kn_batchable_sources(${target} files)
    if(files)
      get_target_property(binary_folder ${target} BINARY_DIR)
      list(JOIN files "\t" joined)
      string(APPEND manifest "${target}\t${binary_folder}/${target}_batches\t${joined}\n")
      list(APPEND batched_targets ${target})
      set(files_of_${target} ${files})
    endif()
  endforeach()
  set(manifest_file "${CMAKE_BINARY_DIR}/kn_batches_manifest.txt")
  set(result_file "${CMAKE_BINARY_DIR}/kn_batches_result.txt")
  file(WRITE "${manifest_file}" "${manifest}")
  execute_process(
    COMMAND "${Python3_EXECUTABLE}" "${CMAKE_SOURCE_DIR}/cmake/kn_batches.py" "${manifest_file}" ${KN_BATCH} "${result_file}"
    RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "cmake/kn_batches.py could not group the units (${status})")
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/cmake/kn_batches.py")
  file(STRINGS "${result_file}" results)
  foreach(line IN LISTS results)
    string(REPLACE "\t" ";" fields "${line}")
    list(POP_FRONT fields target)
    get_target_property(folder ${target} SOURCE_DIR)
    # The files stay among the target's sources, so that the code generators
    # (moc) still read them, but are compiled only through their unit.
    set_source_files_properties(${files_of_${target}} DIRECTORY "${folder}" PROPERTIES HEADER_FILE_ONLY ON)
    # A unit's files are included, not compiled as the main file, and GCC
    # then takes a type of a file's unnamed namespace used by a class of its
    # own header for one that a header shares with other units.
    set_source_files_properties(${fields} DIRECTORY "${folder}" PROPERTIES COMPILE_OPTIONS -Wno-subobject-linkage)
    target_sources(${target} PRIVATE ${fields})
    # Units name their files from the top of the tree.
    target_include_directories(${target} PRIVATE "${CMAKE_SOURCE_DIR}")
  endforeach()
endfunction()

# The C++ files of the target that can go into a unit with others: its own
# (not generated) files that do not include their own moc output.
function(kn_batchable_sources target out)
  get_target_property(sources ${target} SOURCES)
  get_target_property(folder ${target} SOURCE_DIR)
  set(files "")
  foreach(source IN LISTS sources)
    if(source MATCHES "\\$<" OR NOT source MATCHES "\\.cpp$")
      continue()
    endif()
    get_filename_component(path "${source}" ABSOLUTE BASE_DIR "${folder}")
    string(FIND "${path}" "${CMAKE_BINARY_DIR}/" in_build)
    if(in_build EQUAL 0)
      continue()
    endif()
    file(STRINGS "${path}" own_moc REGEX "^#include \".*\\.moc\"")
    if(NOT own_moc)
      list(APPEND files "${path}")
    endif()
  endforeach()
  set(${out} ${files} PARENT_SCOPE)
endfunction()
