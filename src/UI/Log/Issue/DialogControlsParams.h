#pragma once

#include "QorIssueUi/Qor/Ui/ListControl.h"
#include "QorIssueUi/Qor/Ui/TreeControl.h"
#include "QorIssueUi/UI/Log/Issue/ButtonsForNavigatingUnreadItems.h"
#include "QorIssueUi/UI/Log/Issue/ExtraInfoListBox/ExtraInfoListBoxInterface.h"
#include "QorIssueUi/UI/Log/Issue/SearchFilterEditBox.h"

#include <memory>
#include <vector>

namespace qor::log::issue::ui {

// The toolkit controls of the panel's dialog, created by the host.
struct DialogControlsParams {
  std::shared_ptr<qor::ui::TreeControl> treeControl;
  // The issue list's toolkit control; displayed when no custom list control is. Created shown.
  std::shared_ptr<qor::ui::ListControl> issueListUiControl;
  // Spare toolkit list controls, handed out one per custom-tree action. Created hidden.
  std::vector<std::shared_ptr<qor::ui::ListControl>> availableListControls;
  std::unique_ptr<ExtraInfoListBoxInterface> extraInfoListBox;  // optional
  std::unique_ptr<SearchFilterEditBox> searchFilterEditBox;     // optional
  ButtonsForNavigatingUnreadItems buttonsForNavigatingUnreadItems;
};

}  // namespace qor::log::issue::ui
