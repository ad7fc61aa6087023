#pragma once

#include "Qor/Bench/IssueSet.h"
#include "QorIssueUi/Application/Log/Issue/IssueInstance.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace qor::bench {

// The floor: bare loops doing only the work the panel's contract cannot avoid, to say how close
// to it the panel comes.
// - Intake: the bare grouping loop, per issue one hash look-up into the group of its message
//   node's key (system instance, action, message), counting it and its unread state there.
// - Repaint: formatting the visible nodes' texts ("name [n]") and boldness from unread counts
//   kept beforehand, which is what a paint that caches its counts does.
// - Selection: copying the matching pointers the store must return.
// - Search: one substring pass over texts normalised beforehand.
class BenchFloor {
 public:
  explicit BenchFloor(IssueSet const& set);

  // Answers a checksum so the work cannot be optimised away.
  std::size_t intake();
  // The count of each of the nodes a repaint of the expanded top levels shows (the issues group,
  // every system instance, every action).
  std::size_t repaint();
  // The count of one node: 0 issues group, 1 the first system instance, 2 its first message.
  std::size_t select(int level);
  // Builds the normalised texts of the issues group's rows (once; not timed).
  void prepareSearch();
  std::size_t search(std::string const& text);
  [[nodiscard]] std::size_t searchRowCount() const { return m_rowTexts.size(); }

 private:
  struct Key {
    Guid systemInstance;
    Guid action;
    Guid message;
    friend bool operator==(Key const&, Key const&) = default;
  };
  struct KeyHash {
    std::size_t operator()(Key const& key) const noexcept;
  };
  struct Counts {
    std::uint32_t total = 0;
    std::uint32_t unread = 0;
  };
  struct Node {
    std::string text;
    std::vector<std::shared_ptr<log::issue::IssueInstance>> issues;
    std::uint32_t unread = 0;  // counted once, when the node is built
  };

  IssueSet const& m_set;
  std::unordered_map<Key, Counts, KeyHash> m_groups;
  std::vector<Node> m_visibleNodes;  // group, systems, actions, in display order
  Node m_message;
  std::vector<std::string> m_rowTexts;
};

}  // namespace qor::bench
