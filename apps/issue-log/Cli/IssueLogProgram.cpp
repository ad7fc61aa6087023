#include "Cli/IssueLogProgram.h"

#include "Bcf/BcfPlugin.h"
#include "Cli/CommandLine.h"
#include "IssueLog/HeadlessIssueLog.h"
#include "ProjectFile/ProjectFileLoader.h"
#include "ProjectStore/ProjectFileWriter.h"
#include "ProjectStore/ProjectOpener.h"
#include "ProjectStore/ProjectStoreError.h"
#include "ProjectStore/SharedProjectOpener.h"
#include "ProjectStore/SharedProjectStore.h"
#include "UI/Log/Issue/ListControl/ListControlMessageNodes.h"
#include "Window/IssueLogWindow.h"

#include <QApplication>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <variant>

namespace qor::issuelog {

namespace {

constexpr char const* kProgram = "qor-issue-log: ";
constexpr int kFailed = 1;

bool isIssueOf(ProjectOpener::Opened const& project, Guid const& issue) {
  auto const named = [&](ProjectFile::Issue const& entry) { return entry.guid == issue; };
  return std::any_of(project.file.issues.begin(), project.file.issues.end(), named) ||
         std::any_of(project.newIssues.begin(), project.newIssues.end(), named);
}

// Every change the panel shows goes to the project's store from here on.
void record(IssueLogPanel& panel, ProjectOpener::Opened const& project, std::ostream& err) {
  panel.recordTo(project.store, project.newIssues, project.notKept, [&err](std::string const& fault) {
    err << kProgram << "changes could not be saved: " << fault << "\n";
  });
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

int runText(ProjectOpener::Opened const& project, CommandLine::Options const& options, std::ostream& out,
            std::ostream& err) {
  HeadlessIssueLog log(project.file, bcfPlugin(options));
  record(log.panel(), project, err);
  applyView(log.panel(), options);
  out << log.render();
  return 0;
}

// Through the panel's own path: the issue's row, its context menu, the BCF entry.
int runBcfTopic(ProjectOpener::Opened const& project, CommandLine::Options const& options, std::ostream& out,
                std::ostream& err) {
  std::shared_ptr<bcf::BcfPlugin> plugin;
  HeadlessIssueLog log(project.file, bcfPlugin(options, &plugin));
  record(log.panel(), project, err);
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

int runWindow(int argc, char** argv, ProjectOpener::Opened project, CommandLine::Options const& options,
              std::ostream& out, std::ostream& err) {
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
  IssueLogWindow window(std::move(project.file), snapshotOnly ? 0.0 : options.arrivalsPerSecond,
                        bcfPlugin(options));
  record(window.panel(), project, err);
  // A shared project changes without anything happening here: wake the loop, so that its idle
  // step shows the others' changes within a second.
  QTimer sharedTicks;
  if (dynamic_cast<SharedProjectStore const*>(project.store.get()) != nullptr) {
    QObject::connect(&sharedTicks, &QTimer::timeout, [] {});
    sharedTicks.start(250);
  }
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
  ProjectOpener::Opened project;
  try {
    // The sample shipped with the program is a demonstration: its store stays in memory, so that
    // nothing is written beside it.
    if (options.store) {
      if (options.user.empty()) {
        err << kProgram << "--store: no user name for the read marks (give --user NAME)\n";
        return CommandLine::kBadInput;
      }
      project = SharedProjectOpener::open(
          {*options.store, options.user,
           options.fileGiven ? std::optional<std::filesystem::path>(options.file) : std::nullopt,
           std::nullopt});
    } else {
      project = ProjectOpener::open(options.file, options.file != defaultFile);
    }
  } catch (ProjectFileError const& error) {
    err << kProgram << error.what() << "\n";
    return CommandLine::kBadInput;
  } catch (ProjectStoreError const& error) {
    err << kProgram << error.what() << "\n";
    return CommandLine::kBadInput;
  }
  if (project.notKept && options.file != defaultFile) {
    err << kProgram << *project.notKept << "\n";
  }
  if (options.exportTo) {
    try {
      ProjectFile all = project.store->load();
      all.name = project.file.name;
      ProjectFileWriter::write(all, *options.exportTo);
    } catch (std::exception const& error) {
      err << kProgram << "--export: " << error.what() << "\n";
      return CommandLine::kBadInput;
    }
    out << "Exported " << options.exportTo->string() << "\n";
    return 0;
  }
  for (auto const& [name, issue] :
       {std::pair{"--select-issue", options.selectIssue}, std::pair{"--bcf-topic", options.bcfTopic}}) {
    if (issue && !isIssueOf(project, *issue)) {
      err << kProgram << (options.store ? project.store->name() : options.file.string()) << ": " << name
          << ": no issue has the Guid " << issue->toString() << "\n";
      return CommandLine::kBadInput;
    }
  }
  if (options.bcfTopic) {
    return runBcfTopic(project, options, out, err);
  }
  if (options.text) {
    int const result = runText(project, options, out, err);
    if (!options.snapshot || result != 0) {
      return result;
    }
  }
  return runWindow(argc, argv, std::move(project), options, out, err);
}

}  // namespace qor::issuelog
