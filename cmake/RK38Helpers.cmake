# Small helpers shared by every folder's CMakeLists.

# Adds each listed folder that has a CMakeLists.txt (folders arrive with their code).
macro(rk38_add_subdirectories)
  foreach(dir ${ARGN})
    if(EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt")
      add_subdirectory(${dir})
    endif()
  endforeach()
endmacro()

# Warnings as private options of one target; -Werror behind RK38_WERROR.
function(rk38_target_options target)
  target_compile_features(${target} PUBLIC cxx_std_20)
  if(MSVC)
    target_compile_options(${target} PRIVATE /W4 /utf-8 $<$<BOOL:${RK38_WERROR}>:/WX>)
  else()
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion
                                             $<$<BOOL:${RK38_WERROR}>:-Werror>)
    # GCC 12 at -O3 reports -Wrestrict on std::string concatenation inside libstdc++ (a known false
    # positive), which -Werror would turn into a broken release build.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_compile_options(${target} PRIVATE -Wno-restrict)
    endif()
  endif()
endfunction()

# A core library: rk38_add_library(name ALIAS rk38::name SOURCES ... LIBS ...)
function(rk38_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(rk38_${name} STATIC ${ARG_SOURCES})
  add_library(rk38::${name} ALIAS rk38_${name})
  target_include_directories(rk38_${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(rk38_${name} PUBLIC ${ARG_LIBS})
  rk38_target_options(rk38_${name})
endfunction()

# A GoogleTest executable registered with CTest: rk38_add_test(name SOURCES ... LIBS ...)
function(rk38_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  rk38_target_options(${name})
  target_compile_definitions(${name} PRIVATE RK38_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  include(GoogleTest)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# A Qt Test executable registered with CTest (runs offscreen): rk38_add_qt_test(name SOURCES ... LIBS ...)
function(rk38_add_qt_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  qt_add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} Qt6::Test Qt6::Widgets)
  rk38_target_options(${name})
  target_compile_definitions(${name} PRIVATE RK38_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  add_test(NAME ${name} COMMAND ${name})
  # A settings folder of the test's own: the file dialogs neither read nor write the user's Qt settings
  # (a folder remembered there, /proc say, would be listed when a dialog opens).
  set_tests_properties(${name} PROPERTIES ENVIRONMENT
    "QT_QPA_PLATFORM=offscreen;XDG_CONFIG_HOME=${CMAKE_CURRENT_BINARY_DIR}/${name}.config")
endfunction()
