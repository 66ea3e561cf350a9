# Checks that the library's folders include one way, bottom to top:
#
#   layer 0  framework, primitives   clamps, parameters, buffers, pictures, image primitives
#   layer 1  engine                  the numbered effect engine
#   layer 2  looks                   the photo looks, and the engine rows that run them
#   layer 3  effects                 the effect classes
#   layer 4  plugin                  the exports, the catalogue, the factory, the registries
#
# A file may include its own layer and the layers below it, and the public headers
# (include/morvane/). Run as a script:
#
#   cmake -DSOURCE_DIR=<folder holding src/> -P check_layers.cmake
#
# Prints every wrong-way include as "file:line: includes <header> (layer a above b)" and
# fails when there is one.
cmake_minimum_required(VERSION 3.20)
if(NOT SOURCE_DIR)
  message(FATAL_ERROR "check_layers: SOURCE_DIR is not set")
endif()

set(layer_framework 0)
set(layer_primitives 0)
set(layer_engine 1)
set(layer_looks 2)
set(layer_effects 3)
set(layer_plugin 4)

function(layer_of path out)
  string(REGEX MATCH "^([A-Za-z_]+)/" _ "${path}")
  set(top "${CMAKE_MATCH_1}")
  if(DEFINED layer_${top})
    set(${out} ${layer_${top}} PARENT_SCOPE)
  else()
    set(${out} "" PARENT_SCOPE)
  endif()
endfunction()

file(GLOB_RECURSE files RELATIVE "${SOURCE_DIR}/src"
     "${SOURCE_DIR}/src/*.h" "${SOURCE_DIR}/src/*.cpp" "${SOURCE_DIR}/src/*.inc")
list(SORT files)
set(wrong 0)
foreach(file IN LISTS files)
  layer_of("${file}" own)
  if(own STREQUAL "")
    message(SEND_ERROR "check_layers: src/${file} lies in a folder of no layer")
    math(EXPR wrong "${wrong} + 1")
    continue()
  endif()
  file(STRINGS "${SOURCE_DIR}/src/${file}" lines)
  set(number 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\"")
      set(header "${CMAKE_MATCH_1}")
      layer_of("${header}" theirs)
      if(NOT theirs STREQUAL "" AND theirs GREATER own)
        message("src/${file}:${number}: includes ${header} (layer ${theirs} above ${own})")
        math(EXPR wrong "${wrong} + 1")
      endif()
    endif()
  endforeach()
endforeach()

if(wrong GREATER 0)
  message(FATAL_ERROR "check_layers: ${wrong} include(s) against the layer order")
endif()
list(LENGTH files count)
message("check_layers: ${count} files include one way")
