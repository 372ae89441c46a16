# The Linux download that needs no package manager: a tarball of one folder,
# segmit-lowfold-VERSION-PROCESSOR-linux, laid out as an install prefix
# (bin/, share/man, share/bash-completion, share/zsh/site-functions,
# share/fish) with README.md and LICENSE at its top. Its programs are the
# static ones (SEGMIT_LOWFOLD_STATIC), so they run from wherever it is
# unpacked, on any Linux of their processor.
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/LICENSE DESTINATION .
  COMPONENT tarball EXCLUDE_FROM_ALL)
set(CPACK_PACKAGE_FILE_NAME
  ${CPACK_PACKAGE_NAME}-${PROJECT_VERSION}-${CMAKE_SYSTEM_PROCESSOR}-linux)
if(SEGMIT_LOWFOLD_STATIC)
  add_custom_target(tarball
    COMMAND ${CMAKE_CPACK_COMMAND} -G TGZ --config ${CMAKE_BINARY_DIR}/CPackConfig.cmake
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    COMMENT "Packing ${CPACK_PACKAGE_FILE_NAME}.tar.gz"
    VERBATIM)
  add_dependencies(tarball segmit lowfold man_pages)
endif()
