# Shared warning and sanitizer flags for every target of the project.
add_library(sol_options INTERFACE)
target_compile_options(sol_options INTERFACE -Wall -Wextra)
target_include_directories(sol_options INTERFACE ${PROJECT_SOURCE_DIR})
if(SOL_SANITIZE)
  target_compile_options(sol_options INTERFACE -fsanitize=${SOL_SANITIZE} -fno-omit-frame-pointer
                                               -fno-sanitize-recover=undefined)
  target_link_options(sol_options INTERFACE -fsanitize=${SOL_SANITIZE})
endif()
# Coverage for libFuzzer in every library; the fuzz targets themselves link -fsanitize=fuzzer.
# clang 14's UBSan "function" check cannot place its data in coroutine frames' sections.
if(SOL_BUILD_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "SOL_BUILD_FUZZ needs clang (-DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang)")
  endif()
  target_compile_options(sol_options INTERFACE -fsanitize=fuzzer-no-link -fno-sanitize=function)
  target_link_options(sol_options INTERFACE -fsanitize=fuzzer-no-link)
endif()

# sol_module(<target> DEPS <libs...>): one library from every .cpp under the current folder
# (recursively). A folder without sources yet gives an interface library of the same name.
function(sol_module target)
  cmake_parse_arguments(M "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(srcs)
    add_library(${target} STATIC ${srcs})
    target_link_libraries(${target} PUBLIC sol_options ${M_DEPS})
  else()
    add_library(${target} INTERFACE)
    target_link_libraries(${target} INTERFACE sol_options ${M_DEPS})
  endif()
endfunction()

# sol_test(<name> DEPS <libs...>): one GoogleTest program from every .cpp in the current
# folder, registered with CTest. Tests run with the source tree as SOL_SOURCE_DIR.
function(sol_test name)
  cmake_parse_arguments(T "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE sol_options ${T_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE SOL_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                                             SOL_BINARY_DIR="${PROJECT_BINARY_DIR}")
  include(GoogleTest)
  # One variable per property: the discovery script splits a list value into separate arguments.
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=dummy"
                                  ENVIRONMENT_MODIFICATION "SDL_AUDIODRIVER=set:dummy")
endfunction()
