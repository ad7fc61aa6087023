/*
 * Turns small numbers into Guids, categories and issues, so equal numbers give equal Guids in
 * separate calls. The issue's own guid is the exception: it comes from vGenerate, not from a
 * number.
 */
#include "Qor/TestSupport/IssueFactory.h"

#include <utility>

namespace qor::test {

Guid guidOf(std::uint32_t number) { return Guid(number, 0, 0, {}); }

// The numbers after the type are positional, with system type before model: (type, 1, 2, 3, 50)
// sets system type 50 and leaves the model null.
std::shared_ptr<log::issue::Category const> categoryOf(log::issue::Category::Type type,
                                                      std::uint32_t systemInstance, std::uint32_t action,
                                                      std::uint32_t message, std::uint32_t systemType,
                                                      std::uint32_t model) {
  auto category = std::make_shared<log::issue::Category>();
  category->type = type;
  category->systemInstanceGuid = guidOf(systemInstance);
  category->actionGuid = guidOf(action);
  category->messageGuid = guidOf(message);
  category->systemTypeGuid = guidOf(systemType);
  category->modelGuid = guidOf(model);
  return category;
}

std::shared_ptr<log::issue::IssueInstance> issueOf(std::shared_ptr<log::issue::Category const> category,
                                                  std::initializer_list<std::uint32_t> objects, bool read,
                                                  std::string text) {
  auto issue = std::make_shared<log::issue::IssueInstance>();
  issue->category = std::move(category);
  for (std::uint32_t object : objects) {
    // A number 0 is not skipped: it adds an entry with a null Guid, so {0, 2} gives two objects.
    issue->objects.push_back({guidOf(object), std::nullopt});
  }
  issue->read = read;
  issue->text = std::move(text);
  issue->guid.vGenerate();
  return issue;
}

}  // namespace qor::test
