/*
 * Keeps one ready icon per Guid in a map; adding an id again replaces its icon, and a lookup
 * converts nothing.
 */
#include "QorIssueUi/Qt/QtImageCatalogue.h"

#include "QorIssueUi/Qt/QtImageConversion.h"

namespace qor::ui::qt {

void QtImageCatalogue::add(Guid const& id, Image const& image, std::optional<attr::Colour> transparent) {
  m_icons[id] = QtImageConversion::icon(image, transparent);
}

QIcon QtImageCatalogue::icon(Guid const& id) const {
  if (id.isNull()) {
    return {};
  }
  auto const it = m_icons.find(id);
  return it != m_icons.end() ? it->second : QIcon();
}

}  // namespace qor::ui::qt
