#pragma once

#include "QorIssueUi/UI/Log/Issue/ExtraInfoListBox/ExtraInfoListBox.h"

#include <string>
#include <utility>

namespace qor::host {

// The extra info list box with this host's word after an instance count ("(3 objects)").
class HostExtraInfoListBox : public log::issue::ui::ExtraInfoListBox {
public:
  HostExtraInfoListBox(std::shared_ptr<ui::ListBox> listBox, std::string instanceCountLabel)
      : ExtraInfoListBox(std::move(listBox)), m_label(std::move(instanceCountLabel)) {}

  [[nodiscard]] std::string getInstanceCountLabel() const override { return m_label; }

private:
  std::string m_label;
};

}  // namespace qor::host
