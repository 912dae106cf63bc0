# Resource building: resource text files (.RI) and module resources compiled
# by the host tool vlxrc (tools/rc). The tool's formats are in
# tools/rc/README.md.

# vlx_add_ri(TARGET name OUTPUT FILE.RI SOURCES a.txt b.txt... [COMPRESS])
# A custom target, built by default, that writes the resource text file
# FILE.RI into the program directory ${VLX_BIN_DIR} (an absolute OUTPUT is
# taken as it is). Relative sources are taken from the calling folder. With
# COMPRESS the texts are stored Huffman coded with the decoding tree in the
# file's trailer.
function(vlx_add_ri)
  cmake_parse_arguments(R "COMPRESS" "TARGET;OUTPUT" "SOURCES" ${ARGN})
  if(NOT R_TARGET OR NOT R_OUTPUT OR NOT R_SOURCES)
    message(FATAL_ERROR "vlx_add_ri needs TARGET, OUTPUT and SOURCES")
  endif()
  if(IS_ABSOLUTE ${R_OUTPUT})
    set(out ${R_OUTPUT})
  else()
    set(out ${VLX_BIN_DIR}/${R_OUTPUT})
  endif()
  set(srcs)
  foreach(s ${R_SOURCES})
    get_filename_component(a ${s} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    list(APPEND srcs ${a})
  endforeach()
  set(flags)
  if(R_COMPRESS)
    set(flags --compress)
  endif()
  get_filename_component(outdir ${out} DIRECTORY)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${outdir}
    COMMAND vlxrc ri ${flags} -o ${out} ${srcs}
    DEPENDS vlxrc ${srcs}
    COMMENT "Resource text file ${R_OUTPUT}"
    VERBATIM)
  add_custom_target(${R_TARGET} ALL DEPENDS ${out})
endfunction()

# vlx_add_rc(target SCRIPT file.rc [DEPENDS files...])
# Compiles the resource script into a C++ source that defines the module's
# resource blob (winlayer_resources, winlayer_resources_size) and adds it to
# the module or executable target. Every file the script reads (included
# fragments, bitmaps, icons, data files) is tracked through a depfile; list
# extra DEPENDS for fragments matched by a wildcard include, so that a new
# fragment rebuilds the blob.
function(vlx_add_rc target)
  cmake_parse_arguments(R "" "SCRIPT" "DEPENDS" ${ARGN})
  if(NOT R_SCRIPT)
    message(FATAL_ERROR "vlx_add_rc needs SCRIPT")
  endif()
  get_filename_component(script ${R_SCRIPT} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  set(gen ${CMAKE_CURRENT_BINARY_DIR}/${target}_resources.cpp)
  add_custom_command(OUTPUT ${gen}
    COMMAND vlxrc rc -o ${gen} -d ${gen}.d ${script}
    DEPENDS vlxrc ${script} ${R_DEPENDS}
    DEPFILE ${gen}.d
    COMMENT "Resources of ${target}"
    VERBATIM)
  target_sources(${target} PRIVATE ${gen})
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    # The kernel finds the blob by symbol name in the running program.
    set_target_properties(${target} PROPERTIES ENABLE_EXPORTS ON)
  endif()
endfunction()

# vlx_resource_module(target NAME MODNAME SCRIPT file.rc [SUFFIX .FON]
#                     [DEPENDS files...])
# A resource-only module: a shared object holding nothing but the compiled
# resources, written to the program directory as MODNAME.DLL (or with the
# given suffix, as a font library MODNAME.FON), where LoadLibrary finds it.
function(vlx_resource_module target)
  cmake_parse_arguments(R "" "NAME;SCRIPT;SUFFIX" "DEPENDS" ${ARGN})
  if(NOT R_NAME OR NOT R_SCRIPT)
    message(FATAL_ERROR "vlx_resource_module needs NAME and SCRIPT")
  endif()
  add_library(${target} SHARED)
  set_target_properties(${target} PROPERTIES LINKER_LANGUAGE CXX)
  vlx_add_rc(${target} SCRIPT ${R_SCRIPT} DEPENDS ${R_DEPENDS})
  vlx_module(${target} NAME ${R_NAME})
  if(R_SUFFIX)
    set_target_properties(${target} PROPERTIES SUFFIX ${R_SUFFIX})
  endif()
endfunction()
