#pragma once

#include "ProjectFile/ProjectFile.h"

#include <cstddef>
#include <functional>
#include <span>
#include <type_traits>
#include <utility>

namespace qor::issuelog {

// Takes one batch of a project's issues, in store order. It may move from them; they are the
// source's again once it answers (a source that reuses their strings and lists for the next
// batch allocates less).
using IssueBatchTaker = std::function<void(std::span<ProjectFile::Issue>)>;

// Hands every issue of a project to the taker, batch by batch, in order; throws what reading them
// threw (after the taker has seen the batches read before the fault). Empty: no issues to hand.
class IssueSource {
 public:
  IssueSource() = default;
  // `expected`: at least as many issues as `read` hands over, as far as the source knows without
  // reading them (0: not known), so that a taker makes room for them once.
  template <class Read>
  requires(!std::is_same_v<std::remove_cvref_t<Read>, IssueSource> &&
           std::is_invocable_v<Read const&, IssueBatchTaker const&>)
      // NOLINTNEXTLINE(google-explicit-constructor): a callable that reads is a source
      IssueSource(Read read, std::size_t expected = 0)
      : m_read(std::move(read)), m_expected(expected) {}

  void operator()(IssueBatchTaker const& take) const { m_read(take); }
  explicit operator bool() const { return static_cast<bool>(m_read); }
  [[nodiscard]] std::size_t expected() const { return m_expected; }

 private:
  std::function<void(IssueBatchTaker const&)> m_read;
  std::size_t m_expected = 0;
};

}  // namespace qor::issuelog
