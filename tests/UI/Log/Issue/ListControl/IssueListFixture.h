#pragma once

#include "Log/Issue/ExtraInfoListBox/ObjectsExtraInfoListBox.h"
#include "Log/Issue/ListControl/FakeIssueListOwner.h"
#include "Log/Issue/ListControl/TestIssueListControl.h"
#include "QorIssueUi/Application/Log/Issue/IssueInstance.h"
#include "QorIssueUi/Headless/HeadlessControl.h"
#include "QorIssueUi/Qor/Event/Event.h"
#include "QorIssueUi/UI/Log/Issue/MessageTypeImages.h"

#include <cstddef>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace qor::test {

// The issue list on the headless toolkit with a stand-in of the panel: the toolkit's list events
// are forwarded as the panel forwards them, selection events start a change that idle() finishes,
// and the extra info list box sits on a headless list box.
//
// The owner has a 16x16 image for each issue type. The host's attribute values: "o<n>" for the object name of
// object n, the first instance's text for the description of a row with object, nothing otherwise.
class IssueListFixture {
 public:
  IssueListFixture();
  ~IssueListFixture();
  IssueListFixture(IssueListFixture const&) = delete;
  IssueListFixture& operator=(IssueListFixture const&) = delete;

  // What the panel does for a selected node: the issues, the caches, the toolkit's counts and the
  // width of the read-state column.
  void fill(std::vector<std::shared_ptr<log::issue::IssueInstance>> issues);
  // The panel's idle processing: finishes a pending selection change.
  void idle();
  // The rows as the toolkit paints them: the marks (">" selected, "*" bold, "~" related), a blank,
  // the object column, "|", the description column. ">*  o5|     text".
  [[nodiscard]] std::vector<std::string> shownRows();
  [[nodiscard]] std::vector<std::string> const& extraInfoLines() const { return listBox.native->lines(); }

  qor::ui::headless::HeadlessControl<qor::ui::ListControl, qor::ui::headless::HeadlessListControl>
      listControl = qor::ui::headless::makeHeadlessListControl();
  qor::ui::headless::HeadlessControl<qor::ui::ListBox, qor::ui::headless::HeadlessListBox> listBox =
      qor::ui::headless::makeHeadlessListBox();
  log::issue::ui::MessageTypeImages images;
  FakeIssueListOwner owner;
  ObjectsExtraInfoListBox extraInfo{listBox.control};
  std::unique_ptr<TestIssueListControl> list;

  int aboutToChangeCalls = 0;
  bool selectionPending = false;
  std::set<std::size_t> relatedRows;

 private:
  void onSelectionEvent();

  std::vector<qor::ScopedEventConnection> m_connections;  // last: disconnected first
};

}  // namespace qor::test
