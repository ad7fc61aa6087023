#pragma once

#include "QorIssueUi/Application/Log/Issue/MessageTextProviderInterface.h"

namespace qor::bench {

// Message descriptions for the generator's message Guids.
class BenchMessageTexts : public log::issue::MessageTextProviderInterface {
 public:
  [[nodiscard]] std::string messageText(Guid const& messageGuid) const override;
};

}  // namespace qor::bench
