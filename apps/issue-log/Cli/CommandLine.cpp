/*
 * Turns the program's arguments into a checked Options value, or into an exit code once the help
 * or the fault has been printed. CLI11 first fills local strings; parse then converts them one
 * after another into paths, Guids, node names and a rate. The helpers answer an empty optional for
 * a value they refuse, and the first refusal ends parse with kBadInput, so the user gets one fault
 * per run. Nothing is kept between calls, and the environment is consulted only for the user's
 * name.
 */
#include "Cli/CommandLine.h"

#include "IssueLog/ArrivalGenerator.h"
#include "IssueLog/TerminalText.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <ostream>
#include <string>
#include <system_error>
#include <tuple>

namespace qor::issuelog {

namespace {

// CLI11's own messages quote what was given whole; a line that long says nothing more.
constexpr std::size_t kMaxParserMessage = 200;

// --arrive's value: a finite decimal number of issues per second within the generator's bound;
// otherwise one line saying why, on `err`.
std::optional<double> arrivalsPerSecond(std::string const& text, std::ostream& err) {
  // Stays 0.0 when from_chars reports a number too large for a double, so the error code has to be
  // looked at as well as the value.
  double value = 0.0;
  char const* const end = text.data() + text.size();
  auto const [last, error] = std::from_chars(text.data(), end, value);
  // The cast to int drops the decimals that std::to_string would print for a floating-point bound.
  auto const bound = [] {
    return "0 to " + std::to_string(static_cast<int>(ArrivalGenerator::kMaxPerSecond)) +
           " new issues per second";
  };
  // The whole text must be consumed: "5x" stops before the x and is refused here, as is "+5",
  // since from_chars takes no plus sign. "1e999" is a well-formed number, so result_out_of_range
  // passes on to the range check below.
  if (text.empty() || last != end || (error != std::errc{} && error != std::errc::result_out_of_range) ||
      std::isnan(value)) {
    err << "qor-issue-log: --arrive: " << TerminalText::quoted(text) << " is not a number (expected "
        << bound() << ")\n";
    return std::nullopt;
  }
  // "inf" parses without an error and is caught by isfinite. Both ends of the range are allowed,
  // so 0 is valid and means no arrivals.
  if (error == std::errc::result_out_of_range || !std::isfinite(value) || value < 0.0 ||
      value > ArrivalGenerator::kMaxPerSecond) {
    err << "qor-issue-log: --arrive: " << TerminalText::quoted(text) << " is out of range (" << bound()
        << ")\n";
    return std::nullopt;
  }
  return value;
}

}  // namespace

// The order of the steps matters in one place: options.file has to be settled before bcfOut, which
// falls back to that file's folder.
std::variant<CommandLine::Options, int> CommandLine::parse(int argc, char const* const* argv,
                                                           std::filesystem::path const& defaultFile,
                                                           std::ostream& out, std::ostream& err) {
  Options options;
  std::string file;
  std::string selectIssue;
  std::string selectNode;
  std::string search;
  std::string snapshot;
  std::string bcfOut;
  std::string bcfVersion = "2.1";
  std::string bcfTopic;
  std::string bcfNode;
  std::string bcfIn;
  std::string exportTo;
  std::string arrive;
  std::string store;
  std::string user;
  // The options below hold references to these locals and to `options`, and app.parse writes
  // through them, so the variables must be declared before and outlive that call.
  CLI::App app("The issue log of a building-services project: issues of the checks in a tree and a list.",
               "qor-issue-log");
  app.add_option("FILE", file, "Project file (JSON); the sample project when left out")->type_name("");
  app.add_flag("--text", options.text, "Print the panel as text and exit");
  app.add_option("--snapshot", snapshot, "Render the window into this PNG file and exit")
      ->type_name("OUT.png");
  app.add_option("--select-issue", selectIssue, "Select this issue first")->type_name("GUID");
  app.add_option("--select-node", selectNode,
                 "Select this tree node first: its texts without the counts from the top, '/' between")
      ->type_name("NAME/NAME/...");
  app.add_option("--search", search, "Type this into the search box first")->type_name("TEXT");
  // Taken as text so that arrivalsPerSecond can word the faults itself. The range in this help
  // text is written by hand, while the check uses ArrivalGenerator::kMaxPerSecond; change both
  // together.
  app.add_option("--arrive", arrive, "New issues per second while the window is open (0 to 1000)")
      ->type_name("N");
  app.add_option("--bcf-out", bcfOut, "Folder for BCF archives (default: the project file's folder)")
      ->type_name("DIR");
  // Checked by CLI11 during the parse, so later code meets only these two values.
  app.add_option("--bcf-version", bcfVersion, "BCF version of the archives")
      ->type_name("2.1|3.0")
      ->check(CLI::IsMember({"2.1", "3.0"}));
  app.add_option("--bcf-topic", bcfTopic,
                 "Create a BCF topic for this issue, print the archive's path and exit")
      ->type_name("ISSUE_GUID");
  app.add_option("--bcf-node", bcfNode,
                 "Write a BCF topic for every row of this tree node (named as for --select-node) into one "
                 "archive, print its path and exit")
      ->type_name("NAME/NAME/...");
  app.add_option("--bcf-in", bcfIn,
                 "Import the topics of this BCF archive (2.0, 2.1, 3.0): kept with the project, shown under "
                 "Coordination")
      ->type_name("ARCHIVE");
  // Goes straight into `options`, as it needs no conversion; left out and given empty look the
  // same afterwards.
  app.add_option(
         "--bcf-comment", options.bcfComment,
         "With --bcf-topic or --bcf-node on an imported topic: add this comment to the topic written again")
      ->type_name("TEXT");
  app.add_option(
         "--bcf-status", options.bcfStatus,
         "With --bcf-topic or --bcf-node on an imported topic: give the topic written again this status")
      ->type_name("STATUS");
  app.add_option("--export", exportTo, "Write the log with its read states as a project file and exit")
      ->type_name("FILE.json");
  app.add_option("--store", store,
                 "Open the project on a team's PostgreSQL server (FILE, when given, is imported into it)")
      ->type_name("postgresql://HOST/PROJECT");
  app.add_option("--user", user, "Whose read marks a shared project keeps (default: $USER)")
      ->type_name("NAME");
  try {
    // CallForHelp derives from ParseError, so its handler must stay first, or --help would be
    // reported as bad input.
    app.parse(argc, argv);
  } catch (CLI::CallForHelp const& help) {
    return app.exit(help, out, err);
  } catch (CLI::ParseError const& error) {
    std::string message = error.what();
    // Cut before escaping, so that no escape sequence is split; the printed line can therefore be
    // longer than the limit.
    if (message.size() > kMaxParserMessage) {
      message = message.substr(0, kMaxParserMessage) + "...";
    }
    err << "qor-issue-log: " << TerminalText::escaped(message) << " (see --help)\n";
    return kBadInput;
  }
  // An empty name is a slip (an unset shell variable, say), not a wish for the default.
  for (auto const& [name, value] : {std::pair<char const*, std::string const*>{"FILE", &file},
                                    std::pair<char const*, std::string const*>{"--snapshot", &snapshot},
                                    std::pair<char const*, std::string const*>{"--bcf-out", &bcfOut},
                                    std::pair<char const*, std::string const*>{"--bcf-in", &bcfIn}}) {
    // count tells an option that was given empty from one that was left out; the string is empty
    // in both cases.
    if (app.count(name) > 0 && value->empty()) {
      err << "qor-issue-log: " << name << ": the name is empty\n";
      return kBadInput;
    }
  }
  options.file = file.empty() ? defaultFile : std::filesystem::path(file);
  options.fileGiven = !file.empty();
  if (app.count("--store") > 0) {
    if (!store.starts_with("postgresql://") && !store.starts_with("postgres://")) {
      // Shown without what could be a password: only the scheme is wrong here.
      err << "qor-issue-log: --store: expected a postgresql://HOST/PROJECT URI\n";
      return kBadInput;
    }
    options.store = store;
  }
  if (app.count("--user") > 0 && user.empty()) {
    err << "qor-issue-log: --user: the name is empty\n";
    return kBadInput;
  }
  // USER goes before LOGNAME, and a variable that is set but empty is passed over for the next.
  // The null test is needed because a std::string cannot be made from a null pointer. With neither
  // set the name stays empty, which the program refuses for --store.
  for (char const* variable : {"USER", "LOGNAME"}) {
    if (user.empty() && std::getenv(variable) != nullptr) {
      user = std::getenv(variable);
    }
  }
  options.user = user;
  if (!snapshot.empty()) {
    options.snapshot = snapshot;
  }
  if (!exportTo.empty()) {
    options.exportTo = exportTo;
  }
  if (!bcfIn.empty()) {
    options.bcfIn = bcfIn;
  }
  if (app.count("--arrive") > 0) {
    std::optional<double> const perSecond = arrivalsPerSecond(arrive, err);
    if (!perSecond) {
      return kBadInput;
    }
    options.arrivalsPerSecond = *perSecond;
  }
  // Both node options share one syntax, so each is listed with its text and its target and goes
  // through the same conversion and message.
  for (auto const& [name, text, path] :
       {std::tuple<char const*, std::string const*, std::optional<std::vector<std::string>>*>{
            "--select-node", &selectNode, &options.selectNode},
        std::tuple<char const*, std::string const*, std::optional<std::vector<std::string>>*>{
            "--bcf-node", &bcfNode, &options.bcfNode}}) {
    // Asks whether the option was given, not whether the text is empty: an empty value then
    // reaches nodePath and is refused instead of ignored.
    if (app.count(name) > 0) {
      *path = nodePath(*text);
      if (!*path) {
        err << "qor-issue-log: " << name << ": " << TerminalText::quoted(*text)
            << " names an empty node (expected NAME/NAME/..., the tree's texts from the top)\n";
        return kBadInput;
      }
    }
  }
  if (app.count("--search") > 0) {
    options.search = search;
  }
  // True when the option is absent, leaving the target empty, or when its value is a Guid; false
  // only after the fault has been printed.
  auto guidOption = [&](char const* name, std::string const& text, std::optional<Guid>& target) {
    if (app.count(name) == 0) {
      return true;
    }
    target = Guid::tryParse(text);
    if (!target) {
      err << "qor-issue-log: " << name << ": " << TerminalText::quoted(text)
          << " is not a Guid (expected xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx)\n";
    }
    return target.has_value();
  };
  // The || stops at the first failure, so two bad Guids still give a single line.
  if (!guidOption("--select-issue", selectIssue, options.selectIssue) ||
      !guidOption("--bcf-topic", bcfTopic, options.bcfTopic)) {
    return kBadInput;
  }
  // "/data/plant.json" gives "/data"; a bare "plant.json" has an empty parent path, which becomes
  // "." below.
  options.bcfOut = bcfOut.empty() ? options.file.parent_path() : std::filesystem::path(bcfOut);
  if (options.bcfOut.empty()) {
    options.bcfOut = ".";
  }
  options.bcfVersion3 = bcfVersion == "3.0";
  return options;
}

std::optional<std::vector<std::string>> CommandLine::nodePath(std::string const& text) {
  // Starts with one empty name and adds another at every separator, so an empty text, a leading or
  // trailing slash and "A//B" all leave an empty name and are refused at the end.
  std::vector<std::string> names(1);
  for (std::size_t i = 0; i < text.size(); ++i) {
    char const c = text[i];
    // `A/B\/C` gives "A" and "B/C". A backslash before any other character, or at the very end, is
    // kept as it stands; the length test comes first so that text[i + 1] is not read past the end.
    if (c == '\\' && i + 1 < text.size() && (text[i + 1] == '/' || text[i + 1] == '\\')) {
      // The increment steps over the escaped character, which would otherwise be read again as a
      // separator or as the start of another escape.
      names.back() += text[++i];
    } else if (c == '/') {
      names.emplace_back();
    } else {
      names.back() += c;
    }
  }
  if (std::any_of(names.begin(), names.end(), [](std::string const& name) { return name.empty(); })) {
    return std::nullopt;
  }
  return names;
}

}  // namespace qor::issuelog
