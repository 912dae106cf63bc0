# The application shell: entry, start-up stages, shutdown, main loop and
# scheduler, frame windows and UiService, with the least working forms of
# the neighbouring subsystems.
file(GLOB VLX_SHELL_SRC CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_LIST_DIR}/startup*.cpp
  ${CMAKE_CURRENT_LIST_DIR}/shutdown*.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mainloop*.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scheduler*.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frame*.cpp
  ${CMAKE_CURRENT_LIST_DIR}/uiservice*.cpp
  ${CMAKE_CURRENT_LIST_DIR}/args*.cpp
  ${CMAKE_CURRENT_LIST_DIR}/chartrec*.cpp
  ${CMAKE_CURRENT_LIST_DIR}/printset*.cpp)
# Stand-ins are named one by one, so that adding or dropping one shows here.
list(APPEND VLX_SHELL_SRC
  ${CMAKE_CURRENT_LIST_DIR}/standin_chart.cpp
  ${CMAKE_CURRENT_LIST_DIR}/standin_command.cpp
  ${CMAKE_CURRENT_LIST_DIR}/standin_engine.cpp
  ${CMAKE_CURRENT_LIST_DIR}/standin_exchange.cpp
  ${CMAKE_CURRENT_LIST_DIR}/standin_file.cpp
  ${CMAKE_CURRENT_LIST_DIR}/standin_format.cpp
  ${CMAKE_CURRENT_LIST_DIR}/standin_gim.cpp
  ${CMAKE_CURRENT_LIST_DIR}/standin_query.cpp
  ${CMAKE_CURRENT_LIST_DIR}/standin_view.cpp
)
add_library(vlx_shell STATIC ${VLX_SHELL_SRC})
target_include_directories(vlx_shell PUBLIC ${CMAKE_CURRENT_LIST_DIR})
# The worksheet windows' procedures and services are the view library's;
# the frame's classes and commands go through the dialog manager, which in
# turn rests on the shell: those archives are linked as a cycle.
target_link_libraries(vlx_shell PUBLIC vlx_core vlx_view $<TARGET_NAME_IF_EXISTS:vlx_command> $<TARGET_NAME_IF_EXISTS:vlx_gim>
  $<TARGET_NAME_IF_EXISTS:vlx_engine> $<TARGET_NAME_IF_EXISTS:vlx_mem> $<TARGET_NAME_IF_EXISTS:vlx_mbcs>
  $<TARGET_NAME_IF_EXISTS:vlx_file> $<TARGET_NAME_IF_EXISTS:vlx_refs>
  winkernel windos wingdi winuser $<TARGET_NAME_IF_EXISTS:winctl>)

# The installation's settings file, copied into a Windows directory that
# has none at the first start.
configure_file(${CMAKE_CURRENT_LIST_DIR}/VEVO5.INI ${VLX_BIN_DIR}/VEVO5.INI COPYONLY)

file(GLOB VLX_SHELL_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/tests/shell_*_test.cpp)
foreach(t ${VLX_SHELL_TESTS})
  get_filename_component(n ${t} NAME_WE)
  vlx_add_gtest(NAME ${n} SOURCES ${t} ${CMAKE_CURRENT_LIST_DIR}/tests/shell_fixture.cpp LIBS vlx_shell)
  target_include_directories(${n} PRIVATE ${CMAKE_CURRENT_LIST_DIR}/tests ${CMAKE_CURRENT_LIST_DIR})
  set_target_properties(${n} PROPERTIES ENABLE_EXPORTS ON)
  foreach(dep z5wtxt1_ri z5wheap z5wusf)
    if(TARGET ${dep})
      add_dependencies(${n} ${dep})
    endif()
  endforeach()
endforeach()

# Doubles of the owners above this library, for its own tests.
vlx_test_doubles(vlx_shell ${CMAKE_CURRENT_LIST_DIR}/tests/doubles_addin.cpp ${CMAKE_CURRENT_LIST_DIR}/tests/doubles_chart.cpp ${CMAKE_CURRENT_LIST_DIR}/tests/doubles_commands.cpp ${CMAKE_CURRENT_LIST_DIR}/tests/doubles_exchange.cpp ${CMAKE_CURRENT_LIST_DIR}/tests/doubles_other.cpp ${CMAKE_CURRENT_LIST_DIR}/tests/doubles_print.cpp)
