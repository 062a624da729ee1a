# Shared build helpers: warnings, sanitizers, and the module/test/bench conventions.

set(TW_CONTENT_DIR "${CMAKE_SOURCE_DIR}/content" CACHE PATH "Content tree used by a build-tree run")

add_library(tw_warnings INTERFACE)
target_compile_options(tw_warnings INTERFACE -Wall -Wextra -Wpedantic -Werror)
# GCC 12's -Wrestrict misfires on ordinary std::string sums once optimised (it sees a memcpy of
# 2^63 bytes that cannot happen); it stays a warning there so release builds are not stopped.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(tw_warnings INTERFACE -Wno-error=restrict)
endif()

add_library(tw_sanitize INTERFACE)
if(TW_SANITIZE)
  # Abort on the first UB report so a test cannot pass while UBSan is complaining.
  target_compile_options(tw_sanitize INTERFACE -fsanitize=address,undefined -fno-sanitize-recover=all
                                               -fno-omit-frame-pointer)
  target_link_options(tw_sanitize INTERFACE -fsanitize=address,undefined)
endif()

# Every target of ours gets warnings-as-errors and the sanitizers; system headers stay exempt
# because they come in through -isystem.
function(tw_target_defaults target)
  target_link_libraries(${target} PRIVATE tw_warnings tw_sanitize)
endfunction()

# tw_layered_library(NAME DIR path SOURCES a.cpp ... DEPS lib ...)
# One static library per folder. Its headers are reachable as "<path>/..." (path relative to the
# checkout) only through an include root of its own (a link in the build tree), and a target sees
# the include roots of the libraries it links and no others. DEPS is therefore the folder's
# allowed dependencies: an include of a folder that is not listed fails to compile.
function(tw_layered_library name)
  cmake_parse_arguments(L "" "DIR" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${L_SOURCES})
  tw_target_defaults(${name})
  tw_include_root(${name} PUBLIC ${L_DIR})
  target_link_libraries(${name} PUBLIC ${L_DEPS})
endfunction()

# tw_include_root(TARGET PUBLIC|PRIVATE dir ...): gives TARGET an include root of its own that
# holds only the named folders of the checkout (as links), so "<dir>/..." is reachable and the
# rest of the tree is not.
function(tw_include_root target visibility)
  set(root "${CMAKE_BINARY_DIR}/include/${target}")
  foreach(dir IN LISTS ARGN)
    get_filename_component(parent "${root}/${dir}" DIRECTORY)
    file(MAKE_DIRECTORY "${parent}")
    file(CREATE_LINK "${CMAKE_SOURCE_DIR}/${dir}" "${root}/${dir}" SYMBOLIC)
  endforeach()
  target_include_directories(${target} ${visibility} "${root}")
endfunction()

# tw_engine_library(NAME FOLDER dir SOURCES a.cpp ... DEPS lib ...): the library of engine/<dir>.
function(tw_engine_library name)
  cmake_parse_arguments(L "" "FOLDER" "SOURCES;DEPS" ${ARGN})
  tw_layered_library(${name} DIR "engine/${L_FOLDER}" SOURCES ${L_SOURCES} DEPS ${L_DEPS})
endfunction()

# tw_game_library(NAME FOLDER dir DEPS lib ...): the library of game/<dir>, built from every .cpp
# in the folder (re-globbed on each build, so a new file needs no edit here).
function(tw_game_library name)
  cmake_parse_arguments(L "" "FOLDER" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/game/${L_FOLDER}/*.cpp")
  tw_layered_library(${name} DIR "game/${L_FOLDER}" SOURCES ${sources} DEPS ${L_DEPS})
endfunction()

# Adds every direct subfolder of DIR (sorted) that holds a CMakeLists.txt, and DIR itself first
# when it has one.
function(tw_add_module_dirs dir)
  if(EXISTS "${CMAKE_SOURCE_DIR}/${dir}/CMakeLists.txt")
    add_subdirectory(${dir})
    return()
  endif()
  file(GLOB children RELATIVE "${CMAKE_SOURCE_DIR}/${dir}" "${CMAKE_SOURCE_DIR}/${dir}/*")
  list(SORT children)
  foreach(child IN LISTS children)
    if(IS_DIRECTORY "${CMAKE_SOURCE_DIR}/${dir}/${child}")
      tw_add_module_dirs("${dir}/${child}")
    endif()
  endforeach()
endfunction()

# tw_add_test(NAME SOURCES a.cpp b.cpp LIBS lib1 lib2)
function(tw_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  tw_target_defaults(${name})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  # Tests reach their own tree (tests/support/... and the like); engine, game and tool headers
  # come only through the libraries they link.
  tw_include_root(${name} PRIVATE tests)
  target_compile_definitions(${name} PRIVATE TW_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
                                             TW_BINARY_DIR="${CMAKE_BINARY_DIR}")
  gtest_discover_tests(${name} WORKING_DIRECTORY "${CMAKE_BINARY_DIR}" DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT "TINTWELL_CONTENT_DIR=${TW_CONTENT_DIR}")
endfunction()

# tw_add_bench(NAME SOURCES a.cpp LIBS lib1)
function(tw_add_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  tw_target_defaults(${name})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark)
  tw_include_root(${name} PRIVATE tests bench)
  target_compile_definitions(${name} PRIVATE TW_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/bench")
endfunction()

if(NOT EMSCRIPTEN)
  find_package(GTest QUIET)
  find_package(benchmark QUIET)
endif()
find_package(nlohmann_json 3 REQUIRED)
