#include "Cli/IssueLogProgram.h"

#include "Bcf/CoordinationImport.h"
#include "Bcf/CoordinationTopics.h"
#include "Bcf/NodeTopicsExport.h"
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
#include "QorIssueUi/Bcf/BcfArchiveError.h"
#include "QorIssueUi/Bcf/BcfArchiveReader.h"
#include "QorIssueUi/Bcf/BcfPlugin.h"
#include "QorIssueUi/UI/Log/Issue/ListControl/ListControlMessageNodes.h"
#include "Window/BcfExportEntry.h"
#include "Window/IssueLogWindow.h"
#include "Window/OpenProgressWindow.h"

#include <QApplication>
#include <QMessageBox>
#include <QRect>
#include <QTimer>

#include <pwd.h>
#include <unistd.h>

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
#include <sstream>
#include <streambuf>
#include <string_view>
#include <system_error>
#include <unordered_map>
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

// The imported BCF topics by the Guid of the issue each is shown as.
using ImportedTopics = std::shared_ptr<std::unordered_map<Guid, bcf::BcfTopic> const>;

// An opened project and the BCF topics it shows.
struct Opening {
  ProjectOpener::Opened project;
  ImportedTopics imported;
};
// The project opened again with these topics merged in (File → Import BCF…); empty when it
// cannot be, said in one line on the error output.
using Reopen = std::function<std::optional<Opening>(std::filesystem::path const& file,
                                                    std::vector<bcf::BcfTopic> const& incoming)>;

// Who writes a BCF topic: --user (else $USER or $LOGNAME, as the command line settles it), else
// the login name of the process's user.
std::string topicAuthor(CommandLine::Options const& options) {
  if (!options.user.empty()) {
    return options.user;
  }
  if (passwd const* const entry = ::getpwuid(::geteuid()); entry != nullptr && entry->pw_name != nullptr) {
    return entry->pw_name;
  }
  return {};
}

// The BCF plug-in every mode registers, so the list's "Create BCF topic" works in the window too.
// `made` receives it, for --bcf-topic to read the archive's path. What the plug-in asks of the
// project (the objects' own IFC Guids, the names of systems and actions) is copied here: the
// window takes the project file over.
IssueLogPanel::PluginsFactory bcfPlugin(CommandLine::Options const& options, ProjectFile const& project,
                                        ImportedTopics const& imported,
                                        std::shared_ptr<bcf::BcfPlugin>* made = nullptr) {
  auto ifcGuids = std::make_shared<std::unordered_map<Guid, std::string>>();
  for (auto const& object : project.objects) {
    if (!object.ifcGuid.empty()) {
      ifcGuids->emplace(object.guid, object.ifcGuid);
    }
  }
  auto names = std::make_shared<std::unordered_map<Guid, std::string>>();
  for (auto const& system : project.systems) {
    names->emplace(system.guid, system.name);
  }
  for (auto const& action : project.actions) {
    names->emplace(action.guid, action.name);
  }
  if (project.collisionDetection) {
    names->emplace(project.collisionDetection->action, project.collisionDetection->name);
  }
  return [&options, made, ifcGuids, names, imported](StatusLine& status) {
    bcf::BcfPluginOptions bcfOptions;
    bcfOptions.outputFolder = options.bcfOut;
    bcfOptions.version = options.bcfVersion3 ? bcf::BcfVersion::V3_0 : bcf::BcfVersion::V2_1;
    bcfOptions.author = topicAuthor(options);
    bcfOptions.status = [&status](std::string const& message) { status.messageSet(message); };
    auto lookUp = [](std::shared_ptr<std::unordered_map<Guid, std::string>> const& map) {
      return [map](Guid const& guid) {
        auto const found = map->find(guid);
        return found == map->end() ? std::string() : found->second;
      };
    };
    bcfOptions.ifcGuidOf = lookUp(ifcGuids);
    bcfOptions.nameOf = lookUp(names);
    bcfOptions.importedTopicOf = [imported](Guid const& issue) -> std::optional<bcf::BcfTopic> {
      auto const found = imported->find(issue);
      return found == imported->end() ? std::nullopt : std::optional<bcf::BcfTopic>(found->second);
    };
    bcfOptions.comment = options.bcfComment;
    bcfOptions.statusChange = options.bcfStatus;
    auto plugin = std::make_shared<bcf::BcfPlugin>(std::move(bcfOptions));
    if (made != nullptr) {
      *made = plugin;
    }
    return std::vector<std::shared_ptr<plugin::BaseInterface>>{plugin};
  };
}

