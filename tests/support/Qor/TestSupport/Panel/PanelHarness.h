#pragma once

#include "Qor/TestSupport/CallLog.h"
#include "Qor/TestSupport/FakeAttributeGetter.h"
#include "Qor/TestSupport/FakeObjectFunctions.h"
#include "QorIssueUi/Application/Log/Issue/IssueActionsInterface.h"
#include "QorIssueUi/Application/Log/Issue/IssueStorage.h"
#include "QorIssueUi/Application/Log/Issue/IssuesGroupProviderInterface.h"
#include "QorIssueUi/Headless/HeadlessControl.h"
#include "QorIssueUi/UI/Log/Issue/ListControl/ListControlMessageNodes.h"
#include "QorIssueUi/UI/Log/Issue/MessageTypeImages.h"
#include "QorIssueUi/UI/Log/Issue/NewIssuesNotificationInterface.h"
#include "QorIssueUi/UI/Log/Issue/UserControl.h"

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace qor::test {

// The host's new-issue hook, recorded: "added", "removed", "count(3)".
class RecordingNotification : public log::issue::ui::NewIssuesNotificationInterface {
 public:
  bool boOnIssueAdded(log::issue::IssueInstance const& issue) override;
  void vOnIssuesRemoved() override;
  void vOnNewIssueCountChanged(std::size_t count) override;
  CallLog log;
};

// The host's issue actions, recorded: the resolved issues' texts.
class RecordingIssueActions : public log::issue::IssueActionsInterface {
 public:
  void issuesResolved(std::vector<log::issue::IssueInstance> const& issues) override;
  CallLog log;
};

// The whole panel as a host builds it, on the headless toolkit over the real store: tree
// controller and filters from their factories, the issue list, the extra info box ("objects"),
// the search box, the three filter buttons ("Errors", "Warnings", "Messages"), the navigator
// ("%1 of %2", " unread", "No unread issues") and spare list controls for custom trees.
// Names: system instance n is "si<n>", action n "action<n>", message n "msg<n>"; the issues group
// is "Issues". Usable from tests, benchmarks and fuzzers (it asserts nothing itself).
class PanelHarness : public log::issue::IssuesGroupProviderInterface {
 public:
  struct Options {
    bool searchBox = true;
    bool extraInfoBox = true;
    std::size_t spareListControls = 2;
    bool contractCheck = true;  // the headless tree's check around every operation
    bool register_ = true;      // register with the store and feed its issues
    bool clashTree = true;      // the collision-detection tree handler for clashAction()
    bool storeOrder = true;     // false: a store that cannot tell an issue's place in its order
    // A host's own parts in place of the module's and this harness's, each when set: the store
    // the panel sees (over `store`, which keeps and broadcasts the issues), the extra info box
    // over `extraInfo` (with `extraInfoBox` set), and the issue list over `list`.
    std::function<std::shared_ptr<log::issue::StorageInterface>(
        std::shared_ptr<log::issue::IssueStorage> const&)>
        storeView;
    std::function<std::unique_ptr<log::issue::ui::ExtraInfoListBoxInterface>(
        std::shared_ptr<ui::ListBox> const&)>
        extraInfoBoxMaker;
    std::function<std::unique_ptr<log::issue::ui::ListControlMessageNodes>(
        std::shared_ptr<ui::ListControl> const&, log::issue::ui::UserControl&)>
        issueListMaker;
  };

  PanelHarness();
  explicit PanelHarness(Options options);
  ~PanelHarness() override;
  PanelHarness(PanelHarness const&) = delete;
  PanelHarness& operator=(PanelHarness const&) = delete;

  [[nodiscard]] std::string issuesGroupText() const override { return "Issues"; }
  [[nodiscard]] Guid issuesGroupImageId() const override;

  // An issue of (type, system instance, action, message) on `objects`, added to the store.
  std::shared_ptr<log::issue::IssueInstance> add(log::issue::Category::Type type,
                                                 std::uint32_t systemInstance, std::uint32_t action,
                                                 std::uint32_t message,
                                                 std::initializer_list<std::uint32_t> objects = {1},
                                                 bool read = false, std::string const& text = "issue");
  // Issues are built but not added: for benchmarks that time the intake.
  [[nodiscard]] static std::shared_ptr<log::issue::IssueInstance> makeIssue(
      log::issue::Category::Type type, std::uint32_t systemInstance, std::uint32_t action,
      std::uint32_t message, std::vector<std::uint32_t> const& objects, bool read, std::string const& text);

  // What the panel is built from besides its controls, for panels on other toolkits built the
  // same way: message texts "msg<n>", action names "action<n>", host objects naming system
  // instance n "si<n>" (n up to 64), and one coloured 16x16 image per issue type.
  [[nodiscard]] static std::shared_ptr<log::issue::MessageTextProviderInterface> makeMessageTexts();
  [[nodiscard]] static std::map<Guid, std::string> makeActionNames();
  [[nodiscard]] static std::unique_ptr<FakeObjectFunctions> makeObjectFunctions();
  [[nodiscard]] static std::unique_ptr<log::issue::ui::MessageTypeImages> makeTypeImages();

  // The action of the collision-detection custom tree (also the filters' collision-detection
  // action), and its group image.
  [[nodiscard]] static Guid clashAction();
  [[nodiscard]] static Guid clashGroupImage();
  // A clash of two objects, in the shape the clash tree shows ("clash 5/6" unless named).
  [[nodiscard]] static std::shared_ptr<log::issue::IssueInstance> makeClash(std::uint32_t first,
                                                                            std::uint32_t second,
                                                                            std::string text = {});
  // Hands a clash set with `clashes` to the panel (addCustomTree); the handler puts it into its
  // group "Collision detection". False when the panel kept nothing.
  bool addClashSet(std::string const& text,
                   std::vector<std::shared_ptr<log::issue::IssueInstance>> const& clashes);

  // The filter-tree node whose text is `text` (depth first), or null.
  [[nodiscard]] node::NodeInterface* nodeByText(std::string const& text) const;
  // Clicks the node's item as a user would; false when there is no such node or item.
  bool clickNode(std::string const& text);
  void idle() { panel->vOnIdleProcessing(); }
  // The issue list's header and rows as the toolkit paints them.
  [[nodiscard]] std::string listText() const;
  [[nodiscard]] std::string treeText() const;

  std::shared_ptr<log::issue::IssueStorage> store = std::make_shared<log::issue::IssueStorage>();
  ui::headless::HeadlessControl<ui::TreeControl, ui::headless::HeadlessTreeControl> tree;
  ui::headless::HeadlessControl<ui::ListControl, ui::headless::HeadlessListControl> list;
  std::vector<ui::headless::HeadlessControl<ui::ListControl, ui::headless::HeadlessListControl>> spareLists;
  ui::headless::HeadlessControl<ui::ListBox, ui::headless::HeadlessListBox> extraInfo;
  ui::headless::HeadlessControl<ui::EditBox, ui::headless::HeadlessEditBox> searchBox;
  std::array<ui::headless::HeadlessControl<ui::Button, ui::headless::HeadlessButton>, 3> filterButtons;
  ui::headless::HeadlessControl<ui::Button, ui::headless::HeadlessButton> nextButton;
  ui::headless::HeadlessControl<ui::Button, ui::headless::HeadlessButton> previousButton;
  ui::headless::HeadlessControl<ui::Window, ui::headless::HeadlessWindow> unreadCount;

  FakeObjectFunctions* objects = nullptr;     // owned by the panel
  FakeAttributeGetter* attributes = nullptr;  // owned by the panel
  std::shared_ptr<CallLog> objectLog;         // the host object calls, outliving the panel
  std::shared_ptr<CallLog> clashLog = std::make_shared<CallLog>();  // what the clash tree handler did
  RecordingNotification notification;
  RecordingIssueActions issueActions;
  std::shared_ptr<log::issue::ui::UserControl> panel;

 private:
  Options m_options;
  std::shared_ptr<log::issue::StorageInterface> m_storeView;  // what the panel is given (held weakly there)
  bool m_registeredClashFactory = false;
  std::weak_ptr<log::issue::IssueStorage> m_previousStorage;
};

}  // namespace qor::test
