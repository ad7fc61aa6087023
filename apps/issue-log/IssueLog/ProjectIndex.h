#pragma once

#include "ProjectFile/ProjectFile.h"

#include <unordered_map>

namespace qor::issuelog {

// A loaded project file with its entries found by Guid (issues are found in the issue store, not
// here). Read-only; the host objects share it.
class ProjectIndex {
 public:
  explicit ProjectIndex(ProjectFile file);

  [[nodiscard]] ProjectFile const& file() const { return m_file; }

  // Null when the file defines no such entry.
  [[nodiscard]] ProjectFile::Model const* model(Guid const& guid) const;
  [[nodiscard]] ProjectFile::SystemType const* systemType(Guid const& guid) const;
  [[nodiscard]] ProjectFile::System const* system(Guid const& guid) const;
  [[nodiscard]] ProjectFile::Action const* action(Guid const& guid) const;
  [[nodiscard]] ProjectFile::Message const* message(Guid const& guid) const;
  [[nodiscard]] ProjectFile::Object const* object(Guid const& guid) const;

 private:
  using Index = std::unordered_map<Guid, std::size_t, GuidHash>;

  template <class T>
  static T const* find(std::vector<T> const& entries, Index const& index, Guid const& guid) {
    auto const it = index.find(guid);
    return it == index.end() ? nullptr : &entries[it->second];
  }

  ProjectFile m_file;
  Index m_models;
  Index m_systemTypes;
  Index m_systems;
  Index m_actions;
  Index m_messages;
  Index m_objects;
};

}  // namespace qor::issuelog
