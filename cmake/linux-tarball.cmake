# The Linux download that needs no package manager: a tarball of one folder,
# segmit-lowfold-VERSION-PROCESSOR-linux, laid out as an install prefix
# (bin/, share/man, share/bash-completion, share/zsh/site-functions,
# share/fish) with README.md and LICENSE at its top. Its programs are the
# static ones (SEGMIT_LOWFOLD_STATIC), so they run from wherever it is
# unpacked, on any Linux of their processor.
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/LICENSE DESTINATION .
  COMPONENT tarball EXCLUDE_FROM_ALL)
if(SEGMIT_LOWFOLD_STATIC)
  set(TARBALL_FOLDER ${CPACK_PACKAGE_NAME}-${PROJECT_VERSION}-${CMAKE_SYSTEM_PROCESSOR}-linux)
  set(stage ${CMAKE_BINARY_DIR}/tarball)
  set(install_part ${CMAKE_COMMAND} --install ${CMAKE_BINARY_DIR} --prefix ${stage}/${TARBALL_FOLDER}
    --strip --component)
  # Packed by GNU tar rather than CPack, whose archives name the user who
  # built them as the files' owner: unpacked by root, as into /usr/local,
  # the programs would belong to that user there.
  add_custom_target(tarball
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${stage}
    COMMAND ${install_part} programs
    COMMAND ${install_part} zsh_site
    COMMAND ${install_part} tarball
    COMMAND tar --create --gzip --file ${CMAKE_BINARY_DIR}/${TARBALL_FOLDER}.tar.gz
      --owner=0 --group=0 --numeric-owner --sort=name -C ${stage} ${TARBALL_FOLDER}
    COMMENT "Packing ${TARBALL_FOLDER}.tar.gz"
    VERBATIM)
  add_dependencies(tarball segmit lowfold man_pages)
endif()
