# Core services II: resource texts, errors, settings, driver binding, event
# hooks, the add-in call gate and the undo journal.
file(GLOB VLX_CORE_SRC CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_LIST_DIR}/ritext*.cpp
  ${CMAKE_CURRENT_LIST_DIR}/error*.cpp
  ${CMAKE_CURRENT_LIST_DIR}/settings*.cpp
  ${CMAKE_CURRENT_LIST_DIR}/driver*.cpp
  ${CMAKE_CURRENT_LIST_DIR}/events*.cpp
  ${CMAKE_CURRENT_LIST_DIR}/callgate*.cpp
  ${CMAKE_CURRENT_LIST_DIR}/undo*.cpp)
add_library(vlx_core STATIC ${VLX_CORE_SRC})
target_include_directories(vlx_core PUBLIC
  ${CMAKE_SOURCE_DIR}/mainvlxw/include
  ${CMAKE_SOURCE_DIR}/hostapi
  ${CMAKE_SOURCE_DIR}/platform/include)
# The memory and character services are fragments of this folder that may
# come later in the include order; they are resolved when the build is made.
target_link_libraries(vlx_core PUBLIC
  $<TARGET_NAME_IF_EXISTS:vlx_mem> $<TARGET_NAME_IF_EXISTS:vlx_mbcs> winuser wingdi winkernel)

# A library that lacks one of the country driver's ordinals.
add_library(core_testdrv SHARED ${CMAKE_CURRENT_LIST_DIR}/tests/core_testdrv.cpp)
target_include_directories(core_testdrv PRIVATE ${CMAKE_SOURCE_DIR}/platform/include)
target_compile_options(core_testdrv PRIVATE -fvisibility=hidden)
vlx_module(core_testdrv NAME CORETST7)

file(GLOB VLX_CORE_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/tests/core_*_test.cpp)
foreach(t ${VLX_CORE_TESTS})
  get_filename_component(n ${t} NAME_WE)
  vlx_add_gtest(NAME ${n} SOURCES ${t} ${CMAKE_CURRENT_LIST_DIR}/tests/core_fixture.cpp LIBS vlx_core)
  target_include_directories(${n} PRIVATE ${CMAKE_CURRENT_LIST_DIR}/tests)
endforeach()
# The texts compiled compressed, for the loader's test of the compiler's
# compressed form.
if(COMMAND vlx_add_ri AND TARGET core_ritext_test)
  file(GLOB VLX_CORE_RI_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/resources/z5wtxt1/*.txt)
  list(SORT VLX_CORE_RI_SOURCES)
  vlx_add_ri(TARGET core_ri_compressed OUTPUT ${CMAKE_BINARY_DIR}/testtmp/core_ritext_test/COMPR.RI
    SOURCES ${VLX_CORE_RI_SOURCES} COMPRESS)
  add_dependencies(core_ritext_test core_ri_compressed)
  if(TARGET z5wtxt1_ri)
    add_dependencies(core_ritext_test z5wtxt1_ri)
  endif()
endif()
if(TARGET core_driver_test)
  add_dependencies(core_driver_test core_testdrv z5wusf)
endif()

vlx_add_fuzz(NAME core_ritext SOURCE ${CMAKE_CURRENT_LIST_DIR}/fuzz/ritext_fuzz.cpp
  CORPUS ${CMAKE_CURRENT_LIST_DIR}/fuzz/ritext_corpus LIBS vlx_core)
vlx_add_fuzz(NAME core_settings SOURCE ${CMAKE_CURRENT_LIST_DIR}/fuzz/settings_fuzz.cpp
  CORPUS ${CMAKE_CURRENT_LIST_DIR}/fuzz/settings_corpus LIBS vlx_core)
