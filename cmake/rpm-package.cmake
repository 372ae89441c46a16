# The RPM of the Linux build, by CPack's RPM generator (rpmbuild): the same
# install as the Debian package's, with zsh's completions in site-functions,
# where Fedora's and openSUSE's zsh look, and the licence where their
# packages keep it. rpmbuild finds the library requirements in the programs.
install(FILES ${CMAKE_SOURCE_DIR}/LICENSE
  DESTINATION ${CMAKE_INSTALL_DATADIR}/licenses/${CPACK_PACKAGE_NAME}
  COMPONENT rpm EXCLUDE_FROM_ALL)
set(CPACK_RPM_FILE_NAME RPM-DEFAULT)
set(CPACK_RPM_PACKAGE_RELEASE 1)
set(CPACK_RPM_PACKAGE_LICENSE MIT)
set(CPACK_RPM_PACKAGE_GROUP "Applications/Text")
set(CPACK_RPM_PACKAGE_VENDOR ${CPACK_PACKAGE_NAME})
set(CPACK_PACKAGE_RELOCATABLE OFF)
# Debian's synopsis starts in lower case, an RPM's summary in upper case.
set(CPACK_RPM_PACKAGE_SUMMARY
  "Split text files into viewer-sized parts; fold 8-bit text to 7-bit")
# The same files as the Debian package: no build-id links beside them, which
# would clash with any other package built from the same programs.
set(CPACK_RPM_SPEC_MORE_DEFINE "%define packager ${PACKAGE_MAINTAINER}
%define _build_id_links none")
set(CPACK_RPM_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
# The package owns its own folders only, not the system's that hold them.
set(CPACK_RPM_EXCLUDE_FROM_AUTO_FILELIST_ADDITION
  /usr/share/man /usr/share/man/man1 /usr/share/bash-completion
  /usr/share/bash-completion/completions /usr/share/zsh /usr/share/zsh/site-functions
  /usr/share/fish /usr/share/fish/vendor_completions.d /usr/share/licenses)
set(CPACK_RPM_USER_FILELIST "%license /usr/share/licenses/${CPACK_PACKAGE_NAME}/LICENSE")
