# Run by the windows-zip target (cmake -P): stages the files and zips them.
string(REPLACE "|" ";" PROGRAMS "${PROGRAMS}")
string(REPLACE "|" ";" PAGES "${PAGES}")
if(NOT GROFF)
  message(FATAL_ERROR "groff is needed to set the manual pages as plain text")
endif()
file(REMOVE_RECURSE ${STAGE})
file(MAKE_DIRECTORY ${STAGE})
file(COPY ${PROGRAMS} DESTINATION ${STAGE})

# Notepad and the console's type show LF-only text as one long line on
# older Windows, so the texts get CR LF.
function(write_windows_text path text)
  string(REPLACE "\r\n" "\n" text "${text}")
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE ${path} "${text}")
endfunction()

file(READ ${README} readme)
write_windows_text(${STAGE}/README.txt "${readme}")
foreach(page ${PAGES})
  get_filename_component(name ${page} NAME_WE)
  # Plain text: no overstrike for bold or underline, no colour sequences.
  execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C ${GROFF} -man -Tascii -P-cbou ${page}
    OUTPUT_VARIABLE text RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "groff failed on ${page}")
  endif()
  write_windows_text(${STAGE}/${name}.txt "${text}")
endforeach()

get_filename_component(parent ${STAGE} DIRECTORY)
get_filename_component(folder ${STAGE} NAME)
file(REMOVE ${ZIP})
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${ZIP} --format=zip ${folder}
  WORKING_DIRECTORY ${parent} RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "could not write ${ZIP}")
endif()
