# Shared part of the mingw-w64 toolchain files; RK38_MINGW_TRIPLET names the target.
set(CMAKE_C_COMPILER ${RK38_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${RK38_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${RK38_MINGW_TRIPLET}-windres)

# The prefixes are passed on to try_compile projects, which see only what is listed here.
set(RK38_WINDOWS_PREFIX "" CACHE STRING "Extra prefixes with Windows libraries and headers")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES RK38_WINDOWS_PREFIX RK38_MINGW_TRIPLET)

set(CMAKE_FIND_ROOT_PATH /usr/${RK38_MINGW_TRIPLET} ${RK38_WINDOWS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# One self-contained executable per program: no libstdc++/libgcc/winpthread DLLs to ship beside it.
# A build against Qt's DLLs shares their runtime DLLs instead (RK38_WINDOWS_SHARED_RUNTIME).
option(RK38_WINDOWS_SHARED_RUNTIME "Link the compiler's runtime as DLLs" OFF)
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES RK38_WINDOWS_SHARED_RUNTIME)
if(NOT RK38_WINDOWS_SHARED_RUNTIME)
  set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
endif()
set(ZLIB_USE_STATIC_LIBS ON)
# Tests and test discovery run under wine, in the project's own quiet wine prefix; RK38_WINE_PATH names
# the folders of the DLLs they load (Qt's, the compiler's runtime), as Windows' PATH would.
set(RK38_WINE_PATH "" CACHE STRING "Folders (a CMake list) where wine looks for the programs' DLLs")
set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_CURRENT_LIST_DIR}/../../tools/wine-run")
foreach(dir ${RK38_WINE_PATH})
  list(APPEND CMAKE_CROSSCOMPILING_EMULATOR --dlls "${dir}")
endforeach()
