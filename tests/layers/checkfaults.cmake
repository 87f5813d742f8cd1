# Runs checklayers.cmake over faulty/, a tree made of one fault of each kind, and fails unless every
# fault is reported and the allowed file is not.
# Run: cmake -DWIDGETS=<Qt5Widgets include folder> -P checkfaults.cmake
set(here ${CMAKE_CURRENT_LIST_DIR})
execute_process(COMMAND ${CMAKE_COMMAND} -DCORE=${here}/faulty -DWIDGETS=${WIDGETS} -P ${here}/checklayers.cmake
  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(all "${out}${err}")
if(result EQUAL 0)
  message(FATAL_ERROR "the layer check passed a tree of faults:\n${all}")
endif()
foreach(expected
    "datamodule/upward.cpp: .*console/ is above datamodule/"
    "grid/sideways.cpp: .*security/ beside grid/"
    "cards/form.cpp: .*the core never includes ui/"
    "dataset/relative.h: .*stdforms/ is above dataset/"
    "util/widget.cpp: .*a widget header in the core")
  if(NOT all MATCHES "${expected}")
    message(FATAL_ERROR "not reported: ${expected}\n${all}")
  endif()
endforeach()
if(all MATCHES "stdforms/fine.cpp")
  message(FATAL_ERROR "an allowed include was reported:\n${all}")
endif()
message(STATUS "Every planted fault was found.")
