/*
 * Keeps a loaded project file together with one hash map per kind of entry, from Guid to position
 * in that kind's vector. The constructor builds the maps once; a lookup then goes through find(),
 * which turns the position into a pointer into m_file.
 */
#include "IssueLog/ProjectIndex.h"

#include <utility>

namespace qor::issuelog {

namespace {

template <class T>
std::unordered_map<Guid, std::size_t, GuidHash> indexOf(std::vector<T> const& entries) {
  std::unordered_map<Guid, std::size_t, GuidHash> index;
  index.reserve(entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    // emplace() leaves an existing key alone, so of two entries with the same Guid the first in
    // the file is the one found.
    index.emplace(entries[i].guid, i);
  }
  return index;
}

}  // namespace

// The maps are built from m_file, not from the moved-from parameter, so m_file has to stay
// declared before them in the class.
ProjectIndex::ProjectIndex(ProjectFile file)
    : m_file(std::move(file)),
      m_models(indexOf(m_file.models)),
      m_systemTypes(indexOf(m_file.systemTypes)),
      m_systems(indexOf(m_file.systems)),
      m_actions(indexOf(m_file.actions)),
      m_messages(indexOf(m_file.messages)),
      m_objects(indexOf(m_file.objects)) {}

ProjectFile::Model const* ProjectIndex::model(Guid const& guid) const {
  return find(m_file.models, m_models, guid);
}

ProjectFile::SystemType const* ProjectIndex::systemType(Guid const& guid) const {
  return find(m_file.systemTypes, m_systemTypes, guid);
}

ProjectFile::System const* ProjectIndex::system(Guid const& guid) const {
  return find(m_file.systems, m_systems, guid);
}

ProjectFile::Action const* ProjectIndex::action(Guid const& guid) const {
  return find(m_file.actions, m_actions, guid);
}

ProjectFile::Message const* ProjectIndex::message(Guid const& guid) const {
  return find(m_file.messages, m_messages, guid);
}

ProjectFile::Object const* ProjectIndex::object(Guid const& guid) const {
  return find(m_file.objects, m_objects, guid);
}

}  // namespace qor::issuelog
