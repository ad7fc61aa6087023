#pragma once

#include "QorIssueUi/Application/Log/Issue/IssueReportAttributeGetterInterface.h"

namespace qor::log::issue::ui {

// What both the tree side and the list side ask of the panel. A virtual base of every owner
// interface the panel implements, so the panel holds it once.
class TreeAndListControlsOwnerInterface {
public:
  virtual ~TreeAndListControlsOwnerInterface() = default;
  // The host's attribute names and values. Throws std::exception ("m_objectAttributeGetter must be
  // set.") when the panel has none.
  [[nodiscard]] virtual IssueReportAttributeGetterInterface const& getObjectAttributeGetter() const = 0;
};

}  // namespace qor::log::issue::ui
