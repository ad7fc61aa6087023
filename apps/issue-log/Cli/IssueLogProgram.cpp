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

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <string_view>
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

// Everything written to one stream buffer, also kept as text: the faults the window program
// reports on stderr are shown in a message box as well.
class KeepingBuffer final : public std::streambuf {
 public:
  explicit KeepingBuffer(std::streambuf* target) : m_target(target) {}
  [[nodiscard]] std::string const& kept() const { return m_kept; }

 protected:
  int_type overflow(int_type character) override {
    if (traits_type::eq_int_type(character, traits_type::eof())) {
      return traits_type::not_eof(character);
    }
    m_kept.push_back(traits_type::to_char_type(character));
    return m_target->sputc(traits_type::to_char_type(character));
  }
  std::streamsize xsputn(char const* text, std::streamsize count) override {
    m_kept.append(text, static_cast<std::size_t>(count));
    return m_target->sputn(text, count);
  }
  int sync() override { return m_target->pubsync(); }

 private:
  std::streambuf* m_target;
  std::string m_kept;
};

// Whether a person at a desktop would see the window: a display that is not the offscreen one.
bool onADesktop() {
  char const* const platform = std::getenv("QT_QPA_PLATFORM");
  std::string_view const chosen = platform != nullptr ? platform : "";
  if (chosen.starts_with("offscreen") || chosen.starts_with("minimal")) {
    return false;
  }
  return std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr;
}

// The fault lines in a message box, for a person who started the program from a desktop and sees
// no terminal. Nothing when the display cannot be reached after all.
void showFaults(int argc, char** argv, std::string const& lines) {
  // A display named in the environment may be gone: Qt then falls back to the offscreen
  // platform instead of ending the program.
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
    qputenv("QT_QPA_PLATFORM",
            std::getenv("WAYLAND_DISPLAY") != nullptr ? "wayland;xcb;offscreen" : "xcb;offscreen");
  }
  // The fault is on stderr already, as its one line: what Qt says on the way stays out of it.
  qInstallMessageHandler(
      [](QtMsgType type, QMessageLogContext const& /*context*/, QString const& /*message*/) {
        if (type == QtFatalMsg) {
          std::abort();
        }
      });
  std::unique_ptr<QApplication> const made =
      QCoreApplication::instance() == nullptr ? std::make_unique<QApplication>(argc, argv) : nullptr;
  if (QGuiApplication::platformName() == "offscreen" || QGuiApplication::platformName() == "minimal") {
    return;
  }
  std::string text;
  std::istringstream in(lines);
  for (std::string line; std::getline(in, line);) {
    std::string_view shown = line;
    if (shown.starts_with(kProgram)) {
      shown.remove_prefix(std::string_view(kProgram).size());
    }
    text += (text.empty() ? "" : "\n") + std::string(shown);
  }
  QMessageBox::critical(nullptr, "qor-issue-log", QString::fromStdString(text));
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

