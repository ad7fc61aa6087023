#pragma once

#include "QorIssueUi/Format/External/Bcf/BcfPluginInterface.h"
#include "QorIssueUi/UI/Log/Issue/ListControl/IssueListControlInterface.h"
#include "QorIssueUi/UI/Log/Issue/ListControl/IssueListControlOwnerInterface.h"
#include "QorIssueUi/UI/Log/Issue/ListControl/ListControlBase.h"

#include <memory>

namespace qor::log::issue::ui {

class ListControlContent;
class ListControlItem;

// The issue list: the issue instances of the selected issue-tree node, one row per model object,
// in nine fixed columns with an owner-drawn type icon and a read-state column. Selecting rows
// marks them read through the panel.
//
// The host derives from it to supply the report items (createReportItem, getReportItemsForItem)
// and the display texts of getTextFromId.
class ListControlMessageNodes : public ListControlBase, public IssueListControlInterface {
 public:
  // Looks for the BCF plug-in once, here: the first plug-in of the current administrator that is
  // a BcfPluginInterface.
  ListControlMessageNodes(std::shared_ptr<qor::ui::ListControl>& listControl,
                          IssueListControlOwnerInterface& owner,
                          std::unique_ptr<ListControlContentInterface> content);
  ~ListControlMessageNodes() override;

  // Paints the type icon.
  void vOnOwnerDraw(qor::ui::OwnerDrawData const& data) override;
  [[nodiscard]] std::size_t iColumnCountGet() const override;
  // Columns 0 to 8 show the attributes 0, 3, 1, 2, 4, 5, 6, 7, 8. Any other column throws a
  // std::exception ("Unknown column index.").
  [[nodiscard]] IssueObjectAttribute iAttributeFromColumnIndex(std::size_t column) const override;
  // Gathers the instances of the rows (an instance in two rows twice) and hands them to the
  // owner: read, unless `toggle` is set and every row was read already, then unread.
  void updateReadStateOfItems(std::vector<std::size_t> const& indices, bool toggle) override;
  // One row per object of each instance, in order; an instance without objects adds no row, and
  // the instances of the same object (also of no object) share one row.
  void setIssuesToDisplay(std::vector<std::shared_ptr<IssueInstance>>& issues) override;
  // Patches the rows in place: a row loses the removed instances (and the related objects only
  // they named) and is made again, an emptied row goes, the search matches and the extra info
  // box follow, and the toolkit gets the new counts. A row that loses its first instance (the
  // first of its object in store order) while keeping others may move and change its model: it
  // takes its earliest instance in `storeOrder` as its first and moves to where that puts it,
  // found by bisection over the other rows' first instances; without an answer from
  // `storeOrder` the rows are ordered again by the first appearance of their objects in
  // `issuesNow`. Neither makes the rows again. Answers false while rows are selected or the
  // toolkit keeps a selection mark (a refill clears both), when the content or its search filter
  // is not the module's own, and when `issuesNow` does not match the rows.
  bool removeIssuesFromDisplay(std::vector<std::shared_ptr<IssueInstance>> const& issues,
                               std::vector<std::shared_ptr<IssueInstance>> const& readChanged,
                               IssuesNow const& issuesNow, StoreOrder const& storeOrder) override;
  // The menu of the selected rows: read toggle, model activation, the host's two object
  // commands, the issue solvers and the BCF topic.
  void vOnContextMenu(qor::ui::ItemInfo const& item, qor::ui::PopupMenu& menu) override;
  // Announces the chosen entry as a user action, then acts on the selected rows.
  void vOnContextMenuItemSelected(qor::ui::ItemInfo const& item, int id) override;

  static constexpr std::size_t kColumnCount = 9;

