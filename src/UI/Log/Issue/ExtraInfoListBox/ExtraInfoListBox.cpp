#include "UI/Log/Issue/ExtraInfoListBox/ExtraInfoListBox.h"

#include "Application/Log/Issue/IssueReportItem.h"
#include "Qor/Assert/Assert.h"
#include "Qor/Assert/AssertReport.h"

#include <iterator>
#include <utility>

namespace qor::log::issue::ui {

ExtraInfoListBox::ExtraInfoListBox(std::shared_ptr<qor::ui::ListBox> listBox)
    : m_listBox(std::move(listBox)) {}

ExtraInfoListBox::~ExtraInfoListBox() = default;

void ExtraInfoListBox::vInitializeHandlers(std::shared_ptr<ExtraInfoListBoxOwnerInterface> const& owner) {
  m_owner = owner;
  if (!m_listBox) {
    return;
  }
  // The box adds no context-menu entries and ignores activation; only the selection matters.
  m_connections.emplace_back(
      m_listBox->contextMenu.append([](auto& /*event*/, qor::ui::PopupMenu& /*menu*/) {}));
  m_connections.emplace_back(m_listBox->itemActivated.append([](auto& /*event*/, int /*index*/) {}));
  m_connections.emplace_back(m_listBox->selectionChanged.append(
      [this](auto& event, std::size_t index) { onListBoxSelectionChanged(event, index); }));
}

bool ExtraInfoListBox::boIsItemSelected() const {
  return m_listBox && m_listBox->getSelectedItemCount() != 0;
}

std::vector<std::unique_ptr<ReportItemInterface>>
ExtraInfoListBox::getReportItemsAssociatedWithCurrentlySelectedItem() const {
  std::vector<std::unique_ptr<ReportItemInterface>> items;
  processIssuesAssociatedWithSelectedItem(
      [&items](std::vector<std::shared_ptr<IssueInstance>> const& issues) {
        items.reserve(issues.size());
        for (auto const& issue : issues) {
          items.push_back(std::make_unique<IssueReportItem>(issue));
        }
      });
  return items;
}

void ExtraInfoListBox::vEntriesAdd(std::set<std::shared_ptr<IssueInstance>> const& issues) {
  for (auto const& issue : issues) {
    if (issue) {
      m_context[issue->text].push_back(issue);
    }
  }
}

void ExtraInfoListBox::vDisplayUpdate() {
  if (!m_listBox) {
    QOR_ASSERT_REPORT("Not attached to a list box.");
    return;
  }
  m_listBox->deleteAllItems();
  for (auto const& [text, issues] : m_context) {
    std::string line = text;
    if (issues.size() > 1) {
      line += " (" + std::to_string(issues.size()) + " " + getInstanceCountLabel() + ")";
    }
    m_listBox->addItem(line);
  }
}

void ExtraInfoListBox::vReset() {
  if (m_listBox && m_listBox->exists()) {
    m_listBox->deleteAllItems();
  }
  m_context.clear();
}

void ExtraInfoListBox::onListBoxSelectionChanged(qor::Event<qor::ui::Window, void, std::size_t>& /*event*/,
                                                 std::size_t /*index*/) {
  if (auto const owner = m_owner.lock()) {
    owner->onIssueSelectionChanged(getReportItemsAssociatedWithCurrentlySelectedItem());
  }
}

void ExtraInfoListBox::processIssuesAssociatedWithSelectedItem(
    std::function<void(std::vector<std::shared_ptr<IssueInstance>> const&)> const& function) const {
  if (!m_listBox) {
    return;
  }
  if (assert::Assert::isEnabled() && m_listBox->getSelectedItemCount() > 1) {
    QOR_ASSERT_REPORT("Only single selection is currently supported.");
  }
  std::optional<std::size_t> const selected = m_listBox->getSelectedItem();
  if (!selected) {
    return;
  }
  if (*selected >= m_context.size()) {
    QOR_ASSERT_REPORT("Selected item is outside m_context list");
    return;
  }
  function(std::next(m_context.begin(), static_cast<std::ptrdiff_t>(*selected))->second);
}

}  // namespace qor::log::issue::ui
