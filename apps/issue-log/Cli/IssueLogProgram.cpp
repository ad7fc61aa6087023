#include "Cli/IssueLogProgram.h"

#include "Cli/CommandLine.h"
#include "IssueLog/HeadlessIssueLog.h"
#include "ProjectFile/ProjectFileLoader.h"
#include "QorIssueUi/Bcf/BcfPlugin.h"
#include "QorIssueUi/UI/Log/Issue/ListControl/ListControlMessageNodes.h"
#include "Window/IssueLogWindow.h"

#include <QApplication>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <variant>

namespace qor::issuelog {

namespace {

constexpr char const* kProgram = "qor-issue-log: ";
constexpr int kFailed = 1;

bool isIssueOf(ProjectFile const& file, Guid const& issue) {
  return std::any_of(file.issues.begin(), file.issues.end(),
                     [&](ProjectFile::Issue const& entry) { return entry.guid == issue; });
}

// The BCF plug-in every mode registers, so the list's "Create BCF topic" works in the window too.
// `made` receives it, for --bcf-topic to read the archive's path.
IssueLogPanel::PluginsFactory bcfPlugin(CommandLine::Options const& options,
                                        std::shared_ptr<bcf::BcfPlugin>* made = nullptr) {
  return [&options, made](StatusLine& status) {
    bcf::BcfPluginOptions bcfOptions;
    bcfOptions.outputFolder = options.bcfOut;
    bcfOptions.version = options.bcfVersion3 ? bcf::BcfVersion::V3_0 : bcf::BcfVersion::V2_1;
    if (char const* const user = std::getenv("USER")) {
      bcfOptions.author = user;
    }
    bcfOptions.status = [&status](std::string const& message) { status.messageSet(message); };
    auto plugin = std::make_shared<bcf::BcfPlugin>(std::move(bcfOptions));
    if (made != nullptr) {
      *made = plugin;
    }
    return std::vector<std::shared_ptr<plugin::BaseInterface>>{plugin};
  };
}

// --select-issue and --search, in that order, as the user would: select, then type.
void applyView(IssueLogPanel& panel, CommandLine::Options const& options) {
  if (options.selectIssue) {
    panel.selectIssue(*options.selectIssue);
    panel.idle();
  }
  if (options.search) {
    panel.search(*options.search);
    panel.idle();
  }
}

int runText(ProjectFile file, CommandLine::Options const& options, std::ostream& out) {
  HeadlessIssueLog log(std::move(file), bcfPlugin(options));
  applyView(log.panel(), options);
  out << log.render();
  return 0;
}

// Through the panel's own path: the issue's row, its context menu, the BCF entry.
int runBcfTopic(ProjectFile file, CommandLine::Options const& options, std::ostream& out, std::ostream& err) {
  std::shared_ptr<bcf::BcfPlugin> plugin;
  HeadlessIssueLog log(std::move(file), bcfPlugin(options, &plugin));
  using Outcome = HeadlessIssueLog::MenuOutcome;
  Outcome const outcome = log.chooseListMenuEntryForIssue(
      *options.bcfTopic, log::issue::ui::ListControlMessageNodes::kMenuIdCreateBcfTopic);
  std::string const issue = options.bcfTopic->toString();
  switch (outcome) {
    case Outcome::Chosen:
      break;
    case Outcome::NoRow:
      err << kProgram << "--bcf-topic: the issue " << issue
          << " has no row in the list (it names no object)\n";
      return CommandLine::kBadInput;
    case Outcome::NoEntry:
    case Outcome::Disabled:
      err << kProgram << "--bcf-topic: no BCF topic can be created for the issue " << issue << " now (is "
          << options.bcfOut.string() << " a folder that can be written?)\n";
      return CommandLine::kBadInput;
  }
  if (!plugin || !plugin->lastArchive()) {
    err << kProgram << "--bcf-topic: " << log.panel().status().message() << "\n";
    return kFailed;
  }
  out << plugin->lastArchive()->string() << "\n";
  return 0;
}

int runWindow(int argc, char** argv, ProjectFile file, CommandLine::Options const& options, std::ostream& out,
              std::ostream& err) {
  bool const snapshotOnly = options.snapshot.has_value();
  bool const platformChosen = std::getenv("QT_QPA_PLATFORM") != nullptr;
  if (snapshotOnly && !platformChosen) {
    // A snapshot needs no screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  if (!snapshotOnly && !platformChosen && std::getenv("DISPLAY") == nullptr &&
      std::getenv("WAYLAND_DISPLAY") == nullptr) {
    // Qt would abort; say what to do instead.
    err << kProgram << "there is no display to open the window on (see --text and --snapshot)\n";
    return CommandLine::kBadInput;
  }
  QApplication application(argc, argv);
  QApplication::setApplicationName("qor-issue-log");
  IssueLogWindow window(std::move(file), snapshotOnly ? 0.0 : options.arrivalsPerSecond, bcfPlugin(options));
  applyView(window.panel(), options);
  if (snapshotOnly) {
    if (!window.saveSnapshot(*options.snapshot)) {
      err << kProgram << options.snapshot->string() << ": cannot write the PNG file\n";
      return CommandLine::kBadInput;
    }
    out << "Snapshot written to " << options.snapshot->string() << "\n";
    return 0;
  }
  window.show();
  return QApplication::exec();
}

}  // namespace

int IssueLogProgram::run(int argc, char** argv, std::filesystem::path const& defaultFile, std::ostream& out,
                         std::ostream& err) {
  std::variant<CommandLine::Options, int> parsed = CommandLine::parse(argc, argv, defaultFile, out, err);
  if (int const* const exitCode = std::get_if<int>(&parsed)) {
    return *exitCode;
  }
  CommandLine::Options const& options = std::get<CommandLine::Options>(parsed);
  ProjectFile file;
  try {
    file = loadProjectFile(options.file);
  } catch (ProjectFileError const& error) {
    err << kProgram << error.what() << "\n";
    return CommandLine::kBadInput;
  }
  for (auto const& [name, issue] :
       {std::pair{"--select-issue", options.selectIssue}, std::pair{"--bcf-topic", options.bcfTopic}}) {
    if (issue && !isIssueOf(file, *issue)) {
      err << kProgram << options.file.string() << ": " << name << ": no issue has the Guid "
          << issue->toString() << "\n";
      return CommandLine::kBadInput;
    }
  }
  if (options.bcfTopic) {
    return runBcfTopic(std::move(file), options, out, err);
  }
  if (options.text) {
    int const result = runText(file, options, out);
    if (!options.snapshot || result != 0) {
      return result;
    }
  }
  return runWindow(argc, argv, std::move(file), options, out, err);
}

}  // namespace qor::issuelog
