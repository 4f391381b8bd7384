# Shared compile settings and helpers for the project's targets.

add_library(brindmoor_options INTERFACE)
target_compile_options(brindmoor_options INTERFACE -Wall -Wextra)
# Every target compiles as the GTK and libsecret ones must (-pthread defines _REENTRANT),
# so that all of them can share one precompiled header.
target_compile_options(brindmoor_options INTERFACE -pthread)
target_link_options(brindmoor_options INTERFACE -pthread)
if(BRINDMOOR_WERROR)
  target_compile_options(brindmoor_options INTERFACE -Werror)
endif()
# libstdc++ 12 hides std::expected from clang releases that still report concepts as
# 201907 although they implement conditionally trivial destructors (clang 16 does).
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 16
   AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 19)
  target_compile_options(brindmoor_options INTERFACE
    -Wno-builtin-macro-redefined -U__cpp_concepts -D__cpp_concepts=202002L)
endif()
if(BRINDMOOR_SANITIZE)
  # Without the dynamic type check: it misreads the shared pointers of WebKit, which is
  # built without type information, and its memory probe needs a free descriptor, so the
  # tests that use up every descriptor could not run. AddressSanitizer still catches
  # calls through freed or foreign objects.
  # The undefined-behaviour checks are for the program's code: test code (marked by
  # brindmoor_add_sanitizer_defaults) is built with AddressSanitizer alone, as the checks
  # would add about 40% to the build of every test file for little more than GoogleTest.
  set(ub_checks -fsanitize=undefined -fno-sanitize=vptr -fno-sanitize-recover=undefined)
  target_compile_options(brindmoor_options INTERFACE -fsanitize=address -fno-omit-frame-pointer
    "$<$<NOT:$<BOOL:$<TARGET_PROPERTY:BRINDMOOR_TEST_CODE>>>:${ub_checks}>")
  target_link_options(brindmoor_options INTERFACE -fsanitize=address,undefined)
endif()

# brindmoor_module(<name> SOURCES ... [PUBLIC_LINKS ...] [PRIVATE_LINKS ...])
# One library target per module; headers are included as "<module>/<file>.hpp".
function(brindmoor_module name)
  cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC_LINKS;PRIVATE_LINKS" ${ARGN})
  add_library(brindmoor_${name} STATIC ${ARG_SOURCES})
  add_library(brindmoor::${name} ALIAS brindmoor_${name})
  target_include_directories(brindmoor_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(brindmoor_${name} PUBLIC brindmoor_options ${ARG_PUBLIC_LINKS} PRIVATE ${ARG_PRIVATE_LINKS})
endfunction()

# brindmoor_test(<name> SOURCES ... LINKS ... [LABEL unit|integration] [TIMEOUT s] [TEST_PREFIX p])
# A GoogleTest program whose cases CTest runs one by one, their names after the prefix
# (for a second program that runs cases of the same names).
function(brindmoor_test name)
  cmake_parse_arguments(ARG "" "LABEL;TIMEOUT;TEST_PREFIX" "SOURCES;LINKS" ${ARGN})
  if(NOT ARG_LABEL)
    set(ARG_LABEL unit)
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE brindmoor_options ${ARG_LINKS} GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  # Parameter values are left out of the test names: raw parameter structs would
  # print as byte dumps that change from run to run. Listing the cases of a
  # sanitizer build on a busy machine can take well over the default 5 s.
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    NO_PRETTY_VALUES
    TEST_PREFIX "${ARG_TEST_PREFIX}"
    PROPERTIES LABELS ${ARG_LABEL} TIMEOUT ${ARG_TIMEOUT})
endfunction()

# brindmoor_benchmark(<name> SOURCES ... LINKS ...)
function(brindmoor_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINKS" ${ARGN})
  find_package(benchmark REQUIRED)
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE brindmoor_options ${ARG_LINKS} benchmark::benchmark_main)
endfunction()

# Adds every direct child folder of the current source folder that has a CMakeLists.txt,
# so each area can grow its own targets without touching its parent's list.
function(brindmoor_add_subdirectories)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child IN LISTS children)
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# Every target of the tree, for settings that apply to all of them once they are defined.
function(brindmoor_targets_below dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(children DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(child IN LISTS children)
    brindmoor_targets_below(${child} child_targets)
    list(APPEND targets ${child_targets})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# Whether a target links GoogleTest: a test program, or code built only for one.
function(brindmoor_links_gtest target out)
  get_target_property(links ${target} LINK_LIBRARIES)
  set(${out} FALSE PARENT_SCOPE)
  foreach(link IN LISTS links)
    if(link MATCHES "^GTest::")
      set(${out} TRUE PARENT_SCOPE)
    endif()
  endforeach()
endfunction()

# In the sanitized build every program carries the sanitizers' run-time defaults, and
# test code is marked, to be built without the undefined-behaviour checks.
# Call once, after every target is defined (the shared precompiled headers included).
function(brindmoor_add_sanitizer_defaults)
  if(NOT BRINDMOOR_SANITIZE)
    return()
  endif()
  add_library(brindmoor_sanitizer_defaults OBJECT ${PROJECT_SOURCE_DIR}/cmake/sanitizers/defaults.cpp)
  target_compile_definitions(brindmoor_sanitizer_defaults PRIVATE
    BRINDMOOR_SANITIZERS_DIR="${PROJECT_SOURCE_DIR}/cmake/sanitizers")
  brindmoor_targets_below(${PROJECT_SOURCE_DIR} targets)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
      target_sources(${target} PRIVATE $<TARGET_OBJECTS:brindmoor_sanitizer_defaults>)
    endif()
    if(type MATCHES "^(STATIC_LIBRARY|OBJECT_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|EXECUTABLE)$")
      brindmoor_links_gtest(${target} is_test)
      if(is_test)
        set_property(TARGET ${target} PROPERTY BRINDMOOR_TEST_CODE ON)
      endif()
    endif()
  endforeach()
endfunction()
