# Selection by requirements: the full answer over a sample of requirement sets, and the compiled space.
if(TARGET rk38::selection)
  add_executable(rk38_find_bench ${CMAKE_CURRENT_LIST_DIR}/FindBench.cpp)
  target_link_libraries(rk38_find_bench PRIVATE rk38::selection rk38_bench_heap benchmark::benchmark)
  rk38_target_options(rk38_find_bench)
endif()
