#include "QorIssueUi/UI/Log/Issue/Tree/TreeBuilder.h"

#include "QorIssueUi/Application/Log/Issue/IssueObjectAttribute.h"
#include "QorIssueUi/Application/Log/Issue/IssueReportItem.h"
#include "QorIssueUi/Qor/Assert/AssertReport.h"
#include "QorIssueUi/UI/Log/Issue/CustomGroupNode.h"
#include "QorIssueUi/UI/Log/Issue/CustomTreeInterface.h"
#include "QorIssueUi/UI/Log/Issue/Tree/IssueTreeRoot.h"
#include "QorIssueUi/UI/Log/Issue/Tree/TreeController/TreeControllerOwnerInterface.h"
#include "QorIssueUi/UI/Log/Issue/Tree/TreeHelperFunctions.h"

#include <utility>

namespace qor::log::issue::ui {

namespace {

// The level matters as much as the key: a system instance and an action may carry the same Guid
// (hosts that number both from one counter), and the search below a group reaches the actions.
bool isInternalNodeWithKey(node::NodeInterface const& node, Guid const& key, InternalNodeType type) {
  auto const* const internal = dynamic_cast<InternalNode const*>(&node);
  return internal != nullptr && internal->m_key == key && internal->m_type == type;
}

}  // namespace

TreeBuilder::TreeBuilder(TreeControllerOwnerInterface* owner, node::NodeRoot<node::NodeLeafInterface>* root,
                         std::map<Guid, std::string>* actionNames,
                         ObjectFunctionsInterface const* hostInterface,
                         std::function<Guid(Category::Type)> imageIdFromType, std::string issuesGroupText,
                         Guid const& issuesGroupImageId,
                         std::shared_ptr<MessageTextProviderInterface const> messageTexts)
    : m_pOwner(owner),
      m_pRoot(root),
      m_pActionNames(actionNames),
      m_pHostInterface(hostInterface),
      m_imageIdFromType(std::move(imageIdFromType)),
      m_issuesGroupText(std::move(issuesGroupText)),
      m_issuesGroupImageId(issuesGroupImageId),
      m_pMessageTexts(std::move(messageTexts)),
      m_pKeyIndex(nullptr) {
  if (auto const* const indexed = dynamic_cast<IssueTreeRoot const*>(m_pRoot)) {
    m_pKeyIndex = &indexed->keyIndex();
  }
}

template <class T>
node::Node<T>* TreeBuilder::pInternalNodeAdd(node::NodeRoot<node::NodeLeafInterface>& parent,
                                             NodeKeyKind kind, Guid const& key,
                                             TreeHelperFunctions::Predicate const& matches,
                                             CreateFunction<T> const& create, bool* created) {
  if (created != nullptr) {
    *created = false;
  }
  node::NodeLeafInterface* found = nullptr;
  bool searched = false;
  if (m_pKeyIndex != nullptr) {
    // The registered nodes of this kind and key below the parent; one match is the answer, as
    // the search would find it. Several matches need the search to tell which comes first.
    std::size_t count = 0;
    if (auto const* const candidates = m_pKeyIndex->candidates(parent, kind, key)) {
      for (node::NodeLeafInterface* const candidate : *candidates) {
        // A direct child is what the search finds first. An internal node of the right kind and
        // key is a match by itself; a message node still has to be of the right action.
        if (candidate->pParentGet() == &parent && (kind != NodeKeyKind::Message || matches(*candidate))) {
          found = candidate;
          count = 1;
          break;
        }
        if (matches(*candidate)) {
          found = candidate;
          ++count;
        }
      }
    }
    searched = count <= 1;
  }
  if (!searched) {
    found = TreeHelperFunctions::pFindInSubtree(parent, matches, true);
  }
  if (found != nullptr) {
    auto* const node = dynamic_cast<node::Node<T>*>(found);
    if (node == nullptr) {
      QOR_ASSERT_REPORT("pNodeFound isn't a node::Node<InternalNode>");
    }
    return node;
  }

  std::unique_ptr<node::Node<T>> newNode = create();
  node::Node<T>* const added = parent.template addChild<node::Node<T>>(std::move(newNode));
  if (added == nullptr) {
    return nullptr;
  }
  if (m_pKeyIndex != nullptr) {
    m_pKeyIndex->add(*added, *added, kind, key);
  }
  if (created != nullptr) {
    *created = true;
  }
  if (std::shared_ptr<qor::ui::TreeControl> const treeControl = m_pOwner->treeControl()) {
    treeControl->addNode(parent, *added);
  }
  return added;
}

TreeBuilderInterface::AddMessageResultParams TreeBuilder::messageAddToTree(
    std::shared_ptr<IssueInstance> const& issue) {
  if (!issue || !issue->category) {
    checkMessageForErrorsBeforeAdding();
    return {};
  }
  std::shared_ptr<Category const> const& category = issue->category;
  Category const& c = *category;
  bool const complete =
      !c.systemTypeGuid.isNull() && !c.systemInstanceGuid.isNull() && !c.messageGuid.isNull();
  if (c.systemTypeGuid.isNull()) {
    QOR_ASSERT_REPORT("No guid for system type given.");
  }
  if (c.systemInstanceGuid.isNull()) {
    if (!c.modelGuid.isNull()) {
      QOR_ASSERT_REPORT("Pass model as the system instance");
    } else {
      QOR_ASSERT_REPORT("No guid given for system instance");
    }
  }
  if (c.messageGuid.isNull()) {
    QOR_ASSERT_REPORT("No guid for message given.");
  }
  // The levels below exist already for an issue of a category seen since the tree last changed.
  if (m_pKeyIndex != nullptr && !issue->objects.empty()) {
    if (MessageNode* const known = m_pKeyIndex->knownMessageNode(c)) {
      return {true, false, known};
    }
  }

  auto const internalWithKey = [](Guid const& key, InternalNodeType type) {
    return [key, type](node::NodeInterface const& node) { return isInternalNodeWithKey(node, key, type); };
  };
  // Whether every level was found or made as a direct child of the level above: then nodes
  // registered later cannot change what this issue's category finds (a direct child registered
  // first is what the look-up takes), and the message node is remembered for the category.
  bool direct = true;
  node::NodeParentInterface const* above = m_pRoot;
  auto const descend = [&direct, &above](node::Node<InternalNode>* node) {
    direct = direct && node != nullptr && node->pParentGet() == above;
    if (node != nullptr) {
      above = node;
    }
    return node;
  };
  node::NodeRoot<node::NodeLeafInterface>* parent = descend(pInternalNodeAdd<InternalNode>(
      *m_pRoot, NodeKeyKind::Group, Guid{}, internalWithKey(Guid{}, InternalNodeType::Group),
      [this] { return pCreateGroupNode(); }));
  parent = descend(pInternalNodeAdd<InternalNode>(
      parent != nullptr ? *parent : *m_pRoot, NodeKeyKind::SystemInstance, c.systemInstanceGuid,
      internalWithKey(c.systemInstanceGuid, InternalNodeType::SystemInstance),
      [this, &issue] { return pCreateSystemInstanceNode(issue); }));
  if (!c.actionGuid.isNull()) {
    parent = descend(pInternalNodeAdd<InternalNode>(parent != nullptr ? *parent : *m_pRoot,
                                                    NodeKeyKind::Action, c.actionGuid,
                                                    internalWithKey(c.actionGuid, InternalNodeType::Action),
                                                    [this, &c] { return pCreateActionNode(c.actionGuid); }));
  }
  if (issue->objects.empty()) {
    return {};
  }
  if (parent == nullptr) {
    checkMessageForErrorsBeforeAdding();
    return {};
  }
  auto const [messageNode, created] = messageNodeAdd(*parent, category);
  // Only for categories that pass every check above: a hit skips the levels and their reports.
  if (m_pKeyIndex != nullptr && messageNode != nullptr && complete && direct &&
      messageNode->pParentGet() == above) {
    m_pKeyIndex->rememberMessageNode(c, *messageNode);
  }
  return {true, created, messageNode};
}

std::pair<node::Node<MessageNode>*, bool> TreeBuilder::messageNodeAdd(
    node::NodeRoot<node::NodeLeafInterface>& parent, std::shared_ptr<Category const> const& category) {
  bool created = false;
  // A message node is reused only for the action it was made for. The search below a system
  // instance reaches the message nodes of its actions too; reusing one of those for an issue
  // without action would file the issue under criteria that never select it.
  Guid const message = category->messageGuid;
  Guid const action = category->actionGuid;
  auto const matches = [message, action](node::NodeInterface const& node) {
    auto const* const messageNode = dynamic_cast<MessageNode const*>(&node);
    return messageNode != nullptr && messageNode->category().messageGuid == message &&
           messageNode->m_pCategory->actionGuid == action;
  };
  node::Node<MessageNode>* const node = pInternalNodeAdd<MessageNode>(
      parent, NodeKeyKind::Message, category->messageGuid, matches,
      [this, &category] {
        std::string const text =
            m_pMessageTexts ? m_pMessageTexts->messageText(category->messageGuid) : std::string();
        Guid const image = m_imageIdFromType(category->type);
        return std::make_unique<node::Node<MessageNode>>(category, text, image);
      },
      &created);
  return {node, created};
}

void TreeBuilder::checkMessageForErrorsBeforeAdding() {
  QOR_ASSERT_REPORT("Unable to construct tree.");
}

std::unique_ptr<node::Node<InternalNode>> TreeBuilder::pCreateGroupNode() const {
  return std::make_unique<node::Node<InternalNode>>(m_issuesGroupText, m_issuesGroupImageId, Guid{},
                                                    InternalNodeType::Group);
}

std::unique_ptr<node::Node<InternalNode>> TreeBuilder::pCreateSystemInstanceNode(
    std::shared_ptr<IssueInstance> const& issue) const {
  Guid const& systemInstance = issue->category->systemInstanceGuid;
  ObjectIdentifier const systemInstanceObject{systemInstance, std::nullopt};
  std::string text =
      m_pHostInterface != nullptr ? m_pHostInterface->objectNameGet(systemInstanceObject) : std::string();
  if (text.empty()) {
    IssueReportItem const item(issue);
    ObjectIdentifier const firstObject = issue->objects.empty() ? ObjectIdentifier{} : issue->objects.front();
    std::optional<std::string> attribute = m_pOwner->getObjectAttributeGetter().attributeValueGet(
        item, IssueObjectAttribute::SystemInstance, firstObject.objectGuid, firstObject.furtherGuid,
        std::nullopt, std::nullopt);
    if (attribute) {
      text = std::move(*attribute);
    }
  }
  Guid const image =
      m_pHostInterface != nullptr ? m_pHostInterface->objectIconIdGet(systemInstanceObject, true) : Guid{};
  return std::make_unique<node::Node<InternalNode>>(text, image, systemInstance,
                                                    InternalNodeType::SystemInstance);
}

std::unique_ptr<node::Node<InternalNode>> TreeBuilder::pCreateActionNode(Guid const& action) const {
  std::string text;
  if (m_pActionNames != nullptr) {
    auto const it = m_pActionNames->find(action);
    if (it != m_pActionNames->end()) {
      text = it->second;
    }
  }
  return std::make_unique<node::Node<InternalNode>>(text, Guid{}, action, InternalNodeType::Action);
}

CustomTreeAddResult TreeBuilder::customTreeAdd(std::unique_ptr<node::NodeLeafInterface>& tree) {
  auto const* const treeRoot = dynamic_cast<CustomBaseNode const*>(tree.get());
  if (treeRoot == nullptr) {
    QOR_ASSERT_REPORT("Root node in a custom tree must be a CustomBaseNode.");
    return {};
  }
  Guid const action = treeRoot->m_actionGuid;
  node::NodeLeafInterface* const found = TreeHelperFunctions::pFindInSubtree(
      *m_pRoot,
      [&action](node::NodeInterface const& node) {
        auto const* const group = dynamic_cast<CustomGroupNode const*>(&node);
        return group != nullptr && group->m_actionGuid == action;
      },
      true);
  auto* group = dynamic_cast<node::NodeRoot<node::NodeLeafInterface>*>(found);
  bool createdGroup = false;
  if (found == nullptr) {
    Guid const image = m_pOwner->getCustomTreeHandlerForAction(action).groupNodeImageIdGet();
    std::string text;
    if (m_pActionNames != nullptr) {
      text = (*m_pActionNames)[action];
    }
    auto* const added = m_pRoot->addChild<node::Node<CustomGroupNode>>(
        std::make_unique<node::Node<CustomGroupNode>>(text, image));
    if (added != nullptr) {
      added->m_actionGuid = action;
      createdGroup = true;
    }
    group = added;
  }
  if (group == nullptr) {
    QOR_ASSERT_REPORT("Group node should have been created at this point.");
    return {};
  }
  node::NodeLeafInterface* const addedNode = group->addChild(std::move(tree));
  return {group, addedNode, createdGroup};
}

}  // namespace qor::log::issue::ui
