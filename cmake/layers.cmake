# The layers of src/: each folder and the folders its files may include from.
# The one table of the layering: the include check (check_include_graph.cmake)
# reads it, and CMakeLists.txt links each layer's library to exactly these.
# Every arrow points down:
#
#   common <- console <- files <- ledger <- plan <- listing, merge, journal, suggest
#          <- driver <- commands
#
# The stages (listing, merge, journal, suggest) do not include one another; a
# row here is the only way to let one. platform implements the seams (it sees
# the listing's printer device) and is wired in by the programs' main.cpp,
# the only files outside platform that may include it. A row names only
# layers listed before its own, so no two layers include each other.
set(palverin_layers common console files ledger plan listing merge journal suggest driver commands platform command)

set(palverin_uses_common   "")
set(palverin_uses_console  common)
set(palverin_uses_files    common console)
set(palverin_uses_ledger   common console files)
set(palverin_uses_plan     common files ledger)
set(palverin_uses_listing  common console files ledger)
set(palverin_uses_merge    common console files ledger)
set(palverin_uses_journal  common files ledger)
set(palverin_uses_suggest  common files ledger plan)
set(palverin_uses_driver   common console files ledger plan listing merge journal suggest)
set(palverin_uses_commands common console files ledger plan listing merge journal suggest driver)
set(palverin_uses_platform common console files plan listing)
set(palverin_uses_command  common files)

# What a program's entry point (src/<layer>/main.cpp) may include besides:
# palverin's main wires the run and the commands beside it.
set(palverin_program_uses platform commands)

# The library CMake builds from a layer's folder.
function(palverin_library_of layer out)
  if(layer STREQUAL "command")
    set(${out} palverin_command_lib PARENT_SCOPE)
  else()
    set(${out} palverin_${layer} PARENT_SCOPE)
  endif()
endfunction()
