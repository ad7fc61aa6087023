#include "ProjectStore/StoreLockHolder.h"

#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

namespace qor::issuelog {

namespace {

// SQLite's lock bytes: the pending byte at 1 GiB, the reserved byte and the 510 shared bytes.
constexpr off_t kLockBytes = 0x40000000;
constexpr off_t kLockLength = 512;
constexpr char const* kThisProgram = "qor-issue-log";

std::string programOf(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/cmdline", std::ios::binary);
  std::string const line((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string const first = line.substr(0, line.find('\0'));
  return first.empty() ? std::string() : std::filesystem::path(first).filename().string();
}

}  // namespace

std::optional<StoreLockHolder::Process> StoreLockHolder::of(std::filesystem::path const& store) {
  // Read only: opening and closing a descriptor of the file drops no lock of another process (a
  // POSIX lock belongs to its process), and this process holds none on it here.
  int const fd = ::open(store.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    return std::nullopt;
  }
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = kLockBytes;
  lock.l_len = kLockLength;
  int const asked = ::fcntl(fd, F_GETLK, &lock);
  ::close(fd);
  if (asked != 0 || lock.l_type == F_UNLCK || lock.l_pid <= 0 || lock.l_pid == ::getpid()) {
    return std::nullopt;
  }
  return Process{lock.l_pid, programOf(lock.l_pid)};
}

std::string StoreLockHolder::openElsewhere(std::filesystem::path const& store) {
  std::optional<Process> const holder = of(store);
  if (!holder) {
    return "the project is open in another program; close it there first";
  }
  std::string const process = "process " + std::to_string(holder->pid);
  if (holder->program == kThisProgram) {
    return "the project is open in another window (" + holder->program + ", " + process +
           "); close it there first";
  }
  return "the project is open in another program (" +
         (holder->program.empty() ? process : holder->program + ", " + process) + "); close it there first";
}

}  // namespace qor::issuelog
