/*
 * Runs the minimal loops for grouping, painting, selecting and searching a set of issues. The
 * constructor sorts the issues into nodes and counts their unread state once, so that repaint()
 * and select() only read prepared data. intake() rebuilds its groups from the set at each call,
 * while search() scans the row texts that prepareSearch() must have built first. The set is held
 * by reference and has to outlive this object.
 */
#include "Qor/Bench/BenchFloor.h"

#include "Qor/Bench/BenchAttributeGetter.h"
#include "Qor/Bench/IssueSetGenerator.h"
#include "QorIssueUi/Application/Log/Issue/IssueObjectAttribute.h"
#include "QorIssueUi/Application/Log/Issue/IssueReportItem.h"
#include "QorIssueUi/Qor/String/StringUpdate.h"

#include <functional>

namespace qor::bench {

using log::issue::Category;
using log::issue::IssueInstance;

namespace {

std::string normalised(std::string const& text) {
  return str::details::stringUpdate(text.data(), text.size(), 0);
}

}  // namespace

std::size_t BenchFloor::KeyHash::operator()(Key const& key) const noexcept {
  std::hash<Guid> const hash;
  std::size_t value = hash(key.systemInstance);
  // Shifting the running value into each step makes the result depend on order, so the same Guids
  // in different roles usually hash differently.
  value ^= hash(key.action) + 0x9e3779b97f4a7c15ULL + (value << 6U) + (value >> 2U);
  value ^= hash(key.message) + 0x9e3779b97f4a7c15ULL + (value << 6U) + (value >> 2U);
  return value;
}

BenchFloor::BenchFloor(IssueSet const& set) : m_set(set) {
  // Display order of the expanded top levels: the group, then each system with its actions.
  m_visibleNodes.push_back({"Issues", set.issues});
  for (std::uint32_t system = 0; system < IssueSetGenerator::kSystems; ++system) {
    Guid const systemGuid = IssueSetGenerator::systemInstanceGuid(system);
    Node systemNode{IssueSetGenerator::systemInstanceName(system), {}};
    std::vector<Node> actions;
    for (std::uint32_t action = 0; action < IssueSetGenerator::kActions; ++action) {
      actions.push_back({IssueSetGenerator::actionName(action), {}});
    }
    // One pass over the set per system; an issue of that system is stored both under the system
    // and under its action.
    for (auto const& issue : set.issues) {
      if (issue->category->systemInstanceGuid == systemGuid) {
        systemNode.issues.push_back(issue);
        // Action Guids count from 1, so data1 of 1 goes to actions[0]. A number outside 1 to
        // kActions would index past the vector.
        actions[issue->category->actionGuid.data1 - 1].issues.push_back(issue);
      }
    }
    // The system goes in before its actions to keep display order, which also puts the first
    // system at index 1, where select(1) looks for it.
    m_visibleNodes.push_back(std::move(systemNode));
    for (auto& action : actions) {
      m_visibleNodes.push_back(std::move(action));
    }
  }
  for (Node& node : m_visibleNodes) {
    for (auto const& issue : node.issues) {
      node.unread += issue->read ? 0 : 1;
    }
  }
  // The message node is kept apart from the visible nodes, so repaint() does not include it and
  // its unread count stays 0.
  m_message.text = IssueSetGenerator::messageText(0, 0);
  Guid const messageGuid = IssueSetGenerator::messageGuid(0, 0);
  Guid const systemGuid = IssueSetGenerator::systemInstanceGuid(0);
  for (auto const& issue : set.issues) {
    if (issue->category->messageGuid == messageGuid && issue->category->systemInstanceGuid == systemGuid) {
      m_message.issues.push_back(issue);
    }
  }
}

std::size_t BenchFloor::intake() {
  // Starting empty keeps repeated runs from adding to the previous totals; the answer is the
  // number of distinct keys.
  m_groups.clear();
  for (auto const& issue : m_set.issues) {
    Category const& category = *issue->category;
    Counts& group = m_groups[Key{category.systemInstanceGuid, category.actionGuid, category.messageGuid}];
    ++group.total;
    group.unread += issue->read ? 0 : 1;
  }
  return m_groups.size();
}

std::size_t BenchFloor::repaint() {
  std::size_t checksum = 0;
  std::string text;
  for (Node const& node : m_visibleNodes) {
    text = node.unread == 0 ? node.text : node.text + " [" + std::to_string(node.unread) + "]";
    // The checksum depends on each text's length and boldness: "Issues" with 3 unread becomes
    // "Issues [3]", adding 10 + 1 = 11.
    checksum += text.size() + (node.unread != 0 ? 1 : 0);
  }
  return checksum;
}

std::size_t BenchFloor::select(int level) {
  Node const& node = level == 0 ? m_visibleNodes[0] : level == 1 ? m_visibleNodes[1] : m_message;
  // The copy is the work being measured: it allocates a vector and takes a reference on each
  // issue. A reference to node.issues would skip both.
  std::vector<std::shared_ptr<IssueInstance>> const matching = node.issues;
  return matching.size();
}

void BenchFloor::prepareSearch() {
  if (!m_rowTexts.empty()) {
    return;
  }
  // The rows of the issues group as the list merges them (one per object), each with the
  // normalised texts the list searches: the nine column texts and the issue texts.
  std::unordered_map<std::uint32_t, std::size_t> rowOfObject;
  std::vector<std::vector<std::shared_ptr<IssueInstance>>> rows;
  for (auto const& issue : m_set.issues) {
    for (auto const& object : issue->objects) {
      // A new object gets the next free row number, and the row is appended right after to match.
      // With two rows present, a third object gets row 2, while a known object keeps its row and
      // adds nothing.
      auto const [it, added] = rowOfObject.try_emplace(object.objectGuid.data1, rows.size());
      if (added) {
        rows.emplace_back();
      }
      rows[it->second].push_back(issue);
    }
  }
  BenchAttributeGetter const getter;
  // Inverts the map, since the loop below goes by row number and needs the object each row stands
  // for.
  std::vector<std::uint32_t> objectOfRow(rows.size());
  for (auto const& [object, row] : rowOfObject) {
    objectOfRow[row] = object;
  }
  m_rowTexts.reserve(rows.size());
  for (std::size_t row = 0; row < rows.size(); ++row) {
    // The column texts come from the row's first issue; front() is valid because each row is
    // created together with its first entry.
    log::issue::IssueReportItem const item(rows[row].front());
    Guid const object = IssueSetGenerator::objectGuid(objectOfRow[row]);
    std::string texts;
    for (int attribute = 0; attribute <= 8; ++attribute) {
      if (auto const value =
              getter.attributeValueGet(item, static_cast<log::issue::IssueObjectAttribute>(attribute), object,
                                       std::nullopt, std::nullopt, std::nullopt)) {
        texts += normalised(*value);
      }
      // The line break separates neighbouring texts so that a needle without one cannot match
      // across two columns. It is added even when a column has no value.
      texts += '\n';
    }
    for (auto const& issue : rows[row]) {
      texts += normalised(issue->text);
      texts += '\n';
    }
    m_rowTexts.push_back(std::move(texts));
  }
}

std::size_t BenchFloor::search(std::string const& text) {
  // The needle gets the same normalisation as the row texts, otherwise the two would not compare.
  // If it ends up empty, find() succeeds at position 0 and all rows match.
  std::string const needle = normalised(text);
  std::vector<std::size_t> matching;
  for (std::size_t row = 0; row < m_rowTexts.size(); ++row) {
    if (m_rowTexts[row].find(needle) != std::string::npos) {
      matching.push_back(row);
    }
  }
  return matching.size();
}

}  // namespace qor::bench
