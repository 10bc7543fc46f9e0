# qiming_add_test(name SOURCES ... LIBS ...): a GoogleTest binary run offscreen under CTest.
function(qiming_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE qiming_options qiming_test_main ${T_LIBS} GTest::gtest GTest::gmock)
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  # gtest_discover_tests (CMake 3.25) splits a list-valued ENVIRONMENT into separate properties,
  # so the environment is set on the discovered tests afterwards.
  set(env_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_environment.cmake)
  file(WRITE ${env_file} "set_tests_properties(\${${name}_TESTS} PROPERTIES TIMEOUT 300 ENVIRONMENT \"QT_QPA_PLATFORM=offscreen;QIMING_PROGRAM_DIR=${QIMING_PROGRAM_DIR};QIMING_TEST_DATA=${CMAKE_CURRENT_SOURCE_DIR}\")\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${env_file})
endfunction()
