# Fails when a product file includes a layer above its own or beside it, a
# test's file, or a testing header: the layers' libraries keep calls
# pointing down, this keeps the includes so too.
#   cmake -DROOT=<source tree> -P check-layers.cmake
cmake_minimum_required(VERSION 3.22)
# A layer may include its own files and those of the layers under it.
set(platform_may platform)
set(common_may platform common)
set(splitter_may platform common splitter)
set(converter_may platform common converter)

set(faults "")
foreach(layer platform common splitter converter)
  file(GLOB_RECURSE files RELATIVE ${ROOT} ${ROOT}/${layer}/*.cc ${ROOT}/${layer}/*.h)
  foreach(file ${files})
    file(STRINGS ${ROOT}/${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line ${includes})
      string(REGEX REPLACE "^[^\"]*\"([^\"]*)\".*$" "\\1" included "${line}")
      string(REGEX REPLACE "/.*$" "" folder "${included}")
      if(included MATCHES "(^|/)testing\\.h$")
        list(APPEND faults "${file} includes ${included}, a testing header")
      elseif(NOT included MATCHES "/")
        # a file beside it, by its bare name
      elseif(NOT folder IN_LIST ${layer}_may)
        list(APPEND faults "${file} includes ${included}, above or beside its layer")
      endif()
    endforeach()
  endforeach()
endforeach()

if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "Includes against the layers:\n  ${text}")
endif()
