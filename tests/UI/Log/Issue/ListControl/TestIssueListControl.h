#pragma once

#include "QorIssueUi/UI/Log/Issue/ListControl/ListControlMessageNodes.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace qor::test {

// The issue list as a host derives it: report items over the rows' issue instances.
class TestIssueListControl final : public log::issue::ui::ListControlMessageNodes {
 public:
  using ListControlMessageNodes::bcfPlugin;
  using ListControlMessageNodes::content;
  using ListControlMessageNodes::ListControlMessageNodes;

  // One item per instance of the row.
  [[nodiscard]] std::vector<std::unique_ptr<log::issue::ReportItemInterface>> getReportItemsForItem(
      std::size_t index) override;
  // An item over the row's first instance; counts the calls.
  [[nodiscard]] std::unique_ptr<log::issue::ReportItemInterface> createReportItem(
      log::issue::ui::ListControlItemInterface const& item) override;

  // The menu texts the host serves; the base's (empty) for ids not here.
  [[nodiscard]] std::string getTextFromId(int id) override {
    auto const text = texts.find(id);
    return text == texts.end() ? ListControlMessageNodes::getTextFromId(id) : text->second;
  }

  int reportItemsCreated = 0;
  std::map<int, std::string> texts;
};

}  // namespace qor::test
