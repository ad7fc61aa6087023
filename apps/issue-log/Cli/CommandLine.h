#pragma once

#include "QorIssueUi/Qor/Id/Guid.h"

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace qor::issuelog {

// The command line of qor-issue-log.
class CommandLine {
 public:
  struct Options {
    std::filesystem::path file;  // the default sample when none is given
    bool text = false;
    std::optional<std::filesystem::path> snapshot;
    std::optional<Guid> selectIssue;
    // --select-node: the node's texts (without their counts) from the tree's top, one per level.
    std::optional<std::vector<std::string>> selectNode;
    std::optional<std::string> search;
    double arrivalsPerSecond = 0.0;  // 0: none
    std::filesystem::path bcfOut;    // the project file's folder when not given
    bool bcfVersion3 = false;        // BCF 3.0 instead of 2.1
    std::optional<Guid> bcfTopic;
    // --bcf-node: every topic of this tree node (as --select-node names it) in one archive.
    std::optional<std::vector<std::string>> bcfNode;
    // --bcf-in: the topics of this BCF archive join the log, under "Coordination".
    std::optional<std::filesystem::path> bcfIn;
    // For --bcf-topic (or --bcf-node) on an imported topic's issue: the person's comment and new status.
    std::string bcfComment;
    std::string bcfStatus;
    std::optional<std::filesystem::path> exportTo;  // --export: write the log there and exit
    bool fileGiven = false;                         // FILE was given (not the default sample)
    // --store: the project on a team's server (postgresql://HOST/PROJECT); FILE, when given, is
    // imported into it.
    std::optional<std::string> store;
    std::string user;  // --user, else $USER or $LOGNAME: whose read marks the shared store keeps
  };

  // Exit codes of the program (the README lists them; keep both in step): 0 when it did what was
  // asked (also after --help), kWriteFailed when an output could not be written (the snapshot,
  // a BCF archive, the standard output), kBadInput for anything the user must correct (options,
  // the project file, an issue that is not in it, a BCF entry that is disabled).
  static constexpr int kWriteFailed = 1;
  static constexpr int kBadInput = 2;

  // --select-node's value as names, one per level: split at '/', where a backslash before a slash
  // or a backslash makes it part of the name; nothing when a name is empty.
  [[nodiscard]] static std::optional<std::vector<std::string>> nodePath(std::string const& text);

  // The options, or the exit code when the program should stop here; help goes to `out`, one
  // line naming the fault to `err`.
  [[nodiscard]] static std::variant<Options, int> parse(int argc, char const* const* argv,
                                                        std::filesystem::path const& defaultFile,
                                                        std::ostream& out, std::ostream& err);
};

}  // namespace qor::issuelog
