# Makes every download of a release and leaves them in dist/ with their
# SHA256SUMS: the Debian package and the RPM of this build, the static
# tarballs of the static and aarch64 presets and the zip of the windows one.
# Run by the dist target (cmake --workflow --preset release):
#   cmake -DSOURCE=DIR -DBUILD=DIR -DVERSION=X.Y.Z -P cmake/release.cmake

# run COMMAND...: from the source tree, stopping the release when it fails.
function(run)
  execute_process(COMMAND ${ARGV} WORKING_DIRECTORY ${SOURCE} RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    string(REPLACE ";" " " command "${ARGV}")
    message(FATAL_ERROR "release: ${command} failed (${result})")
  endif()
endfunction()

# the_file VARIABLE PATTERN: the one file matching PATTERN.
function(the_file variable pattern)
  file(GLOB found ${pattern})
  list(LENGTH found count)
  if(NOT count EQUAL 1)
    message(FATAL_ERROR "release: ${count} files match ${pattern}, not one")
  endif()
  set(${variable} ${found} PARENT_SCOPE)
endfunction()

set(packages ${BUILD}/release-packages)
file(REMOVE_RECURSE ${packages})
foreach(generator DEB RPM)
  run(${CMAKE_CPACK_COMMAND} -G ${generator} --config ${BUILD}/CPackConfig.cmake -B ${packages})
endforeach()
the_file(deb ${packages}/segmit-lowfold_${VERSION}-*.deb)
the_file(rpm ${packages}/segmit-lowfold-${VERSION}-*.rpm)
set(artifacts ${deb} ${rpm})

foreach(preset static aarch64)
  run(${CMAKE_COMMAND} --preset ${preset})
  run(${CMAKE_COMMAND} --build --preset ${preset} --target tarball)
endforeach()
the_file(tarball ${SOURCE}/build/static/segmit-lowfold-${VERSION}-x86_64-linux.tar.gz)
list(APPEND artifacts ${tarball})
the_file(tarball ${SOURCE}/build/aarch64/segmit-lowfold-${VERSION}-aarch64-linux.tar.gz)
list(APPEND artifacts ${tarball})

run(${CMAKE_COMMAND} --preset windows)
run(${CMAKE_COMMAND} --build --preset windows --target windows-zip)
the_file(zip ${SOURCE}/build/windows/segmit-lowfold-${VERSION}-win64.zip)
list(APPEND artifacts ${zip})

# dist/ holds one release: what an earlier one left there goes first.
set(dist ${SOURCE}/dist)
file(GLOB old ${dist}/segmit-lowfold[-_]* ${dist}/SHA256SUMS)
if(old)
  file(REMOVE ${old})
endif()
file(COPY ${artifacts} DESTINATION ${dist})
# In sha256sum's own form, so that sha256sum -c SHA256SUMS checks them.
set(sums "")
foreach(artifact ${artifacts})
  get_filename_component(name ${artifact} NAME)
  file(SHA256 ${dist}/${name} hash)
  string(APPEND sums "${hash}  ${name}\n")
endforeach()
file(WRITE ${dist}/SHA256SUMS "${sums}")
message(STATUS "release: dist/ holds segmit-lowfold ${VERSION}'s downloads and SHA256SUMS")