// File -> Open and Export of the window: another project file opens in the same window (its store
// beside it, recorded to as the first one), and the export writes the shown project's store.
void openInWindow(IssueLogWindow& window, ProjectOpener::Opened first, CommandLine::Options const& options,
                  std::ostream& err) {
  struct Shown {
    std::filesystem::path path;
    std::shared_ptr<ProjectStore> store;
    std::string name;
    // A project opened later: kept while its panel is shown.
    std::optional<ProjectOpener::Opened> opened;
  };
  auto shown = std::make_shared<Shown>();
  shown->path = options.store ? std::filesystem::path() : options.file;
  shown->store = first.store;
  shown->name = window.panel().project().file().name;
  // Held here from now on, so that it goes (and its store's lock with it) when another opens.
  shown->opened = std::move(first);
  window.openerSet(
      [shown, &err](std::filesystem::path const& path, IssueLogWindow& target) -> std::optional<std::string> {
        std::error_code same;
        if (!shown->path.empty() && std::filesystem::equivalent(path, shown->path, same)) {
          return std::nullopt;  // it is the one shown
        }
        ProjectOpener::Opened next;
        try {
          next = ProjectOpener::open(path, true, ProjectOpener::Issues::WithPanel);
        } catch (std::exception const& error) {
          return TerminalText::escaped(error.what());
        }
        std::string const name = next.file.name;
        try {
          target.load(std::move(next.file), next.moreIssues);
        } catch (std::exception const& error) {
          // The panel shown before is gone already: an empty one keeps the window working.
          ProjectFile empty;
          empty.name = "(no project)";
          target.load(std::move(empty));
          shown->path.clear();
          shown->store.reset();
          shown->opened.reset();
          return TerminalText::escaped(error.what());
        }
        record(target.panel(), next, err);
        target.personSet({});
        shown->path = path;
        shown->store = next.store;
        shown->name = name;
        shown->opened = std::move(next);  // the project shown before goes now that its panel has
        return std::nullopt;
      });
  window.exporterSet([shown](std::filesystem::path const& path) -> std::optional<std::string> {
    if (!shown->store) {
      return std::string("no project is open");
    }
    try {
      ProjectFile all = shown->store->load();
      all.name = shown->name;
      ProjectFileWriter::write(all, path);
    } catch (std::exception const& error) {
      return TerminalText::escaped(error.what());
    }
    return std::nullopt;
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
  // What was printed so far stays ahead of anything Qt says.
  out.flush();
  err.flush();
  qInstallMessageHandler(qtMessage);
  QApplication application(argc, argv);
  QApplication::setApplicationName("qor-issue-log");
  std::unique_ptr<IssueLogWindow> window;
  try {
    window =
        std::make_unique<IssueLogWindow>(std::move(project.file), project.moreIssues,
                                         snapshotOnly ? 0.0 : options.arrivalsPerSecond, bcfPlugin(options));
  } catch (ProjectStoreError const& error) {
    // The store's issues are read while the window is made: a store found damaged on the way is
    // refused as at the open, before the window is shown.
    err << kProgram << TerminalText::escaped(error.what()) << "\n";
    return CommandLine::kBadInput;
  }
  record(window->panel(), project, err);
  if (options.store) {
    window->personSet(options.user);
  }
  // A shared project changes without anything happening here: wake the loop, so that its idle
  // step shows the others' changes within a second.
  QTimer sharedTicks;
  if (dynamic_cast<SharedProjectStore const*>(project.store.get()) != nullptr) {
    QObject::connect(&sharedTicks, &QTimer::timeout, [] {});
    sharedTicks.start(250);
  }
  applyView(window->panel(), options);
  openInWindow(*window, std::move(project), options, err);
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
  return QApplication::exec();
}

}  // namespace

namespace {

// `wantsWindow` is set once the command line asks for the window alone (no --text, --snapshot,
// --export or --bcf-topic).
int runAll(int argc, char** argv, std::filesystem::path const& defaultFile, std::ostream& out,
           std::ostream& err, bool& wantsWindow) {
  std::variant<CommandLine::Options, int> parsed = CommandLine::parse(argc, argv, defaultFile, out, err);
  if (int const* const exitCode = std::get_if<int>(&parsed)) {
    return *exitCode;
  }
  CommandLine::Options const& options = std::get<CommandLine::Options>(parsed);
  wantsWindow = !options.text && !options.snapshot && !options.exportTo && !options.bcfTopic;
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
      bool const windowOnly =
          windowOpens && !options.exportTo && !options.bcfTopic && !options.text && !options.selectIssue;
      project =
          ProjectOpener::open(options.file, options.file != defaultFile,
                              windowOnly ? ProjectOpener::Issues::WithPanel : ProjectOpener::Issues::InFile);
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
  for (auto const& [name, issue] :
       {std::pair{"--select-issue", options.selectIssue}, std::pair{"--bcf-topic", options.bcfTopic}}) {
    if (issue && !isIssueOf(project, *issue)) {
      err << kProgram << TerminalText::path(options.store ? project.store->name() : options.file.string())
          << ": " << name << ": no issue has the Guid " << issue->toString() << "\n";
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

}  // namespace

int IssueLogProgram::run(int argc, char** argv, std::filesystem::path const& defaultFile, std::ostream& out,
                         std::ostream& err) {
  // Under a file-size limit a write fails with EFBIG and is reported; the signal would kill the
  // program without a word.
  std::signal(SIGXFSZ, SIG_IGN);
  KeepingBuffer keeping(err.rdbuf());
  std::ostream keptErr(&keeping);
  bool wantsWindow = false;
  int const result = runAll(argc, argv, defaultFile, out, keptErr, wantsWindow);
  keptErr.flush();
  // Started from a desktop, the person sees no stderr: what stopped the window is shown too (the
  // exit code stays).
  if (result == CommandLine::kBadInput && wantsWindow && !keeping.kept().empty() && onADesktop()) {
    showFaults(argc, argv, keeping.kept());
  }
  errno = 0;
  out.flush();
  if (!out) {
    // A full disk or a closed pipe behind the standard output: what was asked for did not arrive.
    int const error = errno;
    err << kProgram << "cannot write to the standard output"
        << (error != 0 ? std::string(": ") + std::strerror(error) : std::string()) << "\n";
    return result == 0 ? kFailed : result;
  }
  return result;
}

}  // namespace qor::issuelog
