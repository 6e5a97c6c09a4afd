# Build options shared by every target.
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_AUTOMOC ON)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
# One build type for the program, the tests and the benchmarks (see README).
if(NOT CMAKE_BUILD_TYPE)
  set(CMAKE_BUILD_TYPE Release CACHE STRING "" FORCE)
endif()

# Results must not depend on the compiler contracting a*b+c, nor on fast-math.
add_compile_options(-Wall -Wextra -ffp-contract=off -fno-fast-math)
# CI builds with warnings as errors, so the tree stays free of them. Qt, zbar
# and GoogleTest come in as system headers and do not count.
option(KAVR_WERROR "Treat compiler warnings in the project's own code as errors" OFF)
if(KAVR_WERROR)
  add_compile_options(-Werror)
endif()

# Address and undefined-behaviour sanitizers for the sanitizer test leg: any
# undefined behaviour stops the program instead of printing and going on.
option(KAVR_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
if(KAVR_SANITIZE)
  set(_kavr_san -fsanitize=address,undefined -fno-sanitize-recover=undefined
      -fno-omit-frame-pointer)
  add_compile_options(${_kavr_san})
  add_link_options(${_kavr_san})
  # GCC's flow-based warnings misfire on the sanitizers' instrumentation
  # (out-of-bounds and overflow reports on code the normal build finds
  # clean): they still show in this build, but do not stop it.
  if(KAVR_WERROR AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(-Wno-error=array-bounds -Wno-error=stringop-overflow -Wno-error=maybe-uninitialized)
  endif()
endif()

# Collects the .cpp files of a source folder (optionally excluding a regex).
function(kavr_sources out dir)
  cmake_parse_arguments(KS "" "EXCLUDE" "" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(KS_EXCLUDE)
    list(FILTER _src EXCLUDE REGEX "${KS_EXCLUDE}")
  endif()
  set(${out} ${_src} PARENT_SCOPE)
endfunction()
