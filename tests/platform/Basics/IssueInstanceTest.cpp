/*
 * Exercises resolveIssue, which hands the objects of an issue to the solver at the given index and
 * answers whether every call succeeded. SolverFixture scripts the solver's answers and records its
 * calls, while a CapturingAssertSink shows whether anything was reported. A solver that fails or
 * has no function just gives false; an index without a solver is reported too.
 */
#include "QorIssueUi/Application/Log/Issue/IssueInstance.h"

#include "Qor/TestSupport/CapturingAssertSink.h"
#include "Qor/TestSupport/IssueFactory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qor::log::issue {
namespace {

using test::guidOf;

// An issue on objects 1..n whose solver 0 answers `answers[i]` for object i+1 and records
// every object it was called with.
struct SolverFixture {
  IssueInstance issue;
  std::vector<std::uint32_t> calledWith;

  explicit SolverFixture(std::vector<bool> answers) {
    for (std::size_t i = 0; i < answers.size(); ++i) {
      issue.objects.push_back({guidOf(static_cast<std::uint32_t>(i + 1)), std::nullopt});
    }
    // The solver keeps a pointer to this fixture, so the fixture must not be copied or moved
    // before the call. The answers are captured by value because the parameter is gone once the
    // constructor returns.
    issue.solvers.push_back({"fix", [this, answers](ObjectIdentifier const& object) {
                               calledWith.push_back(object.objectGuid.data1);
                               // Object numbers start at 1 and answers at 0: object 1 reads
                               // answers[0].
                               return answers[object.objectGuid.data1 - 1];
                             }});
  }
};

TEST(IssueInstanceTest, ResolveRunsTheSolverOnEveryObjectAndAnswersWhetherAllSucceeded) {
  struct Case {
    char const* why;
    std::vector<bool> answers;
    bool resolved;
  };
  std::vector<Case> const cases{
      {"all succeed", {true, true, true}, true},
      {"first fails, the rest still run", {false, true, true}, false},
      {"middle fails", {true, false, true}, false},
      {"last fails", {true, true, false}, false},
      {"all fail", {false, false}, false},
      {"no objects: nothing to fail", {}, true},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.why);
    test::CapturingAssertSink sink;
    SolverFixture fixture(c.answers);
    EXPECT_EQ(fixture.issue.resolveIssue(0), c.resolved);
    std::vector<std::uint32_t> everyObject;
    for (std::size_t i = 0; i < c.answers.size(); ++i) {
      everyObject.push_back(static_cast<std::uint32_t>(i + 1));
    }
    // Compares order as well as completeness. For {false, true, true} the calls have to be 1, 2,
    // 3; stopping at the first failure would leave just 1.
    EXPECT_EQ(fixture.calledWith, everyObject);
    EXPECT_TRUE(sink.reports().empty());
  }
}

TEST(IssueInstanceTest, ResolveUsesOnlyTheChosenSolver) {
  IssueInstance issue;
  issue.objects.push_back({guidOf(1), std::nullopt});
  std::vector<std::string> calls;
  for (std::string const name : {"first", "second", "third"}) {
    // The name is captured by value, since the loop variable ends with each pass, long before the
    // solver runs.
    issue.solvers.push_back({name, [&calls, name](ObjectIdentifier const&) {
                               calls.push_back(name);
                               return true;
                             }});
  }
  EXPECT_TRUE(issue.resolveIssue(1));
  EXPECT_EQ(calls, std::vector<std::string>{"second"});
}

TEST(IssueInstanceTest, EmptySolverFunctionCountsAsFailing) {
  test::CapturingAssertSink sink;
  IssueInstance issue;
  issue.objects.push_back({guidOf(1), std::nullopt});
  issue.solvers.push_back({"no function", {}});
  EXPECT_FALSE(issue.resolveIssue(0));

  // Without objects there is no call to make, so even a solver without a function leaves the
  // result true.
  issue.objects.clear();
  EXPECT_TRUE(issue.resolveIssue(0));
  EXPECT_TRUE(sink.reports().empty());
}

TEST(IssueInstanceTest, MissingSolverIsReportedAndFails) {
  // The count doubles as the requested index, which is thus the first one past the end. With one
  // solver left, the empty call list also proves that solver 0 is not used in its place.
  for (std::size_t const solverCount : {0U, 1U}) {
    SCOPED_TRACE(solverCount);
    test::CapturingAssertSink sink;
    SolverFixture fixture({true});
    fixture.issue.solvers.resize(solverCount);
    EXPECT_FALSE(fixture.issue.resolveIssue(solverCount));
    EXPECT_TRUE(fixture.calledWith.empty());
    ASSERT_EQ(sink.reports().size(), 1U);
    EXPECT_EQ(sink.reports()[0].message, "Assert Error: Found no issue to resolve.");
    EXPECT_EQ(sink.reports()[0].function, "qor::log::issue::IssueInstance::resolveIssue");
    EXPECT_EQ(sink.reports()[0].source, "Application/Log/Issue/IssueInstance");
    EXPECT_GT(sink.reports()[0].line, 0U);
  }
}

}  // namespace
}  // namespace qor::log::issue
