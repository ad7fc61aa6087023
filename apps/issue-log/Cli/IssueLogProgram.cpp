#include "Cli/IssueLogProgram.h"

#include "Cli/CommandLine.h"
#include "IssueLog/HeadlessIssueLog.h"
#include "IssueLog/TerminalText.h"
#include "ProjectFile/ProjectFileLoader.h"
#include "ProjectStore/ProjectFileWriter.h"
#include "ProjectStore/ProjectOpener.h"
#include "ProjectStore/ProjectStoreError.h"
#include "ProjectStore/SharedProjectOpener.h"
#include "ProjectStore/SharedProjectStore.h"
#include "QorIssueUi/Bcf/AtomicFileWriter.h"
#include "QorIssueUi/Bcf/BcfPlugin.h"
#include "QorIssueUi/UI/Log/Issue/ListControl/ListControlMessageNodes.h"
#include "Window/IssueLogWindow.h"
#include "Window/OpenProgressWindow.h"

#include <QApplication>
#include <QTimer>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <ostream>
#include <string_view>
#include <system_error>
#include <variant>

namespace qor::issuelog {

namespace {

constexpr char const* kProgram = "qor-issue-log: ";
constexpr int kFailed = CommandLine::kWriteFailed;

// Qt's notes that change nothing for this program: the offscreen platform has no runtime folder
// and no window manager to hand size hints to.
constexpr std::array<std::string_view, 2> kHarmlessQtMessages{"XDG_RUNTIME_DIR", "propagateSizeHints"};

// Qt's own messages go to stderr as one line each, escaped, never between the lines of the
// panel (the standard output is flushed before any window exists); harmless ones not at all.
void qtMessage(QtMsgType type, QMessageLogContext const& /*context*/, QString const& message) {
  std::string const text = message.toStdString();
  if (type != QtFatalMsg &&
      std::any_of(kHarmlessQtMessages.begin(), kHarmlessQtMessages.end(),
                  [&](std::string_view note) { return text.find(note) != std::string::npos; })) {
    return;
  }
  std::fprintf(stderr, "qor-issue-log: Qt: %s\n", TerminalText::escaped(text).c_str());
  if (type == QtFatalMsg) {
    std::abort();
  }
}

// The exit code once the standard output is flushed: a full disk or a closed pipe behind it
// means that what was asked for did not arrive.
int finished(int result, std::ostream& out, std::ostream& err) {
  errno = 0;
  out.flush();
  if (!out) {
    int const error = errno;
    err << kProgram << "cannot write to the standard output"
        << (error != 0 ? std::string(": ") + std::strerror(error) : std::string()) << "\n";
    return result == 0 ? kFailed : result;
  }
  return result;
}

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

// --select-issue, --select-node and --search, in that order, as the user would: select, then
// type. Answers the fault, when the issue or the node is not there, as the line to print.
std::optional<std::string> applyView(IssueLogPanel& panel, ProjectOpener::Opened const& project,
                                     CommandLine::Options const& options) {
  std::string const source =
      TerminalText::path(options.store ? project.store->name() : options.file.string()) + ": ";
  if (options.selectIssue) {
    if (!panel.selectIssue(*options.selectIssue)) {
      return source + "--select-issue: no issue has the Guid " + options.selectIssue->toString();
    }
    panel.idle();
  }
  if (options.selectNode) {
    if (!panel.selectNode(*options.selectNode)) {
      std::string path;
      for (std::string const& name : *options.selectNode) {
        path += (path.empty() ? "" : "/") + name;
      }
      return source + "--select-node: the tree has no node " + TerminalText::quoted(path) +
             " (give the texts without their counts, from the top node down)";
    }
    panel.idle();
  }
  if (options.search) {
    panel.search(*options.search);
    panel.idle();
  }
  return std::nullopt;
}

int runText(ProjectOpener::Opened const& project, CommandLine::Options const& options, std::ostream& out,
            std::ostream& err) {
  HeadlessIssueLog log(project.file, bcfPlugin(options));
  record(log.panel(), project, err);
  if (std::optional<std::string> const fault = applyView(log.panel(), project, options)) {
    err << kProgram << *fault << "\n";
    return CommandLine::kBadInput;
  }
  // Names and texts come from the file: their control characters must not reach the terminal.
  out << TerminalText::escaped(log.render(), true);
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
          << TerminalText::path(options.bcfOut.string()) << " a folder that can be written?)\n";
      return CommandLine::kBadInput;
  }
  if (!plugin || !plugin->lastArchive()) {
    err << kProgram << "--bcf-topic: " << TerminalText::escaped(log.panel().status().message()) << "\n";
    return kFailed;
  }
  out << TerminalText::escaped(plugin->lastArchive()->string()) << "\n";
  return 0;
}

// The Qt application, made once: before the open when the window shows the open's progress,
// else here.
QApplication& makeApplication(std::optional<QApplication>& application, int& argc, char** argv,
                              std::ostream& out, std::ostream& err) {
  if (!application) {
    // What was printed so far stays ahead of anything Qt says.
    out.flush();
    err.flush();
    qInstallMessageHandler(qtMessage);
    application.emplace(argc, argv);
    QApplication::setApplicationName("qor-issue-log");
  }
  return *application;
}

// Runs `open` on a thread of its own while `progress` shows that the open goes on; what it throws
// is thrown here.
ProjectOpener::Opened openShowing(OpenProgressWindow& progress,
                                  std::function<ProjectOpener::Opened()> const& open) {
  std::future<ProjectOpener::Opened> opening;
  try {
    opening = std::async(std::launch::async, open);
  } catch (std::system_error const&) {
    return open();  // no thread to be had
  }
  while (opening.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready) {
    progress.reading();
  }
  return opening.get();
}

int runWindow(int& argc, char** argv, ProjectOpener::Opened project, CommandLine::Options const& options,
              std::ostream& out, std::ostream& err, std::optional<QApplication>& application,
              std::unique_ptr<OpenProgressWindow>& progress) {
  bool const snapshotOnly = options.snapshot.has_value();
  bool const platformChosen = std::getenv("QT_QPA_PLATFORM") != nullptr;
  if (snapshotOnly && !platformChosen) {
    // A snapshot needs no screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  if (!application && !snapshotOnly && !platformChosen && std::getenv("DISPLAY") == nullptr &&
      std::getenv("WAYLAND_DISPLAY") == nullptr) {
    // Qt would abort; say what to do instead.
    err << kProgram << "there is no display to open the window on (see --text and --snapshot)\n";
    return CommandLine::kBadInput;
  }
  makeApplication(application, argc, argv, out, err);
  IssueLogPanel::IntakeProgress intake;
  if (progress) {
    intake = [&progress](std::size_t taken, std::size_t expected) { progress->taking(taken, expected); };
  }
  std::unique_ptr<IssueLogWindow> window;
  try {
    window = std::make_unique<IssueLogWindow>(std::move(project.file), project.moreIssues,
                                              snapshotOnly ? 0.0 : options.arrivalsPerSecond,
                                              bcfPlugin(options), intake);
  } catch (ProjectStoreError const& error) {
    // The store's issues are read while the window is made: a store found damaged on the way is
    // refused as at the open, before the window is shown.
    err << kProgram << TerminalText::escaped(error.what()) << "\n";
    return CommandLine::kBadInput;
  }
  record(window->panel(), project, err);
  // A shared project changes without anything happening here: wake the loop, so that its idle
  // step shows the others' changes within a second.
  QTimer sharedTicks;
  if (dynamic_cast<SharedProjectStore const*>(project.store.get()) != nullptr) {
    QObject::connect(&sharedTicks, &QTimer::timeout, [] {});
    sharedTicks.start(250);
  }
  // An issue or node that is not there is refused before the window is shown; a later open's
  // issues are known only once the panel has read them.
  if (std::optional<std::string> const fault = applyView(window->panel(), project, options)) {
    err << kProgram << *fault << "\n";
    return CommandLine::kBadInput;
  }
  if (snapshotOnly) {
    std::string const snapshot = TerminalText::path(options.snapshot->string());
    std::string const png = window->snapshotPng();
    if (png.empty()) {
      err << kProgram << "--snapshot: cannot render the window as a PNG image; " << snapshot
          << " is left as it was\n";
      return kFailed;
    }
    try {
      bcf::AtomicFileWriter::write(*options.snapshot, png);
    } catch (std::exception const& error) {
      err << kProgram << "--snapshot: " << TerminalText::escaped(error.what()) << "; " << snapshot
          << " is left as it was\n";
      return kFailed;
    }
    out << "Snapshot written to " << snapshot << "\n";
    return 0;
  }
  window->show();
  // The window takes over from the open's progress.
  progress.reset();
  int const result = QApplication::exec();
  if (project.store->keepsChanges() &&
      dynamic_cast<SharedProjectStore const*>(project.store.get()) == nullptr) {
    // Once the last changes are committed and the store is closed, nothing is left to do but
    // give the memory back: the system takes the whole heap at once, where taking a million
    // issues' panel apart took seconds after the window had gone.
    window->panel().finishRecording();
    project.moreIssues = {};
    project.store.reset();
    int const code = finished(result, out, err);
    std::fflush(nullptr);
    std::_Exit(code);
  }
  return result;
}

}  // namespace

