# Run by the windows_texts target (cmake -P): sets manual page PAGE as plain
# text with the Windows facts (groff register windows = 1) into TEXT, with
# CR LF line ends.
if(NOT GROFF)
  message(FATAL_ERROR "groff is needed to set the manual pages as plain text (Debian package groff-base)")
endif()
# Plain text: no overstrike for bold or underline, no colour sequences.
execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C
    ${GROFF} -man -Tascii -P-cbou -rwindows=1 ${PAGE}
  OUTPUT_VARIABLE text RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "groff failed on ${PAGE}")
endif()
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${TEXT} "${text}")
