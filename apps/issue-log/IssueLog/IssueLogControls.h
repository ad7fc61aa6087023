#pragma once

#include "QorIssueUi/Qor/Ui/Button.h"
#include "QorIssueUi/Qor/Ui/EditBox.h"
#include "QorIssueUi/Qor/Ui/ListBox.h"
#include "QorIssueUi/Qor/Ui/ListControl.h"
#include "QorIssueUi/Qor/Ui/TreeControl.h"
#include "QorIssueUi/Qor/Ui/Window.h"

#include <array>
#include <cstddef>
#include <memory>
#include <vector>

namespace qor::issuelog {

// The toolkit controls the issue log's panel is built from, whichever toolkit made them. Every
// member must be set; `spareLists` are shown in place of the issue list for custom trees and must
// be created hidden.
struct IssueLogControls {
  // Index of each filter button: the three issue types in the module's filter order, then the
  // collision-detection tree.
  static constexpr std::size_t kErrors = 0;
  static constexpr std::size_t kWarnings = 1;
  static constexpr std::size_t kMessages = 2;
  static constexpr std::size_t kClashes = 3;

  std::shared_ptr<ui::TreeControl> tree;
  std::shared_ptr<ui::ListControl> issueList;
  std::vector<std::shared_ptr<ui::ListControl>> spareLists;
  std::shared_ptr<ui::ListBox> extraInfo;
  std::shared_ptr<ui::EditBox> search;
  std::array<std::shared_ptr<ui::Button>, 4> filterButtons;  // checkable
  std::shared_ptr<ui::Button> previousButton;
  std::shared_ptr<ui::Button> nextButton;
  std::shared_ptr<ui::Window> unreadCount;
};

}  // namespace qor::issuelog
