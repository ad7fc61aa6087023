#pragma once

#include "QorIssueUi/Application/Log/Issue/IssueInstance.h"
#include "QorIssueUi/Application/Log/Issue/ReportItemInterface.h"
#include "QorIssueUi/Qor/Ui/ListBox.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace qor::log::issue::ui {

class ExtraInfoListBoxOwnerInterface;

// The list box beside a list control that shows the issue texts of the selected rows.
//
// The list controls feed it in a fixed sequence on every change of their selection and rows:
// vEntriesRestart(), vEntriesAddInOrder() once per selected row (once per row shown when none is
// selected), then vDisplayUpdate().
class ExtraInfoListBoxInterface {
 public:
  virtual ~ExtraInfoListBoxInterface() = default;

  // Remembers `owner` weakly (replacing an earlier one) and listens to the list box's events.
  virtual void vInitializeHandlers(std::shared_ptr<ExtraInfoListBoxOwnerInterface> const& owner) = 0;
  // May be null (not attached).
  [[nodiscard]] virtual std::shared_ptr<qor::ui::ListBox> const& getListBox() const = 0;
  // True when the list box has a selected line.
  [[nodiscard]] virtual bool boIsItemSelected() const = 0;
  // One report item per issue instance of the selected line; empty without a valid selection.
  [[nodiscard]] virtual std::vector<std::unique_ptr<ReportItemInterface>>
  getReportItemsAssociatedWithCurrentlySelectedItem() const = 0;
  // Collects `issues` (a row's instances) by their text, in the set's order; nothing is shown
  // until vDisplayUpdate.
  virtual void vEntriesAdd(std::set<std::shared_ptr<IssueInstance>> const& issues) = 0;
  // The same for a row's instances in the row's order (the store's), each once: what the list
  // controls call. The default hands them to vEntriesAdd as a set, which orders them by address;
  // a box that keeps the row's order overrides it.
  virtual void vEntriesAddInOrder(std::span<std::shared_ptr<IssueInstance> const> issues) {
    vEntriesAdd(std::set<std::shared_ptr<IssueInstance>>(issues.begin(), issues.end()));
  }
  // Shows one line per collected text.
  virtual void vDisplayUpdate() = 0;
  // Empties the list box and the collected texts.
  virtual void vReset() = 0;
  // Forgets the collected issues as vReset does, but leaves the list box's lines to the next
  // vDisplayUpdate, which keeps them as they are (selection aside, scroll position and all) when
  // the new lines come out the same, as they often do on a refresh. The default is vReset.
  virtual void vEntriesRestart() { vReset(); }
  // Takes `issues` out of the collected ones, one occurrence each, as if they had never been
  // added, and shows the result: what a refresh without them would show. `rowsMoved` says that
  // rows changed places since the entries were collected (the issues of a text would be
  // collected in another order). False, with nothing changed, when the box cannot (a line is
  // selected, an issue is not collected, or it keeps the issues in the rows' old order); the
  // caller then refreshes the box. A box that cannot answers false.
  virtual bool boEntriesRemove(std::span<std::shared_ptr<IssueInstance> const> /*issues*/,
                               bool /*rowsMoved*/) {
    return false;
  }
  // The issues of one text, in the order a feed row by row would have added them.
  using InstancesOfText = std::function<std::vector<std::shared_ptr<IssueInstance>>(std::string const& text)>;
  // Instead of the sequence above, for every row shown: one entry per distinct text with the
  // number of its instances, counted by the list, so that no instance is handed over; the box
  // asks `instancesOf` for the issues of a text only when it needs them (a line selected). Shows
  // what the sequence would show. False, with nothing changed, when the box cannot; the list then
  // feeds it row by row. A box that cannot answers false.
  virtual bool boEntriesShowCounted(std::vector<std::pair<std::string, std::size_t>> /*entries*/,
                                    InstancesOfText /*instancesOf*/) {
    return false;
  }
  // The word shown after the number of instances of a text ("3 objects"); supplied by the host.
  [[nodiscard]] virtual std::string getInstanceCountLabel() const = 0;
};

}  // namespace qor::log::issue::ui
