# Precompiled headers: most of the time a unit takes to compile goes into
# parsing the standard library, Qt and GoogleTest headers that nearly every
# unit includes. Each target of several units compiles them once.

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

# A target of fewer units would spend more on its precompiled header than it saves.
set(KN_PCH_MIN_UNITS 4)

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

# kn_precompile_headers(<target>)
# Gives the target the headers of what it links, for its C++ units only.
function(kn_precompile_headers target)
  kn_link_closure(${target} closure)
  set(headers ${KN_PCH_STD})
  if(kn_platform IN_LIST closure OR target STREQUAL "kn_platform")
    list(APPEND headers ${KN_PCH_PLATFORM})
  endif()
  if(Qt6::Widgets IN_LIST closure)
    list(APPEND headers ${KN_PCH_QT})
  endif()
  if(GTest::gtest IN_LIST closure)
    list(APPEND headers ${KN_PCH_TESTS})
  endif()
  # "<vector>" inside a generator expression ends it at its ">".
  list(TRANSFORM headers REPLACE ">$" "$<ANGLE-R>")
  list(TRANSFORM headers PREPEND "$<$<COMPILE_LANGUAGE:CXX>:")
  list(TRANSFORM headers APPEND ">")
  target_precompile_headers(${target} PRIVATE ${headers})
endfunction()

# kn_add_precompiled_headers(<target>...)
# Every program and library of many units gets its precompiled headers.
function(kn_add_precompiled_headers)
  foreach(target IN LISTS ARGN)
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(EXECUTABLE|SHARED_LIBRARY|STATIC_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
      continue()
    endif()
    kn_cxx_unit_count(${target} units)
    if(units GREATER_EQUAL KN_PCH_MIN_UNITS)
      kn_precompile_headers(${target})
    endif()
  endforeach()
endfunction()
