# Every arrow of the include graph points down: common <- console <- files <-
# ledger <- the stages (listing, merge, journal, suggest) <- driver; platform and the
# command interpreter implement the seams and are wired in by the programs.
# Run by ctest as: cmake -DSOURCE_DIR=<tree> -P check_include_graph.cmake
cmake_minimum_required(VERSION 3.25)

set(stages files listing merge journal suggest)

# The layers a layer may not include from.
set(forbidden_common console ledger ${stages} driver platform command)
set(forbidden_console ledger ${stages} driver platform command)
foreach(stage ${stages})
  set(forbidden_${stage} driver platform command)
endforeach()
list(APPEND forbidden_files ledger)
set(forbidden_ledger listing merge journal suggest driver platform command)
set(forbidden_platform driver)
set(forbidden_command driver)
set(forbidden_driver "")

file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR}/src ${SOURCE_DIR}/src/*.h ${SOURCE_DIR}/src/*.cpp)
set(violations "")
foreach(source ${sources})
  string(REGEX REPLACE "/.*" "" layer ${source})
  if(NOT DEFINED forbidden_${layer})
    string(APPEND violations "\n  src/${source}: a folder the layer table does not know (${layer})")
    continue()
  endif()
  file(STRINGS ${SOURCE_DIR}/src/${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^/\"]+/")
  foreach(line ${includes})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^/\"]+)/.*" "\\1" target "${line}")
    if(target IN_LIST forbidden_${layer})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*" "" header "${line}")
      string(APPEND violations "\n  src/${source} (${layer}) includes ${header} (${target})")
    endif()
  endforeach()
endforeach()

if(violations)
  message(FATAL_ERROR "Includes that point up the layers:${violations}")
endif()
list(LENGTH sources count)
message(STATUS "include graph: ${count} files, every arrow points down")
