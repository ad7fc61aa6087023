#pragma once

#include "QorIssueUi/UI/Log/Issue/ExtraInfoListBox/ExtraInfoListBox.h"

#include <string>

namespace qor::test {

// The extra info list box as a host supplies it, counting in "objects".
class ObjectsExtraInfoListBox final : public log::issue::ui::ExtraInfoListBox {
 public:
  using ExtraInfoListBox::ExtraInfoListBox;
  [[nodiscard]] std::string getInstanceCountLabel() const override { return "objects"; }
};

}  // namespace qor::test
