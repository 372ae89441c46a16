# Run by the windows_texts target (cmake -P): sets manual page PAGE as plain
# text with the Windows facts (groff register windows = 1) into TEXT: UTF-8,
# which Notepad reads, so that the examples keep their letters (crème-brûlée),
# with CR LF line ends.
if(NOT GROFF)
  message(FATAL_ERROR "groff is needed to set the manual pages as plain text (Debian package groff-base)")
endif()
# Plain text: no overstrike for bold or underline, no colour sequences, and
# no word broken by hyphenation, so that what is copied from it is whole.
execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C
    ${GROFF} -man -Tutf8 -P-cbou -rHY=0 -rwindows=1 ${PAGE}
  OUTPUT_VARIABLE text RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "groff failed on ${PAGE}")
endif()
# groff sets a hyphen in the text as U+2010; a command or a name copied from
# the text must keep the ASCII one.
string(REPLACE "‐" "-" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${TEXT} "${text}")
