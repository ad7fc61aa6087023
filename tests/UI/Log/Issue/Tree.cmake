qor_add_test(tree_tests
  SOURCES
    Log/Issue/BaseNodeTest.cpp
  LIBS qor_issue_ui)
