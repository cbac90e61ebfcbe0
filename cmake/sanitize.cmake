# The sanitized build: AddressSanitizer (with LeakSanitizer) and
# UndefinedBehaviorSanitizer, any undefined behaviour fatal. With Clang the
# undefined set includes the enumeration check and the same build serves the
# test suite and the fuzz harnesses under tests/fuzz.
set(MUREL_SANITIZE_FLAGS
  -fsanitize=address,undefined
  -fno-sanitize-recover=undefined
  -fno-omit-frame-pointer)
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  # Calls through function pointers into Qt's uninstrumented code trip the
  # function type check without any fault on our side.
  list(APPEND MUREL_SANITIZE_FLAGS -fno-sanitize=function)
  set(MUREL_FUZZ ON)
else()
  set(MUREL_FUZZ OFF)
  message(STATUS "Sanitized build without Clang: no enumeration check and no fuzz harnesses")
endif()
add_compile_options(${MUREL_SANITIZE_FLAGS})
add_link_options(-fsanitize=address,undefined)
# The test programs' own code (tests/CMakeLists.txt) is compiled without
# optimisation: Clang compiles it with the sanitizers in about a third of
# the time, it runs once a run, and the sanitizers find in it at -O0 all
# they find at -O1. The libraries the tests call and the code the
# harnesses run keep the build type's -O1.
set(MUREL_TEST_COMPILE_OPTIONS -O0)
# libFuzzer's coverage hooks go only into the code the libFuzzer harnesses
# run (tests/fuzz names it): the tests, the window library and the window
# harness need none, and every hook costs compile time and object size.
function(murel_fuzz_coverage)
  foreach(target ${ARGN})
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link)
  endforeach()
endfunction()
