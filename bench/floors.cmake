# rk38-cli as whole processes against their floors: a C program that saves as durably, and /bin/true.
# Run: rk38_process_floors <build>/cli/rk38-cli <build>/bench/rk38_durable_save_floor FOLDER [RUNS] [--callgrind]
if(TARGET rk38-cli AND UNIX AND NOT EMSCRIPTEN)
  enable_language(C)
  add_executable(rk38_durable_save_floor ${CMAKE_CURRENT_LIST_DIR}/DurableSaveFloor.c)
  target_compile_options(rk38_durable_save_floor PRIVATE -Wall -Wextra $<$<BOOL:${RK38_WERROR}>:-Werror>)

  add_executable(rk38_process_floors ${CMAKE_CURRENT_LIST_DIR}/ProcessFloors.cpp)
  target_include_directories(rk38_process_floors PRIVATE ${PROJECT_SOURCE_DIR})
  rk38_target_options(rk38_process_floors)
  add_dependencies(rk38_process_floors rk38-cli rk38_durable_save_floor)
endif()
