/*
 * Recovers the action and message numbers packed into a message Guid and asks the generator for
 * the matching text.
 */
#include "Qor/Bench/BenchMessageTexts.h"

#include "Qor/Bench/IssueSetGenerator.h"

namespace qor::bench {

std::string BenchMessageTexts::messageText(Guid const& messageGuid) const {
  // Other Guids answer empty text; the lower bound also keeps the subtractions below from wrapping
  // around.
  if (messageGuid.data2 != 4 || messageGuid.data1 < 1100) {
    return {};
  }
  // For data1 of 1203 the number is 203, which is action 1, message 3.
  std::uint32_t const number = messageGuid.data1 - 1000;
  return IssueSetGenerator::messageText(number / 100 - 1, number % 100);
}

}  // namespace qor::bench
