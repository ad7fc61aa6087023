// A host written only from the stated interfaces: its rows, its extra info box and its store
// implement the stated operations and nothing the module added beside them (the search's
// normalised look-up, the box's restart and ordered feed, the store's counts and order), so the
// module's defaults stand in for those. Driven through the same steps as the built-in parts, the
// panel shows the same.

#include "Host/HostIssueListControl.h"
#include "Qor/TestSupport/CapturingAssertSink.h"
#include "Qor/TestSupport/FakeAttributeGetter.h"
#include "Qor/TestSupport/IssueFactory.h"
#include "Qor/TestSupport/Panel/PanelHarness.h"
#include "QorIssueUi/Application/Log/Issue/IssueReportItem.h"
#include "QorIssueUi/Application/Log/Issue/StorageInterface.h"
#include "QorIssueUi/UI/Log/Issue/ExtraInfoListBox/ExtraInfoListBoxInterface.h"
#include "QorIssueUi/UI/Log/Issue/ExtraInfoListBox/ExtraInfoListBoxOwnerInterface.h"
#include "QorIssueUi/UI/Log/Issue/ListControl/ListControlItemColumnsGetter.h"
#include "QorIssueUi/UI/Log/Issue/ListControl/ListControlItemInterface.h"
#include "QorIssueUi/UI/Log/Issue/ListControl/NormalisedTexts.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace qor::log::issue::ui {
namespace {

using Type = Category::Type;
using test::PanelHarness;
using ::testing::IsEmpty;

// The store's three stated operations, over the harness's store (which keeps and broadcasts the
// issues); the counts and the order are the interface's defaults.
class StatedStore final : public StorageInterface {
 public:
  explicit StatedStore(std::shared_ptr<IssueStorage> issues) : m_issues(std::move(issues)) {}
  [[nodiscard]] std::vector<std::shared_ptr<IssueInstance>> issuesGet() const override {
    return m_issues->issuesGet();
  }
  [[nodiscard]] std::vector<std::shared_ptr<IssueInstance>> issuesCollect(
      IssueCollectCriteria const& criteria) const override {
    return m_issues->issuesCollect(criteria);
  }
  void readStateSet(std::vector<std::shared_ptr<IssueInstance>> const& issues, bool read) override {
    m_issues->readStateSet(issues, read);
  }

 private:
  std::shared_ptr<IssueStorage> m_issues;
};

// A row of the twelve stated operations, its caches as plain strings.
class StatedRow final : public ListControlItemInterface {
 public:
  // A row starts with one instance and the class has no way to take one out, so m_instances is
  // never empty; getModel(), rebuildCache() and the list's createReportItem() call front() on the
  // strength of that.
  StatedRow(std::shared_ptr<IssueInstance> const& instance, ObjectIdentifier object,
            std::set<ObjectIdentifier> related)
      : m_object(std::move(object)), m_instances{instance}, m_related(std::move(related)) {}

