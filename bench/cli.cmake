# rk38-cli: verify over the whole catalogue on two threads, and the whole pdf command for the first
# worked example.
if(TARGET rk38::cli_core)
  add_executable(rk38_cli_bench ${CMAKE_CURRENT_LIST_DIR}/CliBench.cpp)
  target_link_libraries(rk38_cli_bench PRIVATE rk38::cli_core rk38_bench_heap benchmark::benchmark)
  rk38_target_options(rk38_cli_bench)
endif()
