#include "QorIssueUi/Bcf/AtomicFileWriter.h"
#include "QorIssueUi/Qor/File/ReplacedFileMode.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>

namespace qor::bcf {

namespace fs = std::filesystem;

namespace {

// Messages name the target, never the hidden temporary name: the user asked for the target and
// finds nothing else in the folder afterwards.
[[noreturn]] void fail(std::string const& what, fs::path const& target, int error) {
  throw std::runtime_error(what + " " + target.string() + ": " + std::strerror(error));
}

void writeAll(int descriptor, std::string_view bytes, fs::path const& target) {
  while (!bytes.empty()) {
    ssize_t const count = ::write(descriptor, bytes.data(), bytes.size());
    if (count < 0) {
      if (errno == EINTR) {
        continue;
      }
      // EFBIG under a file-size limit (the program ignores SIGXFSZ), ENOSPC on a full disk.
      fail("cannot write", target, errno);
    }
    bytes.remove_prefix(static_cast<std::size_t>(count));
  }
}

// Owns a descriptor; closes it unless released.
class Descriptor {
 public:
  explicit Descriptor(int descriptor) : m_descriptor(descriptor) {}
  Descriptor(Descriptor const&) = delete;
  Descriptor& operator=(Descriptor const&) = delete;
  ~Descriptor() {
    if (m_descriptor >= 0) {
      ::close(m_descriptor);
    }
  }
  [[nodiscard]] int get() const { return m_descriptor; }
  // Closes now; a failing close can be a delayed write error (network file systems).
  void close(fs::path const& target) {
    int const descriptor = std::exchange(m_descriptor, -1);
    if (::close(descriptor) != 0) {
      fail("cannot write", target, errno);
    }
  }

 private:
  int m_descriptor;
};

void flushToDisk(Descriptor const& file, fs::path const& target) {
  if (::fsync(file.get()) != 0) {
    fail("cannot write", target, errno);
  }
}

// A file replaced keeps its mode and owner: one the person made private stays private.
void keepMode(Descriptor const& file, fs::path const& target) {
  if (!file::ReplacedFileMode::keep(file.get(), target)) {
    fail("cannot write", target, errno);
  }
}

// Makes the rename itself survive a crash. A folder that refuses to be flushed still holds the
// complete file, so this is best effort.
void flushFolder(fs::path const& folder) {
  int const descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor >= 0) {
    (void)::fsync(descriptor);
    ::close(descriptor);
  }
}

// Gives the unnamed file the name `name`; false with errno set when that fails.
bool linkUnnamed(Descriptor const& file, fs::path const& name) {
  std::string const self = "/proc/self/fd/" + std::to_string(file.get());
  if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
    return true;
  }
  int const error = errno;
  if (error == ENOENT && ::access("/proc/self/fd", F_OK) != 0) {
    // No /proc: the direct form, which needs the privilege to open files by descriptor.
    return ::linkat(file.get(), "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0;
  }
  errno = error;
  return false;
}

// Replaces `target` by the complete file now named `temporary`; on failure the temporary name is
// taken away again, and what could not be cleaned up is said.
void renameOver(fs::path const& temporary, fs::path const& target) {
  if (std::rename(temporary.c_str(), target.c_str()) == 0) {
    return;
  }
  int const error = errno;
  if (::unlink(temporary.c_str()) != 0) {
    throw std::runtime_error("cannot replace " + target.string() + ": " + std::strerror(error) +
                             "; a hidden partial file is left in " + target.parent_path().string());
  }
  fail("cannot replace", target, error);
}

// The file is written without a name and named only when complete: a write that fails, or a
// process that dies, leaves nothing behind.
void writeUnnamed(Descriptor& file, fs::path const& target, std::string_view bytes) {
  writeAll(file.get(), bytes, target);
  keepMode(file, target);
  flushToDisk(file, target);
  if (linkUnnamed(file, target)) {
    file.close(target);
    return;
  }
  if (errno != EEXIST) {
    fail("cannot create", target, errno);
  }
  // A file of that name is replaced: named beside it first, then renamed over it in one step.
  fs::path const temporary = AtomicFileWriter::temporaryFor(target);
  if (!linkUnnamed(file, temporary)) {
    int const error = errno;
    fail(error == EEXIST ? "another write is under way (or was cut off) for" : "cannot replace", target,
         error);
  }
  file.close(target);
  renameOver(temporary, target);
}

// Where the file system has no unnamed files: a hidden temporary name from the start.
void writeNamed(fs::path const& target, std::string_view bytes) {
  fs::path const temporary = AtomicFileWriter::temporaryFor(target);
  // O_EXCL: never write through a file or link someone else put there.
  Descriptor file(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
  if (file.get() < 0) {
    fail(errno == EEXIST ? "another write is under way (or was cut off) for" : "cannot create", target,
         errno);
  }
  try {
    writeAll(file.get(), bytes, target);
    keepMode(file, target);
    flushToDisk(file, target);
    file.close(target);
  } catch (...) {
    ::unlink(temporary.c_str());
    throw;
  }
  renameOver(temporary, target);
}

}  // namespace

fs::path AtomicFileWriter::temporaryFor(fs::path const& target) {
  return target.parent_path() / ("." + target.filename().string() + ".part");
}

void AtomicFileWriter::write(fs::path const& target, std::string_view bytes) {
  fs::path const folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
  Descriptor unnamed(::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
  if (unnamed.get() >= 0) {
    writeUnnamed(unnamed, target, bytes);
  } else if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL) {
    writeNamed(target, bytes);
  } else {
    fail("cannot create", target, errno);
  }
  flushFolder(folder);
}

}  // namespace qor::bcf
