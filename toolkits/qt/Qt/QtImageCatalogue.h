#pragma once

#include "QorIssueUi/Qor/Attr/Colour.h"
#include "QorIssueUi/Qor/Id/Guid.h"

#include <QIcon>

#include <map>
#include <optional>

namespace qor {
class Image;
}  // namespace qor

namespace qor::ui::qt {

// The icons a host knows by image Guid (issue types, the issues group, object icons): the tree
// control shows the icon of the Guid its wrapper's image function answers. The icons are
// converted once, when added; lookups are cheap.
class QtImageCatalogue {
 public:
  // Adds or replaces the icon of `id`; pixels of exactly the colour `transparent` are left out.
  void add(Guid const& id, Image const& image, std::optional<attr::Colour> transparent = std::nullopt);
  // The icon of `id`; a null icon for the null Guid or an unknown one.
  [[nodiscard]] QIcon icon(Guid const& id) const;
  [[nodiscard]] bool contains(Guid const& id) const { return m_icons.contains(id); }

 private:
  std::map<Guid, QIcon> m_icons;
};

}  // namespace qor::ui::qt