namespace {

int runAll(int& argc, char** argv, std::filesystem::path const& defaultFile, std::ostream& out,
           std::ostream& err) {
  std::variant<CommandLine::Options, int> parsed = CommandLine::parse(argc, argv, defaultFile, out, err);
  if (int const* const exitCode = std::get_if<int>(&parsed)) {
    return *exitCode;
  }
  CommandLine::Options const& options = std::get<CommandLine::Options>(parsed);
  // Made before the open when the window opens at the end anyway: it shows the open's progress
  // at once, whatever the project's size.
  std::optional<QApplication> application;
  std::unique_ptr<OpenProgressWindow> progress;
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
      // Only the window reads no issue before the panel is made: there the store's rows are read
      // while the panel makes their records. Not where the window cannot open, so that a damaged
      // store is still reported before the missing display.
      bool const windowOpens = options.snapshot || std::getenv("QT_QPA_PLATFORM") != nullptr ||
                               std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr;
      bool const windowOnly = windowOpens && !options.exportTo && !options.bcfTopic && !options.text;
      auto const open = [&options, &defaultFile, windowOnly] {
        return ProjectOpener::open(
            options.file, options.file != defaultFile,
            windowOnly ? ProjectOpener::Issues::WithPanel : ProjectOpener::Issues::InFile);
      };
      if (windowOnly && !options.snapshot) {
        makeApplication(application, argc, argv, out, err);
        progress = std::make_unique<OpenProgressWindow>(options.file.filename().string());
        project = openShowing(*progress, open);
      } else {
        project = open();
      }
    }
  } catch (ProjectFileError const& error) {
    err << kProgram << TerminalText::escaped(error.what()) << "\n";
    return CommandLine::kBadInput;
  } catch (ProjectStoreError const& error) {
    err << kProgram << TerminalText::escaped(error.what()) << "\n";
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
      // Like any other output that could not be written.
      err << kProgram << "--export: " << TerminalText::escaped(error.what()) << "\n";
      return kFailed;
    }
    out << "Exported " << TerminalText::path(options.exportTo->string()) << "\n";
    return 0;
  }
  // (--select-issue is checked as it is applied, on the panel.)
  if (options.bcfTopic && !isIssueOf(project, *options.bcfTopic)) {
    err << kProgram << TerminalText::path(options.store ? project.store->name() : options.file.string())
        << ": --bcf-topic: no issue has the Guid " << options.bcfTopic->toString() << "\n";
    return CommandLine::kBadInput;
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
  return runWindow(argc, argv, std::move(project), options, out, err, application, progress);
}

}  // namespace

int IssueLogProgram::run(int argc, char** argv, std::filesystem::path const& defaultFile, std::ostream& out,
                         std::ostream& err) {
  // Under a file-size limit a write fails with EFBIG and is reported; the signal would kill the
  // program without a word.
  std::signal(SIGXFSZ, SIG_IGN);
  return finished(runAll(argc, argv, defaultFile, out, err), out, err);
}

}  // namespace qor::issuelog
