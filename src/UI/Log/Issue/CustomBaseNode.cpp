/*
 * Gives custom-tree nodes their defaults: children are mirrored and the node's own counter is its
 * unread count.
 */
#include "QorIssueUi/UI/Log/Issue/CustomBaseNode.h"

namespace qor::log::issue::ui {

bool CustomBaseNode::boFilterChildNodes() const {
  return true;
}

bool CustomBaseNode::countsUnreadItself() const {
  return true;
}

}  // namespace qor::log::issue::ui