// The line for a node the tree does not have.
std::string noSuchNode(char const* option, std::vector<std::string> const& names) {
  std::string path;
  for (std::string const& name : names) {
    path += (path.empty() ? "" : "/") + name;
  }
  return std::string(option) + ": the tree has no node " + TerminalText::quoted(path) +
         " (give the texts without their counts, from the top node down)";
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
      return source + noSuchNode("--select-node", *options.selectNode);
    }
    panel.idle();
  }
  if (options.search) {
    panel.search(*options.search);
    panel.idle();
  }
  return std::nullopt;
}

int runText(ProjectOpener::Opened const& project, CommandLine::Options const& options,
            ImportedTopics const& imported, std::ostream& out, std::ostream& err) {
  HeadlessIssueLog log(project.file, bcfPlugin(options, project.file, imported));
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
int runBcfTopic(ProjectOpener::Opened const& project, CommandLine::Options const& options,
                ImportedTopics const& imported, std::ostream& out, std::ostream& err) {
  std::shared_ptr<bcf::BcfPlugin> plugin;
  HeadlessIssueLog log(project.file, bcfPlugin(options, project.file, imported, &plugin));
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

// Every row of the node through the list's own BCF entry, one archive for them all.
int runBcfNode(ProjectOpener::Opened const& project, CommandLine::Options const& options,
               ImportedTopics const& imported, std::ostream& out, std::ostream& err) {
  std::shared_ptr<bcf::BcfPlugin> plugin;
  HeadlessIssueLog log(project.file, bcfPlugin(options, project.file, imported, &plugin));
  record(log.panel(), project, err);
  std::string const source =
      TerminalText::path(options.store ? project.store->name() : options.file.string()) + ": ";
  if (!log.panel().selectNode(*options.bcfNode)) {
    err << kProgram << source << noSuchNode("--bcf-node", *options.bcfNode) << "\n";
    return CommandLine::kBadInput;
  }
  // A search narrows the node's rows as it does in the list.
  if (options.search) {
    log.panel().idle();
    log.panel().search(*options.search);
  }
  NodeTopicsExport::Outcome const outcome = NodeTopicsExport::ofSelectedNode(log.panel(), *plugin);
  if (!outcome.archive) {
    // A node without rows is the user's to correct; an archive that could not be written is not.
    err << kProgram << (outcome.writeFailed ? "" : source)
        << "--bcf-node: " << TerminalText::escaped(outcome.fault) << "\n";
    return outcome.writeFailed ? kFailed : CommandLine::kBadInput;
  }
  out << TerminalText::escaped(outcome.archive->string()) << "\n";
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

// The project a window shows: the one it opened with, or another opened since (File -> Open).
struct ShownProject {
  std::filesystem::path path;  // empty for a project on a team's server
  std::shared_ptr<ProjectStore> store;
  std::string name;
  // Held while its panel is shown, so that it goes (and its store's lock with it) when another
  // opens.
  std::optional<ProjectOpener::Opened> opened;
};

// File -> Open and Export of the window: another project file opens in the same window (its store
// beside it, recorded to as the first one), and the export writes the shown project's store.
std::shared_ptr<ShownProject> openInWindow(IssueLogWindow& window, ProjectOpener::Opened first,
                                           CommandLine::Options const& options, std::ostream& err) {
  auto shown = std::make_shared<ShownProject>();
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
  return shown;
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
              ImportedTopics imported, Reopen const& reopen, std::ostream& out, std::ostream& err,
              std::optional<QApplication>& application, std::unique_ptr<OpenProgressWindow>& progress) {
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
  // File → Import BCF… reads the archive while the window stays; once it reads, the window is
  // closed (its changes committed) and the project opened again with the topics merged in, as
  // the panel takes a project's entries when it is made.
  std::optional<std::vector<bcf::BcfTopic>> toImport;
  std::optional<QRect> geometry;
  for (bool first = true;; first = false) {
    IssueLogPanel::IntakeProgress intake;
    if (progress) {
      intake = [&progress](std::size_t taken, std::size_t expected) { progress->taking(taken, expected); };
    }
    std::unique_ptr<IssueLogWindow> window;
    std::shared_ptr<bcf::BcfPlugin> plugin;
    try {
      window = std::make_unique<IssueLogWindow>(std::move(project.file), project.moreIssues,
                                                snapshotOnly ? 0.0 : options.arrivalsPerSecond,
                                                bcfPlugin(options, project.file, imported, &plugin), intake);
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
    IssueLogWindow* const shown = window.get();
    window->bcfImportSet([shown, &toImport](std::string const& archive) {
      try {
        toImport = bcf::BcfArchiveReader::read(archive).topics;
      } catch (bcf::BcfArchiveError const& error) {
        shown->panel().status().messageSet(std::string("Import BCF: ") + error.what());
        return;
      }
      QApplication::exit(0);
    });
    // File → Export BCF…: the selected node's topics in one archive; the status line names it.
    BcfExportEntry::add(*window, [shown, plugin] {
      if (NodeTopicsExport::Outcome const outcome = NodeTopicsExport::ofSelectedNode(shown->panel(), *plugin);
          !outcome.archive) {
        shown->panel().status().messageSet("Export BCF: " + outcome.fault);
      }
    });
    // A shared project changes without anything happening here: wake the loop, so that its idle
    // step shows the others' changes within a second.
    QTimer sharedTicks;
    if (dynamic_cast<SharedProjectStore const*>(project.store.get()) != nullptr) {
      QObject::connect(&sharedTicks, &QTimer::timeout, [] {});
      sharedTicks.start(250);
    }
    // An issue or node that is not there is refused before the window is shown; a later open's
    // issues are known only once the panel has read them.
    if (first) {
      if (std::optional<std::string> const fault = applyView(window->panel(), project, options)) {
        err << kProgram << *fault << "\n";
        return CommandLine::kBadInput;
      }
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
    bool const shared = dynamic_cast<SharedProjectStore const*>(project.store.get()) != nullptr;
    std::shared_ptr<ShownProject> const current = openInWindow(*window, std::move(project), options, err);
    if (geometry) {
      window->setGeometry(*geometry);
    }
    window->show();
    // The window takes over from the open's progress.
    progress.reset();
    int const result = QApplication::exec();
    if (!toImport) {
      if (current->store && current->store->keepsChanges() && !shared) {
        // Once the last changes are committed and the store is closed, nothing is left to do but
        // give the memory back: the system takes the whole heap at once, where taking a million
        // issues' panel apart took seconds after the window had gone.
        window->panel().finishRecording();
        current->opened.reset();
        current->store.reset();
        int const code = finished(result, out, err);
        std::fflush(nullptr);
        std::_Exit(code);
      }
      return result;
    }
    std::vector<bcf::BcfTopic> const incoming = std::move(*toImport);
    toImport.reset();
    window->idle();  // what the panel showed as done is committed before the store is let go
    geometry = window->geometry();
    std::filesystem::path const file = current->path;
    window.reset();
    current->opened.reset();
    current->store.reset();
    std::optional<Opening> again = reopen(file, incoming);
    if (!again) {
      return CommandLine::kBadInput;
    }
    project = std::move(again->project);
    imported = std::move(again->imported);
  }
}

}  // namespace

namespace {

// The project opened as the options say, with the store's BCF topics and `incoming` merged in
// (shown as issues, kept where the store keeps them); empty when it cannot be opened, said in one
// line on `err`. The first open of a window shows its progress (`application` and `progress` are
// made for it); an open again after an import does not.
std::optional<Opening> openProject(int& argc, char** argv, CommandLine::Options const& options,
                                   std::filesystem::path const& defaultFile,
                                   std::vector<bcf::BcfTopic> const& incoming, std::ostream& out,
                                   std::ostream& err, std::optional<QApplication>& application,
                                   std::unique_ptr<OpenProgressWindow>& progress) {
  ProjectOpener::Opened project;
  try {
    // The sample shipped with the program is a demonstration: its store stays in memory, so that
    // nothing is written beside it.
    if (options.store) {
      if (options.user.empty()) {
        err << kProgram << "--store: no user name for the read marks (give --user NAME)\n";
        return std::nullopt;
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
      bool const windowOnly = windowOpens && !options.exportTo && !options.bcfTopic && !options.bcfNode &&
                              !options.text && incoming.empty();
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
    return std::nullopt;
  } catch (ProjectStoreError const& error) {
    err << kProgram << TerminalText::escaped(error.what()) << "\n";
    return std::nullopt;
  }
  // The store's BCF topics, with the archive's merged in: shown as issues, kept where the store
  // keeps them.
  ImportedTopics imported;
  try {
    CoordinationImport::Applied const applied =
        CoordinationImport::apply(*project.store, project.file, incoming);
    if (applied.notKept && !incoming.empty()) {
      err << kProgram << "--bcf-in: " << TerminalText::escaped(*applied.notKept) << "\n";
    }
    auto byIssue = std::make_shared<std::unordered_map<Guid, bcf::BcfTopic>>();
    for (auto const& topic : applied.topics) {
      byIssue->emplace(CoordinationTopics::issueOf(topic.guid), topic);
    }
    imported = std::move(byIssue);
  } catch (ProjectStoreError const& error) {
    err << kProgram << TerminalText::escaped(error.what()) << "\n";
    return std::nullopt;
  }
  return Opening{std::move(project), std::move(imported)};
}

// `wantsWindow` is set once the command line asks for the window alone (no --text, --snapshot,
// --export or --bcf-topic).
int runAll(int& argc, char** argv, std::filesystem::path const& defaultFile, std::ostream& out,
           std::ostream& err, bool& wantsWindow, std::optional<QApplication>& application) {
  std::variant<CommandLine::Options, int> parsed = CommandLine::parse(argc, argv, defaultFile, out, err);
  if (int const* const exitCode = std::get_if<int>(&parsed)) {
    return *exitCode;
  }
  CommandLine::Options const& options = std::get<CommandLine::Options>(parsed);
  wantsWindow = !options.text && !options.snapshot && !options.exportTo && !options.bcfTopic;
  // The archive is read whole before the project is opened: a refused one leaves nothing written,
  // not even a first store.
  std::optional<bcf::BcfArchive> topics;
  if (options.bcfIn) {
    try {
      topics = bcf::BcfArchiveReader::read(*options.bcfIn);
    } catch (bcf::BcfArchiveError const& error) {
      err << kProgram << "--bcf-in: " << TerminalText::escaped(error.what()) << "\n";
      return CommandLine::kBadInput;
    }
  }
  // The application is made before the open when the window opens at the end anyway: it shows
  // the open's progress at once, whatever the project's size.
  std::unique_ptr<OpenProgressWindow> progress;
  std::optional<Opening> opening =
      openProject(argc, argv, options, defaultFile, topics ? topics->topics : std::vector<bcf::BcfTopic>{},
                  out, err, application, progress);
  if (!opening) {
    return CommandLine::kBadInput;
  }
  ProjectOpener::Opened& project = opening->project;
  ImportedTopics const& imported = opening->imported;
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
    return runBcfTopic(project, options, imported, out, err);
  }
  if (options.bcfNode) {
    return runBcfNode(project, options, imported, out, err);
  }
  if (options.text) {
    int const result = runText(project, options, imported, out, err);
    if (!options.snapshot || result != 0) {
      return result;
    }
  }
  // Again after a window's BCF import: the project the window shows then (File -> Open may have
  // opened another), with the archive's topics.
  Reopen const reopen = [&argc, argv, &options, &defaultFile, &out, &err, &application, &progress](
                            std::filesystem::path const& file, std::vector<bcf::BcfTopic> const& incoming) {
    CommandLine::Options again = options;
    if (!file.empty()) {
      again.file = file;
    }
    return openProject(argc, argv, again, defaultFile, incoming, out, err, application, progress);
  };
  return runWindow(argc, argv, std::move(project), options, imported, reopen, out, err, application,
                   progress);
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
  // Kept until the faults are shown: a second application made on the same display after the
  // first is gone may not reach it, and the box would not be shown.
  std::optional<QApplication> application;
  int const result =
      finished(runAll(argc, argv, defaultFile, out, keptErr, wantsWindow, application), out, keptErr);
  keptErr.flush();
  // Started from a desktop, the person sees no stderr: what stopped the window is shown too (the
  // exit code stays).
  if (result == CommandLine::kBadInput && wantsWindow && !keeping.kept().empty() && onADesktop()) {
    showFaults(argc, argv, keeping.kept());
  }
  return result;
}

}  // namespace qor::issuelog
