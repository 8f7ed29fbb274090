# cairo draws the stand-in host's pixels: the platform library needs it, and
# no deliverable may (they are loaded by a host that has none). Reads the
# NEEDED entries of each file's dynamic section.
#   cmake -DPLATFORM=<library> -DDELIVERABLES=<file>|<file>... -P CairoLinkCheck.cmake
function(needed file out)
  execute_process(COMMAND readelf -d ${file} OUTPUT_VARIABLE dynamic RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "readelf cannot read ${file}")
  endif()
  string(REGEX MATCHALL "\\(NEEDED\\)[^\n]*" entries "${dynamic}")
  set(${out} "${entries}" PARENT_SCOPE)
endfunction()

needed(${PLATFORM} platform)
if(NOT platform MATCHES "libcairo")
  message(FATAL_ERROR "${PLATFORM} does not link cairo: ${platform}")
endif()
string(REPLACE "|" ";" deliverables "${DELIVERABLES}")
foreach(file IN LISTS deliverables)
  needed(${file} entries)
  if(entries MATCHES "libcairo")
    message(FATAL_ERROR "${file} links cairo: ${entries}")
  endif()
endforeach()
