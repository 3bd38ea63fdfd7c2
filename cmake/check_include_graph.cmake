# Every include of src/ follows the layer table (cmake/layers.cmake): a file
# includes headers of its own folder and of the folders its row lists, and a
# program's main.cpp those of palverin_program_uses too.
# Run by ctest as: cmake -DSOURCE_DIR=<tree> -P check_include_graph.cmake
cmake_minimum_required(VERSION 3.25)
include(${SOURCE_DIR}/cmake/layers.cmake)

file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR}/src ${SOURCE_DIR}/src/*.h ${SOURCE_DIR}/src/*.cpp)
set(violations "")
foreach(source ${sources})
  string(REGEX REPLACE "/.*" "" layer ${source})
  if(NOT layer IN_LIST palverin_layers)
    string(APPEND violations "\n  src/${source}: a folder the layer table does not know (${layer})")
    continue()
  endif()
  set(allowed ${layer} ${palverin_uses_${layer}})
  if(source MATCHES "^[^/]+/main\\.cpp$")
    list(APPEND allowed ${palverin_program_uses})
  endif()
  file(STRINGS ${SOURCE_DIR}/src/${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^/\"]+/")
  foreach(line ${includes})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^/\"]+)/.*" "\\1" target "${line}")
    if(NOT target IN_LIST allowed)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*" "" header "${line}")
      string(APPEND violations "\n  src/${source} (${layer}) includes ${header} (${target}), not in its row")
    endif()
  endforeach()
endforeach()

if(violations)
  message(FATAL_ERROR "Includes against the layer table (cmake/layers.cmake):${violations}")
endif()
list(LENGTH sources count)
message(STATUS "include graph: ${count} files, every include follows the layer table")
