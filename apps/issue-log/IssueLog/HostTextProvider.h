#pragma once

#include "QorIssueUi/Application/Log/Issue/TextProviderInterface.h"

#include <string>

namespace qor::issuelog {

// The tree's display texts by id; the tree asks 5 for its delete entry.
class HostTextProvider : public log::issue::TextProviderInterface {
 public:
  static constexpr int kDeleteEntry = 5;

  [[nodiscard]] std::string textGet(int textId) const override {
    return textId == kDeleteEntry ? std::string("Delete issues") : std::string();
  }
};

}  // namespace qor::issuelog
