/*
 * Checks the rows that the issue list builds from issues: one row per object, its merged issues
 * and related objects, its read state, painting, columns and plugin lookup. Most tests fill the
 * list through the fixture and compare rows as text, with a capturing sink standing by to show
 * what was reported on the way. The heavier tests run two lists side by side on the same seeded
 * random issues: one takes the fill under test, the other a plainer path whose result serves as
 * the expectation. Fills accumulate, so a test that wants a fresh list has to reset it first, and
 * the comparing tests rebuild the caches of both lists before reading rows.
 */
#include "QorIssueUi/UI/Log/Issue/ListControl/ListControlMessageNodes.h"

#include "Log/Issue/ListControl/IssueListFixture.h"
#include "Log/Issue/ListControl/RowFactory.h"
#include "Qor/TestSupport/CapturingAssertSink.h"
#include "Qor/TestSupport/IssueFactory.h"
#include "QorIssueUi/Qor/Plugin/AbstractPluginAdministrator.h"
#include "QorIssueUi/Resource/Image/Image.h"
#include "QorIssueUi/UI/Log/Issue/ListControl/ListControlContent.h"
#include "QorIssueUi/UI/Log/Issue/ListControl/ListControlItem.h"
#include "QorIssueUi/UI/Log/Issue/ListControl/SearchFilter/SearchFilter.h"
#include "QorIssueUi/UI/Log/Issue/MessageTypeImages.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <exception>
#include <random>
#include <sstream>

namespace qor::log::issue::ui {
namespace {

using test::guidOf;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Message 3 is the number under which a test below stores the text "Pipe sizes". kWarning has the
// same numbers, so the two differ in type alone.
auto const kError = test::categoryOf(Category::Type::Error, 1, 2, /*message*/ 3, 4, /*model*/ 9);
auto const kWarning = test::categoryOf(Category::Type::Warning, 1, 2, 3, 4, 9);

// The sink is declared ahead of the list fixture. Members are built in order of declaration and
// destroyed in reverse, so the sink exists for the whole lifetime of f.
class ListControlMessageNodesTest : public ::testing::Test {
 protected:
  // "5[i1,i2]{6}": each row's object, instance texts and related objects, in storage order.
  std::string rows() const {
    // The separator goes in front of every row but the first, so an empty list gives an empty
    // string and two rows read "5[i1]{6} 6[i1]{5}".
    std::string text;
    f.list->forEachItem([&text](ListControlItemInterface const& row) {
      text += (text.empty() ? "" : " ") + std::to_string(row.objectIdentifier().objectGuid.data1) + "[" +
              test::instanceTexts(row) + "]{" + test::objectsText(row.relatedObjectsGet()) + "}";
    });
    return text;
  }

