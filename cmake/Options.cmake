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

# Collects the .cpp files of a source folder (optionally excluding a regex).
function(kavr_sources out dir)
  cmake_parse_arguments(KS "" "EXCLUDE" "" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(KS_EXCLUDE)
    list(FILTER _src EXCLUDE REGEX "${KS_EXCLUDE}")
  endif()
  set(${out} ${_src} PARENT_SCOPE)
endfunction()
