#pragma once

#include "Host/ClashListControl.h"
#include "QorIssueUi/Resource/Image/Image.h"
#include "QorIssueUi/UI/Log/Issue/CustomTreeInterface.h"

#include <cstddef>
#include <memory>

namespace qor::issuelog {

// The list of the collision-detection tree in this host: the clash list with the issue list's
// columns in its order (the clash icon, the read column with the unread mark, object, clash,
// profession, model, the object's system type and system, and the empty time column). A clash is
// marked read by selecting its rows or its node alone.
//
// Why as many: the panel answers every toolkit list's questions from the list of the selected
// node. A toolkit that lays out a hidden list (Qt does) asks with that list's column indices, and
// a clash list of two columns would throw for the issue list's third one.
class ClashDetailsList : public host::ClashListControl {
 public:
  ClashDetailsList(Guid const& action, log::issue::ui::CustomListControlOwnerInterface& owner,
                   std::unique_ptr<log::issue::ui::ListControlContentInterface> content,
                   std::shared_ptr<Image const> unreadMark, std::shared_ptr<Image const> clashIcon = nullptr);

  static constexpr std::size_t kTypeColumn = 0;
  static constexpr std::size_t kReadColumn = 1;
  static constexpr std::size_t kTextColumn = 3;
  static constexpr std::size_t kTimeColumn = 8;

  [[nodiscard]] std::size_t iColumnCountGet() const override;
  [[nodiscard]] log::issue::IssueObjectAttribute iAttributeFromColumnIndex(std::size_t column) const override;
  void vOnOwnerDraw(ui::OwnerDrawData const& data) override;
  void vContentUpdateFromNode(node::NodeInterface const& node) override;
  // Selecting rows marks their clashes read; the read column's click and the row menu's "Read"
  // switch them (as the issue list does); the clash tree's counts follow.
  void updateReadStateOfItems(std::vector<std::size_t> const& indices, bool toggle) override;
  void vOnContextMenu(qor::ui::ItemInfo const& item, qor::ui::PopupMenu& menu) override;
  void vOnContextMenuItemSelected(qor::ui::ItemInfo const& item, int id) override;

  // The row menu's entry that switches the read state of the selected rows' clashes.
  static constexpr int kMenuIdReadToggle = 1;

  // The list-control factory of the collision action, for CustomTreeInterface::listControlFactoryRegister;
  // `unreadMark` and `clashIcon` may be null (no mark, no icon).
  [[nodiscard]] static log::issue::ui::CustomTreeInterface::ListControlFactory factory(
      Guid const& action, std::shared_ptr<Image const> unreadMark = nullptr,
      std::shared_ptr<Image const> clashIcon = nullptr);

 private:
  std::shared_ptr<Image const> m_unreadMark;
  std::shared_ptr<Image const> m_clashIcon;
};

}  // namespace qor::issuelog
