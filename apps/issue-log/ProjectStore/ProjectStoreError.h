#pragma once

#include <stdexcept>
#include <string>

namespace qor::issuelog {

// A project store that cannot be used: what() is one line, "plant.json.qorlog: <what>".
class ProjectStoreError : public std::runtime_error {
 public:
  ProjectStoreError(std::string const& storeName, std::string const& detail);
};

}  // namespace qor::issuelog
