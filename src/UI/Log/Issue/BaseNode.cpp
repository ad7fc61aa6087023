/*
 * Supplies the defaults of an issue-tree node and the algorithms that work across a tree: climbing
 * to the root, adjusting unread counters and copying a subtree. BaseNode derives from neither node
 * interface, so its tree position is reached by dynamic_cast, and a node without the wanted role
 * ends the climb or counts as childless. Copies hold the same UnreadCounter object, so an
 * adjustment made through one of them shows in the others.
 */
#include "QorIssueUi/UI/Log/Issue/BaseNode.h"

#include "QorIssueUi/Core/Node/NodeParentInterface.h"
#include "QorIssueUi/Qor/Assert/AssertReport.h"
#include "QorIssueUi/UI/Log/Issue/ReportItemCategories.h"
#include "QorIssueUi/UI/Log/Issue/Tree/NodeKeyIndex.h"

#include <utility>

namespace qor::log::issue::ui {

BaseNode::BaseNode(std::string const& text, Guid const& imageId)
    : m_text(text), m_imageId(imageId), m_pUnreadCounter(std::make_shared<UnreadCounter>()) {
  m_guid.vGenerate();
}

BaseNode::BaseNode(BaseNode const& other)
    : m_text(other.m_text),
      m_imageId(other.m_imageId),
      m_guid(other.m_guid),
      m_pUnreadCounter(other.m_pUnreadCounter) {}

// The counter is shared with the source instead of moved out of it, because readStateSet
// dereferences it unchecked and the source must stay usable.
BaseNode::BaseNode(BaseNode&& other) noexcept
    : m_text(std::move(other.m_text)),
      m_imageId(other.m_imageId),
      m_guid(other.m_guid),
      m_pUnreadCounter(other.m_pUnreadCounter) {}

BaseNode::~BaseNode() = default;

bool BaseNode::hasRelationToReportItems(
    std::vector<std::unique_ptr<ReportItemInterface>> const& /*reportItems*/) const {
  return false;
}

std::optional<bool> BaseNode::readState() const {
  return std::nullopt;
}

ObjectIdentifier const& BaseNode::objectIdentifier() const {
  static ObjectIdentifier const s_nullIdentifier{};
  return s_nullIdentifier;
}

BaseNode const* BaseNode::parentBaseNode() const {
  auto const* const leaf = dynamic_cast<node::NodeLeafInterface const*>(this);
  if (leaf == nullptr) {
    return nullptr;
  }
  // For a root the parent is null, and dynamic_cast of null gives null, so that case needs no
  // check of its own.
  return dynamic_cast<BaseNode const*>(leaf->pParentGet());
}

void BaseNode::updateCriteria(IssueCollectCriteria& criteria) const {
  // The call is virtual, so an ancestor's override adds its keys and carries the climb on. It ends
  // at the root or at a parent that is no BaseNode.
  if (BaseNode const* const parent = parentBaseNode()) {
    parent->updateCriteria(criteria);
  }
}

void BaseNode::updateCriteriaBelowAncestors(IssueCollectCriteria& /*criteria*/) const {}

bool BaseNode::hasRelationToReportItemCategories(IssueCollectCriteria const& /*criteria*/,
                                                 ReportItemCategories const& categories) const {
  return hasRelationToReportItems(categories.reportItems());
}

bool BaseNode::operator==(BaseNode const& other) const {
  return m_text == other.m_text && m_guid == other.m_guid;
}

bool BaseNode::countsUnreadItself() const {
  return false;
}

bool BaseNode::boReadStateGet() const {
  std::optional<bool> const state = readState();
  if (!state) {
    QOR_ASSERT_REPORT("Must only be called if class holds read state.");
    return false;
  }
  return *state;
}

void BaseNode::readStateSet(bool read) {
  BaseNode* node = this;
  while (node != nullptr) {
    std::optional<bool> const state = node->readState();
    // This test comes before the counter is touched, so setting the same state twice on a node
    // that holds one counts once. A node without a state is adjusted and the climb goes on.
    if (state && *state == read) {
      return;
    }
    std::uint64_t& count = node->m_pUnreadCounter->m_unreadCount;
    if (read) {
      // The count is unsigned: taking one from zero would wrap to 2^64 - 1, so it stays at zero.
      count = count == 0 ? 0 : count - 1;
    } else {
      ++count;
    }
    // Only nodes with a state store it, since the default vReadStateSet merely reports.
    if (state) {
      node->vReadStateSet(read);
    }
    auto* const leaf = dynamic_cast<node::NodeLeafInterface*>(node);
    node = leaf == nullptr ? nullptr : dynamic_cast<BaseNode*>(leaf->pParentGet());
  }
}

void BaseNode::vReadStateSet(bool /*read*/) {
  QOR_ASSERT_REPORT("Not supported on this level.");
}

std::unique_ptr<node::NodeRoot<node::NodeLeafInterface>> BaseNode::cloneTree() const {
  // clone() copies this node alone; the recursion below then adds a copy of each child in the
  // original order.
  std::unique_ptr<node::NodeRoot<node::NodeLeafInterface>> copy = clone();
  auto const* const self = dynamic_cast<node::NodeParentInterface const*>(this);
  if (copy == nullptr || self == nullptr) {
    return copy;
  }
  for (node::NodeInterface* const child : self->childNodesGet()) {
    auto const* const childNode = dynamic_cast<BaseNode const*>(child);
    // A child that is no BaseNode is left out together with its subtree.
    if (childNode == nullptr) {
      continue;
    }
    copy->addChild(childNode->cloneTree());
  }
  return copy;
}

}  // namespace qor::log::issue::ui
