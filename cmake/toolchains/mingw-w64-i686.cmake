# Cross build for 32-bit Windows with Debian's mingw-w64 (posix threads). SSE2 maths, so that
# floating-point results match the 64-bit builds digit for digit (x87 keeps 80-bit intermediates).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(RK38_MINGW_TRIPLET i686-w64-mingw32)
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")
include("${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake")
