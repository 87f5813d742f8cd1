# Fails when a file includes a header of a layer above its own or of another folder of its own layer
# that is not allowed below: in the core (src/core) also a form of ui/ or a Qt GUI/widget header; in
# the forms (src/ui) anything of ctl/. Quoted, angle-bracketed and "../" includes are all read; src/ is
# the one include root ("core/grid/…", "ui/grid/…").
# Run: cmake -DCORE=<src/core> -DUI=<src/ui> -DWIDGETS=<Qt5Widgets include folder> -P checklayers.cmake
# (either tree may be left out).
cmake_policy(SET CMP0057 NEW)
foreach(folder services util dialogs)
  set(rank_${folder} 0)
endforeach()
set(rank_database 1)
set(rank_script 1)
set(rank_net 1)
set(rank_dataset 2)
set(rank_datamodule 3)
foreach(folder security grid translation)
  set(rank_${folder} 4)
endforeach()
set(rank_stdforms 5)
set(rank_cards 5)
set(rank_console 6)
set(rank_reports 6)
# Includes between folders of one layer that are decided, not accidental ("from>to").
set(sideways
  "services>util" "util>services" "dialogs>services" "dialogs>util" "util>dialogs")

# Single files that still reach a layer above their own, each to be turned into a service the layer
# above provides ("file>included header"): the data module installs the rights guard on its
# connections, and its audit log asks whether stored code may change.
set(upward_exceptions
  "datamodule/tfsdm.cpp>core/security/rightsadmin.h"
  "datamodule/auditlog.cpp>core/security/storedcode.h")

# The forms (src/ui): the grid and the script binding below the multi-language form base, below the
# standard form; its extensions (designer, security and settings forms, the translation list) above it,
# the Qt dialogs that ask for the security forms' password above those, the station's start-up on top.
foreach(folder grid formscript)
  set(ui_rank_${folder} 0)
endforeach()
set(ui_rank_translation 1)
set(ui_rank_stdforms 2)
foreach(folder designer security config connection translationlist)
  set(ui_rank_${folder} 3)
endforeach()
set(ui_rank_dialogs 4)
set(ui_rank_app 5)
set(ui_sideways "")
set(ui_upward_exceptions "")

set(faults "")
# Checks the folders of one tree: layer "core" (rank_, sideways, upward_exceptions) or "ui" (ui_…).
function(check_tree layer root)
  if(layer STREQUAL "core")
    set(prefix "")
    set(foreign "ui|ctl")
  else()
    set(prefix "ui_")
    set(foreign "ctl")
  endif()
  file(GLOB folders LIST_DIRECTORIES true RELATIVE ${root} ${root}/*)
  foreach(folder ${folders})
    if(NOT IS_DIRECTORY ${root}/${folder})
      continue()
    endif()
    if(NOT DEFINED ${prefix}rank_${folder})
      string(APPEND faults "\n  src/${layer}/${folder}: a folder without a layer (add it to checklayers.cmake and src/${layer}/CMakeLists.txt)")
      continue()
    endif()
    set(rank ${${prefix}rank_${folder}})
    file(GLOB_RECURSE files RELATIVE ${root} ${root}/${folder}/*.h ${root}/${folder}/*.cpp)
    foreach(file ${files})
      file(STRINGS ${root}/${file} includes REGEX "^[ \t]*#[ \t]*include")
      foreach(line ${includes})
        set(other "")
        if(line MATCHES "#[ \t]*include[ \t]*[\"<]\\.\\./([a-z]+)/")
          set(other ${CMAKE_MATCH_1})
        elseif(line MATCHES "#[ \t]*include[ \t]*[\"<]${layer}/([a-z]+)/")
          set(other ${CMAKE_MATCH_1})
        endif()
        set(header "")
        if(line MATCHES "[\"<]((\\.\\./)+|${layer}/)?([a-z]+/[^\">]+)[\">]")
          set(header ${layer}/${CMAKE_MATCH_3})
        endif()
        if(line MATCHES "#[ \t]*include[ \t]*[\"<](\\.\\./)*(${foreign})/")
          string(APPEND faults "\n  src/${layer}/${file}: ${line} (the ${layer} never includes ${CMAKE_MATCH_2}/)")
        elseif(other AND DEFINED ${prefix}rank_${other} AND NOT other STREQUAL folder)
          if("${file}>${header}" IN_LIST ${prefix}upward_exceptions)
            # decided above
          elseif(${prefix}rank_${other} GREATER rank)
            string(APPEND faults "\n  src/${layer}/${file}: ${line} (${other}/ is above ${folder}/)")
          elseif(${prefix}rank_${other} EQUAL rank AND NOT "${folder}>${other}" IN_LIST ${prefix}sideways)
            string(APPEND faults "\n  src/${layer}/${file}: ${line} (${other}/ beside ${folder}/: not a decided include)")
          endif()
        elseif(layer STREQUAL "core" AND line MATCHES "#[ \t]*include[ \t]*<(Qt(Widgets|Gui|PrintSupport)/[^>]*|(Q[A-Za-z]+))>")
          if(CMAKE_MATCH_2 OR (CMAKE_MATCH_3 AND EXISTS ${WIDGETS}/${CMAKE_MATCH_3}))
            string(APPEND faults "\n  src/${layer}/${file}: ${line} (a widget header in the core)")
          endif()
        endif()
      endforeach()
    endforeach()
  endforeach()
  set(faults "${faults}" PARENT_SCOPE)
endfunction()

if(CORE)
  check_tree(core ${CORE})
endif()
if(UI)
  check_tree(ui ${UI})
endif()
if(faults)
  message(FATAL_ERROR "Layer faults:${faults}")
endif()
message(STATUS "Layers hold.")
