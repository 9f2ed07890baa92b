# How the project's targets are made. A target builds from the source folders it names and sees
# of the tree only those folders and what its linked libraries see: its include path is a folder
# of links to them in the build tree, never the source root. So a header that a library does
# not state cannot be reached from it, and a lower layer cannot include a higher one.

# The .cpp files of the folders, relative to the source root, each with its subfolders. A
# missing or empty folder stops the configuration: a target never builds from less than it names.
function(velloran_sources out)
  set(all_sources)
  foreach(folder IN LISTS ARGN)
    if(NOT IS_DIRECTORY ${CMAKE_SOURCE_DIR}/${folder})
      message(FATAL_ERROR "The source folder ${folder} is missing.")
    endif()
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
    if(NOT sources)
      message(FATAL_ERROR "The source folder ${folder} holds no .cpp file.")
    endif()
    list(APPEND all_sources ${sources})
  endforeach()
  set(${out} ${all_sources} PARENT_SCOPE)
endfunction()

# Lets the target include the headers of the folders (relative to base) by their paths from base.
# One call a target: it names all the folders the target sees.
function(velloran_sees target scope base)
  set(root ${CMAKE_BINARY_DIR}/include/${target})
  # Links of folders a target no longer names must not keep them visible.
  file(GLOB_RECURSE old_links LIST_DIRECTORIES true ${root}/*)
  foreach(link IN LISTS old_links)
    if(IS_SYMLINK ${link})
      file(REMOVE ${link})
    endif()
  endforeach()
  foreach(folder IN LISTS ARGN)
    if(NOT IS_DIRECTORY ${base}/${folder})
      message(FATAL_ERROR "The folder ${base}/${folder} that ${target} includes from is missing.")
    endif()
    get_filename_component(parent ${root}/${folder} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${base}/${folder} ${root}/${folder} SYMBOLIC)
  endforeach()
  target_include_directories(${target} ${scope} ${root})
endfunction()

# velloran_library(<name> FOLDERS <folder>... [EXCLUDE <file>...] [SEES <folder>...]
#                  [LINKS <target>...])
# A static library of the folders' sources (less the excluded files, relative to the source
# root). It and its users see the folders, the SEES folders and what the LINKS targets see.
function(velloran_library name)
  cmake_parse_arguments(ARG "" "" "FOLDERS;EXCLUDE;SEES;LINKS" ${ARGN})
  velloran_sources(sources ${ARG_FOLDERS})
  foreach(file IN LISTS ARG_EXCLUDE)
    list(REMOVE_ITEM sources ${CMAKE_SOURCE_DIR}/${file})
  endforeach()
  add_library(${name} STATIC ${sources})
  velloran_sees(${name} PUBLIC ${CMAKE_SOURCE_DIR} ${ARG_FOLDERS} ${ARG_SEES})
  target_link_libraries(${name} PUBLIC ${ARG_LINKS})
endfunction()

# velloran_program(<name> FOLDERS <folder>... [SEES <folder>...] [LINKS <target>...])
# A program of the folders' sources, which see the folders, the SEES folders and what the LINKS
# targets see.
function(velloran_program name)
  cmake_parse_arguments(ARG "" "" "FOLDERS;SEES;LINKS" ${ARGN})
  velloran_sources(sources ${ARG_FOLDERS})
  add_executable(${name} ${sources})
  velloran_sees(${name} PRIVATE ${CMAKE_SOURCE_DIR} ${ARG_FOLDERS} ${ARG_SEES})
  target_link_libraries(${name} PRIVATE ${ARG_LINKS})
endfunction()
