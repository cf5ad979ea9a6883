# Small helpers so every library and test target gets the same flags.

function(lumo_apply_flags target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
                                           -Wold-style-cast -Wcast-align -Wunused -Woverloaded-virtual
                                           -Wformat=2 -Werror)
  if(LUMO_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer
                                             -fno-sanitize-recover=all)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
endfunction()

# lumo_add_library(name SOURCES ... DEPS ...)
function(lumo_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  lumo_apply_flags(${name})
  if(LUMO_SANITIZE)
    target_link_options(${name} PUBLIC -fsanitize=address,undefined)
  endif()
  lumo_use_pch(${name} library)
endfunction()

# lumo_add_test(name SOURCES ... DEPS ...)
function(lumo_add_test name)
  if(NOT LUMO_BUILD_TESTS)
    return()
  endif()
  # WINDOW: the tests open windows on a private X server with OpenGL and libmpv. In the sanitizer
  # flavour their leak check is off: LeakSanitizer's tracer stops every thread at exit, and among
  # the GL driver's and libmpv's threads it crashes now and then under load, failing a test that
  # passed. Address and undefined-behaviour checks stay on.
  cmake_parse_arguments(ARG "WINDOW" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} lumo_testing GTest::gtest GTest::gmock GTest::gtest_main)
  lumo_apply_flags(${name})
  lumo_use_pch(${name} test)
  lumo_test_debug_info(${name})
  if(ARG_WINDOW AND LUMO_SANITIZE)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120
                         ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1")
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)
  endif()
endfunction()
