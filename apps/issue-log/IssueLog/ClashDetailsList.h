#pragma once

#include "Host/ClashListControl.h"
#include "QorIssueUi/Resource/Image/Image.h"
#include "QorIssueUi/UI/Log/Issue/CustomTreeInterface.h"

#include <cstddef>
#include <memory>

namespace qor::issuelog {

// The list of the collision-detection tree in this host: the clash list with the same number of
// columns as the issue list (object, clash, the object's system and type, profession, model, then
// the empty time and type columns, and the read column with the unread mark).
//
// Why as many: the panel answers every toolkit list's questions from the list of the selected
// node. A toolkit that lays out a hidden list (Qt does) asks with that list's column indices, and
// a clash list of two columns would throw for the issue list's third one.
class ClashDetailsList : public host::ClashListControl {
 public:
  ClashDetailsList(Guid const& action, log::issue::ui::CustomListControlOwnerInterface& owner,
                   std::unique_ptr<log::issue::ui::ListControlContentInterface> content,
                   std::shared_ptr<Image const> unreadMark);

  [[nodiscard]] std::size_t iColumnCountGet() const override;
  [[nodiscard]] log::issue::IssueObjectAttribute iAttributeFromColumnIndex(std::size_t column) const override;
  void vOnOwnerDraw(ui::OwnerDrawData const& data) override;

  // The list-control factory of the collision action, for CustomTreeInterface::listControlFactoryRegister;
  // `unreadMark` may be null (no mark).
  [[nodiscard]] static log::issue::ui::CustomTreeInterface::ListControlFactory factory(
      Guid const& action, std::shared_ptr<Image const> unreadMark = nullptr);

 private:
  std::shared_ptr<Image const> m_unreadMark;
};

}  // namespace qor::issuelog
