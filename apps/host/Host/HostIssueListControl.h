#pragma once

#include "QorIssueUi/Resource/Image/Image.h"
#include "QorIssueUi/UI/Log/Issue/ListControl/ListControlMessageNodes.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace qor::host {

// The issue list as this host derives it: report items over the rows' issue instances, the
// display texts of the context menu from a text table, and (when given) a mark in the read-state
// cell of every unread row, painted with the row's current read state.
class HostIssueListControl : public log::issue::ui::ListControlMessageNodes {
 public:
  HostIssueListControl(std::shared_ptr<ui::ListControl>& listControl,
                       log::issue::ui::IssueListControlOwnerInterface& owner,
                       std::map<int, std::string> texts = {},
                       std::shared_ptr<Image const> unreadMark = nullptr);

  // One issue report item per instance of the row at `index` (display index).
  [[nodiscard]] std::vector<std::unique_ptr<log::issue::ReportItemInterface>> getReportItemsForItem(
      std::size_t index) override;
  // An issue report item over the row's first instance.
  [[nodiscard]] std::unique_ptr<log::issue::ReportItemInterface> createReportItem(
      log::issue::ui::ListControlItemInterface const& item) override;
  [[nodiscard]] std::string getTextFromId(int id) override;
  // The type icon, then the unread mark.
  void vOnOwnerDraw(ui::OwnerDrawData const& data) override;

  // Builds the issue list with a fresh content and search filter.
  [[nodiscard]] static std::unique_ptr<HostIssueListControl> create(
      std::shared_ptr<ui::ListControl> listControl, log::issue::ui::IssueListControlOwnerInterface& owner,
      std::map<int, std::string> texts = {}, std::shared_ptr<Image const> unreadMark = nullptr);

 private:
  std::map<int, std::string> m_texts;
  std::shared_ptr<Image const> m_unreadMark;
};

}  // namespace qor::host
