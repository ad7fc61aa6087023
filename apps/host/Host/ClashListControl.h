#pragma once

#include "QorIssueUi/UI/Log/Issue/ListControl/CustomListControlOwnerInterface.h"
#include "QorIssueUi/UI/Log/Issue/ListControl/ListControlBase.h"

#include <memory>

namespace qor::host {

// The list of a clash tree: the objects of the selected clash, or of every clash of a selected
// clash group, one row per object with the clash text as description. Clashes have no read
// state of their own to write here; a host's list that marks them read derives from this one
// and goes through ClashTreeHandler::clashesReadSet.
class ClashListControl : public log::issue::ui::ListControlBase {
 public:
  ClashListControl(Guid const& action, log::issue::ui::CustomListControlOwnerInterface& owner,
                   std::unique_ptr<log::issue::ui::ListControlContentInterface> content);

  void vContentUpdateFromNode(node::NodeInterface const& node) override;
  [[nodiscard]] std::size_t iColumnCountGet() const override;
  [[nodiscard]] log::issue::IssueObjectAttribute iAttributeFromColumnIndex(std::size_t column) const override;
  [[nodiscard]] std::vector<std::unique_ptr<log::issue::ReportItemInterface>> getReportItemsForItem(
      std::size_t index) override;
  [[nodiscard]] std::unique_ptr<log::issue::ReportItemInterface> createReportItem(
      log::issue::ui::ListControlItemInterface const& item) override;
  void updateReadStateOfItems(std::vector<std::size_t> const& indices, bool toggle) override;

  [[nodiscard]] Guid const& action() const { return m_action; }

 protected:
  [[nodiscard]] std::string getDescriptionForItemWithoutObject(
      log::issue::ui::ListControlItemInterface const& item) const override;

 private:
  void addClashesOf(node::NodeInterface const& node);

  Guid m_action;
};

}  // namespace qor::host