  [[nodiscard]] ObjectIdentifier const& objectIdentifier() const override { return m_object; }
  [[nodiscard]] Guid getModel() const override { return m_instances.front()->category->modelGuid; }
  // Merges another row into this one: instances it does not hold yet go to the end, and the
  // related objects join the set. A row must not gain its own object: when the row of object 7
  // takes in a row related to 7 and 9, it gains 9.
  void append(ListControlItemInterface const& other) override {
    // The pointer form of the cast gives null for another row type, so a foreign row is ignored
    // here; the reference casts in the list below throw std::bad_cast instead.
    auto const* const row = dynamic_cast<StatedRow const*>(&other);
    if (row == nullptr) {
      return;
    }
    for (auto const& instance : row->m_instances) {
      // Compared by pointer: the same issue joins once, while two issues with equal texts both
      // stay.
      if (std::find(m_instances.begin(), m_instances.end(), instance) == m_instances.end()) {
        m_instances.push_back(instance);
      }
    }
    for (auto const& related : row->m_related) {
      if (!(related == m_object)) {
        m_related.insert(related);
      }
    }
  }
  // One unread instance makes the whole row unread: with one read and one unread issue this gives
  // false and numberOfUnread() gives 1.
  [[nodiscard]] bool isRead() const override {
    return std::all_of(m_instances.begin(), m_instances.end(), [](auto const& issue) { return issue->read; });
  }
  [[nodiscard]] std::uint64_t numberOfUnread() const override {
    return static_cast<std::uint64_t>(std::count_if(m_instances.begin(), m_instances.end(),
                                                    [](auto const& issue) { return !issue->read; }));
  }
  [[nodiscard]] std::set<ObjectIdentifier> const& relatedObjectsGet() const override { return m_related; }
  // Has to run before the cache is built a second time: rebuildCache() appends to m_searchTexts
  // and leaves m_icon alone when there is no icon, so without the reset the texts would pile up
  // and a former icon would stay. m_type needs no reset, as each rebuild overwrites it.
  void resetCache() override {
    m_columnTexts.clear();
    m_searchTexts.clear();
    m_icon.reset();
  }
  void rebuildCache(ListControlItemColumnsGetter const& columns,
                    ObjectFunctionsInterface const& objects) override {
    m_columnTexts = columns.getColumnTexts();
    if (Guid const icon = objects.objectIconIdGet(m_object, false); icon != Guid()) {
      m_icon = icon;
    }
    for (auto const& instance : m_instances) {
      m_searchTexts.push_back(instance->text);
    }
    m_type = m_instances.front()->category->type;
  }
  // Before the first rebuildCache() and after a reset there are no columns, so even index 0
  // throws.
  [[nodiscard]] std::string const& getColumnText(std::size_t column) const override {
    if (column >= m_columnTexts.size()) {
      throw std::out_of_range("Column index out of range.");
    }
    return m_columnTexts[column];
  }
  [[nodiscard]] std::optional<Guid> getObjectIconId() const override { return m_icon; }
  // Typed and held texts go through the same normalisation. The held ones are normalised again at
  // each call, since the caches keep plain strings; with empty caches the answer is false.
  [[nodiscard]] bool containsGivenText(std::string const& text) const override {
    std::string const needle = NormalisedTexts::normalised(text);
    auto const contains = [&needle](std::string const& held) {
      return NormalisedTexts::normalised(held).find(needle) != std::string::npos;
    };
    return std::any_of(m_columnTexts.begin(), m_columnTexts.end(), contains) ||
           std::any_of(m_searchTexts.begin(), m_searchTexts.end(), contains);
  }
  [[nodiscard]] std::optional<Category::Type> const& getIssueCategoryType() const override { return m_type; }

  [[nodiscard]] std::vector<std::shared_ptr<IssueInstance>> const& instances() const { return m_instances; }

 private:
  ObjectIdentifier m_object;
  std::vector<std::shared_ptr<IssueInstance>> m_instances;  // in the order they joined: store order
  std::set<ObjectIdentifier> m_related;
  std::vector<std::string> m_columnTexts;
  std::vector<std::string> m_searchTexts;
  std::optional<Guid> m_icon;
  std::optional<Category::Type> m_type;
};

// The host's issue list over its own rows: it makes them, and reads their instances for the read
// marks, the extra info box and the report items. It patches nothing: a removal refills it.
class StatedRowsList final : public host::HostIssueListControl {
 public:
  StatedRowsList(std::shared_ptr<qor::ui::ListControl> listControl, IssueListControlOwnerInterface& owner)
      : HostIssueListControl(listControl, owner, {{1, "Mark as read"}, {2, "Mark as unread"}}),
        m_owner(owner) {}

  // Adds one row per issue and object, with the issue's other objects as related ones: the issue
  // of objects 8 and 9 gives a row for 8 related to 9 and a row for 9 related to 8. An issue
  // without objects adds no row.
  void setIssuesToDisplay(std::vector<std::shared_ptr<IssueInstance>>& issues) override {
    for (auto const& issue : issues) {
      for (auto const& object : issue->objects) {
        std::set<ObjectIdentifier> related(issue->objects.begin(), issue->objects.end());
        related.erase(object);
        content().vItemAdd(std::make_unique<StatedRow>(issue, object, related));
      }
    }
  }
  // Hands the instances of the given rows to the owner with one flag for them all. The flag is
  // true in every case but one: toggle is set, the check over the selection answered true and the
  // first issue is already read, which gives false.
  void updateReadStateOfItems(std::vector<std::size_t> const& indices, bool toggle) override {
    bool const allRead = boIsAllSelectedUnread(indices);
    std::vector<std::shared_ptr<IssueInstance>> issues;
    for (std::size_t const index : indices) {
      auto const& instances = row(index).instances();
      // An issue of two objects comes in twice when both of its rows are given, as nothing here
      // drops duplicates.
      issues.insert(issues.end(), instances.begin(), instances.end());
    }
    // front() needs an issue, so an empty list of indices ends here without a call to the owner.
    if (!issues.empty()) {
      m_owner.updateReadState(issues, !(toggle && allRead) || !issues.front()->read);
    }
  }
  bool removeIssuesFromDisplay(std::vector<std::shared_ptr<IssueInstance>> const& /*issues*/,
                               std::vector<std::shared_ptr<IssueInstance>> const& /*readChanged*/,
                               IssuesNow const& /*issuesNow*/, StoreOrder const& /*storeOrder*/) override {
    return false;
  }
  [[nodiscard]] std::vector<std::unique_ptr<ReportItemInterface>> getReportItemsForItem(
      std::size_t index) override {
    std::vector<std::unique_ptr<ReportItemInterface>> items;
    for (auto const& instance : row(index).instances()) {
      items.push_back(std::make_unique<IssueReportItem>(instance));
    }
    return items;
  }
  [[nodiscard]] std::unique_ptr<ReportItemInterface> createReportItem(
      ListControlItemInterface const& item) override {
    return std::make_unique<IssueReportItem>(dynamic_cast<StatedRow const&>(item).instances().front());
  }

