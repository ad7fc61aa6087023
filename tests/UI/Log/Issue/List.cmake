# list-side tests
# Rows for the list tests and the issue-list fixture (a panel stand-in on the headless toolkit).
add_library(qor_list_test_fixture STATIC
  Log/Issue/ListControl/RowFactory.cpp
  Log/Issue/ListControl/FakeIssueListOwner.cpp
  Log/Issue/ListControl/TestIssueListControl.cpp
  Log/Issue/ListControl/IssueListFixture.cpp
)
target_include_directories(qor_list_test_fixture PUBLIC ${CMAKE_CURRENT_LIST_DIR}/../..)
target_link_libraries(qor_list_test_fixture PUBLIC qor_issue_ui qor_toolkit_headless qor_test_support GTest::gtest)
qor_target_defaults(qor_list_test_fixture)

qor_add_test(list_tests
  SOURCES
    Log/Issue/ListControl/ListControlTextPoolTest.cpp
    Log/Issue/ListControl/ListControlItemTest.cpp
    Log/Issue/ListControl/ListControlItemColumnsGetterTest.cpp
    Log/Issue/ListControl/SearchFilter/SearchFilterTest.cpp
    Log/Issue/ListControl/ListControlContentTest.cpp
    Log/Issue/ListControl/ListControlBaseTest.cpp
    Log/Issue/ListControl/ListControlBaseSearchSelectionTest.cpp
    Log/Issue/ListControl/ListControlMessageNodesTest.cpp
    Log/Issue/ListControl/ListControlContextMenuTest.cpp
    Log/Issue/ExtraInfoListBox/ExtraInfoListBoxTest.cpp
    Log/Issue/SearchFilterEditBoxTest.cpp
  LIBS qor_list_test_fixture)
