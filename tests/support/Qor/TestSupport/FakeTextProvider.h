#pragma once

#include "QorIssueUi/Application/Log/Issue/TextProviderInterface.h"

#include <map>
#include <string>

namespace qor::test {

// Display texts by id: `texts` when set, otherwise "text <id>".
class FakeTextProvider : public log::issue::TextProviderInterface {
public:
  std::map<int, std::string> texts;

  [[nodiscard]] std::string textGet(int textId) const override {
    auto const it = texts.find(textId);
    return it == texts.end() ? "text " + std::to_string(textId) : it->second;
  }
};

}  // namespace qor::test
