/*
 * Answers message texts from a map the test fills, generating one for a missing Guid.
 */
#pragma once

#include "QorIssueUi/Application/Log/Issue/MessageTextProviderInterface.h"

#include <map>
#include <string>

namespace qor::test {

// Message descriptions: `texts` when set, otherwise "message <data1>".
class FakeMessageTexts : public log::issue::MessageTextProviderInterface {
public:
  std::map<Guid, std::string> texts;

  [[nodiscard]] std::string messageText(Guid const& messageGuid) const override {
    auto const it = texts.find(messageGuid);
    // Guids that differ only outside data1 share the same generated text.
    return it == texts.end() ? "message " + std::to_string(messageGuid.data1) : it->second;
  }
};

}  // namespace qor::test
