#pragma once

#include "ProjectFile/ProjectFile.h"

#include <map>

namespace qor::issuelog {

// A loaded project file with its entries found by Guid. Read-only; the host objects share it.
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
  [[nodiscard]] ProjectFile::Issue const* issue(Guid const& guid) const;

 private:
  template <class T>
  static T const* find(std::vector<T> const& entries, std::map<Guid, std::size_t> const& index,
                       Guid const& guid) {
    auto const it = index.find(guid);
    return it == index.end() ? nullptr : &entries[it->second];
  }

  ProjectFile m_file;
  std::map<Guid, std::size_t> m_models;
  std::map<Guid, std::size_t> m_systemTypes;
  std::map<Guid, std::size_t> m_systems;
  std::map<Guid, std::size_t> m_actions;
  std::map<Guid, std::size_t> m_messages;
  std::map<Guid, std::size_t> m_objects;
  std::map<Guid, std::size_t> m_issues;
};

}  // namespace qor::issuelog
