#pragma once

#include "QorIssueUi/Application/Log/Issue/Category.h"
#include "QorIssueUi/Application/Log/Issue/MessageTextProviderInterface.h"
#include "QorIssueUi/Application/Log/Issue/ObjectFunctionsInterface.h"
#include "QorIssueUi/Core/Node/Node.h"
#include "QorIssueUi/UI/Log/Issue/InternalNode.h"
#include "QorIssueUi/UI/Log/Issue/MessageNode.h"
#include "QorIssueUi/UI/Log/Issue/Tree/NodeKeyIndex.h"
#include "QorIssueUi/UI/Log/Issue/Tree/TreeBuilderInterface.h"
#include "QorIssueUi/UI/Log/Issue/Tree/TreeHelperFunctions.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace qor::log::issue::ui {

class TreeControllerOwnerInterface;

// Places issues into a tree of issue nodes (issues group, system instance, action, message; each
// found by key or created and shown in the tree control) and custom trees under the custom group
// node of their action.
//
// Cost of messageAddToTree: on a root with a key index (IssueTreeRoot) one hash look-up per level
// when the nodes exist, so an issue whose category already has its node costs O(1) regardless of
// the tree's size. Creating a node registers it under each of its (at most three) ancestors. A
// look-up checks the registered nodes of its key below the parent (usually one; for an action
// shared by many system instances, one per instance when looked up from the root level) and
// falls back to searching the subtree only when several of them match, or when the root has no
// index.
class TreeBuilder : public TreeBuilderInterface {
 public:
  TreeBuilder(TreeControllerOwnerInterface* owner, node::NodeRoot<node::NodeLeafInterface>* root,
              std::map<Guid, std::string>* actionNames, ObjectFunctionsInterface const* hostInterface,
              std::function<Guid(Category::Type)> imageIdFromType, std::string issuesGroupText,
              Guid const& issuesGroupImageId,
              std::shared_ptr<MessageTextProviderInterface const> messageTexts);

  AddMessageResultParams messageAddToTree(std::shared_ptr<IssueInstance> const& issue) override;
  CustomTreeAddResult customTreeAdd(std::unique_ptr<node::NodeLeafInterface>& tree) override;

 private:
  template <class T>
  using CreateFunction = std::function<std::unique_ptr<node::Node<T>>()>;

  // Find-or-create of a node of payload T keyed by `key` anywhere below `parent` (direct children
  // first). `created` tells whether it was created.
  template <class T>
  node::Node<T>* pInternalNodeAdd(node::NodeRoot<node::NodeLeafInterface>& parent, NodeKeyKind kind,
                                  Guid const& key, TreeHelperFunctions::Predicate const& matches,
                                  CreateFunction<T> const& create, bool* created = nullptr);

  [[nodiscard]] std::unique_ptr<node::Node<InternalNode>> pCreateGroupNode() const;
  [[nodiscard]] std::unique_ptr<node::Node<InternalNode>> pCreateSystemInstanceNode(
      std::shared_ptr<IssueInstance> const& issue) const;
  [[nodiscard]] std::unique_ptr<node::Node<InternalNode>> pCreateActionNode(Guid const& action) const;
  std::pair<node::Node<MessageNode>*, bool> messageNodeAdd(node::NodeRoot<node::NodeLeafInterface>& parent,
                                                           std::shared_ptr<Category const> const& category);
  void checkMessageForErrorsBeforeAdding();

  TreeControllerOwnerInterface* m_pOwner;
  node::NodeRoot<node::NodeLeafInterface>* m_pRoot;
  std::map<Guid, std::string>* m_pActionNames;
  ObjectFunctionsInterface const* m_pHostInterface;
  std::function<Guid(Category::Type)> m_imageIdFromType;
  std::string m_issuesGroupText;
  Guid m_issuesGroupImageId;
  std::shared_ptr<MessageTextProviderInterface const> m_pMessageTexts;
  NodeKeyIndex* m_pKeyIndex;  // the root's index, or null
};

}  // namespace qor::log::issue::ui
