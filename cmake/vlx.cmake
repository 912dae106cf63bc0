# Helpers shared by every folder's CMakeLists.txt.

set(VLX_TEST_DIR ${CMAKE_BINARY_DIR}/tests)
set(VLX_BENCH_DIR ${CMAKE_BINARY_DIR}/bench)

# vlx_add_gtest(NAME n SOURCES ... [LIBS ...] [ENV k=v ...])
# A GoogleTest executable, registered with CTest test by test. Tests always run
# headless, each with a home folder and Windows directory of its own under
# the build tree, so that parallel runs never meet each other or the user's.
function(vlx_add_gtest)
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS;ENV" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  # The C++ library first: the template code that GoogleTest needs then comes
  # from it, never from whichever of our archives an unoptimised build left
  # a copy in, which would drag that archive's neighbours (and their real
  # services, clashing with a test's own doubles) into the test.
  target_link_libraries(${T_NAME} PRIVATE stdc++ ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${T_NAME} PRIVATE
    VLX_BIN_DIR="${VLX_BIN_DIR}"
    VLX_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}"
    VLX_TEST_TMP="${CMAKE_BINARY_DIR}/testtmp/${T_NAME}")
  set_target_properties(${T_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${VLX_TEST_DIR})
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/testtmp/${T_NAME})
  # The environment goes on the command line: a list given as a test
  # property would be split by the discovered-test script. The launcher gives
  # each test a home folder (and so a Windows directory) of its own.
  set(launcher /bin/sh ${CMAKE_SOURCE_DIR}/cmake/test_launch.sh ${CMAKE_BINARY_DIR}/testtmp/${T_NAME}
    WINLAYER_HEADLESS=1 WINLAYER_PROGRAM_DIR=${VLX_BIN_DIR} ${T_ENV})
  set_target_properties(${T_NAME} PROPERTIES CROSSCOMPILING_EMULATOR "${launcher}")
  gtest_discover_tests(${T_NAME}
    TEST_PREFIX "${T_NAME}."
    DISCOVERY_TIMEOUT 60
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/testtmp/${T_NAME})
endfunction()

# vlx_add_bench(NAME n SOURCES ... [LIBS ...]): a Google Benchmark executable,
# run by `make bench`, never by CTest.
function(vlx_add_bench)
  cmake_parse_arguments(B "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${B_NAME} ${B_SOURCES})
  target_link_libraries(${B_NAME} PRIVATE ${B_LIBS} benchmark::benchmark benchmark::benchmark_main)
  target_compile_definitions(${B_NAME} PRIVATE VLX_BIN_DIR="${VLX_BIN_DIR}")
  set_target_properties(${B_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${VLX_BENCH_DIR})
endfunction()

# vlx_add_fuzz(NAME n SOURCE f.cpp CORPUS dir [LIBS ...])
# A fuzz target defines LLVMFuzzerTestOneInput. Every build replays its corpus
# as a plain test (so CI needs no fuzzer); with VLX_FUZZ=ON under clang the
# libFuzzer binary n_fuzz is built as well.
function(vlx_add_fuzz)
  cmake_parse_arguments(F "" "NAME;SOURCE;CORPUS" "LIBS" ${ARGN})
  add_executable(${F_NAME}_replay ${F_SOURCE} ${CMAKE_SOURCE_DIR}/cmake/fuzz_replay.cpp)
  target_link_libraries(${F_NAME}_replay PRIVATE ${F_LIBS})
  set_target_properties(${F_NAME}_replay PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${VLX_TEST_DIR})
  # Through the launcher, so that a replay gets a desktop of its own: on the
  # user's desktop its windows would take the activation (and the keys) from
  # a program the user is working in.
  add_test(NAME ${F_NAME}_replay COMMAND /bin/sh ${CMAKE_SOURCE_DIR}/cmake/test_launch.sh
    ${CMAKE_BINARY_DIR}/testtmp/${F_NAME} WINLAYER_HEADLESS=1 WINLAYER_PROGRAM_DIR=${VLX_BIN_DIR}
    $<TARGET_FILE:${F_NAME}_replay> ${F_CORPUS})
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/testtmp/${F_NAME})
  if(VLX_FUZZ AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    add_executable(${F_NAME}_fuzz ${F_SOURCE})
    target_compile_options(${F_NAME}_fuzz PRIVATE -fsanitize=fuzzer,address)
    target_link_options(${F_NAME}_fuzz PRIVATE -fsanitize=fuzzer,address)
    target_link_libraries(${F_NAME}_fuzz PRIVATE ${F_LIBS})
    set_target_properties(${F_NAME}_fuzz PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  endif()
endfunction()

# vlx_module(target NAME MODNAME): a shared object of the product, written to
# the program directory under its module file name (MODNAME.DLL), where the
# Windows layer's LoadLibrary finds it.
function(vlx_module target)
  cmake_parse_arguments(M "" "NAME" "" ${ARGN})
  set_target_properties(${target} PROPERTIES PREFIX "" OUTPUT_NAME ${M_NAME} SUFFIX ".DLL")
endfunction()

# vlx_needs_resources(target): the target runs with the program's message
# texts, heap resources and user-interface resources built beside it.
function(vlx_needs_resources target)
  foreach(dep z5wtxt1_ri z5wheap z5wusf zkvaddin_ri z5wiconv rodove05 rozurire)
    if(TARGET ${dep})
      add_dependencies(${target} ${dep})
    endif()
  endforeach()
endfunction()

# vlx_test_doubles(lib file...): test doubles of services whose owners sit
# above `lib`, for the targets that link `lib` without its owners: its own
# tests, fuzz targets and benchmarks. The program and the tests that run it
# (VLX_WIRED, see vlx_link_wired) link every owner and none of the doubles,
# so no double can answer for a built service there. The doubles stay weak:
# some of those tests link an owner as well.
function(vlx_test_doubles lib)
  add_library(${lib}_doubles STATIC ${ARGN})
  target_include_directories(${lib}_doubles PRIVATE $<TARGET_PROPERTY:${lib},INCLUDE_DIRECTORIES>)
  target_compile_definitions(${lib}_doubles PRIVATE $<TARGET_PROPERTY:${lib},COMPILE_DEFINITIONS>)
  target_link_libraries(${lib}_doubles PRIVATE ${lib})
  # First among the library's own links, so that the doubles answer before
  # any owner a test links besides.
  get_target_property(links ${lib} INTERFACE_LINK_LIBRARIES)
  if(NOT links)
    set(links)
  endif()
  set_target_properties(${lib} PROPERTIES INTERFACE_LINK_LIBRARIES
    "$<$<NOT:$<BOOL:$<TARGET_PROPERTY:VLX_WIRED>>>:${lib}_doubles>;${links}")
endfunction()
