#pragma once

#include "QorIssueUi/Qor/Id/Guid.h"
#include "QorIssueUi/Resource/Image/Image.h"

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace qor::issuelog {

// The icons of the issue log, drawn once at construction, each under a fixed image Guid (the
// Guid is what the panel hands to the toolkit for tree nodes and list rows).
class HostImages {
 public:
  enum class Icon : std::size_t {
    Error,
    Warning,
    Message,
    IssuesGroup,
    CollisionGroup,
    ClashRun,
    Clash,
    Heating,
    Ventilation,
    Sanitary,
    System,
    Pipe,
    Duct,
    Valve,
    Pump,
    Fan,
    Damper,
    Radiator,
    Terminal,
    Tank,
    Fitting,
    Object,
    Unread,  // the read-state column's mark on unread rows
    Count_
  };

  HostImages();

  [[nodiscard]] static Guid id(Icon icon);
  [[nodiscard]] std::shared_ptr<Image> image(Icon icon) const;
  // Null for a Guid that is not one of these icons.
  [[nodiscard]] std::shared_ptr<Image> imageOf(Guid const& id) const;

  // The icon of an object kind ("pipe", "duct", ...); Object for kinds without their own.
  [[nodiscard]] static Icon iconOfObjectKind(std::string const& kind);
  // The icon of a system type's "icon" field ("heating", "ventilation", "sanitary"); System
  // otherwise.
  [[nodiscard]] static Icon iconOfSystemType(std::string const& icon);

  static constexpr int kSize = 16;

 private:
  std::vector<std::shared_ptr<Image>> m_images;  // by Icon
  std::map<Guid, std::size_t> m_byId;
};

}  // namespace qor::issuelog
