#include "QorIssueUi/Bcf/AtomicFileWriter.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>

namespace qor::bcf {

namespace {

[[noreturn]] void failWithErrno(std::string const& what, std::filesystem::path const& path, int error) {
  throw std::runtime_error(what + " " + path.string() + ": " + std::strerror(error));
}

// Owns the temporary file until it is renamed: closes the descriptor and removes the file unless
// released.
class TemporaryFile {
 public:
  explicit TemporaryFile(std::filesystem::path path) : m_path(std::move(path)) {
    // O_EXCL: never write through a file or link someone else put there.
    m_descriptor = ::open(m_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (m_descriptor < 0) {
      failWithErrno("cannot create", m_path, errno);
    }
  }
  TemporaryFile(TemporaryFile const&) = delete;
  TemporaryFile& operator=(TemporaryFile const&) = delete;
  ~TemporaryFile() {
    if (m_descriptor >= 0) {
      ::close(m_descriptor);
    }
    if (!m_renamed) {
      ::unlink(m_path.c_str());
    }
  }

  void write(std::string_view bytes) {
    while (!bytes.empty()) {
      ssize_t const count = ::write(m_descriptor, bytes.data(), bytes.size());
      if (count < 0) {
        if (errno == EINTR) {
          continue;
        }
        failWithErrno("cannot write", m_path, errno);
      }
      bytes.remove_prefix(static_cast<std::size_t>(count));
    }
  }

  void closeDurably() {
    if (::fsync(m_descriptor) != 0) {
      failWithErrno("cannot flush", m_path, errno);
    }
    int const descriptor = m_descriptor;
    m_descriptor = -1;
    // A failing close can be a delayed write error (network file systems): the file is not whole.
    if (::close(descriptor) != 0) {
      failWithErrno("cannot close", m_path, errno);
    }
  }

  void renameTo(std::filesystem::path const& target) {
    if (std::rename(m_path.c_str(), target.c_str()) != 0) {
      failWithErrno("cannot rename to", target, errno);
    }
    m_renamed = true;
  }

 private:
  std::filesystem::path m_path;
  int m_descriptor = -1;
  bool m_renamed = false;
};

// Makes the rename itself survive a crash. A folder that refuses to be flushed still holds the
// complete file, so this is best effort.
void flushFolder(std::filesystem::path const& folder) {
  int const descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor >= 0) {
    (void)::fsync(descriptor);
    ::close(descriptor);
  }
}

}  // namespace

std::filesystem::path AtomicFileWriter::temporaryFor(std::filesystem::path const& target) {
  return target.parent_path() / ("." + target.filename().string() + ".part");
}

void AtomicFileWriter::write(std::filesystem::path const& target, std::string_view bytes) {
  TemporaryFile temporary{temporaryFor(target)};
  temporary.write(bytes);
  temporary.closeDurably();
  temporary.renameTo(target);
  flushFolder(target.parent_path());
}

}  // namespace qor::bcf
