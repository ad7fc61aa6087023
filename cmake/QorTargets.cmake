# Settings every target of this project shares: warnings (as errors in CI) and include roots.
function(qor_target_defaults target)
  get_target_property(kind ${target} TYPE)
  if(kind STREQUAL "INTERFACE_LIBRARY")
    return()
  endif()
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wpedantic -Wshadow -Woverloaded-virtual -Wcast-qual -Wformat=2
    -Wimplicit-fallthrough -Wmissing-declarations)
  if(QOR_WARNINGS_AS_ERRORS)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# A GoogleTest executable linked with the shared test support and registered with ctest.
function(qor_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE qor_test_support ${ARG_LIBS} GTest::gmock GTest::gtest_main)
  qor_target_defaults(${name})
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()

# A GoogleTest executable whose tests talk to the suite's PostgreSQL server
# (tests/support/pg): ctest starts the server before the first of them and stops it after the
# last. The test support's PgTestServer finds the server through the compiled-in state folder.
function(qor_add_pg_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE qor_test_support_pg ${ARG_LIBS} GTest::gmock GTest::gtest_main)
  qor_target_defaults(${name})
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT 300 FIXTURES_REQUIRED qor_pg_server)
endfunction()
