# The walk over every complete configuration, alone and with model resolution and the order code.
if(TARGET rk38::cascade AND TARGET rk38::result)
  add_executable(rk38_walk_bench ${CMAKE_CURRENT_LIST_DIR}/WalkBench.cpp)
  target_link_libraries(rk38_walk_bench PRIVATE rk38::cascade rk38::result benchmark::benchmark)
  rk38_target_options(rk38_walk_bench)
endif()
