#pragma once

#include "Application/Log/Issue/Category.h"
#include "UI/Log/Issue/BaseNode.h"

#include <memory>

namespace qor::log::issue::ui {

// One node per issue message definition (category) in the issue tree.
class MessageNode : public BaseNode {
public:
  MessageNode(std::shared_ptr<Category const> const& category, std::string const& text, Guid const& imageId);
  MessageNode(std::shared_ptr<Category const> const&& category, std::string const& text, Guid const& imageId);
  MessageNode(MessageNode const& other);
  MessageNode(MessageNode&& other) noexcept;
  ~MessageNode() override;

  [[nodiscard]] std::unique_ptr<node::NodeRoot<node::NodeLeafInterface>> clone() const override;
  [[nodiscard]] bool hasRelationToReportItems(
      std::vector<std::unique_ptr<ReportItemInterface>> const& reportItems) const override;
  void updateCriteria(IssueCollectCriteria& criteria) const override;

  // The category; throws std::exception ("Message object not set.") when there is none.
  [[nodiscard]] Category const& category() const;

  // BaseNode equality and equal message Guids.
  bool operator==(MessageNode const& other) const;

  std::shared_ptr<Category const> m_pCategory;  // null only in a broken tree
};

}  // namespace qor::log::issue::ui