  // Ids of the fixed menu entries; solver sub-entries follow them.
  static constexpr int kMenuIdToggleReadState = 1;
  static constexpr int kMenuIdActivateModel = 2;
  static constexpr int kMenuIdFirstObjectsCommand = 3;
  static constexpr int kMenuIdSecondObjectsCommand = 4;
  static constexpr int kMenuIdIssueSolver = 5;
  static constexpr int kMenuIdCreateBcfTopic = 6;
  static constexpr int kMenuIdFirstSolverSubEntry = 7;

 protected:
  // The text of its one instance, or the message text of the first instance's category for
  // several.
  [[nodiscard]] std::string getDescriptionForItemWithoutObject(
      ListControlItemInterface const& item) const override;
  void addItemEntriesToExtraInfoListBox(std::size_t index) override;
  // Counts the texts of the rows' instances by their ids in the rows' text pool: no instance is
  // read, copied or hashed per row. Needs every row made once since its last reset, all in one
  // pool. Takes the counts of the search's own pass over the rows shown when they are still
  // those rows (SearchFilter::instanceTextCounts), and walks the rows otherwise.
  bool boShowEveryRowInExtraInfoListBoxCounted(ExtraInfoListBoxInterface& box, std::size_t rows) override;

  [[nodiscard]] IssueListControlOwnerInterface& issueListOwner() const { return m_owner; }
  // May be null.
  [[nodiscard]] std::shared_ptr<format::external::bcf::ui::BcfPluginInterface> const& bcfPlugin() const {
    return m_bcfPlugin;
  }

 private:
  [[nodiscard]] bool boCanContextMenuBeDisplayedNow(qor::ui::ItemInfo const& item);
  // For removeIssuesFromDisplay: the rows ordered again by the first appearance of their objects
  // in `now`, or one row moved to its place.
  static bool orderRowsByFirstAppearance(ListControlContent& stored,
                                         std::vector<std::shared_ptr<IssueInstance>> const& now);
  // Gives each row its earliest instance in `storeOrder` as its first; false when an instance
  // has no answer.
  static bool firstInstancesByStoreOrder(std::vector<ListControlItem*> const& rows,
                                         StoreOrder const& storeOrder);
  // Moves each row to its place among the others by the store order of the rows' first
  // instances; false when an answer is missing.
  static bool moveRowsByStoreOrder(ListControlContent& stored, std::vector<ListControlItem*> const& rows,
                                   StoreOrder const& storeOrder);
  static bool moveRowToItsFirstAppearance(ListControlContent& stored, std::size_t storageIndex,
                                          ListControlItem& row,
                                          std::vector<std::shared_ptr<IssueInstance>> const& now);
  // The selected rows' objects and models, in selection order; the right-clicked row's alone.
  [[nodiscard]] ObjectModelPairs selectionPairs() const;
  [[nodiscard]] ObjectModelPairs rowPairs(std::size_t index) const;
  void vCreateContextMenuEntryForIssueSolvers(qor::ui::PopupMenu& menu);
  void vActivateModel();
  void vResolveIssuesWithSolver(std::size_t solver);
  // The instances resolved by solver `solver`, in the order of the selected rows.
  [[nodiscard]] std::vector<std::shared_ptr<IssueInstance>> resolveIssuesForSelectedItems(
      std::size_t solver) const;
  void createBcfTopic();
  [[nodiscard]] static std::string getDescriptionForNewBcfTopic(ListControlItemInterface const& item);
  [[nodiscard]] std::string getTitleForNewBcfTopic(ListControlItemInterface const& item) const;

  virtual void vOnOwnerDraw_DrawMessageTypeIcon(qor::ui::OwnerDrawData const& data) const;  // NOLINT

  IssueListControlOwnerInterface& m_owner;  // the base's owner, with the issue list's operations
  std::shared_ptr<format::external::bcf::ui::BcfPluginInterface> m_bcfPlugin;
  // The solver sub-entries of the last menu that had a solver submenu, in solver order.
  std::vector<int> m_issueSolverMenuIds;
  // Instances per text id while the extra info box is counted; kept between counts.
  std::vector<std::uint32_t> m_textCounts;
};

}  // namespace qor::log::issue::ui
