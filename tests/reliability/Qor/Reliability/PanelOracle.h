#pragma once

#include "QorIssueUi/Application/Log/Issue/Category.h"
#include "QorIssueUi/Application/Log/Issue/IssueInstance.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace qor::test::reliability {

// What the panel should show, worked out by brute force: the store as a plain vector in store
// order with the read state each issue should have, the type filters, and the per-type counts the
// filter buttons and the navigator should show. Every answer is a scan over the vector; nothing
// is indexed or cached, so the oracle shares no shortcut with the store or the panel.
//
// The counts follow the counting rules rather than the vector: an issue added with the store's
// flag is not counted in, yet its removal and read changes are counted (never below zero), and
// emptying the store forgets every count. Without flagged issues they equal a scan of the vector.
// The new-issue set follows the same events.
class PanelOracle {
 public:
  struct Entry {
    std::shared_ptr<log::issue::IssueInstance> issue;
    std::size_t category = 0;  // index into PanelVocabulary::kCategories
    bool read = false;
  };

  // A tree node as its keys: nothing for the issues group; a system instance; an action within it;
  // a message within the action, or directly within the system instance (action 0).
  struct NodeKey {
    std::optional<std::uint32_t> systemInstance;
    std::optional<std::uint32_t> action;
    std::optional<std::uint32_t> message;
    friend bool operator==(NodeKey const&, NodeKey const&) = default;
  };
  using MessageKey =
      std::tuple<std::uint32_t, std::uint32_t, std::uint32_t>;  // system instance, action, message

  struct Counts {
    std::uint32_t total = 0;
    std::uint32_t unread = 0;
  };

  void add(std::shared_ptr<log::issue::IssueInstance> const& issue, std::size_t category, bool flag);
  // Removes the listed issues (those held); answers them in store order, as the store broadcasts them.
  std::vector<std::shared_ptr<log::issue::IssueInstance>> remove(
      std::vector<std::shared_ptr<log::issue::IssueInstance>> const& issues);
  void removeAll();
  // Sets the read state; answers the issues whose state changed, each once, in the given order.
  std::vector<std::shared_ptr<log::issue::IssueInstance>> setRead(
      std::vector<std::shared_ptr<log::issue::IssueInstance>> const& issues, bool read);

  void filterToggle(std::size_t filter) { m_filterActive.at(filter) = !m_filterActive.at(filter); }
  void filterActivate(std::size_t filter) { m_filterActive.at(filter) = true; }
  [[nodiscard]] bool isFilterActive(std::size_t filter) const { return m_filterActive.at(filter); }

  [[nodiscard]] std::vector<Entry> const& entries() const { return m_entries; }
  [[nodiscard]] Entry const* find(log::issue::IssueInstance const* issue) const;
  // The issues of the store that match the node and pass the active type filters, in store order.
  [[nodiscard]] std::vector<Entry const*> collect(NodeKey const& key) const;
  [[nodiscard]] std::size_t unreadCount(NodeKey const& key) const;
  // The message nodes the tree should hold: one per category of a stored issue whose type filter is on.
  [[nodiscard]] std::set<MessageKey> expectedMessageNodes() const;
  // Issues in store order that a removal by keys takes away (null: any value of that key).
  [[nodiscard]] std::vector<std::shared_ptr<log::issue::IssueInstance>> matchingKeys(
      std::optional<std::uint32_t> systemInstance, std::optional<std::uint32_t> action,
      std::optional<std::uint32_t> message) const;

  // The new-issue set: issues counted in since the user last looked (instances are never equal
  // in value here, their Guids differ). The first is the earliest notifying one (kind 2).
  void newIssuesClear() { m_newIssues.clear(); }
  [[nodiscard]] std::size_t newIssueCount() const { return m_newIssues.size(); }
  [[nodiscard]] std::shared_ptr<log::issue::IssueInstance> firstNewIssue() const;

  // The collision-detection tree: its handler keeps one group ("Collision detection") of clash sets
  // of clashes once a set was added; the tree shows it while the collision-detection filter is on.
  // Custom nodes are named by their texts from the group down.
  struct Clash {
    std::shared_ptr<log::issue::IssueInstance> record;
    bool read = false;
  };
  struct ClashSet {
    std::string text;
    std::vector<Clash> clashes;
  };
  using CustomPath = std::vector<std::string>;
  static constexpr char const* kClashGroupText = "Collision detection";

  void clashSetAdd(ClashSet set);
  void collisionFilterToggle() { m_collisionFilterActive = !m_collisionFilterActive; }
  [[nodiscard]] bool isCollisionFilterActive() const { return m_collisionFilterActive; }
  // The shown clash tree as "Collision detection[set1[clash1 clash2] set2[clash3]]"; empty when
  // nothing is shown.
  [[nodiscard]] std::string expectedClashTree() const;
  // The clashes at or below the node, in tree order; nothing for an unknown path.
  [[nodiscard]] std::optional<std::vector<Clash const*>> clashesAt(CustomPath const& path) const;
  // The node's entry of the context menu: the group goes with the tree's delete entry; a set or a
  // clash is hidden, and with it every ancestor it would leave empty (the group included).
  void clashNodeDelete(CustomPath const& path);
  // Answers whether the clash's state changed.
  bool clashReadSet(CustomPath const& path, bool read);
  [[nodiscard]] std::vector<ClashSet> const& clashSets() const { return m_clashSets; }
  // The read state of a clash record the tree holds; nothing for another record.
  [[nodiscard]] std::optional<bool> clashRead(log::issue::IssueInstance const* record) const;

  [[nodiscard]] Counts counts(log::issue::Category::Type type) const;
  [[nodiscard]] std::uint32_t unreadTotal() const;
  [[nodiscard]] std::uint32_t countedTotal() const;

 private:
  std::vector<Entry> m_entries;
  std::array<bool, 3> m_filterActive{true, true, true};
  std::array<Counts, 3> m_counts{};  // by issue type value
  std::vector<std::shared_ptr<log::issue::IssueInstance>> m_newIssues;
  bool m_clashGroup = false;
  bool m_collisionFilterActive = true;
  std::vector<ClashSet> m_clashSets;
};

}  // namespace qor::test::reliability
