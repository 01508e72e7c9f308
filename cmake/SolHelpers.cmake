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

# The .cpp files of the given files and folders (relative to the current folder; a folder
# counts with everything under it).
function(sol_collect_sources out)
  set(found "")
  foreach(part ${ARGN})
    set(path ${CMAKE_CURRENT_SOURCE_DIR}/${part})
    if(IS_DIRECTORY ${path})
      file(GLOB_RECURSE more CONFIGURE_DEPENDS ${path}/*.cpp)
      list(APPEND found ${more})
    elseif(EXISTS ${path})
      list(APPEND found ${path})
    else()
      message(FATAL_ERROR "sol_collect_sources: ${path} does not exist")
    endif()
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# sol_library(<target> SOURCES <files and folders...> DEPS <libs...>): a library of part of a
# folder, for a layer that must build without the rest (the folder's sol_module EXCLUDEs it).
function(sol_library target)
  cmake_parse_arguments(L "" "" "SOURCES;DEPS" ${ARGN})
  sol_collect_sources(srcs ${L_SOURCES})
  add_library(${target} STATIC ${srcs})
  target_link_libraries(${target} PUBLIC sol_options ${L_DEPS})
endfunction()

# sol_module(<target> DEPS <libs...> [EXCLUDE <files and folders...>]): one library from every
# .cpp under the current folder (recursively) but the excluded ones. A folder without sources
# yet gives an interface library of the same name.
function(sol_module target)
  cmake_parse_arguments(M "" "" "DEPS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(M_EXCLUDE)
    sol_collect_sources(excluded ${M_EXCLUDE})
    list(REMOVE_ITEM srcs ${excluded})
  endif()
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

# sol_forbid_links(<target> FORBIDDEN <targets...> [PATTERN <regex>]): fails the configuration
# when <target> links one of the forbidden targets, directly or through any library it links, or
# a plain library name matching the pattern. Keeps a layer that must stay light from growing a
# heavy dependency by accident.
function(sol_forbid_links target)
  cmake_parse_arguments(F "" "PATTERN" "FORBIDDEN" ${ARGN})
  set(seen "")
  set(queue ${target})
  while(queue)
    list(POP_FRONT queue item)
    # $<LINK_ONLY:x> still links x; other generator expressions are left alone.
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" item "${item}")
    if(item STREQUAL "" OR item MATCHES "^\\$<" OR item IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${item})
    if(item IN_LIST F_FORBIDDEN)
      message(FATAL_ERROR "${target} must not link ${item} (found through its libraries)")
    endif()
    if(NOT TARGET ${item})
      if(F_PATTERN AND item MATCHES "${F_PATTERN}")
        message(FATAL_ERROR "${target} must not link ${item}")
      endif()
      continue()
    endif()
    get_target_property(aliased ${item} ALIASED_TARGET)
    if(aliased)
      list(APPEND queue ${aliased})
      continue()
    endif()
    get_target_property(type ${item} TYPE)
    set(libs "")
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(direct ${item} LINK_LIBRARIES)
      if(direct)
        list(APPEND libs ${direct})
      endif()
    endif()
    get_target_property(iface ${item} INTERFACE_LINK_LIBRARIES)
    if(iface)
      list(APPEND libs ${iface})
    endif()
    list(APPEND queue ${libs})
  endwhile()
endfunction()
