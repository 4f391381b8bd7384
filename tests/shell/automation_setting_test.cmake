# Configures the project twice in scratch folders: without the automation option the
# program is built with automation off, and a release build that asks for it is refused.
# Run with: cmake -DSOURCE=<project> -DSCRATCH=<folder> -P automation_setting_test.cmake

set(common -G Ninja -DBRINDMOOR_BUILD_TESTS=OFF -DBRINDMOOR_BUILD_BENCHMARKS=OFF)
file(REMOVE_RECURSE ${SCRATCH})

execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${SCRATCH}/default ${common} -DCMAKE_BUILD_TYPE=Debug
                RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the default configuration failed: ${errors}")
endif()
file(READ ${SCRATCH}/default/src/shell/generated/shell/build_settings.hpp settings)
if(NOT settings MATCHES "allow_automation = false;")
  message(FATAL_ERROR "automation is not off by default:\n${settings}")
endif()

execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${SCRATCH}/release ${common} -DCMAKE_BUILD_TYPE=Release
                        -DBRINDMOOR_ALLOW_AUTOMATION=ON
                RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE errors)
if(status EQUAL 0 OR NOT errors MATCHES "never allowed in a[ \t\r\n]+release build")
  message(FATAL_ERROR "a release build with automation was not refused (status ${status}): ${errors}")
endif()

file(REMOVE_RECURSE ${SCRATCH})
