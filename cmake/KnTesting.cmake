# kn_add_tests(<name> DIR <folder> LIBS <libraries>...)
# Builds every *.cpp of <folder> into one GoogleTest program with the shared
# test main, and every *.cpp of <folder>/partners into a partner program of
# its own (named after the file) that cross-process tests start beside them.
function(kn_add_tests name)
  cmake_parse_arguments(ARG "" "DIR" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} kn_test_main GTest::gtest GTest::gmock)
  target_compile_definitions(${name} PRIVATE KN_TEST_SOURCE_DIR="${ARG_DIR}")

  file(GLOB partners CONFIGURE_DEPENDS ${ARG_DIR}/partners/*.cpp)
  foreach(partner IN LISTS partners)
    get_filename_component(partner_name ${partner} NAME_WE)
    add_executable(${partner_name} ${partner})
    target_link_libraries(${partner_name} PRIVATE ${ARG_LIBS})
    add_dependencies(${name} ${partner_name})
  endforeach()

  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${KN_BIN_DIR}
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 120)
endfunction()
