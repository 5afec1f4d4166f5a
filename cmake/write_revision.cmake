# Writes the "Revision" resource: the commit the build is made from, read by the title's
# version line. Run at every build; the file is rewritten only when the commit changed. Outside
# a git checkout the number is empty and the title shows the application's version.
# Usage: cmake -DSOURCE_DIR=<repo> -DOUT=<file> -P write_revision.cmake
execute_process(COMMAND git -C ${SOURCE_DIR} rev-parse --short=10 HEAD
                OUTPUT_VARIABLE revision OUTPUT_STRIP_TRAILING_WHITESPACE
                RESULT_VARIABLE failed ERROR_QUIET)
if(failed)
  set(revision "")
endif()
set(text "{\n  \"type\": \"Revision\",\n  \"name\": \"Revision\",\n  \"fields\": { \"RevisionNumber\": \"${revision}\" }\n}\n")
set(old "")
if(EXISTS ${OUT})
  file(READ ${OUT} old)
endif()
if(NOT old STREQUAL text)
  file(WRITE ${OUT} "${text}")
endif()
