#pragma once

#include "QorIssueUi/Application/Log/Issue/Category.h"
#include "QorIssueUi/UI/Log/Issue/BaseNode.h"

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
  // True when the node's criteria (climbed to the root: the ancestors' keys win over the
  // category's) match the category of one of the issue report items.
  [[nodiscard]] bool hasRelationToReportItems(
      std::vector<std::unique_ptr<ReportItemInterface>> const& reportItems) const override;
  // The same answer from criteria handed down the tree; false for empty criteria (a broken node
  // without category under no keyed ancestor).
  [[nodiscard]] bool hasRelationToReportItemCategories(IssueCollectCriteria const& criteria,
                                                       ReportItemCategories const& categories) const override;
  void updateCriteria(IssueCollectCriteria& criteria) const override;
  void updateCriteriaBelowAncestors(IssueCollectCriteria& criteria) const override;

  // The category; throws std::exception ("Message object not set.") when there is none.
  [[nodiscard]] Category const& category() const;

  // BaseNode equality and equal message Guids.
  bool operator==(MessageNode const& other) const;

  std::shared_ptr<Category const> m_pCategory;  // null only in a broken tree
};

}  // namespace qor::log::issue::ui
