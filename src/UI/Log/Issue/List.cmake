# The issue list side: rows, content, search, list controls, side controls.
target_sources(qor_issue_ui PRIVATE
  Log/Issue/ListControl/NormalisedTexts.cpp
  Log/Issue/ListControl/ListControlTextPool.cpp
  Log/Issue/ListControl/ListControlItemBase.cpp
  Log/Issue/ListControl/ListControlItem.cpp
  Log/Issue/ListControl/ListControlItemColumnsGetter.cpp
  Log/Issue/ListControl/SearchFilter/RowTextIdRanges.cpp
  Log/Issue/ListControl/SearchFilter/SearchFilter.cpp
  Log/Issue/ListControl/ListControlContent.cpp
  Log/Issue/ListControl/ListControlInterface.cpp
  Log/Issue/ListControl/ListControlBase.cpp
  Log/Issue/ListControl/ListControlMessageNodes.cpp
  Log/Issue/ExtraInfoListBox/ExtraInfoListBox.cpp
  Log/Issue/ExtraInfoListBox/ExtraInfoListBoxLines.cpp
  Log/Issue/SearchFilterEditBox.cpp
)
