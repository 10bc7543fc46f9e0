# One answer's writes through the data module, in one transaction and in autocommit,
# beside the bare statements.
if(NOT TARGET bench)
  add_custom_target(bench)
endif()
if(NOT TARGET qiming_synthetic_bank)
  include(${CMAKE_CURRENT_LIST_DIR}/bank.cmake)
endif()
find_package(benchmark REQUIRED)
add_executable(store_bench EXCLUDE_FROM_ALL ${CMAKE_CURRENT_LIST_DIR}/store_bench.cpp)
target_link_libraries(store_bench PRIVATE qiming_options qiming_store benchmark::benchmark)
target_compile_definitions(store_bench PRIVATE QIMING_SYNTHETIC_PROGRAM_DIR="${QIMING_SYNTHETIC_PROGRAM_DIR}")
add_dependencies(store_bench qiming_synthetic_bank)
add_dependencies(bench store_bench)
