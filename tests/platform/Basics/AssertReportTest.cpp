/*
 * Checks the three parts an assertion report is built from: the qualified function name reduced
 * from a compiler's full signature, the source path reduced from a file path, and the delivery of
 * both with message and line to the sink. The two reductions are tested from tables of plain text.
 * The remaining tests call the reporting sites defined first, each of which returns the line it
 * reports from, and compare that with what a CapturingAssertSink collected.
 */
#include "QorIssueUi/Qor/Assert/AssertReport.h"

#include "Qor/TestSupport/CapturingAssertSink.h"
#include "QorIssueUi/Qor/Assert/Assert.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace qor::test::assert_report {

// Reporting sites with real compiler spellings of their names. They live in a named namespace
// so that the expected names are the same for every compiler; each returns its report's line.
std::uint32_t reportFromFunction();

std::uint32_t reportFromFunction() {
  // The macro has to stay on the very next line: __LINE__ + 1 is worked out here, so even a blank
  // line in between would make the returned number differ from the reported one.
  std::uint32_t const line = __LINE__ + 1;
  QOR_ASSERT_REPORT("Plain function fault");
  return line;
}

// A template, because compilers spell its members either with the argument in the class name or
// with a bare T and a trailing [with T = ...] list. Both spellings have to end up as the same
// reported name.
template <class T>
class Holder {
 public:
  std::uint32_t reportFromMember() const {
    std::uint32_t const line = __LINE__ + 1;
    QOR_ASSERT_REPORT("Member fault");
    return line;
  }
  std::uint32_t reportFromLambda() const {
    // Filled in by the lambda through its reference capture, because the reporting line lies
    // inside the lambda's body.
    std::uint32_t line = 0;
    auto const inner = [&line] {
      line = __LINE__ + 1;
      QOR_ASSERT_REPORT("Lambda fault");
    };
    // Has to run before the return, which would otherwise hand back the initial 0.
    inner();
    return line;
  }
};

// Serves as the argument of Holder, so its own qualified name has to show up inside the reported
// function names.
struct Payload {};

