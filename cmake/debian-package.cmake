# The Linux build's install and its Debian package: the programs, their
# manual pages and completions for bash, zsh and fish; the package adds
# Debian's copyright file and changelog. The RPM and the tarballs hold the
# same install (cmake/rpm-package.cmake, cmake/linux-tarball.cmake); each
# package's list of components is in cmake/package-components.cmake.
include(GNUInstallDirs)
# What every install and package holds, unless a rule names its component.
set(CMAKE_INSTALL_DEFAULT_COMPONENT_NAME programs)
install(TARGETS segmit lowfold RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# Manual pages go out gzip-compressed without name or time stamp, as Debian
# ships them, so the package builds the same bytes every time.
find_program(GZIP_PROGRAM gzip)
set(MAN_PAGES)
foreach(page segmit lowfold)
  set(source ${CMAKE_SOURCE_DIR}/docs/${page}.1)
  if(GZIP_PROGRAM)
    set(built ${CMAKE_BINARY_DIR}/man/${page}.1.gz)
    add_custom_command(OUTPUT ${built}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
      COMMAND ${GZIP_PROGRAM} -9 -n -c ${source} > ${built}
      DEPENDS ${source}
      COMMENT "Compressing ${page}.1")
    list(APPEND MAN_PAGES ${built})
  else()
    list(APPEND MAN_PAGES ${source})
  endif()
endforeach()
add_custom_target(man_pages ALL DEPENDS ${MAN_PAGES})
install(FILES ${MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# Loaded on demand by bash-completion, under the command's own name.
install(FILES completions/segmit completions/lowfold
  DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
# Where fish looks for the completions of packages, in /usr and /usr/local
# alike.
install(FILES completions/segmit.fish completions/lowfold.fish
  DESTINATION ${CMAKE_INSTALL_DATADIR}/fish/vendor_completions.d)
# zsh looks in site-functions under /usr/local on every system and under /usr
# on Fedora and openSUSE; Debian's zsh looks in vendor-completions instead,
# which only the Debian package uses.
install(FILES completions/_segmit completions/_lowfold
  DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/site-functions COMPONENT zsh_site)
install(FILES completions/_segmit completions/_lowfold
  DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions
  COMPONENT debian EXCLUDE_FROM_ALL)

# The licence's text as the copyright format wants it: each line indented by
# one blank, an empty line as " .".
file(READ ${CMAKE_SOURCE_DIR}/LICENSE EXPAT_TEXT)
string(REGEX REPLACE "^.*\nCopyright \\(c\\) [^\n]*\n\n" "" EXPAT_TEXT "${EXPAT_TEXT}")
string(STRIP "${EXPAT_TEXT}" EXPAT_TEXT)
string(REPLACE "\n\n" "\n.\n" EXPAT_TEXT "${EXPAT_TEXT}")
string(REPLACE "\n" "\n " EXPAT_TEXT " ${EXPAT_TEXT}")
# Debian's own files go into the package only, not into a plain install:
# a component left out of it, which the package installs as well.
configure_file(${CMAKE_SOURCE_DIR}/packaging/debian/copyright.in
  ${CMAKE_BINARY_DIR}/debian/copyright @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/packaging/debian/changelog.in
  ${CMAKE_BINARY_DIR}/debian/changelog @ONLY)
set(DEBIAN_CHANGELOG ${CMAKE_BINARY_DIR}/debian/changelog.Debian.gz)
add_custom_command(OUTPUT ${DEBIAN_CHANGELOG}
  COMMAND gzip -9 -n -c ${CMAKE_BINARY_DIR}/debian/changelog > ${DEBIAN_CHANGELOG}
  DEPENDS ${CMAKE_BINARY_DIR}/debian/changelog
  COMMENT "Compressing the Debian changelog")
add_custom_target(debian_changelog ALL DEPENDS ${DEBIAN_CHANGELOG})
install(FILES ${CMAKE_BINARY_DIR}/debian/copyright ${DEBIAN_CHANGELOG}
  DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${CPACK_PACKAGE_NAME}
  COMPONENT debian EXCLUDE_FROM_ALL)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/debian/lintian-overrides
  DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME ${CPACK_PACKAGE_NAME}
  COMPONENT debian EXCLUDE_FROM_ALL)

set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "split text files into viewer-sized parts; fold 8-bit text to 7-bit")
set(CPACK_PACKAGE_DESCRIPTION
  "Two small command-line utilities for DOS text files, with DOS rules for\n"
  "lines (CR LF) and file names (8 + 3, upper case).\n"
  "\n"
  "segmit splits a text file into 2 to 16 part files of whole lines, NAME.001,\n"
  "NAME.002 and so on, or into as few parts as a 32,766-line viewer can show.\n"
  "It never overwrites a file and keeps a live status line while it copies.\n"
  "\n"
  "lowfold copies a text file to NAME.TXT with every byte of 80h or above\n"
  "replaced by a 7-bit look-alike chosen by its code page 437 shape, so\n"
  "box-drawing frames keep a readable outline.")
string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Library dependencies as dpkg-shlibdeps (dpkg-dev) finds them in the binaries.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
