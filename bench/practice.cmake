# Chapter practice on the 100,000-question synthetic bank, beside bare-SQL floors.
if(NOT TARGET bench)
  add_custom_target(bench)
endif()
if(NOT TARGET qiming_synthetic_bank)
  include(${CMAKE_CURRENT_LIST_DIR}/bank.cmake)
endif()
find_package(benchmark REQUIRED)
add_executable(practice_bench EXCLUDE_FROM_ALL ${CMAKE_CURRENT_LIST_DIR}/practice_bench.cpp)
target_link_libraries(practice_bench PRIVATE qiming_options qiming_practice benchmark::benchmark)
target_compile_definitions(practice_bench PRIVATE
  QIMING_SYNTHETIC_PROGRAM_DIR="${QIMING_SYNTHETIC_PROGRAM_DIR}")
add_dependencies(practice_bench qiming_synthetic_bank)
add_dependencies(bench practice_bench)
