# Build-time settings that change how fast the project builds, never what it builds: a compiler
# cache when one is installed, a faster linker when one is installed, lighter debug info in the
# sanitizer flavour, and precompiled headers for the headers nearly every file of a kind parses.
# Included once from the top-level CMakeLists.txt before any target is made.

option(LUMO_CCACHE "Compile through ccache when it is installed" ON)
option(LUMO_PCH "Precompile the headers shared by the tests and by the libraries" ON)
option(LUMO_FAST_LINKER "Link with mold (or lld) when it is installed" ON)

# GCC before 13 drops the diagnostic pragmas of headers read from a PCH, and libstdc++ 12 relies
# on them to silence -Warray-bounds and -Wstringop-overflow false positives inside std::string
# that only the optimizer's analysis finds: with -O2 and -Werror, a PCH would fail correct code.
# Those warnings need optimization, so with such a compiler only the unoptimized flavour (the
# sanitizer one) uses PCHs.
set(LUMO_PCH_ACTIVE ${LUMO_PCH})
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13
   AND NOT CMAKE_BUILD_TYPE STREQUAL "Debug")
  set(LUMO_PCH_ACTIVE OFF)
endif()
message(STATUS "Precompiled headers: ${LUMO_PCH_ACTIVE}")

# The compiler cache. A launcher of another kind given on the command line (or in the
# environment) is kept as it is; a bare ccache one is replaced by ours, which runs ccache with
# the settings that make its entries shareable between checkouts in different folders and usable
# with precompiled headers:
# - base_dir at the source root turns the absolute paths under it into relative ones;
# - the debug-info prefix map below makes the working directory that ccache hashes (and the one
#   written into the debug info) the same in every checkout whose build folder is inside it;
# - pch_defines and time_macros are what ccache needs to cache files compiled with a PCH, and
#   include_file_mtime/ctime let a freshly built PCH count as an include (its content is hashed).
set(lumo_given_launcher "${CMAKE_CXX_COMPILER_LAUNCHER}")
if(NOT lumo_given_launcher AND DEFINED ENV{CMAKE_CXX_COMPILER_LAUNCHER})
  set(lumo_given_launcher "$ENV{CMAKE_CXX_COMPILER_LAUNCHER}")
endif()
get_filename_component(lumo_given_launcher_name "${lumo_given_launcher}" NAME)
if(LUMO_CCACHE AND (NOT lumo_given_launcher OR lumo_given_launcher_name STREQUAL "ccache"))
  find_program(LUMO_CCACHE_PROGRAM ccache)
  if(LUMO_CCACHE_PROGRAM)
    set(lumo_launcher
        ${CMAKE_COMMAND} -E env
        CCACHE_BASEDIR=${PROJECT_SOURCE_DIR}
        CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
        ${LUMO_CCACHE_PROGRAM})
    set(CMAKE_C_COMPILER_LAUNCHER ${lumo_launcher} CACHE STRING "Compiler launcher" FORCE)
    set(CMAKE_CXX_COMPILER_LAUNCHER ${lumo_launcher} CACHE STRING "Compiler launcher" FORCE)
    message(STATUS "Compiler cache: ${LUMO_CCACHE_PROGRAM}")
  endif()
elseif(NOT LUMO_CCACHE AND CMAKE_CXX_COMPILER_LAUNCHER MATCHES "CCACHE_SLOPPINESS=")
  unset(CMAKE_C_COMPILER_LAUNCHER CACHE)
  unset(CMAKE_CXX_COMPILER_LAUNCHER CACHE)
