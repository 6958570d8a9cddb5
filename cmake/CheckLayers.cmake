# Fails when a folder under SOURCE_DIR includes a header of a folder on a higher floor.
# cmake -DSOURCE_DIR=<src> [-DSTAMP=<file>] -P CheckLayers.cmake
#
# Each floor may use the floors below it and its own; folders on one floor may use each other.
# A new folder must be given a floor here before its first file builds.
set(floors
  "core"
  "platform"
  "records"
  "feeds"
  "catalogs download"
  "backups installer history scan"
  "checker tools helper"
  "model"
  "move queue rollback"
  "ui"
  "app")

get_filename_component(SOURCE_DIR "${SOURCE_DIR}" ABSOLUTE)
set(level 0)
foreach(floor IN LISTS floors)
  string(REPLACE " " ";" folders "${floor}")
  foreach(folder IN LISTS folders)
    set(floor_of_${folder} ${level})
  endforeach()
  math(EXPR level "${level} + 1")
endforeach()

file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*.h ${SOURCE_DIR}/*.cpp)
list(SORT files)
set(faults "")
foreach(file IN LISTS files)
  string(REGEX MATCH "^[^/]+" folder "${file}")
  if(NOT DEFINED floor_of_${folder})
    list(APPEND faults "${file}: the folder ${folder} has no floor in cmake/CheckLayers.cmake")
    continue()
  endif()
  file(STRINGS ${SOURCE_DIR}/${file} includes REGEX "^#[ \t]*include[ \t]+\"[^/\"]+/")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^#[ \t]*include[ \t]+\"([^/\"]+)/.*" "\\1" used "${line}")
    if(NOT DEFINED floor_of_${used})
      continue()
    endif()
    if(floor_of_${used} GREATER floor_of_${folder})
      string(REGEX REPLACE "^#[ \t]*include[ \t]+\"([^\"]+)\".*" "\\1" header "${line}")
      list(APPEND faults "${file} includes ${header}, but ${used} stands above ${folder}")
    endif()
  endforeach()
endforeach()

if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "Includes against the order of the layers:\n  ${text}")
endif()
if(STAMP)
  file(TOUCH ${STAMP})
endif()
