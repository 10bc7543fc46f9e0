# The RTF codec against Qt's own HTML parser on the same content.
if(NOT TARGET bench)
  add_custom_target(bench)
endif()
find_package(benchmark REQUIRED)
add_executable(richtext_bench EXCLUDE_FROM_ALL ${CMAKE_CURRENT_LIST_DIR}/richtext_bench.cpp)
target_link_libraries(richtext_bench PRIVATE qiming_options qiming_richtext benchmark::benchmark)
add_dependencies(bench richtext_bench)