endif()
if(CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache")
  add_compile_options(-fdebug-prefix-map=${PROJECT_SOURCE_DIR}=.)
  # With GCC, ccache only caches a file that uses a PCH when the preprocessed text names it.
  if(LUMO_PCH_ACTIVE AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(-fpch-preprocess)
  endif()
endif()

# Some thirty test programs are linked per flavour: mold (or else lld) does it faster than ld.bfd.
if(LUMO_FAST_LINKER)
  include(CheckLinkerFlag)
  foreach(lumo_linker mold lld)
    string(TOUPPER ${lumo_linker} lumo_linker_upper)
    check_linker_flag(CXX -fuse-ld=${lumo_linker} LUMO_HAVE_LINKER_${lumo_linker_upper})
    if(LUMO_HAVE_LINKER_${lumo_linker_upper})
      add_link_options(-fuse-ld=${lumo_linker})
      message(STATUS "Linker: ${lumo_linker}")
      break()
    endif()
  endforeach()
endif()

# The sanitizer flavour is there to run the tests, not to be stepped through: line tables (for
# the sanitizers' stack traces) are enough, and full debug info only adds to what the compiler
# writes and the linker reads. The last -g option given wins.
if(LUMO_SANITIZE)
  add_compile_options(-g1)
endif()

# In the optimized flavour with debug info, the test programs keep line tables only: most of
# their locals are optimized out there anyway, and full debug info costs about a third more
# compile time for the GoogleTest-heavy files. The program and the libraries keep full debug info.
function(lumo_test_debug_info target)
  if(CMAKE_BUILD_TYPE STREQUAL "RelWithDebInfo")
    target_compile_options(${target} PRIVATE -g1)
  endif()
endfunction()

# Precompiled headers. Every test parses GoogleTest and gmock; every file parses a handful of
# standard headers. One PCH target each for the tests and for the libraries is compiled once per
# build folder and reused by all targets of its kind, so the flags that make a PCH usable
# (warnings, sanitizers, build type, GoogleTest's definitions) are the same by construction.
# The third-party headers of the libraries (spdlog, simdjson, toml++, CLI11, cpp-httplib) are
# each included by one or two files only, so a PCH would not pay for itself there.
# A PCH is only used by files compiled with the same predefined macros as far as its headers
# look at them. SDL2's flags add -D_REENTRANT, which the standard headers test, to every file
# that sees SDL; the program is threaded anyway, so every file is compiled with -pthread (which
# defines it) and one PCH fits all.
if(LUMO_PCH_ACTIVE)
  add_compile_options(-pthread)
endif()
set(LUMO_PCH_STD_HEADERS
    <algorithm> <chrono> <cmath> <cstdint> <filesystem> <functional> <map> <memory> <optional>
    <string> <string_view> <utility> <vector>)

function(lumo_make_pch_target name)
  cmake_parse_arguments(ARG "" "" "HEADERS;DEPS" ${ARGN})
  set(source ${CMAKE_CURRENT_BINARY_DIR}/${name}.cpp)
  if(NOT EXISTS ${source})
    file(WRITE ${source} "// Compiled only to build the precompiled header of ${name}.\n")
  endif()
  add_library(${name} OBJECT ${source})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  target_precompile_headers(${name} PRIVATE ${ARG_HEADERS})
  lumo_apply_flags(${name})
endfunction()

# Makes the shared PCH targets; called after the third-party packages are found.
function(lumo_setup_pch)
  if(NOT LUMO_PCH_ACTIVE)
    return()
  endif()
  lumo_make_pch_target(lumo_pch_library HEADERS ${LUMO_PCH_STD_HEADERS})
  if(LUMO_BUILD_TESTS)
    lumo_make_pch_target(lumo_pch_test
      HEADERS <gtest/gtest.h> <gmock/gmock.h> ${LUMO_PCH_STD_HEADERS}
      DEPS GTest::gtest GTest::gmock)
  endif()
endfunction()

# lumo_use_pch(target library|test): builds the target with the shared PCH of its kind.
function(lumo_use_pch target kind)
  if(LUMO_PCH_ACTIVE AND TARGET lumo_pch_${kind})
    target_precompile_headers(${target} REUSE_FROM lumo_pch_${kind})
  endif()
endfunction()
