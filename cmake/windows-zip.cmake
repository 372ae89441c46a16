# The download for Windows users: both programs, the README and both manual
# pages as plain text with CR LF line ends, in one folder inside one zip.
find_program(GROFF_PROGRAM groff)
set(WINDOWS_ZIP_NAME segmit-lowfold-${PROJECT_VERSION}-win64)
set(WINDOWS_ZIP ${CMAKE_BINARY_DIR}/${WINDOWS_ZIP_NAME}.zip)
add_custom_command(OUTPUT ${WINDOWS_ZIP}
  COMMAND ${CMAKE_COMMAND}
    -DSTAGE=${CMAKE_BINARY_DIR}/zip/${WINDOWS_ZIP_NAME}
    -DZIP=${WINDOWS_ZIP}
    -DPROGRAMS=$<TARGET_FILE:segmit>|$<TARGET_FILE:lowfold>
    -DREADME=${CMAKE_SOURCE_DIR}/README.md
    -DPAGES=${CMAKE_SOURCE_DIR}/docs/segmit.1|${CMAKE_SOURCE_DIR}/docs/lowfold.1
    -DGROFF=${GROFF_PROGRAM}
    -P ${CMAKE_SOURCE_DIR}/cmake/make-windows-zip.cmake
  DEPENDS segmit lowfold ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/docs/segmit.1
    ${CMAKE_SOURCE_DIR}/docs/lowfold.1 ${CMAKE_SOURCE_DIR}/cmake/make-windows-zip.cmake
  COMMENT "Packing ${WINDOWS_ZIP_NAME}.zip"
  VERBATIM)
add_custom_target(windows-zip DEPENDS ${WINDOWS_ZIP})
