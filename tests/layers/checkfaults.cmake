# Runs checklayers.cmake over faulty/ (core) and faultyui/ (forms), trees made of one fault of each kind,
# and fails unless every fault is reported and the allowed files are not.
# Run: cmake -DWIDGETS=<Qt5Widgets include folder> -P checkfaults.cmake
set(here ${CMAKE_CURRENT_LIST_DIR})
function(expect_faults tree)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "FINE" "FAULTS")
  execute_process(COMMAND ${CMAKE_COMMAND} ${tree} -DWIDGETS=${WIDGETS} -P ${here}/checklayers.cmake
    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(all "${out}${err}")
  if(result EQUAL 0)
    message(FATAL_ERROR "the layer check passed a tree of faults:\n${all}")
  endif()
  foreach(expected ${arg_FAULTS})
    if(NOT all MATCHES "${expected}")
      message(FATAL_ERROR "not reported: ${expected}\n${all}")
    endif()
  endforeach()
  if(all MATCHES "${arg_FINE}")
    message(FATAL_ERROR "an allowed include was reported:\n${all}")
  endif()
endfunction()

expect_faults(-DCORE=${here}/faulty FINE "stdforms/fine.cpp" FAULTS
  "datamodule/upward.cpp: .*console/ is above datamodule/"
  "grid/sideways.cpp: .*security/ beside grid/"
  "cards/form.cpp: .*the core never includes ui/"
  "dataset/relative.h: .*stdforms/ is above dataset/"
  "util/widget.cpp: .*a widget header in the core")
expect_faults(-DUI=${here}/faultyui FINE "app/fine.cpp" FAULTS
  "src/ui/stdforms/designer.cpp: .*designer/ is above stdforms/"
  "src/ui/security/sideways.cpp: .*config/ beside security/"
  "src/ui/translation/relative.h: .*stdforms/ is above translation/"
  "src/ui/formscript/program.cpp: .*the ui never includes ctl/"
  "src/ui/extras: a folder without a layer")
message(STATUS "Every planted fault was found.")
