# Project-wide compile settings, applied to every target through rask_target_defaults.
set(RASK_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast
    -Wcast-align -Woverloaded-virtual -Wconversion -Wsign-conversion -Wnull-dereference
    -Wimplicit-fallthrough)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # g++ 12 reports false positives inside coroutine frames and libstdc++ headers.
  list(APPEND RASK_WARNINGS -Wno-maybe-uninitialized -Wno-null-dereference)
endif()
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
   AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  # g++ 12 at -O3 takes "text" + std::string&& inlined from libstdc++ for an overlapping memcpy.
  list(APPEND RASK_WARNINGS $<$<CONFIG:Release>:-Wno-restrict>)
endif()
if(RASK_WERROR)
  list(APPEND RASK_WARNINGS -Werror)
endif()

# Sanitizer and fuzzing instrumentation, on every target alike: a report is
# only as good as the code it sees.
set(RASK_SAN_FLAGS)
if(RASK_SANITIZE STREQUAL "address")
  set(RASK_SAN_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
elseif(RASK_SANITIZE STREQUAL "thread")
  set(RASK_SAN_FLAGS -fsanitize=thread -fno-omit-frame-pointer)
# OFF, left in a build folder's cache by the older yes/no option, means none.
elseif(RASK_SANITIZE)
  message(FATAL_ERROR "RASK_SANITIZE is \"${RASK_SANITIZE}\": use address, thread or nothing")
endif()
if(RASK_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "RASK_FUZZ needs clang (libFuzzer): configure with -DCMAKE_CXX_COMPILER=clang++")
  endif()
  # Coverage feedback from the libraries too, not only from the fuzz targets.
  # The function check stays off: clang 14 cannot emit its prologue data next
  # to the fuzzer's coverage sections in coroutine code.
  list(APPEND RASK_SAN_FLAGS -fsanitize=fuzzer-no-link -fno-sanitize=function)
endif()

function(rask_target_defaults target)
  target_compile_options(${target} PRIVATE ${RASK_WARNINGS} ${RASK_SAN_FLAGS})
  target_link_options(${target} PRIVATE ${RASK_SAN_FLAGS})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
endfunction()

# rask_module(NAME <target> SOURCES <files...> DEPS <targets...>)
# A static library for one folder. DEPS are public: a module's headers may name them.
function(rask_module)
  cmake_parse_arguments(M "" "NAME" "SOURCES;DEPS" ${ARGN})
  add_library(${M_NAME} STATIC ${M_SOURCES})
  rask_target_defaults(${M_NAME})
  target_link_libraries(${M_NAME} PUBLIC ${M_DEPS})
  if(RASK_SAN_FLAGS)
    target_link_options(${M_NAME} INTERFACE ${RASK_SAN_FLAGS})
  endif()
endfunction()

include(GoogleTest)

# rask_test(NAME <target> SOURCES <files...> DEPS <targets...> [TIMEOUT s] [LABELS l...])
# One GoogleTest binary; CTest runs each of its cases as a test of its own,
# named <target>.<Suite>.<Case>, each with the time limit.
# Label "unit" marks tests that need no outside process (run under the sanitizers);
# "e2e" tests start real servers on loopback. Every test is also labelled with
# its folder under tests/ ("platform/" left out): the top folder ("server",
# "net", "engine", "e2e") and, when deeper, the whole path ("server/store",
# "e2e/server"). Each label has a target tests_<label> ("/" as "_") that
# builds the tests carrying it.
function(rask_test)
  cmake_parse_arguments(T "" "NAME;TIMEOUT" "SOURCES;DEPS;LABELS" ${ARGN})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  if(NOT T_LABELS)
    set(T_LABELS unit)
  endif()
  file(RELATIVE_PATH area ${PROJECT_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
  if(area AND NOT area MATCHES "^\\.\\.")
    string(REGEX REPLACE "^platform/" "" area "${area}")
    string(REGEX REPLACE "/.*" "" top "${area}")
    list(APPEND T_LABELS ${top} ${area})
  endif()
  list(REMOVE_DUPLICATES T_LABELS)

  add_executable(${T_NAME} ${T_SOURCES})
  rask_target_defaults(${T_NAME})
  target_include_directories(${T_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${T_NAME} PRIVATE ${T_DEPS} GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
  foreach(label IN LISTS T_LABELS)
    string(REPLACE "/" "_" group tests_${label})
    if(NOT TARGET ${group})
      add_custom_target(${group})
    endif()
    add_dependencies(${group} ${T_NAME})
  endforeach()

  # The case list is read from the built binary. List-valued properties do not
  # survive gtest_discover_tests' PROPERTIES, so a second file, read by CTest
  # after the discovered list, sets them on every case.
  gtest_discover_tests(${T_NAME} TEST_PREFIX "${T_NAME}." TEST_LIST ${T_NAME}_CASES
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} DISCOVERY_TIMEOUT 60)
  set(properties_file ${CMAKE_CURRENT_BINARY_DIR}/${T_NAME}_properties.cmake)
  file(WRITE ${properties_file}
    "if(${T_NAME}_CASES)\n"
    "  set_tests_properties(\${${T_NAME}_CASES} PROPERTIES TIMEOUT ${T_TIMEOUT} LABELS \"${T_LABELS}\"\n"
    "    ENVIRONMENT \"RASK_SOURCE_DIR=${PROJECT_SOURCE_DIR};RASK_BINARY_DIR=${PROJECT_BINARY_DIR}\")\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${properties_file})
endfunction()

# rask_bench(NAME <target> SOURCES <files...> DEPS <targets...>)
function(rask_bench)
  if(NOT RASK_BUILD_BENCH)
    return()
  endif()
  cmake_parse_arguments(B "" "NAME" "SOURCES;DEPS" ${ARGN})
  add_executable(${B_NAME} ${B_SOURCES})
  rask_target_defaults(${B_NAME})
  target_link_libraries(${B_NAME} PRIVATE ${B_DEPS} benchmark::benchmark Threads::Threads)
endfunction()
