/*
 * Turns a ProjectFile into JSON text by hand and swaps the result in for the file at the given
 * path. Text flows from writeProject through Output's 64 KiB buffer to the descriptor of a
 * temporary file. Write errors are not reported where they happen: Output keeps the first one, and
 * write() looks at it once, after the last byte. The order in write() matters: flush and sync,
 * carry over the mode, close, rename, then sync the folder. Every failure before or at the rename
 * removes the temporary file and throws.
 */
#include "ProjectStore/ProjectFileWriter.h"

#include "QorIssueUi/Qor/DateTime/DateTime.h"
#include "QorIssueUi/Qor/File/ReplacedFileMode.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>

namespace qor::issuelog {

namespace {

// Buffered writes to a descriptor; a failure is kept and reported by finish().
class Output {
 public:
  // The descriptor is borrowed: the caller closes it. There is no flushing destructor, so text
  // still in the buffer is lost unless finish() is called.
  explicit Output(int fd) : m_fd(fd) { m_buffer.reserve(kBuffer); }

  // The check comes after the append, so the buffer may grow past kBuffer by the length of one
  // text before it is written out.
  Output& operator<<(std::string_view text) {
    m_buffer.append(text);
    if (m_buffer.size() >= kBuffer) {
      flush();
    }
    return *this;
  }
  Output& operator<<(char c) { return *this << std::string_view(&c, 1); }

  void quoted(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    m_buffer.push_back('"');
    for (char const c : text) {
      // Where char is signed, bytes from 0x80 up are negative and would pass the test for control
      // bytes below.
      auto const byte = static_cast<unsigned char>(c);
      if (c == '"' || c == '\\') {
        m_buffer.push_back('\\');
        m_buffer.push_back(c);
      } else if (byte < 0x20) {
        m_buffer.append("\\u00");
        m_buffer.push_back(kHex[byte >> 4]);
        m_buffer.push_back(kHex[byte & 0xf]);
      } else {
        m_buffer.push_back(c);
      }
    }
    m_buffer.push_back('"');
    // The pushes above go straight to the buffer and bypass operator<<, so the size has to be
    // checked here too.
    if (m_buffer.size() >= kBuffer) {
      flush();
    }
  }

  void guid(Guid const& value) { *this << '"' << value.toString() << '"'; }

  // `, "name": ` and the value, for the fields after an entry's first.
  void textField(std::string_view name, std::string_view text) {
    *this << ", \"" << name << "\": ";
    quoted(text);
  }
  void guidField(std::string_view name, Guid const& value) {
    *this << ", \"" << name << "\": ";
    guid(value);
  }

  // write() may take only part of the data, so the loop goes on from where it stopped. EINTR is
  // retried; another error is kept and ends the loop.
  void flush() {
    std::size_t at = 0;
    while (at < m_buffer.size() && m_error == 0) {
      ssize_t const written = ::write(m_fd, m_buffer.data() + at, m_buffer.size() - at);
      if (written < 0) {
        if (errno != EINTR) {
          m_error = errno;
        }
        continue;
      }
      at += static_cast<std::size_t>(written);
    }
    // Cleared after a failure as well: later text is then dropped by each flush instead of piling
    // up in memory.
    m_buffer.clear();
  }

  // errno of the first failure, 0 when everything reached the disk.
  int finish() {
    flush();
    // Skipped after a failed write, so that the errno of the first failure is the one reported.
    if (m_error == 0 && ::fsync(m_fd) != 0) {
      m_error = errno;
    }
    return m_error;
  }