namespace {

using assert::qualifiedFunctionName;
using assert::sourcePathFromFile;

// Return types, static and virtual, parameter lists and a trailing const are dropped, while
// operator names stay whole, conversion targets included. Template parameters of the class are
// replaced from the bracketed list: Broadcaster<T> with T = qor::log::Listener becomes
// Broadcaster<qor::log::Listener>. Arguments of a member template leave no trace in the name, and
// a lambda is reported under the function that contains it.
TEST(AssertReportTest, QualifiedFunctionNameReducesPrettyFunctions) {
  struct Case {
    char const* pretty;
    char const* name;
  };
  // gcc spellings first, then clang's where they differ.
  std::vector<Case> const cases{
      {"void qor::log::plain(int)", "qor::log::plain"},
      {"void qor::log::A::m(int, const char*)", "qor::log::A::m"},
      {"void qor::log::A::c() const", "qor::log::A::c"},
      {"static void qor::log::A::s()", "qor::log::A::s"},
      {"virtual void qor::log::A::v()", "qor::log::A::v"},
      {"qor::log::A::A()", "qor::log::A::A"},
      {"qor::log::A::~A()", "qor::log::A::~A"},
      {"qor::log::A::operator bool() const", "qor::log::A::operator bool"},
      {"bool qor::log::A::operator bool() const", "qor::log::A::operator bool"},
      {"qor::log::A::operator const char*() const", "qor::log::A::operator const char*"},
      {"bool qor::log::A::operator<(const qor::log::A&) const", "qor::log::A::operator<"},
      {"bool qor::log::A::operator->() const", "qor::log::A::operator->"},
      {"void qor::log::A::operator()(int)", "qor::log::A::operator()"},
      {"std::vector<std::pair<int, std::__cxx11::basic_string<char> > > qor::log::A::ret()",
       "qor::log::A::ret"},
      {"std::vector<std::pair<int, std::string>> qor::log::A::ret()", "qor::log::A::ret"},
      {"const std::map<int, std::vector<int> >& qor::log::A::cref() const", "qor::log::A::cref"},
      {"const std::map<int, std::vector<int>> &qor::log::A::cref() const", "qor::log::A::cref"},
      {"char *qor::log::A::buffer()", "qor::log::A::buffer"},
      {"void qor::log::A::tm(U) [with U = std::__cxx11::basic_string<char>]", "qor::log::A::tm"},
      {"void qor::log::A::tm(U) [U = std::basic_string<char>]", "qor::log::A::tm"},
      {"void qor::Broadcaster<T>::registerListener(std::shared_ptr<_Tp>) [with T = qor::log::Listener]",
       "qor::Broadcaster<qor::log::Listener>::registerListener"},
      {"void qor::Broadcaster<qor::log::Listener>::registerListener(std::shared_ptr<T>) [T = "
       "qor::log::Listener]",
       "qor::Broadcaster<qor::log::Listener>::registerListener"},
      {"static U qor::log::B<T>::tt(U, T*) [with U = std::__cxx11::basic_string<char>; T = "
       "qor::log::Listener]",
       "qor::log::B<qor::log::Listener>::tt"},
      {"static U qor::log::B<qor::log::Listener>::tt(U, T *) [T = qor::log::Listener, U = "
       "std::basic_string<char>]",
       "qor::log::B<qor::log::Listener>::tt"},
      {"void qor::M<K, V>::put(const K&) [with K = std::map<int, int>; V = int [3]]",
       "qor::M<std::map<int, int>, int [3]>::put"},
      {"void qor::Broadcaster<T>::broadcast(Operation&&, Args&& ...) [with Operation = void "
       "(qor::L::*)(int); "
       "Args = {int&}; T = qor::L]",
       "qor::Broadcaster<qor::L>::broadcast"},
      {"qor::log::A::lam() const::<lambda(int)>", "qor::log::A::lam"},
      {"auto qor::log::A::lam()::(anonymous class)::operator()(int) const", "qor::log::A::lam"},
      {"auto qor::log::B<qor::log::Listener>::lam()::(anonymous class)::operator()() const [T = "
       "qor::log::Listener]",
       "qor::log::B<qor::log::Listener>::lam"},
      {"auto qor::f()::(lambda at /src/a.cpp:3:5)::operator()() const", "qor::f"},
      {"void qor::log::{anonymous}::anon()", "qor::log::{anonymous}::anon"},
      {"void qor::log::(anonymous namespace)::anon()", "qor::log::(anonymous namespace)::anon"},
      {"int main()", "main"},
  };
  // The full signature is printed on failure because several rows expect the same name, which
  // alone would not tell which spelling broke.
  for (Case const& c : cases) {
    EXPECT_EQ(qualifiedFunctionName(c.pretty), c.name) << c.pretty;
  }
}

// The result begins after the folder that marks a source root: src, platform, toolkits or the
// package's QorIssueUi include folder. Where a path holds several of them, as in
// /home/dev/src/qor/src/UI/Log/Issue/Filters.cpp, the last one decides, which gives
// UI/Log/Issue/Filters.
TEST(AssertReportTest, SourcePathStartsBelowTheLayerFolder) {
  struct Case {
    char const* file;
    char const* source;
  };
  // A toolkit's header and source have to agree although the installed path lacks the toolkit's
  // own folder: include/QorIssueUi/Qt/QtTreeModel.h and toolkits/qt/Qt/QtTreeModel.cpp both read
  // qt/Qt/QtTreeModel. The Qtx row makes sure that this folder is put back on a whole name and not
  // on a prefix.
  std::vector<Case> const cases{
      {"/work/main/src/UI/Log/Issue/Filters.cpp", "UI/Log/Issue/Filters"},
      {"/work/main/src/Core/Node/NodeRoot.h", "Core/Node/NodeRoot"},
      {"/work/main/platform/Application/Log/Issue/IssueInstance.cpp", "Application/Log/Issue/IssueInstance"},
      {"/work/main/toolkits/headless/TreeControlHeadless.cpp", "headless/TreeControlHeadless"},
      {"src/UI/Log/Issue/UserControlAPI.cpp", "UI/Log/Issue/UserControlAPI"},
      {"../src/Core/Utilities/Template/Broadcaster.h", "Core/Utilities/Template/Broadcaster"},
      // A checkout inside a folder that is itself called src or platform.
      {"/home/dev/src/qor/src/UI/Log/Issue/Filters.cpp", "UI/Log/Issue/Filters"},
      {"/home/dev/platform/qor/src/UI/Window.cpp", "UI/Window"},
      {"/home/dev/src/qor/platform/Qor/Id/Guid.cpp", "Qor/Id/Guid"},
      // Headers included through the package's include folder, in a build or installed, read as
      // in the source tree; the toolkits' folder is put back.
      {"/work/main/build/dev/include/QorIssueUi/Core/Node/NodeRoot.h", "Core/Node/NodeRoot"},
      {"/usr/include/QorIssueUi/UI/Log/Issue/Tree/TreeHelperFunctions.h",
       "UI/Log/Issue/Tree/TreeHelperFunctions"},
      {"/home/dev/src/qor/build/include/QorIssueUi/Application/Log/Issue/IssueStorage.h",
       "Application/Log/Issue/IssueStorage"},
      {"/opt/x/include/QorIssueUi/Headless/HeadlessTreeControl.h", "headless/Headless/HeadlessTreeControl"},
      {"/opt/x/include/QorIssueUi/Qt/QtTreeModel.h", "qt/Qt/QtTreeModel"},
      {"/opt/x/include/QorIssueUi/Qtx/Y.h", "Qtx/Y"},
      // A checkout in a folder called QorIssueUi.
      {"/home/dev/QorIssueUi/src/UI/Window.cpp", "UI/Window"},
      {"/home/dev/QorIssueUi/toolkits/qt/Qt/QtTreeModel.cpp", "qt/Qt/QtTreeModel"},
      // Only whole folder names count.
      {"/usr/include/MyQorIssueUi/UI/X.h", "/usr/include/MyQorIssueUi/UI/X"},
      {"/home/mysrc/qor/src/UI/X.cpp", "UI/X"},
      {"/home/dev/qor/src/UI/resrc/X.cpp", "UI/resrc/X"},
      // Extensions: only the last one, and never a dot of a folder.
      {"/opt/v1.2/src/UI/Window.hpp", "UI/Window"},
      {"/work/main/src/UI/Foo.inl.h", "UI/Foo.inl"},
      {"/work/main/src/UI/README", "UI/README"},
      {"/work/v1.2/src/UI/Makefile", "UI/Makefile"},
      // Outside the layers the path stays, without its extension.
      {"/tmp/other/Thing.cpp", "/tmp/other/Thing"},
  };
  // Different files share an expected source, UI/Window for one, so the input path is what
  // identifies a failing row.
  for (Case const& c : cases) {
    EXPECT_EQ(sourcePathFromFile(c.file), c.source) << c.file;
  }
}

TEST(AssertReportTest, ReportCarriesMessageQualifiedFunctionSourceAndLine) {
  // Has to exist before the reporting calls. They are not handed the sink, yet their reports are
  // read from it afterwards.
  CapturingAssertSink sink;
  std::uint32_t const plainLine = reportFromFunction();
  std::uint32_t const memberLine = Holder<Payload>{}.reportFromMember();
  std::uint32_t const lambdaLine = Holder<Payload>{}.reportFromLambda();

  // Fatal on purpose: the loop below indexes the reports by the three expected entries and would
  // read past the end if one were missing.
  ASSERT_EQ(sink.reports().size(), 3U);
  struct Expected {
    char const* message;
    char const* function;
    std::uint32_t line;
  };
  // Listed in the order of the calls above, since reports are matched by position. The lambda's
  // row names the member function around it, with no trace of the lambda itself.
  std::vector<Expected> const expected{
      {"Plain function fault", "qor::test::assert_report::reportFromFunction", plainLine},
      {"Member fault",
       "qor::test::assert_report::Holder<qor::test::assert_report::Payload>::reportFromMember", memberLine},
      {"Lambda fault",
       "qor::test::assert_report::Holder<qor::test::assert_report::Payload>::reportFromLambda", lambdaLine},
  };
  for (std::size_t i = 0; i < expected.size(); ++i) {
    CapturedAssert const& report = sink.reports()[i];
    EXPECT_EQ(report.message, expected[i].message);
    EXPECT_EQ(report.function, expected[i].function);
    // This file lies in tests/platform/Basics, so the path is cut after the platform folder and
    // loses its .cpp. Moving or renaming the file changes the expected text.
    EXPECT_EQ(report.source, "Basics/AssertReportTest");
    EXPECT_EQ(report.line, expected[i].line);
  }
}

TEST(AssertReportTest, NothingIsReportedWhileDisabled) {
  CapturingAssertSink sink;
  // The switch is not tied to the sink's lifetime, so it has to be turned on again within this
  // test, or later tests in the same process would miss their reports.
  assert::Assert::setEnabled(false);
  (void)reportFromFunction();
  // Calls the function behind no macro, so that the switch is shown to hold for direct callers
  // too.
  assert::report("direct", "void f()", __FILE__, 1);
  assert::Assert::setEnabled(true);
  EXPECT_TRUE(sink.reports().empty());

  (void)reportFromFunction();
  // Exactly one message also shows that reports made while disabled are dropped and not kept for
  // later: a queue would deliver the earlier ones here as well.
  EXPECT_EQ(sink.messages(), std::vector<std::string>{"Plain function fault"});
}

}  // namespace
}  // namespace qor::test::assert_report
