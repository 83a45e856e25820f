# A project's PDF, CSV and document at 1, 50 and 200 positions: time and peak heap.
if(TARGET rk38::project)
  add_executable(rk38_project_bench ${CMAKE_CURRENT_LIST_DIR}/ProjectBench.cpp)
  target_link_libraries(rk38_project_bench PRIVATE rk38::project rk38_bench_heap benchmark::benchmark)
  rk38_target_options(rk38_project_bench)
endif()
