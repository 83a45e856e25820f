# The window's start and a pick against a Qt hello-world window and a plain drop-down, in one program
# linked as the window program is. Run it under a display: xvfb-run -a build/release/bench/rk38_window_bench
if(TARGET rk38::app AND UNIX)
  add_executable(rk38_window_bench ${CMAKE_CURRENT_LIST_DIR}/WindowBench.cpp)
  target_link_libraries(rk38_window_bench PRIVATE rk38::app Qt6::Widgets Qt6::Test)
  target_compile_definitions(rk38_window_bench PRIVATE QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII QT_NO_FOREACH)
  rk38_qt_target(rk38_window_bench)
  rk38_target_options(rk38_window_bench)
endif()
