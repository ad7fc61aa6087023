#pragma once

#include "Qor/TestSupport/CallLog.h"
#include "Qor/TestSupport/CapturingAssertSink.h"
#include "Qor/TestSupport/FakeAttributeGetter.h"
#include "Qor/TestSupport/FakeMessageTexts.h"
#include "Qor/TestSupport/FakeObjectFunctions.h"
#include "Qor/TestSupport/IssueFactory.h"
#include "QorIssueUi/Application/Log/Issue/IssueStorage.h"
#include "QorIssueUi/Application/Log/Issue/IssuesGroupProviderInterface.h"
#include "QorIssueUi/Headless/HeadlessButton.h"
#include "QorIssueUi/Headless/HeadlessTreeControl.h"
#include "QorIssueUi/Qor/Ui/Button.h"
#include "QorIssueUi/Qor/Ui/TreeControl.h"
#include "QorIssueUi/UI/Log/Issue/FilterType.h"
#include "QorIssueUi/UI/Log/Issue/IssueCounters.h"
#include "QorIssueUi/UI/Log/Issue/Tree/TreeController/TreeController.h"
#include "QorIssueUi/UI/Log/Issue/Tree/TreeController/TreeControllerOwnerInterface.h"

#include <memory>
#include <string>
#include <vector>

namespace qor::log::issue::ui::test {

// The panel's side of the tree, recorded: selections, deselections and the deletion bracket as
// strings ("selected(msg9)", "deleteNodeBefore()", "bracketBefore()"). Like the panel it hands
// the deletion bracket on to the tree controller.
class RecordingTreeOwner : public TreeControllerOwnerInterface {
public:
  RecordingTreeOwner();

  std::shared_ptr<qor::ui::TreeControl> treeControl() override { return tree; }
  CustomTreeInterface& getCustomTreeHandlerForAction(Guid const& actionGuid) override;
  void onTreeControlNodeSelected(node::NodeInterface& node) override;
  void onTreeControlNodeDeselected(node::NodeInterface& node) override;
  void onTreeControlDeleteNodeBefore() override;
  void onDeleteNodesFromFilterTreeBefore() override;
  void onDeleteNodesFromFilterTreeAfter() override;
  std::weak_ptr<StorageInterface>& storage() override { return storageReference; }
  IssueCounters* messageCounters() override { return counters.get(); }
  ObjectFunctionsInterface& hostInterface() override { return objects; }
  IssueReportAttributeGetterInterface const& getObjectAttributeGetter() const override { return attributes; }

  qor::ui::headless::HeadlessTreeControl* headlessTree = nullptr;  // owned by `tree`
  std::shared_ptr<qor::ui::TreeControl> tree;
  std::weak_ptr<StorageInterface> storageReference;
  std::shared_ptr<IssueCounters> counters = std::make_shared<IssueCounters>();
  qor::test::FakeObjectFunctions objects;
  qor::test::FakeAttributeGetter attributes;
  qor::test::CallLog log;
  TreeControllerInterface* controller = nullptr;
};

// A filter tree on the headless toolkit over the real store, wired as the panel wires it: the
// store's issues reach the filters, removals reach the node deleter. Names: system instance n is
// "si<n>", action n "action<n>", message n "msg<n>"; the headless log names nodes by text.
class TreeFixture : public StorageListenerInterface, public IssuesGroupProviderInterface {
public:
  TreeFixture();
  ~TreeFixture() override;

  // StorageListenerInterface: what the panel does with store events.
  void issueAdded(std::shared_ptr<IssueInstance> const& issue, bool flag) override;
  void issuesRemoved(std::vector<std::shared_ptr<IssueInstance>> const& issues) override;
  void issuesRemoveAll() override;
  void issueReadStateChanged(std::vector<std::shared_ptr<IssueInstance>> const& issues, bool read) override;

  [[nodiscard]] std::string issuesGroupText() const override { return "Issues"; }
  [[nodiscard]] Guid issuesGroupImageId() const override { return qor::test::guidOf(100); }

  // An issue of (type, system instance, action, message) on `objects`, added to the store.
  std::shared_ptr<IssueInstance> add(Category::Type type, std::uint32_t systemInstance, std::uint32_t action,
                                     std::uint32_t message, std::initializer_list<std::uint32_t> objects = {1},
                                     bool read = false);

  // "root[Issues[si1[action2[msg3]]]]" by node text, from the filter tree itself.
  [[nodiscard]] std::string filterTreeText() const;
  // The headless tree's calls since the last take, e.g. "addNode(si1,action2)".
  std::vector<std::string> takeTreeCalls();
  // The node with text `text` in the filter tree (first in depth-first order), or null.
  [[nodiscard]] node::NodeInterface* nodeByText(std::string const& text) const;
  [[nodiscard]] BaseNode* baseNodeByText(std::string const& text) const;
  // The native side of a filter button, for simulated clicks and its call log.
  [[nodiscard]] qor::ui::headless::HeadlessButton& headlessButton(FilterType type) const;
  // From now on store events no longer reach the filter tree (for tests that build the filter
  // tree by hand over issues in the store); the counters keep listening.
  void stopFeedingFilterTree();

  qor::test::CapturingAssertSink asserts;
  std::shared_ptr<IssueStorage> store = std::make_shared<IssueStorage>();
  RecordingTreeOwner owner;
  std::array<std::shared_ptr<qor::ui::Button>, 4> buttons;
  std::unique_ptr<TreeController> controller;
  // This fixture as the store sees it (not owning).
  std::shared_ptr<StorageListenerInterface> listener;
  bool feedingFilterTree = true;
};

}  // namespace qor::log::issue::ui::test