 protected:
  [[nodiscard]] std::string getDescriptionForItemWithoutObject(
      ListControlItemInterface const& item) const override {
    return dynamic_cast<StatedRow const&>(item).instances().front()->text;
  }
  void addItemEntriesToExtraInfoListBox(std::size_t index) override {
    // There may be no box, and then nothing is fed. StatedBox does not implement
    // vEntriesAddInOrder(), so the interface's default takes the instances from here.
    if (ExtraInfoListBoxInterface* const box = pExtraInfoListBox()) {
      auto const& instances = row(index).instances();
      box->vEntriesAddInOrder(instances);
    }
  }
  bool boShowEveryRowInExtraInfoListBoxCounted(ExtraInfoListBoxInterface& /*box*/,
                                               std::size_t /*rows*/) override {
    return false;
  }

 private:
  [[nodiscard]] StatedRow const& row(std::size_t index) const {
    // The cast holds because setIssuesToDisplay() fills the content with StatedRow objects; a row
    // of another type would throw.
    return dynamic_cast<StatedRow const&>(content().itemFromIndex(index));
  }
  IssueListControlOwnerInterface& m_owner;
};

// The extra info box of the eight stated operations: one line per text, in text order.
class StatedBox final : public ExtraInfoListBoxInterface {
 public:
  explicit StatedBox(std::shared_ptr<qor::ui::ListBox> listBox) : m_listBox(std::move(listBox)) {}

  // Call it once per box: each call adds a further connection, and the owner would hear of every
  // selection once more. The lambda reaches m_owner, m_listBox and m_context through this, which
  // is why m_connections is declared after them.
  void vInitializeHandlers(std::shared_ptr<ExtraInfoListBoxOwnerInterface> const& owner) override {
    m_owner = owner;
    m_connections.push_back(
        m_listBox->selectionChanged.append([this](auto& /*event*/, std::size_t /*index*/) {
          // The owner is held weakly, so the box does not keep it alive and a selection after its
          // end is ignored. The event's index goes unused: the selected line is read from the list
          // box.
          if (auto const panel = m_owner.lock()) {
            panel->onIssueSelectionChanged(getReportItemsAssociatedWithCurrentlySelectedItem());
          }
        }));
  }
  [[nodiscard]] std::shared_ptr<qor::ui::ListBox> const& getListBox() const override { return m_listBox; }
  [[nodiscard]] bool boIsItemSelected() const override { return m_listBox->getSelectedItemCount() != 0; }
  [[nodiscard]] std::vector<std::unique_ptr<ReportItemInterface>>
  getReportItemsAssociatedWithCurrentlySelectedItem() const override {
    std::vector<std::unique_ptr<ReportItemInterface>> items;
    std::optional<std::size_t> const line = m_listBox->getSelectedItem();
    if (line && *line < m_context.size()) {
      for (auto const& issue : std::next(m_context.begin(), static_cast<std::ptrdiff_t>(*line))->second) {
        items.push_back(std::make_unique<IssueReportItem>(issue));
      }
    }
    return items;
  }
  // Groups by exact text, so "Pipe too long" and "pipe TOO long" become two lines. Nothing is
  // checked against earlier calls: the issue of objects 8 and 9, added once for each of its rows,
  // shows as "Valve too small (2 objects)". The list box is untouched until vDisplayUpdate().
  void vEntriesAdd(std::set<std::shared_ptr<IssueInstance>> const& issues) override {
    for (auto const& issue : issues) {
      m_context[issue->text].push_back(issue);
    }
  }
  // Writes the box anew from m_context, so the old lines have to go first. The count is added from
  // two issues up.
  void vDisplayUpdate() override {
    m_listBox->deleteAllItems();
    for (auto const& [text, issues] : m_context) {
      m_listBox->addItem(issues.size() > 1 ? text + " (" + std::to_string(issues.size()) + " " +
                                                 getInstanceCountLabel() + ")"
                                           : text);
    }
  }
  void vReset() override {
    m_listBox->deleteAllItems();
    m_context.clear();
  }
  [[nodiscard]] std::string getInstanceCountLabel() const override { return "objects"; }

