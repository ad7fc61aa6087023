/*
 * Checks the helper that copies an issue and applies the overrides stored for its message. The
 * fixture installs its own store as the current one and builds an issue of message 3; the tests
 * set overrides in that store, call the helper and compare the copy with the issue. The helper
 * gets no store as an argument, so its result depends on which store is current at the time of the
 * call.
 */
#include "QorIssueUi/Application/Log/Issue/HelperFunctions_OverriddenMessageProperties.h"

#include "Qor/TestSupport/IssueFactory.h"
#include "QorIssueUi/Application/Log/Issue/RemoveIssues.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qor::log::issue {
namespace {

using test::categoryOf;
using test::guidOf;
using Type = Category::Type;
using Helper = HelperFunctions_OverriddenMessageProperties;

class OverriddenMessagePropertiesTest : public ::testing::Test {
 protected:
  // currentStorageSet returns the store it replaces, which the destructor puts back so that later
  // tests do not run against this fixture's store. The body may use issue because members are
  // initialized before it runs.
  OverriddenMessagePropertiesTest() : m_previous(currentStorageSet(storage)) {
    issue->notificationKind = 1;
    issue->guid = guidOf(42);
  }
  ~OverriddenMessagePropertiesTest() override { currentStorageSet(m_previous); }

  std::shared_ptr<IssueStorage> storage = std::make_shared<IssueStorage>();
  std::shared_ptr<IssueInstance> issue =
      test::issueOf(categoryOf(Type::Error, 1, 2, /*message*/ 3), {7}, false, "original");

 private:
  std::weak_ptr<IssueStorage> m_previous;
};

TEST_F(OverriddenMessagePropertiesTest, AppliesEachOverriddenPropertyOfTheIssuesMessage) {
  struct Case {
    char const* name;
    IssueStorage::MessageOverride messageOverride;
    Type type;
    char const* text;
    std::int32_t notificationKind;
  };
  std::vector<Case> const cases = {
      {"nothing overridden", {}, Type::Error, "original", 1},
      {"type", {Type::Warning, std::nullopt, std::nullopt}, Type::Warning, "original", 1},
      {"text", {std::nullopt, "replaced", std::nullopt}, Type::Error, "replaced", 1},
      {"notification kind", {std::nullopt, std::nullopt, 2}, Type::Error, "original", 2},
      {"all", {Type::Message, "replaced", 2}, Type::Message, "replaced", 2},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    // The same message is set again for each row, so a row must also undo the one before: "text"
    // expects type Error although the "type" row had just stored Warning.
    storage->messageOverrideSet(guidOf(3), c.messageOverride);

    IssueInstance const copy = Helper::getIssueInstanceIncludingOverriddenProperties(*issue);

    ASSERT_NE(copy.category, nullptr);
    EXPECT_EQ(copy.category->type, c.type);
    EXPECT_EQ(*copy.category, *issue->category);  // same five Guids
    EXPECT_EQ(copy.text, c.text);
    EXPECT_EQ(copy.notificationKind, c.notificationKind);
    EXPECT_EQ(copy.guid, issue->guid);
    EXPECT_EQ(copy.objects, issue->objects);
    // The shared category and the stored issue stay as they were.
    EXPECT_EQ(issue->category->type, Type::Error);
    EXPECT_EQ(issue->text, "original");
  }
}

TEST_F(OverriddenMessagePropertiesTest, CopiesUnchangedWithoutOverrideOrCurrentStore) {
  storage->messageOverrideSet(guidOf(4), {Type::Warning, "other message", 2});

  IssueInstance const withoutOverride = Helper::getIssueInstanceIncludingOverriddenProperties(*issue);
  // This compares pointers: without an override for message 3 the copy shares the category object
  // instead of getting its own.
  EXPECT_EQ(withoutOverride.category, issue->category);
  EXPECT_EQ(withoutOverride.text, "original");

  // This override would apply to the issue, so only the missing current store can explain the
  // unchanged copy below.
  storage->messageOverrideSet(guidOf(3), {Type::Warning, "replaced", 2});
  currentStorageSet({});
  IssueInstance const withoutStore = Helper::getIssueInstanceIncludingOverriddenProperties(*issue);
  EXPECT_EQ(withoutStore.category, issue->category);
  EXPECT_EQ(withoutStore.text, "original");
  EXPECT_EQ(withoutStore.notificationKind, 1);

  currentStorageSet(storage);
  // The store is current again and still holds "replaced" for message 3, but without a category
  // the issue names no message to look up.
  IssueInstance categoryless = *issue;
  categoryless.category = nullptr;
  EXPECT_EQ(Helper::getIssueInstanceIncludingOverriddenProperties(categoryless).text, "original");
}

}  // namespace
}  // namespace qor::log::issue
