# The tree side (nodes, tree builder, deleter, type images, filters, tree controller) and the panel.
target_sources(qor_issue_ui PRIVATE
  Log/Issue/BaseNode.cpp
  Log/Issue/InternalNode.cpp
  Log/Issue/MessageNode.cpp
  Log/Issue/ReportItemCategories.cpp
  Log/Issue/CustomBaseNode.cpp
  Log/Issue/CustomGroupNode.cpp
  Log/Issue/CustomTreeInterface.cpp
  Log/Issue/MessageTypeImages.cpp
  Log/Issue/FilterButtons.cpp
  Log/Issue/Filters.cpp
  Log/Issue/IssueCounters.cpp
  Log/Issue/IssueTypeCounter.cpp
  Log/Issue/UserActionBroadcaster.cpp
  Log/Issue/UserControlAPI.cpp
  Log/Issue/UserControl.cpp
  Log/Issue/DialogControls.cpp
  Log/Issue/NewIssuesCounter.cpp
  Log/Issue/UnreadItemsNavigator.cpp
  Log/Issue/NodeDeleter.cpp
  Log/Issue/NodeDeleterIssue.cpp
  Log/Issue/NodeDeleterIssueType.cpp
  Log/Issue/Tree/NodeKeyIndex.cpp
  Log/Issue/Tree/TreeBuilder.cpp
  Log/Issue/Tree/TreeHelperFunctions.cpp
  Log/Issue/Tree/TreeController/TreeController.cpp
)
