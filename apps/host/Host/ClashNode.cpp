/*
 * Keeps the read state only in the clash record behind `m_clash`, so reading and setting it go
 * through that pointer and need its null check.
 */
#include "Host/ClashNode.h"

#include "QorIssueUi/Core/Node/Node.h"

#include <utility>

namespace qor::host {

ClashNode::ClashNode(std::string const& text, Guid const& imageId,
                     std::shared_ptr<log::issue::IssueInstance> clash)
    : CustomBaseNode(text, imageId), m_clash(std::move(clash)) {}

std::optional<bool> ClashNode::readState() const {
  return m_clash ? std::optional<bool>(m_clash->read) : std::nullopt;
}

void ClashNode::vReadStateSet(bool read) {
  if (m_clash) {
    m_clash->read = read;
  }
}

std::unique_ptr<node::NodeRoot<node::NodeLeafInterface>> ClashNode::clone() const {
  // Copying `m_clash` copies the pointer, not the clash record.
  return std::make_unique<node::Node<ClashNode>>(*this);
}

}  // namespace qor::host
