# rules_name.cmake: writes the rules' name, the version and a hash of every file that decides how a game plays, into a header.
# Run as: cmake -DSOURCE_DIR=... -DOUT=... -DVERSION=... -P rules_name.cmake
file(GLOB_RECURSE rule_files RELATIVE ${SOURCE_DIR}
  ${SOURCE_DIR}/src/tables/*.h
  ${SOURCE_DIR}/src/game/*.h ${SOURCE_DIR}/src/game/*.cpp
  ${SOURCE_DIR}/src/screens/*.h ${SOURCE_DIR}/src/screens/*.cpp
  ${SOURCE_DIR}/src/scores/*.h ${SOURCE_DIR}/src/scores/*.cpp)
foreach(name keys pad frame_loop clock settings host random)
  list(APPEND rule_files src/core/${name}.h src/core/${name}.cpp)
endforeach()
list(SORT rule_files)
set(all "${VERSION}\n")
foreach(f IN LISTS rule_files)
  if(EXISTS ${SOURCE_DIR}/${f})
    file(SHA256 ${SOURCE_DIR}/${f} h)
    string(APPEND all "${f} ${h}\n")
  endif()
endforeach()
string(SHA256 digest "${all}")
string(SUBSTRING ${digest} 0 12 short)
set(text "// The rules' name: the version and a hash of the rule tables and the code that plays a game.\n#define COIL_RULES \"${VERSION}-${short}\"\n")
if(EXISTS ${OUT})
  file(READ ${OUT} old)
endif()
if(NOT "${old}" STREQUAL "${text}")
  file(WRITE ${OUT} "${text}")
endif()
