# Cross build for 64-bit Windows with Debian's mingw-w64 (posix threads), tested under wine.
# Libraries and headers come only from the mingw-w64 tree and from the prefixes named in
# RK38_WINDOWS_PREFIX (header-only libraries, Qt for Windows), never from /usr/include.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(RK38_MINGW_TRIPLET x86_64-w64-mingw32)
include("${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake")
