# Preparing and writing the questionnaire, and the same with long additional information.
if(TARGET rk38::questionnaire AND TARGET rk38::result)
  add_executable(rk38_report_bench ${CMAKE_CURRENT_LIST_DIR}/ReportBench.cpp)
  target_link_libraries(rk38_report_bench PRIVATE rk38::questionnaire rk38::result rk38_bench_heap benchmark::benchmark)
  rk38_target_options(rk38_report_bench)
endif()
