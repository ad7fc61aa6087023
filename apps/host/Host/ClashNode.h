#pragma once

#include "QorIssueUi/Application/Log/Issue/IssueInstance.h"
#include "QorIssueUi/UI/Log/Issue/CustomBaseNode.h"

#include <memory>
#include <optional>
#include <string>

namespace qor::host {

// A node of a collision-detection tree: one clash (two objects that occupy the same space) or,
// without a clash record, a set of clashes from one run. The clash record has the shape of an
// issue (it is not in the issue store); the clash list shows its objects, and its read flag is
// the node's read state, shared by every copy of the node.
class ClashNode : public log::issue::ui::CustomBaseNode {
 public:
  ClashNode(std::string const& text, Guid const& imageId, std::shared_ptr<log::issue::IssueInstance> clash);

  [[nodiscard]] std::unique_ptr<node::NodeRoot<node::NodeLeafInterface>> clone() const override;
  // The clash's read flag; a clash set holds none.
  [[nodiscard]] std::optional<bool> readState() const override;

  bool operator==(ClashNode const& other) const { return BaseNode::operator==(other); }

  std::shared_ptr<log::issue::IssueInstance> m_clash;  // null for a clash set

 protected:
  void vReadStateSet(bool read) override;
};

}  // namespace qor::host
