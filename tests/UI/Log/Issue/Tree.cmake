add_library(qor_tree_test_fixture STATIC Log/Issue/Tree/TreeFixture.cpp)
target_include_directories(qor_tree_test_fixture PUBLIC ${CMAKE_CURRENT_LIST_DIR}/Tree ${CMAKE_CURRENT_LIST_DIR}/../..)
target_link_libraries(qor_tree_test_fixture PUBLIC qor_issue_ui qor_toolkit_headless qor_test_support GTest::gtest)
qor_target_defaults(qor_tree_test_fixture)

qor_add_test(tree_tests
  SOURCES
    Log/Issue/BaseNodeTest.cpp
    Log/Issue/Tree/BaseNodeCastTest.cpp
    Log/Issue/Tree/TreeBuilderTest.cpp
    Log/Issue/Tree/NodeDeleterTest.cpp
    Log/Issue/FiltersTest.cpp
    Log/Issue/IssueCountersTest.cpp
    Log/Issue/FilterButtonsTest.cpp
    Log/Issue/Tree/TreeController/TreeControllerTest.cpp
    Log/Issue/Tree/TreeController/UnreadNavigationTest.cpp
  LIBS qor_tree_test_fixture)
