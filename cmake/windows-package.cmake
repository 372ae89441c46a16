# The Windows build's file properties and its download: both programs with a
# version resource and a manifest, and a zip of them with a README for
# Windows users, the licence and both manual pages as plain text, all with
# CR LF line ends (Notepad and the console's type show LF-only text as one
# long line on older Windows).
enable_language(RC)
set(PROGRAM_DESCRIPTION_segmit "Split a DOS text file into parts of whole lines")
set(PROGRAM_DESCRIPTION_lowfold "Copy a DOS text file with 8-bit characters folded to 7-bit")
foreach(program segmit lowfold)
  set(PROGRAM ${program})
  set(PROGRAM_DESCRIPTION "${PROGRAM_DESCRIPTION_${program}}")
  set(MANIFEST ${CMAKE_BINARY_DIR}/resources/${program}.manifest)
  configure_file(${CMAKE_SOURCE_DIR}/cmake/program.manifest.in ${MANIFEST} @ONLY)
  configure_file(${CMAKE_SOURCE_DIR}/cmake/program.rc.in
    ${CMAKE_BINARY_DIR}/resources/${program}.rc @ONLY)
  # A library of its own, so that the C++ warning options stay off windres.
  add_library(${program}_resources OBJECT ${CMAKE_BINARY_DIR}/resources/${program}.rc)
  set_source_files_properties(${CMAKE_BINARY_DIR}/resources/${program}.rc
    PROPERTIES OBJECT_DEPENDS ${MANIFEST})
  target_sources(${program} PRIVATE $<TARGET_OBJECTS:${program}_resources>)
endforeach()

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_FILE_NAME ${CPACK_PACKAGE_NAME}-${PROJECT_VERSION}-win64)
set(WINDOWS_TEXTS ${CMAKE_BINARY_DIR}/zip-texts)
configure_file(${CMAKE_SOURCE_DIR}/docs/windows-readme.txt ${WINDOWS_TEXTS}/README.txt
  @ONLY NEWLINE_STYLE CRLF)
configure_file(${CMAKE_SOURCE_DIR}/LICENSE ${WINDOWS_TEXTS}/LICENSE.txt @ONLY NEWLINE_STYLE CRLF)
find_program(GROFF_PROGRAM groff)
set(PAGE_TEXTS)
foreach(page segmit lowfold)
  set(text ${WINDOWS_TEXTS}/${page}.txt)
  add_custom_command(OUTPUT ${text}
    COMMAND ${CMAKE_COMMAND} -DGROFF=${GROFF_PROGRAM} -DPAGE=${CMAKE_SOURCE_DIR}/docs/${page}.1
      -DTEXT=${text} -P ${CMAKE_SOURCE_DIR}/cmake/page-as-windows-text.cmake
    DEPENDS ${CMAKE_SOURCE_DIR}/docs/${page}.1 ${CMAKE_SOURCE_DIR}/cmake/page-as-windows-text.cmake
    COMMENT "Setting ${page}.1 as plain text"
    VERBATIM)
  list(APPEND PAGE_TEXTS ${text})
endforeach()
add_custom_target(windows_texts DEPENDS ${PAGE_TEXTS})

# The zip holds one folder with everything in it.
install(TARGETS segmit lowfold RUNTIME DESTINATION .)
install(FILES ${WINDOWS_TEXTS}/README.txt ${WINDOWS_TEXTS}/LICENSE.txt ${PAGE_TEXTS} DESTINATION .)
add_custom_target(windows-zip
  COMMAND ${CMAKE_CPACK_COMMAND} -G ZIP --config ${CMAKE_BINARY_DIR}/CPackConfig.cmake
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
  COMMENT "Packing ${CPACK_PACKAGE_FILE_NAME}.zip"
  VERBATIM)
add_dependencies(windows-zip segmit lowfold windows_texts)
