#pragma once

#include "QorIssueUi/UI/Log/Issue/BaseNode.h"

#include <cstdint>

namespace qor::log::issue::ui {

enum class InternalNodeType : std::int32_t {
  Group = 1,           // the issues group, first level below the root
  SystemInstance = 2,  // keyed by the system-instance Guid
  Action = 3,          // keyed by the action Guid
};

// The issues group, system-instance and action levels of the issue tree.
class InternalNode : public BaseNode {
public:
  InternalNode(std::string const& text, Guid const& imageId, Guid const& key, InternalNodeType type);

  [[nodiscard]] std::unique_ptr<node::NodeRoot<node::NodeLeafInterface>> clone() const override;
  void updateCriteria(IssueCollectCriteria& criteria) const override;
  void updateCriteriaBelowAncestors(IssueCollectCriteria& criteria) const override;

  // Nodes of the same level are told apart by key alone.
  bool operator==(InternalNode const& other) const { return m_key == other.m_key; }

  Guid m_key;  // system-instance Guid, action Guid, or null for the group
  InternalNodeType m_type;
};

}  // namespace qor::log::issue::ui
