#pragma once

#include "Qor/Bench/IssueSet.h"
#include "QorIssueUi/Application/Log/Issue/Category.h"
#include "QorIssueUi/Qor/Id/Guid.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qor::bench {

// Makes issue sets shaped like the output of a model check on a building's services: kSystems
// system instances (of three system types), each checked by kActions actions, each action
// reporting kMessages message definitions, so the tree holds 1 + 10 + 40 + 2000 nodes once every
// category occurred. Issues spread evenly over systems, actions and messages. Each message has a
// fixed type (about a fifth errors, half warnings, the rest messages); about a third of the issues
// are read. Objects belong to a system: nine issues in ten are on an object of their own, the
// rest on an object an earlier issue of the same system already names, and one in five names a
// second such object (a clash partner), so rows at the issues group are about 0.9 N and objects
// are shared between issues. Same seed, same set.
//
// Guid scheme (data2 tells the kind, data1 the number): object n (n, 1), system instance s
// (s, 2), action a (a, 3), message (1000 + 100 a + m, 4), system type t (t, 5), model (1, 6).
class IssueSetGenerator {
 public:
  static constexpr std::uint32_t kSystems = 10;
  static constexpr std::uint32_t kActions = 4;
  static constexpr std::uint32_t kMessages = 50;
  static constexpr std::uint32_t kSystemTypes = 3;
  static constexpr std::size_t kSpares = 256;

  explicit IssueSetGenerator(std::uint64_t seed = 20240601);

  [[nodiscard]] IssueSet generate(std::size_t count);

  // Keys, 0-based numbers.
  [[nodiscard]] static Guid objectGuid(std::uint32_t object) { return Guid(object, 1, 0, {}); }
  [[nodiscard]] static Guid systemInstanceGuid(std::uint32_t system) { return Guid(system + 1, 2, 0, {}); }
  [[nodiscard]] static Guid actionGuid(std::uint32_t action) { return Guid(action + 1, 3, 0, {}); }
  [[nodiscard]] static Guid messageGuid(std::uint32_t action, std::uint32_t message) {
    return Guid(1000 + 100 * (action + 1) + message, 4, 0, {});
  }
  [[nodiscard]] static Guid systemTypeGuid(std::uint32_t systemType) {
    return Guid(systemType + 1, 5, 0, {});
  }
  [[nodiscard]] static Guid modelGuid() { return Guid(1, 6, 0, {}); }
  [[nodiscard]] static std::uint32_t systemTypeOf(std::uint32_t system) { return system % kSystemTypes; }
  [[nodiscard]] static log::issue::Category::Type typeOf(std::uint32_t action, std::uint32_t message);

  // Display texts the host would have, derived from the keys.
  [[nodiscard]] static std::string messageText(std::uint32_t action, std::uint32_t message);
  [[nodiscard]] static std::string actionName(std::uint32_t action);
  [[nodiscard]] static std::string systemInstanceName(std::uint32_t system);
  [[nodiscard]] static std::string systemTypeName(std::uint32_t systemType);
  [[nodiscard]] static std::string professionName(std::uint32_t systemType);
  [[nodiscard]] static std::string objectName(std::uint32_t object);

 private:
  [[nodiscard]] std::uint64_t next();
  [[nodiscard]] std::uint32_t below(std::uint32_t bound) {
    return static_cast<std::uint32_t>(next() % bound);
  }
  [[nodiscard]] std::shared_ptr<log::issue::IssueInstance> makeIssue(
      std::vector<std::shared_ptr<log::issue::Category const>> const& categories, std::uint32_t system,
      std::uint32_t action, std::uint32_t message, std::vector<std::uint32_t> const& objects, bool read,
      double time);

  std::uint64_t m_state;
};

}  // namespace qor::bench
