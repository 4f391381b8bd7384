# Configures the project in scratch folders: without the test options the program is
# built with automation and test hooks off, and every build type but Debug that asks
# for either is refused.
# Run with: cmake -DSOURCE=<project> -DSCRATCH=<folder> -P test_options_test.cmake

set(common -G Ninja -DBRINDMOOR_BUILD_TESTS=OFF -DBRINDMOOR_BUILD_BENCHMARKS=OFF)
file(REMOVE_RECURSE ${SCRATCH})

execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${SCRATCH}/default ${common} -DCMAKE_BUILD_TYPE=Debug
                RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the default configuration failed: ${errors}")
endif()
file(READ ${SCRATCH}/default/src/shell/generated/shell/build_settings.hpp settings)
foreach(setting IN ITEMS "allow_automation = false;" "test_hooks = false;")
  if(NOT settings MATCHES "${setting}")
    message(FATAL_ERROR "not off by default (${setting}):\n${settings}")
  endif()
endforeach()

foreach(option IN ITEMS BRINDMOOR_ALLOW_AUTOMATION BRINDMOOR_TEST_HOOKS)
  foreach(build_type IN ITEMS Release RelWithDebInfo MinSizeRel "")
    execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${SCRATCH}/refused ${common}
                            "-DCMAKE_BUILD_TYPE=${build_type}" -D${option}=ON
                    RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE errors)
    if(status EQUAL 0 OR NOT errors MATCHES "only allowed in a[ \t\r\n]+Debug[ \t\r\n]+build")
      message(FATAL_ERROR "${option} was not refused in a '${build_type}' build (status ${status}): ${errors}")
    endif()
    file(REMOVE_RECURSE ${SCRATCH}/refused)
  endforeach()
endforeach()

file(REMOVE_RECURSE ${SCRATCH})
