#pragma once

#include "Qor/Event/Event.h"
#include "Qor/Ui/ListBox.h"
#include "UI/Log/Issue/ExtraInfoListBox/ExtraInfoListBoxInterface.h"
#include "UI/Log/Issue/ExtraInfoListBox/ExtraInfoListBoxOwnerInterface.h"

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace qor::log::issue::ui {

// Fills a toolkit list box with one line per distinct issue text of the selected rows, and hands
// the panel report items for the issues behind the line the user selects. The host derives from
// it to supply getInstanceCountLabel.
//
// Line i of the list box is the i-th entry of m_context in map order (texts ascending byte-wise);
// nothing else links lines to entries, so when you change how lines are added, keep that order.
//
// The handlers on the list box are disconnected when the box is destroyed, so a list box that
// outlives it delivers no events to it.
class ExtraInfoListBox : public ExtraInfoListBoxInterface {
 public:
  // `listBox` may be null: then nothing is shown and vDisplayUpdate reports.
  explicit ExtraInfoListBox(std::shared_ptr<qor::ui::ListBox> listBox);
  ~ExtraInfoListBox() override;
  ExtraInfoListBox(ExtraInfoListBox const&) = delete;
  ExtraInfoListBox& operator=(ExtraInfoListBox const&) = delete;

  // Calling it again registers the handlers again.
  void vInitializeHandlers(std::shared_ptr<ExtraInfoListBoxOwnerInterface> const& owner) override;
  [[nodiscard]] std::shared_ptr<qor::ui::ListBox> const& getListBox() const override { return m_listBox; }
  [[nodiscard]] bool boIsItemSelected() const override;
  [[nodiscard]] std::vector<std::unique_ptr<ReportItemInterface>>
  getReportItemsAssociatedWithCurrentlySelectedItem() const override;
  // An instance added twice before a reset counts twice.
  void vEntriesAdd(std::set<std::shared_ptr<IssueInstance>> const& issues) override;
  // Reports "Not attached to a list box." without a list box.
  void vDisplayUpdate() override;
  void vReset() override;

 private:
  void onListBoxSelectionChanged(qor::Event<qor::ui::Window, void, std::size_t>& event, std::size_t index);
  // Calls `function` with the issues of the selected line, if there is a valid one.
  void processIssuesAssociatedWithSelectedItem(
      std::function<void(std::vector<std::shared_ptr<IssueInstance>> const&)> const& function) const;

  std::shared_ptr<qor::ui::ListBox> m_listBox;
  std::weak_ptr<ExtraInfoListBoxOwnerInterface> m_owner;
  std::map<std::string, std::vector<std::shared_ptr<IssueInstance>>> m_context;
  std::vector<qor::ScopedEventConnection> m_connections;  // last: disconnected first
};

}  // namespace qor::log::issue::ui