  test::CapturingAssertSink sink;
  test::IssueListFixture f;
};

// One issue to build: its text and the numbers of the objects it names. The numbers may repeat,
// may be 0 for the null object, and may be absent altogether.
struct NewIssue {
  std::string text;
  std::vector<std::uint32_t> objects;
};

// The issues of one fill and the text that rows() must give for them afterwards.
struct FillCase {
  std::vector<NewIssue> issues;
  std::string rows;
};

// Rows stand in the order in which their objects are first named, not by number: in the last case
// 7 comes before 5, and i3 joins the row of 7 that i1 opened.
TEST_F(ListControlMessageNodesTest, OneRowPerObjectWithTheOtherObjectsOfItsIssuesAsRelated) {
  // In the third case i1 names 5 and 6, i2 names 5 and 7. Row 5 therefore holds both issues and
  // the union {6,7}, while rows 6 and 7 hold one issue each and relate to 5 only. An issue without
  // objects makes no row, the null object gets a row like any other, and an object named twice in
  // one issue lists that issue once and is not related to itself.
  FillCase const cases[] = {
      {{{"i1", {5, 6}}}, "5[i1]{6} 6[i1]{5}"},
      {{{"i1", {5, 6}}, {"i2", {5}}}, "5[i1,i2]{6} 6[i1]{5}"},
      {{{"i1", {5, 6}}, {"i2", {5, 7}}}, "5[i1,i2]{6,7} 6[i1]{5} 7[i2]{5}"},
      {{{"i1", {}}}, ""},
      {{{"i1", {0}}, {"i2", {0}}}, "0[i1,i2]{}"},
      {{{"i1", {5, 5, 6}}}, "5[i1]{6} 6[i1]{5}"},
      {{{"i1", {7}}, {"i2", {5}}, {"i3", {7}}}, "7[i1,i3]{} 5[i2]{}"},
  };
  for (auto const& [newIssues, expected] : cases) {
    std::vector<std::shared_ptr<IssueInstance>> issues;
    for (auto const& wanted : newIssues) {
      auto issue = test::issueOf(kError, {}, false, wanted.text);
      for (std::uint32_t const object : wanted.objects) {
        issue->objects.push_back(test::objectOf(object));
      }
      issues.push_back(issue);
    }
    // A fill adds to the rows already there, so without the reset each case would also show the
    // rows of the cases before it.
    f.list->vReset();
    f.list->setIssuesToDisplay(issues);
    EXPECT_EQ(rows(), expected) << "first issue " << newIssues.front().text << " of " << newIssues.size();
  }
  // The sink is not cleared between cases, so this covers all of them.
  EXPECT_THAT(sink.messages(), IsEmpty());
}

// There is no reset between the two fills. Issue c finds row 5 from the first fill and is appended
// behind a, while b opens row 6 after it, although b came before c in its fill.
TEST_F(ListControlMessageNodesTest, FillingAddsToWhatTheListHolds) {
  std::vector<std::shared_ptr<IssueInstance>> first = {test::issueOf(kError, {5}, false, "a")};
  std::vector<std::shared_ptr<IssueInstance>> second = {test::issueOf(kError, {6}, false, "b"),
                                                        test::issueOf(kError, {5}, false, "c")};
  f.list->setIssuesToDisplay(first);
  f.list->setIssuesToDisplay(second);
  EXPECT_EQ(rows(), "5[a,c]{} 6[b]{}");
}

// A content that is not the module's own: the list fills it the plain way, a row per issue and
// object handed to vItemAdd, which is what the fill of the module's content must come out as.
class ForwardingContent final : public ListControlContentInterface {
 public:
  [[nodiscard]] std::size_t iItemCountGet() const override { return m_content.iItemCountGet(); }
  [[nodiscard]] std::pair<ObjectIdentifier, Guid> objectAndModelIdentifierFromIndex(
      std::size_t index) const override {
    return m_content.objectAndModelIdentifierFromIndex(index);
  }
  void vReset() override { m_content.vReset(); }
  // The row is owned by one pointer, so it has to be moved on; the caller's pointer is empty once
  // the inner content has taken it.
  void vItemAdd(std::unique_ptr<ListControlItemInterface>&& item) override {
    m_content.vItemAdd(std::move(item));
  }
  void forEachItem(std::function<void(ListControlItemInterface&, std::size_t)> function) override {
    m_content.forEachItem(function);
  }
  [[nodiscard]] bool boIsItemIndexValid(std::size_t index) const override {
    return m_content.boIsItemIndexValid(index);
  }
  [[nodiscard]] ListControlItemInterface const& itemFromIndex(std::size_t index) const override {
    return m_content.itemFromIndex(index);
  }
  // Only the question for a single row is forwarded. The one for a whole selection,
  // itemsRelatedItemsGet, is not overridden here, so the interface's own version applies to this
  // class.
  [[nodiscard]] std::set<std::size_t> itemRelatedItemsGet(std::size_t index) const override {
    return m_content.itemRelatedItemsGet(index);
  }
  [[nodiscard]] std::optional<std::size_t> getItemIndexFromObjectIdentifier(
      ObjectIdentifier const& object) const override {
    return m_content.getItemIndexFromObjectIdentifier(object);
  }
  [[nodiscard]] bool isItemUnread(std::size_t index) const override { return m_content.isItemUnread(index); }
  [[nodiscard]] std::uint64_t numberOfUnreadOnItem(std::size_t index) const override {
    return m_content.numberOfUnreadOnItem(index);
  }
  [[nodiscard]] std::optional<std::size_t> iIndexOfNextUnreadItem(
      std::size_t start, UnreadItemIndexStartFromState state) const override {
    return m_content.iIndexOfNextUnreadItem(start, state);
  }
  [[nodiscard]] std::optional<std::size_t> iIndexOfPreviousUnreadItem(
      std::size_t start, UnreadItemIndexStartFromState state) const override {
    return m_content.iIndexOfPreviousUnreadItem(start, state);
  }
  void setSearchFilter(std::string const& text) override { m_content.setSearchFilter(text); }

