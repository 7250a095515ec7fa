# Shared build helpers for the xingce targets.

# Warnings for our own code; third-party headers come in as system includes.
function(xingce_warnings target)
  if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow
      -Wnon-virtual-dtor -Wcast-align -Woverloaded-virtual -Wimplicit-fallthrough)
    if(XINGCE_WERROR)
      target_compile_options(${target} PRIVATE -Werror)
    endif()
  endif()
  target_compile_definitions(${target} PRIVATE QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII
    QT_NO_CAST_FROM_BYTEARRAY QT_NO_NARROWING_CONVERSIONS_IN_CONNECT)
endfunction()

# xingce_library(name SOURCES ... LIBS ...): a static library of one subsystem.
# Headers are included as "folder/Header.h" from the project root.
function(xingce_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/generated)
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  xingce_warnings(${name})
endfunction()

# xingce_add_test(name SOURCES ... LIBS ... [GUI]): a QTest executable run by CTest,
# always headless (offscreen platform), each test in its own temporary folder.
function(xingce_add_test name)
  cmake_parse_arguments(ARG "GUI" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE Qt6::Test ${ARG_LIBS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PRIVATE
    XINGCE_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data"
    XINGCE_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    XINGCE_BINARY_DIR="${PROJECT_BINARY_DIR}")
  xingce_warnings(${name})
  add_test(NAME ${name} COMMAND ${name})
  xingce_test_environment(${name})
  set_tests_properties(${name} PROPERTIES LABELS "${ARG_LABELS}" TIMEOUT 300)
endfunction()

# xingce_test_environment(test [VAR=value ...]): the environment of one CTest
# test: headless, fixed font resolution and locale, the sanitizers' options
# when the tree is instrumented, then the extra settings given.
function(xingce_test_environment test)
  set(environment QT_QPA_PLATFORM=offscreen QT_FONT_DPI=96 LC_ALL=C.UTF-8
      ${XINGCE_SANITIZER_ENVIRONMENT} ${ARGN})
  set_tests_properties(${test} PROPERTIES ENVIRONMENT "${environment}")
endfunction()

# xingce_add_benchmark(name SOURCES ... LIBS ...): built with the project, run by hand.
function(xingce_add_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE benchmark::benchmark ${ARG_LIBS})
  xingce_warnings(${name})
endfunction()

# xingce_add_fuzzer(name SOURCES ... LIBS ... CORPUS dir):
# - always: <name>_replay, a plain executable that feeds every file of the corpus
#   through LLVMFuzzerTestOneInput; CTest runs it, so regressions in the corpus fail ./test;
# - with XINGCE_FUZZ (clang): <name>, the libFuzzer binary with ASan and UBSan.
function(xingce_add_fuzzer name)
  cmake_parse_arguments(ARG "" "CORPUS" "SOURCES;LIBS" ${ARGN})
  add_executable(${name}_replay ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/fuzz/ReplayMain.cpp)
  target_link_libraries(${name}_replay PRIVATE ${ARG_LIBS})
  xingce_warnings(${name}_replay)
  add_test(NAME fuzz_replay_${name} COMMAND ${name}_replay ${ARG_CORPUS})
  xingce_test_environment(fuzz_replay_${name})
  set_tests_properties(fuzz_replay_${name} PROPERTIES LABELS "fuzz" TIMEOUT 300)
  if(XINGCE_FUZZ)
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
    xingce_warnings(${name})
  endif()
endfunction()
