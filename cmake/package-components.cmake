# Read by cpack for each generator: the components of the install that its
# package holds. Both hold the programs, their pages and the bash and fish
# completions; each adds its own. (The tarballs are packed by tar:
# cmake/linux-tarball.cmake.)
set(build "${CPACK_SEGMIT_LOWFOLD_BUILD}")
set(name "${CPACK_PACKAGE_NAME}")
if(CPACK_GENERATOR STREQUAL "DEB")
  set(own debian)
elseif(CPACK_GENERATOR STREQUAL "RPM")
  set(own zsh_site rpm)
else()
  message(FATAL_ERROR "No list of components for a package of kind ${CPACK_GENERATOR}")
endif()
set(CPACK_INSTALL_CMAKE_PROJECTS ${build} ${name} programs /)
foreach(component ${own})
  list(APPEND CPACK_INSTALL_CMAKE_PROJECTS ${build} ${name} ${component} /)
endforeach()