 private:
  // Held as a member and not inherited from, so a cast of the forwarding content to
  // ListControlContent fails, yet storage, search and index run the same code as in the other
  // list. A difference between the two lists then points to the way they were filled.
  ListControlContent m_content{std::make_unique<SearchFilter>()};
};

// Everything a row answers, its caches included: "object/further model first [instances]
// {related objects with their further Guids} | column texts | search texts | matches".
std::vector<std::string> rowsInFull(ListControlBase& list) {
  std::vector<std::string> rows;
  auto const guidText = [](Guid const& guid) { return std::to_string(guid.data1); };
  auto const objectText = [&guidText](ObjectIdentifier const& object) {
    // The dash keeps an object without further Guid apart from one that has it: "5/-" against
    // "5/101".
    return guidText(object.objectGuid) + "/" + (object.furtherGuid ? guidText(*object.furtherGuid) : "-");
  };
  list.forEachItem([&](ListControlItemInterface const& item) {
    // A cast to a reference throws std::bad_cast for a row of another type, so such a row ends the
    // test instead of being passed over.
    auto const& row = dynamic_cast<ListControlItem const&>(item);
    std::ostringstream text;
    text << objectText(row.objectIdentifier()) << " " << guidText(row.getModel()) << " "
         << row.firstInstance() << " [";
    for (auto const& instance : row.issueInstances()) {
      // Prints the address of the instance, not its text. Two lists agree only if they hold the
      // very same instances in the same order, so both must be filled from the same pointers.
      text << instance.get() << ",";
    }
    text << "] {";
    for (auto const& related : row.relatedObjectsGet()) {
      text << objectText(related) << ",";
    }
    text << "} |";
    for (std::size_t column = 0; column < ListControlMessageNodes::kColumnCount; ++column) {
      text << row.getColumnText(column) << "|";
    }
    for (auto const& searchText : row.searchTexts()) {
      text << searchText << ",";
    }
    // The two values are written without a gap: "03" is a row that is not read, with three unread.
    text << " " << row.isRead() << row.numberOfUnread();
    // Each needle adds its own answer, so rows with equal texts but a different search result
    // still differ. Among the issue texts t0 to t19, "t3" occurs in t3 alone, not in t13.
    for (std::string const needle : {"o1", "t3", "i", "O2"}) {
      text << row.containsGivenText(needle);
    }
    rows.push_back(text.str());
  });
  return rows;
}

// The fill of the module's content merges a further issue of an object into its row in place
// and makes new rows shared at once; it must come out as the plain fill does, over random issues
// with shared objects, repeated objects, the null object, objects named with different further
// Guids, null issues, and a second fill into what the list holds. The first fill of each list
// is its first since it was made.
TEST_F(ListControlMessageNodesTest, TheFillOfTheOwnContentEqualsThePlainFill) {
  // The categories differ in type and model, and the last entry is null so that issues without a
  // category take part too.
  std::vector<std::shared_ptr<Category const>> const categories{
      test::categoryOf(Category::Type::Error, 1, 2, 3, 4, 9),
      test::categoryOf(Category::Type::Warning, 1, 2, 3, 4, 8),
      test::categoryOf(Category::Type::Message, 5, 6, 7, 0, 0), nullptr};
  for (unsigned const seed : {1U, 2U, 3U, 4U}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    // Gives a number from 0 to below - 1. The argument must be at least 1, since 0 - 1 wraps round
    // to the largest std::size_t. The seed fixes the engine's sequence, but the mapping of the
    // distribution is left to the standard library, so a seed repeats its issues only with the
    // same library.
    auto const draw = [&random](std::size_t below) {
      return std::uniform_int_distribution<std::size_t>(0, below - 1)(random);
    };
    std::shared_ptr<qor::ui::ListControl> noControl;
    test::TestIssueListControl fast(noControl, f.owner,
                                    std::make_unique<ListControlContent>(std::make_unique<SearchFilter>()));
    test::TestIssueListControl plain(noControl, f.owner, std::make_unique<ForwardingContent>());
    for (int fill = 0; fill < 2; ++fill) {
      std::vector<std::shared_ptr<IssueInstance>> issues;
      for (int i = 0; i < 300; ++i) {
        // About one issue in forty is null, some seven per fill of 300.
        if (draw(40) == 0) {
          issues.push_back(nullptr);
          continue;
        }
        auto issue = test::issueOf(categories[draw(categories.size())], {}, draw(3) == 0,
                                   "t" + std::to_string(draw(20)));
        // Seven issues in ten name one object; the others draw 0 to 3, so some name none. That
        // makes about 1.15 objects per issue, or roughly 340 mentions spread over 40 numbers in a
        // fill, which is why most mentions meet a row that exists already.
        std::size_t const objects = draw(10) < 7 ? 1 : draw(4);
        for (std::size_t o = 0; o < objects; ++o) {
          ObjectIdentifier object = test::objectOf(static_cast<std::uint32_t>(draw(40)));
          // The same number can thus appear plain and with any of the further Guids 100 to 102,
          // even within one issue.
          if (draw(4) == 0) {
            object.furtherGuid = test::guidOf(static_cast<std::uint32_t>(100 + draw(3)));
          }
          issue->objects.push_back(object);
        }
        issues.push_back(issue);
      }
      // Both lists get the same pointers, which the addresses in rowsInFull depend on.
      fast.setIssuesToDisplay(issues);
      plain.setIssuesToDisplay(issues);
      fast.vRebuildCache();
      plain.vRebuildCache();
      // Stops at the first difference, because the second fill builds on the rows of the first and
      // would only repeat it.
      ASSERT_EQ(rowsInFull(fast), rowsInFull(plain)) << "fill " << fill;
    }
  }
  EXPECT_THAT(sink.messages(), IsEmpty());
}

// The rows of a fill read their related objects from their issues, and the content answers
// their related rows from the issues, for one row or for a whole selection at once. Both must
// answer as rows given their related objects as sets (each issue's other objects, merged by
// object) do, asked one row at a time: over random issues with shared, repeated and null objects,
// objects with further Guids, issues of many objects, rows of several issues, with the search on
// and off, and selections with repeated rows and an index without row.
TEST_F(ListControlMessageNodesTest, RelatedRowsOfAFillEqualThoseOfRowsGivenTheirRelatedObjects) {
  auto const category = test::categoryOf(Category::Type::Error, 1, 2, 3, 4, 9);
  for (unsigned const seed : {1U, 2U, 3U, 4U, 5U, 6U}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    auto const draw = [&random](std::size_t below) {
      return std::uniform_int_distribution<std::size_t>(0, below - 1)(random);
    };
    std::shared_ptr<qor::ui::ListControl> noControl;
    test::TestIssueListControl filled(noControl, f.owner,
                                      std::make_unique<ListControlContent>(std::make_unique<SearchFilter>()));
    test::TestIssueListControl given(noControl, f.owner,
                                     std::make_unique<ListControlContent>(std::make_unique<SearchFilter>()));
    std::vector<std::shared_ptr<IssueInstance>> issues;
    for (int i = 0; i < 120; ++i) {
      auto issue = test::issueOf(category, {}, false, "t" + std::to_string(draw(20)));
      // One issue in eight names 5 to 24 objects, the others 1 to 3.
      std::size_t const objects = draw(8) == 0 ? 5 + draw(20) : 1 + draw(3);
      for (std::size_t o = 0; o < objects; ++o) {
        ObjectIdentifier object = test::objectOf(static_cast<std::uint32_t>(draw(60)));
        // Only even seeds hand out further Guids, so the odd ones cover fills in which no object
        // has any.
        if (seed % 2 == 0 && draw(6) == 0) {
          object.furtherGuid = test::guidOf(static_cast<std::uint32_t>(100 + draw(3)));
        }
        issue->objects.push_back(object);
      }
      issues.push_back(issue);
    }
    filled.setIssuesToDisplay(issues);
    // Builds the expected list by hand, one row for each mention of an object. An issue naming 5,
    // 5 and 6 adds row 5 twice with {6} and row 6 once with {5}, the set having dropped the
    // repeated 5. The count compared below agrees only if vItemAdd merges rows of the same object.
    for (auto const& issue : issues) {
      for (auto const& object : issue->objects) {
        std::set<ObjectIdentifier> related;
        for (auto const& other : issue->objects) {
          if (!(other == object)) {
            related.insert(other);
          }
        }
        given.content().vItemAdd(std::make_unique<ListControlItem>(issue, object, related));
      }
    }
    filled.vRebuildCache();
    given.vRebuildCache();
    // The text "t1" occurs in t1 and in t10 to t19, so eleven of the twenty possible texts contain
    // it.
    for (std::string const search : {"", "t1"}) {
      SCOPED_TRACE("search \"" + search + "\"");
      filled.vSetSearchFilter(search);
      given.vSetSearchFilter(search);
      std::size_t const count = given.content().iItemCountGet();
      ASSERT_EQ(filled.content().iItemCountGet(), count);
      // Keeps the comparison from passing on nearly empty lists, and draw(count) below needs a
      // count above zero.
      ASSERT_GT(count, 2U);
      for (std::size_t row = 0; row < count; ++row) {
        ASSERT_EQ(filled.content().itemRelatedItemsGet(row), given.content().itemRelatedItemsGet(row))
            << "row " << row;
      }
      for (int selection = 0; selection < 20; ++selection) {
        std::vector<std::size_t> rows;
        // The first selection takes every row once in order. The later ones draw 1 to 6 rows, and
        // a row may come up twice.
        std::size_t const selected = selection == 0 ? count : 1 + draw(6);
        for (std::size_t at = 0; at < selected; ++at) {
          rows.push_back(selection == 0 ? at : draw(count));
        }
        // Selections 4, 9, 14 and 19 end with an index beyond the last row, which has to yield the
        // same answer and the same reports on both sides.
        if (selection % 5 == 4) {
          rows.push_back(count + 3);  // reported as asked one by one
        }
        // Cleared before each of the two questions, so that the messages compared belong to one
        // question only.
        sink.clear();
        // The qualified name bypasses virtual dispatch and runs the interface's own version, even
        // though the content is a ListControlContent. The list under test is asked the normal way.
        auto const asked = given.content().ListControlContentInterface::itemsRelatedItemsGet(rows);
        auto const askedReports = sink.messages();
        sink.clear();
        ASSERT_EQ(filled.itemsRelatedItemsGet(rows), asked) << "selection " << selection;
        ASSERT_EQ(sink.messages(), askedReports);
      }
    }
    // Removes the reports that the index without row may have caused, which the final check on the
    // sink would otherwise count.
    sink.clear();
    std::vector<std::string> filledRelated;
    std::vector<std::string> givenRelated;
    filled.forEachItem([&](ListControlItemInterface const& row) {
      filledRelated.push_back(test::objectsText(row.relatedObjectsGet()));
    });
    given.forEachItem([&](ListControlItemInterface const& row) {
      givenRelated.push_back(test::objectsText(row.relatedObjectsGet()));
    });
    EXPECT_EQ(filledRelated, givenRelated);
  }
  EXPECT_THAT(sink.messages(), IsEmpty());
}

// A long fill reserves room for the rows it expects from its first issues; issues that then stop
// naming new objects leave most of it unused, which the content gives back. The rows, the object
// index and a further fill must come out as the plain fill's.
TEST_F(ListControlMessageNodesTest, ALongFillWhoseEstimateCameOutHighEqualsThePlainFill) {
  auto const category = test::categoryOf(Category::Type::Error, 1, 2, 3, 4, 9);
  std::mt19937 random(5);
  // Makes the given number of issues with one object each. The first 4096 name the objects 1 to
  // 4096 in turn, replacing the object drawn for them; the later ones keep a draw from firstObject
  // up to firstObject + objects - 1.
  auto const issuesOn = [&](std::size_t issues, std::uint32_t firstObject, std::uint32_t objects) {
    std::vector<std::shared_ptr<IssueInstance>> made;
    for (std::size_t i = 0; i < issues; ++i) {
      auto const object =
          firstObject +
          static_cast<std::uint32_t>(std::uniform_int_distribution<std::uint32_t>(0, objects - 1)(random));
      made.push_back(test::issueOf(category, {object}, false, "t" + std::to_string(i % 7)));
      if (i < 4096) {
        made.back()->objects.front() = test::objectOf(static_cast<std::uint32_t>(1 + i));
      }
    }
    return made;
  };
  std::shared_ptr<qor::ui::ListControl> noControl;
  test::TestIssueListControl fast(noControl, f.owner,
                                  std::make_unique<ListControlContent>(std::make_unique<SearchFilter>()));
  test::TestIssueListControl plain(noControl, f.owner, std::make_unique<ForwardingContent>());
  // The first fill opens 4096 rows, and its other 35904 issues draw from 1 to 50, all of which
  // have a row by then. In the second, 4096 issues land in existing rows and 4904 draw from 20000
  // to 20029, adding at most 30 rows. A braced list is evaluated from left to right, so both calls
  // use the shared random engine in a fixed order.
  for (auto issues : {issuesOn(40000, 1, 50), issuesOn(9000, 20000, 30)}) {
    fast.setIssuesToDisplay(issues);
    plain.setIssuesToDisplay(issues);
    fast.vRebuildCache();
    plain.vRebuildCache();
    ASSERT_EQ(rowsInFull(fast), rowsInFull(plain));
    // The range takes in both groups of objects as well as 0 and the thousands of numbers between
    // them that no issue names, so lookups that find nothing are compared too.
    for (std::uint32_t object = 0; object < 20100; ++object) {
      ASSERT_EQ(fast.content().getItemIndexFromObjectIdentifier(test::objectOf(object)),
                plain.content().getItemIndexFromObjectIdentifier(test::objectOf(object)))
          << "object " << object;
    }
  }
  EXPECT_THAT(sink.messages(), IsEmpty());
}

// The null object has nothing of its own to show. With a single issue the row shows that issue's
// text, with several the text stored for their common message, and without a text source it stays
// blank.
TEST_F(ListControlMessageNodesTest, RowsWithoutObjectDescribeThemselves) {
  f.owner.texts->texts[guidOf(3)] = "Pipe sizes";
  f.fill({test::issueOf(kError, {0}, true, "lonely")});
  EXPECT_THAT(f.shownRows(), ElementsAre("    o0|       lonely"));

  // Without the reset, "lonely" would share the row of the null object with x and y.
  f.list->vReset();
  f.fill({test::issueOf(kError, {0}, false, "x"), test::issueOf(kError, {0}, false, "y")});
  EXPECT_THAT(f.shownRows(), ElementsAre(" *  o0|     Pipe sizes"));

  f.owner.texts = nullptr;
  f.list->vRebuildCache();
  EXPECT_THAT(f.shownRows(), ElementsAre(" *  o0|     "));
}

// The first argument holds row indexes, not object numbers. The second asks for a toggle: the
// selection becomes unread only if all its instances are read, otherwise everything in it becomes
// read. Without the toggle it is always written as read.
TEST_F(ListControlMessageNodesTest, SelectionMarksReadAndTheToggleFlipsOnlyWhenEverythingIsRead) {
  auto const shared = test::issueOf(kError, {5, 6}, true, "s");
  auto const unread = test::issueOf(kError, {7}, false, "u");
  f.fill({shared, unread});  // rows 5 and 6 hold the shared issue, row 7 the unread one

  f.list->updateReadStateOfItems({0}, false);
  EXPECT_THAT(f.owner.log.take(), ElementsAre("updateReadState(s:read)"));  // already read: still written

  f.list->updateReadStateOfItems({0, 1}, true);  // an instance in two rows is listed twice
  EXPECT_THAT(f.owner.log.take(), ElementsAre("updateReadState(s,s:unread)"));

  // Row 1 holds s and row 2 holds u. Since u is unread, the toggle marks both as read.
  f.list->updateReadStateOfItems({1, 2}, true);
  EXPECT_THAT(f.owner.log.take(), ElementsAre("updateReadState(s,u:read)"));

  // An empty selection must not reach the owner at all, with or without the toggle.
  f.list->updateReadStateOfItems({}, true);
  f.list->updateReadStateOfItems({}, false);
  EXPECT_THAT(f.owner.log.calls(), IsEmpty());
}

// Two rows are painted but one image is drawn: the warning has an entry whose image is null, and
// this is neither drawn nor reported.
TEST_F(ListControlMessageNodesTest, TheTypeIconIsPaintedWithTheTransparentColourOfTheImages) {
  MessageTypeImages images;
  images.vAddImage(Category::Type::Error,
                   std::make_shared<qor::Image>(qor::Image::filled(16, 16, {0xFF0000FFU})), guidOf(100));
  images.vAddImage(Category::Type::Warning, nullptr, guidOf(101));  // a type without image
  f.owner.images = &images;
  f.fill({test::issueOf(kError, {5}, false, "e"), test::issueOf(kWarning, {6}, false, "w")});

  // Rendering has to come first, as it is what records the draw calls checked next.
  std::string const painted = f.listControl.native->render();
  EXPECT_THAT(f.listControl.native->surface().calls(),
              ElementsAre("drawImage(16x16,at 0,0 100x20,transparent #C0C0C0FF..#C0C0C0FF)"));
  EXPECT_NE(painted.find(" *  [img 16x16] | "), std::string::npos) << painted;
  EXPECT_THAT(sink.messages(), IsEmpty());
}

// Unlike a single type without image, a null container is reported, once for each of the two rows.
// Painting goes on after the first report, and no image is drawn.
TEST_F(ListControlMessageNodesTest, WithoutTypeImagesEveryPaintedRowIsReported) {
  f.owner.images = nullptr;
  f.fill({test::issueOf(kError, {5}), test::issueOf(kWarning, {6})});
  (void)f.listControl.native->render();
  EXPECT_THAT(sink.messages(), ElementsAre("Failed to load container for message images.",
                                           "Failed to load container for message images."));
  EXPECT_EQ(sink.reports().front().source, "UI/Log/Issue/ListControl/ListControlMessageNodes");
  EXPECT_THAT(f.listControl.native->surface().calls(), IsEmpty());
}

// Column 1 shows attribute 3, and columns 2 and 3 show attributes 1 and 2; elsewhere column and
// attribute have the same number. Valid columns run from 0 to 8, so 9 is the first to throw.
TEST_F(ListControlMessageNodesTest, NineColumnsByTheFixedTable) {
  std::vector<int> attributes;
  for (std::size_t column = 0; column < f.list->iColumnCountGet(); ++column) {
    attributes.push_back(static_cast<int>(f.list->iAttributeFromColumnIndex(column)));
  }
  EXPECT_THAT(attributes, ElementsAre(0, 3, 1, 2, 4, 5, 6, 7, 8));
  try {
    (void)f.list->iAttributeFromColumnIndex(9);
    FAIL() << "no exception";
  } catch (std::exception const& error) {
    EXPECT_STREQ(error.what(), "Unknown column index.");
  }
}

// A plugin with nothing but a name, which the search for a BCF plugin has to pass over. The base
// is virtual so that a class reaching BaseInterface through several virtual paths contains it
// once.
class NamedPlugin : public virtual qor::plugin::BaseInterface {
 public:
  explicit NamedPlugin(std::string name) : m_name(std::move(name)) {}
  [[nodiscard]] std::string pluginName() const override { return m_name; }

