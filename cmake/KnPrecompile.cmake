# Precompiled headers: much of the time a unit takes to compile goes into
# parsing the standard library, Qt and GoogleTest headers that nearly every
# unit includes. They are compiled once for each kind of target.

# The headers nearly every unit includes, by what the target links.
set(KN_PCH_STD
  <algorithm> <array> <chrono> <cstdint> <cstdlib> <cstring> <filesystem> <fstream> <functional>
  <map> <memory> <optional> <set> <sstream> <string> <string_view> <unordered_map> <utility>
  <vector>)
set(KN_PCH_PLATFORM
  "${CMAKE_SOURCE_DIR}/platform/rtl/ustring.h"
  "${CMAKE_SOURCE_DIR}/platform/rtl/sysutils.h"
  "${CMAKE_SOURCE_DIR}/platform/rtl/classes.h")
set(KN_PCH_QT
  <QApplication> <QCoreApplication> <QEvent> <QFont> <QFontMetrics> <QImage> <QKeyEvent>
  <QLineEdit> <QMouseEvent> <QObject> <QPainter> <QString> <QTimer> <QWidget>)
set(KN_PCH_TESTS <gtest/gtest.h>)

# The header is compiled once for all targets of a kind; a program of one
# unit would not gain what waiting for it costs.
set(KN_PCH_MIN_UNITS 2)

function(kn_cxx_unit_count target out)
  get_target_property(sources ${target} SOURCES)
  set(count 0)
  foreach(source IN LISTS sources)
    if(source MATCHES "\\.cpp$")
      math(EXPR count "${count} + 1")
    endif()
  endforeach()
  set(${out} ${count} PARENT_SCOPE)
endfunction()

# kn_pch_donor(<kind> <out>)
# The target that compiles the precompiled header of one kind of target
# (engine, qt, tests, qt_tests; "_pie" for programs, "_hidden" for targets
# that hide their symbols), made on first use; the targets of that kind
# reuse its header, so that each is compiled once in the whole build. The
# donor stands on what such targets link, so that it is compiled with their
# definitions and options.
function(kn_pch_donor kind out)
  set(donor kn_pch_${kind})
  set(${out} ${donor} PARENT_SCOPE)
  if(TARGET ${donor})
    return()
  endif()
  set(source ${CMAKE_BINARY_DIR}/${donor}.cpp)
  file(CONFIGURE OUTPUT ${source} CONTENT "// The unit of the precompiled-header donor ${donor}.\n")
  add_library(${donor} OBJECT ${source})
  set(headers ${KN_PCH_STD} ${KN_PCH_PLATFORM})
  # What kn_platform's users get from it, without waiting for it to build
  # (kn_platform itself reuses the donor's header).
  target_include_directories(${donor} PRIVATE ${CMAKE_SOURCE_DIR})
  if(kind MATCHES "qt")
    list(APPEND headers ${KN_PCH_QT})
    target_link_libraries(${donor} PRIVATE Qt6::Widgets)
  endif()
  if(kind MATCHES "tests")
    list(APPEND headers ${KN_PCH_TESTS})
    target_link_libraries(${donor} PRIVATE GTest::gtest)
    # Compiled as the test units that use it (kn_compile_test_code_unoptimised).
    target_compile_options(${donor} PRIVATE ${KN_TEST_CODE_OPTIONS})
  endif()
  # A header is used only with the code model and the symbol visibility it
  # was compiled for (clang refuses a header of another visibility).
  if(kind MATCHES "_hidden")
    set_target_properties(${donor} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  endif()
  if(kind MATCHES "_pie")
    set_target_properties(${donor} PROPERTIES POSITION_INDEPENDENT_CODE OFF)
    target_compile_options(${donor} PRIVATE ${CMAKE_CXX_COMPILE_OPTIONS_PIE})
  endif()
  # Never from the compiler cache: a header compiled in another clone
  # names that clone's files, which the units here would then include a
  # second time past their include guards.
  set_target_properties(${donor} PROPERTIES CXX_COMPILER_LAUNCHER "")
  # "<vector>" inside a generator expression ends it at its ">".
  list(TRANSFORM headers REPLACE ">$" "$<ANGLE-R>")
  list(TRANSFORM headers PREPEND "$<$<COMPILE_LANGUAGE:CXX>:")
  list(TRANSFORM headers APPEND ">")
  target_precompile_headers(${donor} PRIVATE ${headers})
endfunction()

# kn_precompile_headers(<target>)
# Gives the target the precompiled header of its kind, for its C++ units.
function(kn_precompile_headers target)
  kn_link_closure(${target} closure)
  if(NOT kn_platform IN_LIST closure)
    return()
  endif()
  set(kind engine)
  if(Qt6::Widgets IN_LIST closure)
    set(kind qt)
  endif()
  if(GTest::gtest IN_LIST closure)
    if(kind STREQUAL "qt")
      set(kind qt_tests)
    else()
      set(kind tests)
    endif()
  endif()
  # Programs are position-independent executables, unless Qt's options
  # (position-independent code) come after.
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE" AND NOT kind MATCHES "qt")
    string(APPEND kind "_pie")
  endif()
  get_target_property(visibility ${target} CXX_VISIBILITY_PRESET)
  if(visibility STREQUAL "hidden")
    string(APPEND kind "_hidden")
  endif()
  kn_pch_donor(${kind} donor)
  target_precompile_headers(${target} REUSE_FROM ${donor})
  # The header is C++: C units (the version note) go without it.
  get_target_property(sources ${target} SOURCES)
  list(FILTER sources INCLUDE REGEX "\\.c$")
  if(sources)
    set_source_files_properties(${sources} TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
  endif()
endfunction()

# kn_add_precompiled_headers(<target>...)
# Every program and library of many units gets its precompiled headers.
function(kn_add_precompiled_headers)
  kn_compiled_targets(targets ${ARGN})
  foreach(target IN LISTS targets)
    kn_cxx_unit_count(${target} units)
    if(units GREATER_EQUAL KN_PCH_MIN_UNITS)
      kn_precompile_headers(${target})
    endif()
  endforeach()
endfunction()
