# Core services I: memory pools, handle slots, scratch arenas, chained lists
# (vlx_mem) and the multi-byte character and string services (vlx_mbcs).
file(GLOB VLX_MEM_SRC CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_LIST_DIR}/pool*.cpp
  ${CMAKE_CURRENT_LIST_DIR}/slot*.cpp
  ${CMAKE_CURRENT_LIST_DIR}/arena*.cpp
  ${CMAKE_CURRENT_LIST_DIR}/chain*.cpp)
add_library(vlx_mem STATIC ${VLX_MEM_SRC})
target_include_directories(vlx_mem PUBLIC
  ${CMAKE_SOURCE_DIR}/mainvlxw/include
  ${CMAKE_SOURCE_DIR}/hostapi
  ${CMAKE_SOURCE_DIR}/platform/include)
target_link_libraries(vlx_mem PUBLIC winkernel)

file(GLOB VLX_MBCS_SRC CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_LIST_DIR}/mbcs*.cpp
  ${CMAKE_CURRENT_LIST_DIR}/country_bind*.cpp)
if(VLX_MBCS_SRC)
  add_library(vlx_mbcs STATIC ${VLX_MBCS_SRC})
  target_include_directories(vlx_mbcs PUBLIC
    ${CMAKE_SOURCE_DIR}/mainvlxw/include
    ${CMAKE_SOURCE_DIR}/hostapi
    ${CMAKE_SOURCE_DIR}/platform/include)
endif()

file(GLOB VLX_MEM_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/tests/mem_*_test.cpp)
foreach(t ${VLX_MEM_TESTS})
  get_filename_component(n ${t} NAME_WE)
  vlx_add_gtest(NAME ${n} SOURCES ${t} LIBS vlx_mem)
endforeach()
file(GLOB VLX_MBCS_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/tests/mbcs_*_test.cpp)
foreach(t ${VLX_MBCS_TESTS})
  get_filename_component(n ${t} NAME_WE)
  vlx_add_gtest(NAME ${n} SOURCES ${t} LIBS vlx_mbcs)
endforeach()

vlx_add_fuzz(NAME mbcs_text SOURCE ${CMAKE_CURRENT_LIST_DIR}/tests/mbcs_fuzz.cpp
  CORPUS ${CMAKE_CURRENT_LIST_DIR}/tests/mbcs_corpus LIBS vlx_mbcs)
foreach(f mbcs_text_replay mbcs_text_fuzz)
  if(TARGET ${f})
    target_include_directories(${f} PRIVATE ${CMAKE_CURRENT_LIST_DIR}/tests)
  endif()
endforeach()
