# Precompiled headers shared across targets. Most translation units parse the same
# standard, Boost.Asio and (in tests) GoogleTest headers; parsing them once per
# build instead of once per file is the largest saving a clean build can get.
#
# Two headers are compiled, each by an anchor target: one for program code and one
# for test programs (GoogleTest's compile definitions differ). Every C++ target of
# the tree then reuses the one that fits it. Debug builds with GCC only: clang insists
# on identical flags between a header and its users, and in optimised builds the
# header changes what GCC inlines, and with it which false warnings it gives.

option(BRINDMOOR_PRECOMPILE_HEADERS "Share precompiled standard, Boost.Asio and GoogleTest headers" ON)

function(_brindmoor_pch_anchor name header)
  add_library(${name} OBJECT ${PROJECT_SOURCE_DIR}/cmake/precompiled/anchor.cpp)
  target_link_libraries(${name} PRIVATE ${ARGN})
  target_precompile_headers(${name} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:${header}>)
endfunction()

# Call once, after every target is defined.
function(brindmoor_share_precompiled_headers)
  if(NOT BRINDMOOR_PRECOMPILE_HEADERS OR NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU"
     OR NOT CMAKE_BUILD_TYPE STREQUAL "Debug")
    return()
  endif()
  _brindmoor_pch_anchor(brindmoor_pch_code ${PROJECT_SOURCE_DIR}/cmake/precompiled/code.hpp
    brindmoor_options Boost::headers)
  if(TARGET GTest::gmock)
    _brindmoor_pch_anchor(brindmoor_pch_tests ${PROJECT_SOURCE_DIR}/cmake/precompiled/tests.hpp
      brindmoor_options Boost::headers GTest::gmock)
  endif()

  brindmoor_targets_below(${PROJECT_SOURCE_DIR} targets)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    get_target_property(sources ${target} SOURCES)
    if(NOT type MATCHES "^(STATIC_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$" OR target MATCHES "^brindmoor_pch_"
       OR NOT sources MATCHES "\\.cpp(;|$)")
      continue()
    endif()
    brindmoor_links_gtest(${target} is_test)
    if(is_test)
      target_precompile_headers(${target} REUSE_FROM brindmoor_pch_tests)
    else()
      target_precompile_headers(${target} REUSE_FROM brindmoor_pch_code)
    endif()
  endforeach()
endfunction()
