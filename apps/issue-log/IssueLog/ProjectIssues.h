#pragma once

#include "IssueLog/ProjectIndex.h"
#include "QorIssueUi/Application/Log/Issue/IssueInstance.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

namespace qor::issuelog {

// Turns the project file's issues into the store's records. Issues of the same category share
// one Category record, as the application's checks produce them.
class ProjectIssues {
 public:
  explicit ProjectIssues(std::shared_ptr<ProjectIndex const> project);

  // A new instance of the file's issue (a fresh record every call).
  [[nodiscard]] std::shared_ptr<log::issue::IssueInstance> instanceOf(ProjectFile::Issue const& issue);
  // The records of the project's issues, in their order, made from `issues` (taken apart on the
  // way, so that the texts are not held twice). They are kept as the templates below.
  [[nodiscard]] std::vector<std::shared_ptr<log::issue::IssueInstance>> take(
      std::vector<ProjectFile::Issue> issues);
  // The same for issues that stay the caller's: only their texts are moved out.
  [[nodiscard]] std::vector<std::shared_ptr<log::issue::IssueInstance>> takeFrom(
      std::span<ProjectFile::Issue> issues);
  // Room for the templates of `count` issues in all.
  void reserve(std::size_t count) { m_templates.reserve(count); }
  // The issues take() made, as the project file had them (read state aside), in order.
  [[nodiscard]] std::size_t templateCount() const { return m_templates.size(); }
  [[nodiscard]] ProjectFile::Issue templateAt(std::size_t index) const;
  [[nodiscard]] Guid const& templateGuid(std::size_t index) const { return m_templates.at(index)->guid; }

  [[nodiscard]] ProjectIndex const& project() const { return *m_project; }

 private:
  // What tells the file's categories apart: the issue's own Guids and type (the system's type
  // and model follow from its system).
  struct CategoryKey {
    Guid system;
    Guid action;
    Guid message;
    log::issue::Category::Type type = log::issue::Category::Type::Message;

    friend bool operator==(CategoryKey const&, CategoryKey const&) = default;
  };
  struct CategoryKeyHash {
    std::size_t operator()(CategoryKey const& key) const noexcept;
  };

  // take() and takeFrom(): the entries are released as their records are made, or kept.
  enum class Entries { Release, Keep };
  [[nodiscard]] std::vector<std::shared_ptr<log::issue::IssueInstance>> recordsOf(
      std::span<ProjectFile::Issue> issues, Entries entries);

  [[nodiscard]] std::shared_ptr<log::issue::Category const> const& categoryOf(
      ProjectFile::Issue const& issue);

  std::shared_ptr<ProjectIndex const> m_project;
  // Hashed, not ordered: in a large project the issues of one category rarely come together,
  // and a walk down an ordered tree of five-Guid keys was about a third of making the records.
  std::unordered_map<CategoryKey, std::shared_ptr<log::issue::Category const>, CategoryKeyHash> m_categories;
  std::vector<std::shared_ptr<log::issue::IssueInstance const>> m_templates;
  // The category of the last issue asked about (an entry of m_categories), or null.
  std::shared_ptr<log::issue::Category const> const* m_lastCategory = nullptr;
  // The entries of m_categories by the number a reader gave their issues
  // (ProjectFile::Issue::categoryNumber), where one did: an index instead of hashing three Guids
  // per issue. Null: not seen yet. Entries of an unordered map stay where they are as it grows.
  std::vector<std::shared_ptr<log::issue::Category const> const*> m_byNumber;
  static constexpr std::size_t kNumbersAlwaysKept = 4096;
};

}  // namespace qor::issuelog
