# Small helpers shared by every folder's CMakeLists.

# Adds each listed folder; a folder without a CMakeLists.txt is a mistake and stops the configuration.
macro(rk38_add_subdirectories)
  foreach(dir ${ARGN})
    if(NOT EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt")
      message(FATAL_ERROR "rk38_add_subdirectories: ${CMAKE_CURRENT_SOURCE_DIR}/${dir} has no CMakeLists.txt")
    endif()
    add_subdirectory(${dir})
  endforeach()
endmacro()

# Warnings as private options of one target; -Werror behind RK38_WERROR; the sanitizers of RK38_SANITIZE,
# whose run-time every program linking the target then links too.
function(rk38_target_options target)
  target_compile_features(${target} PUBLIC cxx_std_20)
  # Standard C++ only: no GNU dialect, so the Windows and browser builds see the same language.
  set_target_properties(${target} PROPERTIES CXX_EXTENSIONS OFF)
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
  # On Linux every function and variable in a section of its own, so that rk38-cli, linked statically with
  # --gc-sections, carries only the code it can reach: a smaller program that every command maps and
  # faults in less of.
  if(CMAKE_SYSTEM_NAME STREQUAL "Linux" AND NOT MSVC)
    target_compile_options(${target} PRIVATE -ffunction-sections -fdata-sections)
  endif()
  if(RK38_SANITIZE)
    # An undefined behaviour stops the program, as a memory fault does, so that no test passes over one.
    target_compile_options(${target} PRIVATE -fsanitize=${RK38_SANITIZE} -fno-omit-frame-pointer
                                             -fno-sanitize-recover=undefined)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
      target_link_options(${target} INTERFACE -fsanitize=${RK38_SANITIZE})
    else()
      target_link_options(${target} PUBLIC -fsanitize=${RK38_SANITIZE})
    endif()
  endif()
endfunction()

# A Qt target: moc runs over its sources. The core targets never get it.
function(rk38_qt_target target)
  set_target_properties(${target} PROPERTIES AUTOMOC ON)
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

# A test executable is named after its folder under tests/ with each "/" as "_", then, where the folder
# builds several, a lowercase part name, then "_tests": tests/platform/pdf builds platform_pdf_tests,
# tests/app builds app_mainform_tests among others. Any other name stops the configuration.
function(rk38_check_test_name name)
  file(RELATIVE_PATH folder "${PROJECT_SOURCE_DIR}/tests" "${CMAKE_CURRENT_SOURCE_DIR}")
  string(REPLACE "/" "_" prefix "${folder}")
  if(folder STREQUAL "" OR folder MATCHES "^\\.\\." OR NOT name MATCHES "^${prefix}(_[a-z0-9]+)?_tests$")
    message(FATAL_ERROR "rk38 test executable ${name} in ${CMAKE_CURRENT_SOURCE_DIR}: "
                        "name it ${prefix}_tests or ${prefix}_<part>_tests")
  endif()
endfunction()

# A GoogleTest executable registered with CTest: rk38_add_test(name SOURCES ... LIBS ...)
function(rk38_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  rk38_check_test_name(${name})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  rk38_target_options(${name})
  target_compile_definitions(${name} PRIVATE RK38_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  include(GoogleTest)
  # NO_PRETTY_VALUES: a parameterised case is named by its suite's name generator (or its index), never
  # by a printout of its value, which holds heap addresses that change with every build.
  gtest_discover_tests(${name} NO_PRETTY_VALUES DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# A Qt Test executable registered with CTest (runs offscreen): rk38_add_qt_test(name SOURCES ... LIBS ...)
function(rk38_add_qt_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  rk38_check_test_name(${name})
  qt_add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} Qt6::Test Qt6::Widgets)
  rk38_qt_target(${name})
  rk38_target_options(${name})
  target_compile_definitions(${name} PRIVATE RK38_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  if(WIN32 AND CMAKE_CROSSCOMPILING)
    # Under wine: the platform by argument (wine hides QT_* variables), and skipped functions reported.
    add_test(NAME ${name} COMMAND ${PROJECT_SOURCE_DIR}/tools/wine-qt-test $<TARGET_FILE:${name}>
                                  ${CMAKE_CROSSCOMPILING_EMULATOR})
    set_tests_properties(${name} PROPERTIES SKIP_RETURN_CODE 77)
  else()
    add_test(NAME ${name} COMMAND ${name})
    # A settings folder of the test's own: the file dialogs neither read nor write the user's Qt settings
    # (a folder remembered there, /proc say, would be listed when a dialog opens).
    set_tests_properties(${name} PROPERTIES ENVIRONMENT
      "QT_QPA_PLATFORM=offscreen;XDG_CONFIG_HOME=${CMAKE_CURRENT_BINARY_DIR}/${name}.config")
  endif()
endfunction()
