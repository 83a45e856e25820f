# The include floors: a C++ file may include a header of its own floor or of a lower one, never of a
# higher one. Run as a script:
#   cmake -DRK38_ROOT=<source tree> -P cmake/CheckIncludeFloors.cmake
# It reads every .h and .cpp under RK38_ROOT (not build/, dist/, node_modules/ or .git/), takes each
# quoted include whose first part names a top-level folder ("cascade/Cascade.h") and fails, naming every
# file and line, when that folder stands on a higher floor than the including file's folder; a top-level
# folder that holds C++ files and is in no floor fails too, so that a new folder gets its floor when it
# is made. A folder of the table that does not exist yet is simply absent.

cmake_minimum_required(VERSION 3.25)

# Lowest first; the folders of one entry, parted by commas, share a floor. The last entry holds the programs that may include
# anything of the core: the front ends, the tests, the benchmarks and the fuzzers.
set(RK38_INCLUDE_FLOORS
  "platform,catalogue"
  "cascade"
  "result"
  "selection"
  "report"
  "project"
  "commands"
  "cli,app,web,tests,bench,fuzz")

if(NOT DEFINED RK38_ROOT)
  message(FATAL_ERROR "CheckIncludeFloors: give the source tree as -DRK38_ROOT=<folder>")
endif()
get_filename_component(root "${RK38_ROOT}" ABSOLUTE)

set(floor 0)
foreach(entry IN LISTS RK38_INCLUDE_FLOORS)
  string(REPLACE "," ";" folders "${entry}")
  foreach(folder IN LISTS folders)
    set(floor_of_${folder} ${floor})
  endforeach()
  math(EXPR floor "${floor} + 1")
endforeach()

file(GLOB_RECURSE sources RELATIVE "${root}" "${root}/*.h" "${root}/*.cpp")
set(faults "")
set(unknown "")
foreach(source IN LISTS sources)
  if(source MATCHES "^(build|dist|\\.git)/" OR source MATCHES "(^|/)node_modules/" OR NOT source MATCHES "/")
    continue()
  endif()
  string(REGEX MATCH "^[^/]+" top "${source}")
  if(NOT DEFINED floor_of_${top})
    if(NOT top IN_LIST unknown)
      list(APPEND unknown "${top}")
    endif()
    continue()
  endif()
  file(STRINGS "${root}/${source}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "\"([^/\"]+)/[^\"]*\"")
      continue()
    endif()
    set(included "${CMAKE_MATCH_1}")
    if(DEFINED floor_of_${included} AND floor_of_${included} GREATER floor_of_${top})
      string(STRIP "${line}" line)
      string(APPEND faults "\n  ${source}: ${line} (${top}/ stands below ${included}/)")
    endif()
  endforeach()
endforeach()

set(report "")
foreach(top IN LISTS unknown)
  string(APPEND report "\n  the folder ${top}/ holds C++ files but stands on no include floor: "
                       "add it to RK38_INCLUDE_FLOORS in cmake/CheckIncludeFloors.cmake")
endforeach()
if(faults)
  string(APPEND report "\n  a lower folder includes a higher one:${faults}")
endif()
if(report)
  message(FATAL_ERROR "Include floors broken in ${root}:${report}")
endif()
message(STATUS "Include floors hold in ${root}")
