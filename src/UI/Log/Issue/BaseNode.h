#pragma once

#include "QorIssueUi/Application/Log/Issue/IssueCollectCriteria.h"
#include "QorIssueUi/Application/Log/Issue/ObjectIdentifier.h"
#include "QorIssueUi/Application/Log/Issue/ReportItemInterface.h"
#include "QorIssueUi/Core/Node/NodeLeafInterface.h"
#include "QorIssueUi/Core/Node/NodeRoot.h"
#include "QorIssueUi/Qor/Id/Guid.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qor::log::issue::ui {

class NodeKeyIndexLink;
class ReportItemCategories;

// The common part of every issue-tree node: display text, image, identity and the shared unread
// counter. A node in a tree is always node::Node<T> around a class derived from this one; the
// class reaches its tree position by casting itself to node::NodeLeafInterface.
//
// Identity: the node Guid is generated at construction; copies and clones keep it and share the
// unread counter, so a node and its copy in another tree are found by the same Guid and show
// the same count.
class BaseNode {
 public:
  struct UnreadCounter {
    std::uint64_t m_unreadCount = 0;
  };

  BaseNode(std::string const& text, Guid const& imageId);
  BaseNode(BaseNode const& other);
  BaseNode(BaseNode&& other) noexcept;
  BaseNode& operator=(BaseNode const&) = delete;
  BaseNode& operator=(BaseNode&&) = delete;
  virtual ~BaseNode();

  // A detached copy of this node alone (no children, no parent), as its NodeRoot part.
  [[nodiscard]] virtual std::unique_ptr<node::NodeRoot<node::NodeLeafInterface>> clone() const = 0;
  [[nodiscard]] virtual bool hasRelationToReportItems(
      std::vector<std::unique_ptr<ReportItemInterface>> const& reportItems) const;
  // The node's own read state, for classes that hold one (true = read); empty by default.
  [[nodiscard]] virtual std::optional<bool> readState() const;
  // The model object the node stands for; the null identifier by default.
  [[nodiscard]] virtual ObjectIdentifier const& objectIdentifier() const;
  // Adds this node's keys to `criteria`, then lets the ancestors add theirs.
  virtual void updateCriteria(IssueCollectCriteria& criteria) const;
  // The same keys for a walk from the root that hands each node its parent's criteria: adds only
  // the keys `criteria` does not hold yet, because in updateCriteria's climb the ancestor nearest
  // the root has the last word. When you change what a class adds in updateCriteria, change this
  // in step (the tree controller's relation walk relies on both giving the same criteria).
  virtual void updateCriteriaBelowAncestors(IssueCollectCriteria& criteria) const;
  // hasRelationToReportItems for a walk that has the node's criteria (as updateCriteria gives
  // them) and the items' categories at hand. By default asks hasRelationToReportItems, so a class
  // that only overrides that one still relates; message nodes answer with one look-up.
  [[nodiscard]] virtual bool hasRelationToReportItemCategories(IssueCollectCriteria const& criteria,
                                                               ReportItemCategories const& categories) const;

  // Equal texts and equal node Guids.
  bool operator==(BaseNode const& other) const;

  // True for nodes whose unread count is their own counter (custom nodes), false for nodes whose
  // count the store answers for their criteria.
  [[nodiscard]] virtual bool countsUnreadItself() const;

  // readState() of a class that holds one; reported and false otherwise.
  [[nodiscard]] bool boReadStateGet() const;
  // Applies a read-state change to this node and climbs to the root adjusting every ancestor's
  // unread counter; a node already holding the requested state ends the climb.
  void readStateSet(bool read);
  // A deep copy of this node and its subtree, keeping every node Guid.
  [[nodiscard]] std::unique_ptr<node::NodeRoot<node::NodeLeafInterface>> cloneTree() const;

  std::string m_text;                               // shown in the tree control
  Guid m_imageId;                                   // shown in the tree control
  Guid m_guid;                                      // node identity, shared by copies
  std::shared_ptr<UnreadCounter> m_pUnreadCounter;  // shared by copies

 protected:
  // Stores the read state; only classes that hold one override it.
  virtual void vReadStateSet(bool read);

  // The parent as a BaseNode, or null (no leaf role, no parent, or a parent of another class).
  [[nodiscard]] BaseNode const* parentBaseNode() const;

 private:
  friend class NodeKeyIndex;
  friend class TreeController;
  // What the tree controller last answered as this node's unread count, and the state of the
  // store and filters it was answered for (0: nothing cached). Never copied: a copy stands
  // elsewhere in a tree and has other criteria.
  struct CachedUnread {
    std::uint64_t stamp = 0;
    std::uint64_t unread = 0;
  };
  // Set while the node is registered in a tree's key index; never copied.
  std::unique_ptr<NodeKeyIndexLink> m_indexLink;
  mutable CachedUnread m_cachedUnread;
};

}  // namespace qor::log::issue::ui
