# cpack_time.cmake: read by CPack as it packs; without SOURCE_DATE_EPOCH the files carry the last commit's time, not the build's.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH} AND EXISTS "${CPACK_COIL_SOURCE_DIR}/.git")
  execute_process(COMMAND git -C "${CPACK_COIL_SOURCE_DIR}" log -1 --format=%ct
    OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(epoch MATCHES "^[0-9]+$")
    set(ENV{SOURCE_DATE_EPOCH} "${epoch}")
  endif()
endif()
