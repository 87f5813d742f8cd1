# Fails when a core file includes a header of a layer above its own or of another folder of its own
# layer that is not allowed below, or a Qt GUI/widget header. Quoted, angle-bracketed and "../"
# includes are all read.
# Run: cmake -DCORE=<src/core> -DWIDGETS=<Qt5Widgets include folder> -P checklayers.cmake
cmake_policy(SET CMP0057 NEW)
foreach(folder services util translation dialogs)
  set(rank_${folder} 0)
endforeach()
set(rank_database 1)
set(rank_script 1)
set(rank_dataset 2)
set(rank_datamodule 3)
foreach(folder security grid language)
  set(rank_${folder} 4)
endforeach()
set(rank_stdforms 5)
set(rank_cards 5)
set(rank_console 6)
# Includes between folders of one layer that are decided, not accidental ("from>to").
set(sideways
  "services>util" "util>services" "dialogs>services" "translation>services" "dialogs>util" "translation>util"
  "util>translation" "util>dialogs")

# Single files that still reach a layer above their own, each to be turned into a service the layer
# above provides ("file>included header"): the data module installs the rights guard on its
# connections, and its audit log asks whether stored code may change.
set(upward_exceptions
  "datamodule/tfsdm.cpp>security/rightsadmin.h"
  "datamodule/auditlog.cpp>security/storedcode.h")

file(GLOB folders LIST_DIRECTORIES true RELATIVE ${CORE} ${CORE}/*)
set(faults "")
foreach(folder ${folders})
  if(NOT IS_DIRECTORY ${CORE}/${folder})
    continue()
  endif()
  if(NOT DEFINED rank_${folder})
    string(APPEND faults "\n  src/core/${folder}: a folder without a layer (add it to checklayers.cmake and src/core/CMakeLists.txt)")
    continue()
  endif()
  file(GLOB_RECURSE files RELATIVE ${CORE} ${CORE}/${folder}/*.h ${CORE}/${folder}/*.cpp)
  foreach(file ${files})
    file(STRINGS ${CORE}/${file} includes REGEX "^[ \t]*#[ \t]*include")
    foreach(line ${includes})
      set(other "")
      if(line MATCHES "#[ \t]*include[ \t]*[\"<]\\.\\./([a-z]+)/")
        set(other ${CMAKE_MATCH_1})
      elseif(line MATCHES "#[ \t]*include[ \t]*[\"<]([a-z]+)/")
        set(other ${CMAKE_MATCH_1})
      endif()
      set(header "")
      if(line MATCHES "[\"<](\\.\\./)?([a-z]+/[^\">]+)[\">]")
        set(header ${CMAKE_MATCH_2})
      endif()
      if(other AND DEFINED rank_${other} AND NOT other STREQUAL folder)
        if("${file}>${header}" IN_LIST upward_exceptions)
          # decided above
        elseif(rank_${other} GREATER rank_${folder})
          string(APPEND faults "\n  src/core/${file}: ${line} (${other}/ is above ${folder}/)")
        elseif(rank_${other} EQUAL rank_${folder} AND NOT "${folder}>${other}" IN_LIST sideways)
          string(APPEND faults "\n  src/core/${file}: ${line} (${other}/ beside ${folder}/: not a decided include)")
        endif()
      elseif(line MATCHES "#[ \t]*include[ \t]*<(Qt(Widgets|Gui|PrintSupport)/[^>]*|(Q[A-Za-z]+))>")
        if(CMAKE_MATCH_2 OR (CMAKE_MATCH_3 AND EXISTS ${WIDGETS}/${CMAKE_MATCH_3}))
          string(APPEND faults "\n  src/core/${file}: ${line} (a widget header in the core)")
        endif()
      endif()
    endforeach()
  endforeach()
endforeach()
if(faults)
  message(FATAL_ERROR "Layer faults:${faults}")
endif()
message(STATUS "Layers hold.")
