#pragma once

#include "QorIssueUi/Application/Log/Issue/ReportItemInterface.h"

#include <memory>
#include <vector>

namespace qor::log::issue::ui {

// What the extra info list box tells the panel.
class ExtraInfoListBoxOwnerInterface {
 public:
  virtual ~ExtraInfoListBoxOwnerInterface() = default;
  // The line selection changed; the items stand for the issue instances of the selected line, in
  // the order they were added (empty when no line is selected). They live only during the call.
  virtual void onIssueSelectionChanged(
      std::vector<std::unique_ptr<ReportItemInterface>> const& reportItems) = 0;
};

}  // namespace qor::log::issue::ui
