# rules_name.cmake: writes the rules' name, the version and a hash of every file that decides how a game plays, into a header.
# Run as: cmake -DSOURCE_DIR=... -DOUT=... -DVERSION=... -P rules_name.cmake
file(GLOB_RECURSE rule_files RELATIVE ${SOURCE_DIR}
  ${SOURCE_DIR}/src/tables/*.h
  ${SOURCE_DIR}/src/game/*.h ${SOURCE_DIR}/src/game/*.cpp
  ${SOURCE_DIR}/src/screens/*.h ${SOURCE_DIR}/src/screens/*.cpp
  ${SOURCE_DIR}/src/scores/*.h ${SOURCE_DIR}/src/scores/*.cpp)
foreach(name input/keys input/pad base/frame_loop base/clock base/settings base/host base/random)
  list(APPEND rule_files src/${name}.h src/${name}.cpp)
endforeach()
# The machinery's folders were once one folder, src/core: the files are hashed under the names
# and include lines they had there, so that moving a file renames no replay's rules.
set(machinery "base|input|replay|sound|display|data")
set(labelled)
foreach(f IN LISTS rule_files)
  string(REGEX REPLACE "^src/(${machinery})/" "src/core/" label ${f})
  list(APPEND labelled "${label}|${f}")
endforeach()
list(SORT labelled)
set(all "${VERSION}\n")
foreach(pair IN LISTS labelled)
  string(REGEX REPLACE "^([^|]*)[|](.*)$" "\\1" label "${pair}")
  string(REGEX REPLACE "^([^|]*)[|](.*)$" "\\2" f "${pair}")
  if(EXISTS ${SOURCE_DIR}/${f})
    file(READ ${SOURCE_DIR}/${f} text)
    string(REGEX REPLACE "#include \"(${machinery})/" "#include \"core/" text "${text}")
    string(SHA256 h "${text}")
    string(APPEND all "${label} ${h}\n")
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