 private:
  static constexpr std::size_t kBuffer = 1 << 16;
  int m_fd;
  int m_error = 0;
  std::string m_buffer;
};

// There is no default case, so a compiler with switch warnings on points out a new type. A value
// outside the enum is written as "message".
char const* typeName(log::issue::Category::Type type) {
  switch (type) {
    case log::issue::Category::Type::Error:
      return "error";
    case log::issue::Category::Type::Warning:
      return "warning";
    case log::issue::Category::Type::Message:
      break;
  }
  return "message";
}

void guidList(Output& out, std::vector<Guid> const& guids) {
  out << '[';
  for (std::size_t i = 0; i < guids.size(); ++i) {
    out << (i == 0 ? "" : ", ");
    out.guid(guids[i]);
  }
  out << ']';
}

// The name is written first and unconditionally, so each later part can begin with its own comma.
// Optional values are left out rather than written as null.
void writeProject(Output& out, ProjectFile const& file) {
  out << "{\n  \"format\": \"qor-issue-log\",\n  \"version\": 1,\n  \"name\": ";
  out.quoted(file.name);
  if (file.activeModel) {
    out << ",\n  \"activeModel\": ";
    out.guid(*file.activeModel);
  }
  // Each section as a list of one-line entries.
  auto section = [&out](char const* name, auto const& entries, auto const& entry) {
    // Works for any list whose entries have a guid. The guid opens the entry, which is why the
    // callbacks add their fields through textField and guidField, with a leading comma.
    out << ",\n  \"" << name << "\": [";
    for (std::size_t i = 0; i < entries.size(); ++i) {
      out << (i == 0 ? "\n    " : ",\n    ") << "{\"guid\": ";
      out.guid(entries[i].guid);
      entry(entries[i]);
      out << '}';
    }
    // An empty list closes on the same line, as in "models": [].
    out << (entries.empty() ? "]" : "\n  ]");
  };
  section("models", file.models,
          [&out](ProjectFile::Model const& model) { out.textField("name", model.name); });
  section("systemTypes", file.systemTypes, [&out](ProjectFile::SystemType const& type) {
    out.textField("name", type.name);
    out.textField("icon", type.icon);
  });
  section("systems", file.systems, [&out](ProjectFile::System const& system) {
    out.textField("name", system.name);
    out.guidField("systemType", system.systemType);
    out.guidField("model", system.model);
  });
  section("actions", file.actions,
          [&out](ProjectFile::Action const& action) { out.textField("name", action.name); });
  section("messages", file.messages,
          [&out](ProjectFile::Message const& message) { out.textField("text", message.text); });
  section("objects", file.objects, [&out](ProjectFile::Object const& object) {
    out.textField("name", object.name);
    out.textField("kind", object.kind);
    out.guidField("model", object.model);
    if (object.system) {
      out.guidField("system", *object.system);
    }
    out.textField("profession", object.profession);
    if (!object.ifcGuid.empty()) {
      out.textField("ifcGuid", object.ifcGuid);
    }
  });
  section("issues", file.issues, [&out](ProjectFile::Issue const& issue) {
    out << ", \"type\": \"" << typeName(issue.type) << "\", \"system\": ";
    out.guid(issue.system);
    if (!issue.action.isNull()) {
      out.guidField("action", issue.action);
    }
    out.guidField("message", issue.message);
    out << ", \"objects\": ";
    guidList(out, issue.objects);
    out.textField("text", issue.text);
    out << ", \"read\": " << (issue.read ? "true" : "false");
    // Converted to text first: Output takes only text and char, so a bare integer would be
    // narrowed to a single character.
    out << ", \"notification\": " << std::to_string(issue.notificationKind);
    out << ", \"solvers\": [";
    for (std::size_t i = 0; i < issue.solvers.size(); ++i) {
      out << (i == 0 ? "" : ", ");
      out.quoted(issue.solvers[i]);
    }
    out << "], \"solversWithoutActiveModel\": " << (issue.solversWithoutActiveModel ? "true" : "false");
    // An empty result means there is no time to write, and the field is left out.
    std::string const time = datetime::DateTime(issue.time).toIso8601Utc();
    if (!time.empty()) {
      out << ", \"time\": \"" << time << '"';
    }
  });
  if (file.collisionDetection) {
    auto const& collision = *file.collisionDetection;
    out << ",\n  \"collisionDetection\": {\"action\": ";
    out.guid(collision.action);
    out.textField("name", collision.name);
    out << ", \"runs\": [";
    for (std::size_t r = 0; r < collision.runs.size(); ++r) {
      auto const& run = collision.runs[r];
      out << (r == 0 ? "\n    " : ",\n    ") << "{\"guid\": ";
      out.guid(run.guid);
      out.textField("name", run.name);
      out << ", \"clashes\": [";
      for (std::size_t c = 0; c < run.clashes.size(); ++c) {
        auto const& clash = run.clashes[c];
        out << (c == 0 ? "\n      " : ",\n      ") << "{\"guid\": ";
        out.guid(clash.guid);
        out.textField("text", clash.text);
        out << ", \"objects\": ";
        guidList(out, clash.objects);
        out << ", \"read\": " << (clash.read ? "true" : "false") << '}';
      }
      out << "]}";
    }
    out << (collision.runs.empty() ? "]}" : "\n  ]}");
  }
  out << "\n}\n";
}

[[noreturn]] void fail(std::filesystem::path const& path, std::string const& what, int error) {
  throw std::runtime_error(path.string() + ": " + what + ": " + std::strerror(error));
}

}  // namespace

void ProjectFileWriter::write(ProjectFile const& file, std::filesystem::path const& path) {
  // Appended to the file name, so log.json becomes log.json.writing-4711 in the same folder. A
  // rename cannot cross file systems.
  std::filesystem::path temporary = path;
  temporary += ".writing-" + std::to_string(::getpid());
  // Made here and now, never a file or link someone else put at that name (in a shared folder
  // another user could plant a link to any file this person may write). A file left by a cut-off
  // export of a process with this id is taken away first; one of someone else's cannot be, and
  // the export is refused.
  (void)::unlink(temporary.c_str());
  int const fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) {
    fail(path, "cannot be written", errno);
  }
  Output out(fd);
  writeProject(out, file);
  int error = out.finish();
  // Done while path still names the old file; after the rename it would name the new one.
  if (error == 0 && !file::ReplacedFileMode::keep(fd, path)) {
    error = errno;
  }
  // Some file systems report a failed write only at close, so this counts as a failure too. An
  // earlier error takes precedence and is handled below.
  if (::close(fd) != 0 && error == 0) {
    // Saved first, because unlink may overwrite errno.
    int const closeError = errno;
    ::unlink(temporary.c_str());
    fail(path, "cannot be written", closeError);
  }
  if (error != 0) {
    ::unlink(temporary.c_str());
    fail(path, "cannot be written", error);
  }
  if (::rename(temporary.c_str(), path.c_str()) != 0) {
    int const renameError = errno;
    ::unlink(temporary.c_str());
    fail(path, "cannot be replaced", renameError);
  }
  std::filesystem::path const folder =
      path.parent_path().empty() ? std::filesystem::path(".") : path.parent_path();
  // Syncing the folder makes the rename itself survive a power cut. Failures are ignored here,
  // since the new file is already in place.
  int const folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folderFd >= 0) {
    ::fsync(folderFd);
    ::close(folderFd);
  }
}

}  // namespace qor::issuelog
