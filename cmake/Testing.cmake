# qiming_add_test(name SOURCES ... LIBS ...): a GoogleTest binary run offscreen under CTest.
function(qiming_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE qiming_options qiming_test_main ${T_LIBS} GTest::gtest GTest::gmock)
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QIMING_PROGRAM_DIR=${QIMING_PROGRAM_DIR};QIMING_TEST_DATA=${CMAKE_CURRENT_SOURCE_DIR}")
endfunction()
