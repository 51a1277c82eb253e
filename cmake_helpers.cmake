# SPDX-License-Identifier: MIT
# Each subsystem folder is one static library made of every .cpp in it, so a
# new module needs no build edit. A program's main.cpp beside them is the
# program's, not the library's.
function(vestran_library name)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARGN})
endfunction()

# A program's crunched screen images: every *.pic in the calling folder is
# crunched at build time into one generated source, defining the names that
# `header` declares in namespace `space`.
function(vestran_pictures name header space)
  file(GLOB pictures CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.pic)
  list(SORT pictures)
  set(generated ${CMAKE_CURRENT_BINARY_DIR}/images.cpp)
  add_custom_command(
    OUTPUT ${generated}
    COMMAND crunch ${generated} ${header} ${space} ${pictures}
    DEPENDS crunch ${pictures}
    COMMENT "Crunching the pictures of ${name}"
    VERBATIM)
  add_library(${name} STATIC ${generated})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC vestran_screen)
endfunction()
