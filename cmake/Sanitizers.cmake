# AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer for the whole
# tree (XINGCE_SANITIZE, which ./test turns on in build-asan/, and
# XINGCE_FUZZ). Qt and the other system libraries stay uninstrumented: ASan
# still sees their heap through its malloc, and LSan their leaks.
#
# XINGCE_SANITIZER_ENVIRONMENT holds the run-time options that every test gets
# through xingce_test_environment(); empty without instrumentation.

set(XINGCE_SANITIZER_ENVIRONMENT "")

if(NOT (XINGCE_SANITIZE OR XINGCE_FUZZ))
  return()
endif()

if(XINGCE_FUZZ AND NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "XINGCE_FUZZ needs clang: configure with -DCMAKE_CXX_COMPILER=clang++")
endif()
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang|GNU")
  message(FATAL_ERROR "XINGCE_SANITIZE needs clang or GCC; ./test uses clang++")
endif()

# A finding must fail the run: UBSan would otherwise print and go on.
# Floating-point division by zero is undefined in C++ though IEEE gives it a
# value; clang leaves it out of "undefined", and our code never means it.
add_compile_options(-fsanitize=address,undefined,float-divide-by-zero
                    -fno-sanitize-recover=all -fno-omit-frame-pointer)
add_link_options(-fsanitize=address,undefined,float-divide-by-zero)
if(XINGCE_FUZZ)
  # Everything is instrumented so the fuzzers see the coverage of the code under test.
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

set(XINGCE_SANITIZER_SUPPRESSIONS ${PROJECT_SOURCE_DIR}/tests/sanitizers)

# Reports name files and lines only when the runtime finds a symbolizer; Debian
# installs llvm-symbolizer beside clang but not always on PATH.
find_program(XINGCE_LLVM_SYMBOLIZER NAMES llvm-symbolizer llvm-symbolizer-14
             HINTS /usr/lib/llvm-14/bin)
set(symbolizer "")
if(XINGCE_LLVM_SYMBOLIZER)
  set(symbolizer ":external_symbolizer_path=${XINGCE_LLVM_SYMBOLIZER}")
endif()

set(XINGCE_SANITIZER_ENVIRONMENT
  "ASAN_OPTIONS=detect_leaks=1:halt_on_error=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1${symbolizer}"
  "LSAN_OPTIONS=suppressions=${XINGCE_SANITIZER_SUPPRESSIONS}/lsan.supp"
  "UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1${symbolizer}")
unset(symbolizer)
