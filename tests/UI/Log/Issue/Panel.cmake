# panel-part tests: new-issue counting, the unread navigator, global access and user actions
qor_add_test(panel_part_tests
  SOURCES
    Log/Issue/NewIssuesCounterTest.cpp
    Log/Issue/CustomTreesTest.cpp
    Log/Issue/UnreadNavigationAfterChangesTest.cpp
  LIBS qor_test_support_panel qor_list_test_fixture qor_issue_ui qor_toolkit_headless qor_test_support_headless)
