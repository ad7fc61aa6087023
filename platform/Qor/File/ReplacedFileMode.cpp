#include "QorIssueUi/Qor/File/ReplacedFileMode.h"

#include <sys/stat.h>
#include <unistd.h>

namespace qor::file {

bool ReplacedFileMode::keep(int descriptor, std::filesystem::path const& target) {
  struct stat old {};
  if (::lstat(target.c_str(), &old) != 0 || !S_ISREG(old.st_mode)) {
    return true;
  }
  struct stat made {};
  if (::fstat(descriptor, &made) != 0) {
    return false;
  }
  mode_t mode = old.st_mode & 07777;
  if (made.st_uid != old.st_uid || made.st_gid != old.st_gid) {
    if (::fchown(descriptor, old.st_uid, old.st_gid) != 0) {
      // Not the owner: the group alone may still be kept (one of this person's groups).
      bool const groupKept =
          made.st_gid == old.st_gid || ::fchown(descriptor, static_cast<uid_t>(-1), old.st_gid) == 0;
      // Another owner than before: what the old owner's bits allowed the old owner now allows
      // this person, who wrote the file; other people get no more than before.
      mode &= groupKept ? ~static_cast<mode_t>(S_ISUID | S_ISGID)
                        : ~static_cast<mode_t>(S_ISUID | S_ISGID | S_IRWXG);
    }
  }
  return ::fchmod(descriptor, mode) == 0;
}

}  // namespace qor::file