 private:
  std::string m_name;
};

// A plugin that the search should find. Its topic creation does nothing, because the tests only
// ask which plugin was picked.
class FakeBcfPlugin final : public NamedPlugin, public format::external::bcf::ui::BcfPluginInterface {
 public:
  using NamedPlugin::NamedPlugin;
  // Overriding again in the most derived class gives pluginName one final version, whichever base
  // it is called through.
  [[nodiscard]] std::string pluginName() const override { return NamedPlugin::pluginName(); }
  [[nodiscard]] bool canCreateTopic() const override { return true; }
  void createTopic(std::string const& /*title*/, std::string const& /*description*/) override {}
};

// The plain plugin is registered first and two BCF plugins follow, so the result shows both that
// others are skipped and that the earlier match wins.
TEST_F(ListControlMessageNodesTest, TheFirstBcfPluginOfTheAdministrationIsFoundAtConstruction) {
  auto const administrator = std::make_shared<qor::plugin::PluginAdministrator>();
  administrator->pluginRegister(std::make_shared<NamedPlugin>("other"));
  administrator->pluginRegister(std::make_shared<FakeBcfPlugin>("first bcf"));
  administrator->pluginRegister(std::make_shared<FakeBcfPlugin>("second bcf"));
  // Hands back the administrator that was current until now, which is kept so that it can be
  // restored.
  auto const previous = qor::plugin::AbstractPluginAdministrator::currentSet(administrator);

  auto control = qor::ui::headless::makeHeadlessListControl().control;
  test::TestIssueListControl const withPlugin(
      control, f.owner, std::make_unique<ListControlContent>(std::make_unique<SearchFilter>()));
  // The second list is built with no administrator set, so it has nowhere to look for a plugin.
  qor::plugin::AbstractPluginAdministrator::currentSet(nullptr);
  test::TestIssueListControl const withoutPlugin(control, f.owner, nullptr);
  // Restored ahead of the checks, because a failing ASSERT leaves the test at once and would keep
  // the changed administrator for later tests. It also means that withPlugin must answer from what
  // it found when it was built.
  qor::plugin::AbstractPluginAdministrator::currentSet(previous);

  ASSERT_NE(withPlugin.bcfPlugin(), nullptr);
  EXPECT_EQ(withPlugin.bcfPlugin()->pluginName(), "first bcf");
  EXPECT_EQ(withoutPlugin.bcfPlugin(), nullptr);
  EXPECT_EQ(withoutPlugin.iItemCountGet(), 0U);  // a missing content is an empty one
}

}  // namespace
}  // namespace qor::log::issue::ui
