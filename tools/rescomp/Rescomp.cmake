# Compiling resource sources at build time.
#
#   brisal_resources(<target> OUTPUT <file.rsr> SOURCES <source.rdef>... [DEPENDS <file>...])
#
# Adds the target <target>, which builds <file.rsr> from the sources with rescomp (see
# tools/rescomp/rescomp.h for the source language). Files the sources include or read (images,
# blobs) are tracked automatically; DEPENDS adds others. A relative OUTPUT is taken in the
# current binary folder; relative SOURCES in the current source folder.
#
# Folders configured before tools/ (the platform layers) include this file themselves:
#   include(${CMAKE_SOURCE_DIR}/tools/rescomp/Rescomp.cmake)
include_guard(GLOBAL)

function(brisal_resources target)
  cmake_parse_arguments(R "" "OUTPUT" "SOURCES;DEPENDS" ${ARGN})
  if(NOT R_OUTPUT OR NOT R_SOURCES)
    message(FATAL_ERROR "brisal_resources(${target}) needs OUTPUT and SOURCES")
  endif()
  cmake_path(ABSOLUTE_PATH R_OUTPUT BASE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  set(sources "")
  foreach(s IN LISTS R_SOURCES)
    cmake_path(ABSOLUTE_PATH s BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
    list(APPEND sources ${s})
  endforeach()
  add_custom_command(OUTPUT ${R_OUTPUT}
    COMMAND $<TARGET_FILE:rescomp> -o ${R_OUTPUT} --depfile ${R_OUTPUT}.d ${sources}
    DEPENDS rescomp ${sources} ${R_DEPENDS}
    DEPFILE ${R_OUTPUT}.d
    COMMENT "Compiling resources ${R_OUTPUT}"
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${R_OUTPUT})
endfunction()