 private:
  std::shared_ptr<qor::ui::ListBox> m_listBox;
  std::weak_ptr<ExtraInfoListBoxOwnerInterface> m_owner;
  // Issues by text; the position of a key is its line number in the list box.
  std::map<std::string, std::vector<std::shared_ptr<IssueInstance>>> m_context;
  std::vector<ScopedEventConnection> m_connections;  // last: disconnected first
};

// Each maker puts one stated part in place of a built-in one; what is not set here keeps the
// harness's default.
PanelHarness::Options statedHost() {
  PanelHarness::Options options;
  options.storeView = [](std::shared_ptr<IssueStorage> const& store) {
    return std::make_shared<StatedStore>(store);
  };
  options.extraInfoBoxMaker = [](std::shared_ptr<qor::ui::ListBox> const& listBox) {
    return std::make_unique<StatedBox>(listBox);
  };
  options.issueListMaker = [](std::shared_ptr<qor::ui::ListControl> const& listControl, UserControl& panel) {
    return std::make_unique<StatedRowsList>(listControl, panel);
  };
  return options;
}

// What the user sees of the panel: the tree with its counts, the list, the extra info box, the
// filter buttons and the navigator's count.
std::string shown(PanelHarness const& harness) {
  // Everything goes into one text under fixed labels, so a single comparison covers the panel and
  // a failure prints both states whole.
  std::string text = harness.treeText() + "\n" + harness.listText() + "\nbox:";
  for (std::string const& line : harness.extraInfo.native->lines()) {
    text += "\n" + line;
  }
  text += "\nbuttons:";
  for (auto const& button : harness.filterButtons) {
    text += " " + button.control->getText();
  }
  return text + "\nunread: " + harness.unreadCount.control->getText() + "\n";
}

TEST(StatedInterfacesHostTest, RowsBoxAndStoreOfTheStatedOperationsShowWhatTheBuiltInOnesShow) {
  // Declared before the panels, so it is in place while they are built and outlives them.
  test::CapturingAssertSink sink;
  PanelHarness builtIn;
  PanelHarness stated(statedHost());
  // The same issues in both: rows of one and of several issues, an issue of two objects, texts
  // that differ only in case, and one read already.
  std::vector<std::vector<std::shared_ptr<IssueInstance>>> added(2);
  for (std::size_t panel = 0; panel < 2; ++panel) {
    PanelHarness& harness = panel == 0 ? builtIn : stated;
    // Each harness makes its own issue objects, so the panels share no read marks; equal positions
    // in the two lists stand for the same issue.
    added[panel] = {harness.add(Type::Error, 1, 2, 3, {7}, false, "Pipe too long"),
                    harness.add(Type::Error, 1, 2, 3, {8, 9}, false, "Valve too small"),
                    harness.add(Type::Error, 1, 2, 3, {7}, true, "pipe TOO long"),
                    harness.add(Type::Warning, 1, 2, 4, {7}, false, "Insulation thin"),
                    harness.add(Type::Error, 1, 2, 3, {10}, false, "Pump head low")};
  }
  // act gets the issues of the harness it works on, because a removal names the issue objects of
  // that store.
  struct Step {
    char const* what;
    std::function<void(PanelHarness&, std::vector<std::shared_ptr<IssueInstance>> const&)> act;
  };
  // The steps build on each other: each starts from the selection, search text and issues the one
  // before left, so moving one changes what the later ones test. Issue 0 shares object 7 and its
  // message with issue 2, so their row outlives the first removal; issue 4 is the one issue of
  // object 10, so its row goes.
  Step const steps[] = {
      {"the node selected", [](PanelHarness& h, auto const&) { h.clickNode("msg3"); }},
      {"a row selected (read)", [](PanelHarness& h, auto const&) { h.list.native->click(0); }},
      {"a second row added to the selection",
       [](PanelHarness& h, auto const&) { h.list.native->ctrlClick(2); }},
      {"a line of the box selected", [](PanelHarness& h, auto const&) { h.extraInfo.native->selectLine(0); }},
      {"a search", [](PanelHarness& h, auto const&) { h.searchBox.control->setText("TOO"); }},
      {"the search cleared", [](PanelHarness& h, auto const&) { h.searchBox.control->setText(""); }},
      {"nothing selected",
       [](PanelHarness& h, auto const&) {
         h.clickNode("msg4");
         h.clickNode("msg3");
       }},
      {"the read state of a row toggled",
       [](PanelHarness& h, auto const&) {
         // The first click selects the row and idle() lets that settle, so the second click falls
         // on a row already selected.
         h.list.native->click(1);
         h.idle();
         h.list.native->click(1, 1);  // the read-state column of the selected row
       }},
      {"an issue of a row of several removed",
       [](PanelHarness& h, auto const& issues) { h.store->issuesRemove({issues[0]}); }},
      {"a row's only issue removed",
       [](PanelHarness& h, auto const& issues) { h.store->issuesRemove({issues[4]}); }},
      {"the unread navigation", [](PanelHarness& h, auto const&) { h.nextButton.native->click(); }},
  };
  for (Step const& step : steps) {
    step.act(builtIn, added[0]);
    step.act(stated, added[1]);
    builtIn.idle();
    stated.idle();
    EXPECT_EQ(shown(stated), shown(builtIn)) << "after " << step.what;
  }
  // Both stores agree on every read mark the panels wrote.
  for (std::size_t at = 1; at < 4; ++at) {
    // Issues 0 and 4 were removed on the way, which leaves 1 to 3 to compare.
    EXPECT_EQ(added[1][at]->read, added[0][at]->read) << added[0][at]->text;
  }
  EXPECT_THAT(sink.messages(), IsEmpty());
}

// The defaults themselves, against the built-in answers.
TEST(StatedInterfacesHostTest, TheDefaultsAnswerAsTheOperationsTheyStandIn) {
  PanelHarness harness;
  harness.add(Type::Error, 1, 2, 3, {7}, false, "a");
  harness.add(Type::Error, 1, 2, 3, {8}, true, "b");
  harness.add(Type::Warning, 1, 2, 4, {7}, false, "c");
  // Wraps the harness's own store, so both sides of each comparison count the same issues and can
  // differ just in how they count.
  StatedStore const stated(harness.store);
  IssueCollectCriteria errors;
  errors.types.insert(Type::Error);
  for (IssueCollectCriteria const& criteria : {IssueCollectCriteria{}, errors}) {
    EXPECT_EQ(stated.issuesCount(criteria), harness.store->issuesCount(criteria));
    EXPECT_EQ(stated.unreadIssuesCount(criteria), harness.store->unreadIssuesCount(criteria));
  }
  EXPECT_EQ(stated.storeOrderOf(*harness.store->issuesGet().front()), std::nullopt);

  // A normalised needle finds what the typed text finds.
  auto const issue = harness.store->issuesGet().front();
  StatedRow row(issue, issue->objects.front(), {});
  // append() copies the shared pointers out of the temporary row, which may therefore end with
  // this statement.
  row.append(
      StatedRow(test::issueOf(issue->category, {7}, false, "Straße ÄRGER"), issue->objects.front(), {}));
  test::FakeAttributeGetter const attributes;
  ListControlItemColumnsGetter const columns(std::vector<IssueObjectAttribute>{}, attributes, nullptr,
                                             issue->objects.front(), nullptr);
  // Comes after append(), since the search texts are taken from the instances held at this moment.
  row.rebuildCache(columns, *harness.objects);
  for (std::string const typed : {"ärger", "STRASSE", "Straße", "x"}) {
    // The two look-ups are held against each other, not against a fixed answer. StatedRow leaves
    // containsNormalisedText() to the interface's default, which gets the needle already
    // normalised, while containsGivenText() gets the text as typed.
    EXPECT_EQ(row.containsNormalisedText(NormalisedTexts::normalised(typed)), row.containsGivenText(typed))
        << typed;
  }

  // The box's default restart empties it as a reset does.
  StatedBox box(harness.extraInfo.control);
  box.vEntriesAddInOrder(std::vector{issue});
  box.vDisplayUpdate();
  // Without a line here the emptiness below would prove nothing, hence the ASSERT.
  ASSERT_EQ(harness.extraInfo.native->lines().size(), 1U);
  box.vEntriesRestart();
  box.vDisplayUpdate();
  EXPECT_THAT(harness.extraInfo.native->lines(), IsEmpty());
}

}  // namespace
}  // namespace qor::log::issue::ui
