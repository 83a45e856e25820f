# The PDF number formatter against the native fixed-notation std::to_chars.
if(TARGET rk38::pdf)
  add_executable(rk38_number_bench ${CMAKE_CURRENT_LIST_DIR}/NumberBench.cpp)
  target_link_libraries(rk38_number_bench PRIVATE rk38::pdf benchmark::benchmark)
  rk38_target_options(rk38_number_bench)
endif()
