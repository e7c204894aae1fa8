# vorin_library(NAME FOLDER [LINK libs...])
# A folder of src/ as one static library. Its headers are found as
# "FOLDER/Name.h" (FOLDER may have parts, as "formats/ti89") through an include
# folder that holds this folder alone, so a library sees its own headers and
# those of the libraries it links, and an include of a library above it does
# not compile.
function(vorin_library name folder)
  cmake_parse_arguments(arg "" "" "LINK" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(${name} STATIC ${sources})
  set(view ${CMAKE_BINARY_DIR}/include/${name})
  cmake_path(GET folder PARENT_PATH parent)
  file(MAKE_DIRECTORY ${view}/${parent})
  file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${view}/${folder} SYMBOLIC)
  target_include_directories(${name} PUBLIC ${view})
  target_link_libraries(${name} PUBLIC ${arg_LINK})
endfunction()
