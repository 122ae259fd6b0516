#include "util/utlReplaceFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>

namespace {

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Renames from onto to; with noReplace an existing to is kept and the rename fails.
bool RenameOnto(const std::string& from, const std::string& to, bool noReplace) {
  return noReplace ? RenameNoReplace(from, to) : ::rename(from.c_str(), to.c_str()) == 0;
}

bool WriteAll(int fd, const char* p, size_t n) {
  while (n > 0) {
    const ssize_t w = ::write(fd, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

}  // namespace

bool RenameNoReplace(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return false;
  // A file system without it: a hard link never replaces either.
  if (::link(from.c_str(), to.c_str()) == 0) {
    if (::unlink(from.c_str()) == 0) return true;
    ::unlink(to.c_str());
    return false;
  }
  if (errno == EEXIST) return false;
  struct stat st;
  if (::lstat(to.c_str(), &st) == 0 || errno != ENOENT) return false;
  return ::rename(from.c_str(), to.c_str()) == 0;
}

// Copies every byte of in to out: in-kernel where the file systems allow it, else through
// a buffer. size: the source's size when opened; a source that grows meanwhile is copied
// as far as it had come.
bool CopyBytes(int in, int out, off_t size) {
  bool kernel = size > 0;  // a size of 0 may also be a file that does not tell its size
  off_t done = 0;
  for (;;) {
    if (kernel) {
      if (done >= size) return true;
      const ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, size_t(size - done), 0);
      if (n > 0) {
        done += n;
        continue;
      }
      if (n == 0) return true;
      if (errno == EINTR) continue;
      if (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP &&
          errno != EPERM)
        return false;
      kernel = false;  // nothing was copied yet by the failed call: go on with read/write
    }
    char buf[128 * 1024];
    const ssize_t r = ::read(in, buf, sizeof buf);
    if (r == 0) return true;
    if (r < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (!WriteAll(out, buf, static_cast<size_t>(r))) return false;
  }
}

TutlReplacingFile::TutlReplacingFile(std::string target)
    : FTarget(std::move(target)), FTemp(TempNameFor(FTarget)) {}

TutlReplacingFile::~TutlReplacingFile() { Discard(); }

std::string TutlReplacingFile::TempNameFor(const std::string& target) {
  const size_t slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
  const std::string name = target.substr(folder.size());
  if (name.size() <= 200) return folder + "." + name + ".orvella-new";
  // A name that would not fit with the additions: its FNV-1a hash instead.
  uint64_t h = 0xcbf29ce484222325ULL;
  for (unsigned char c : name) h = (h ^ c) * 0x100000001b3ULL;
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
  return folder + ".orvella-new-" + hex;
}

void TutlReplacingFile::RemoveLeftover(const std::string& temp, bool wait) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    struct stat named;
    if (::lstat(temp.c_str(), &named) != 0) return;
    if (!S_ISREG(named.st_mode)) {
      if (S_ISLNK(named.st_mode)) ::unlink(temp.c_str());
      return;
    }
    const int fd = ::open(temp.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return;
    int r;
    do r = ::flock(fd, LOCK_EX | (wait ? 0 : LOCK_NB));
    while (r != 0 && errno == EINTR);
    struct stat held;
    // Still the file that is at the name, and no process writes it: a leftover.
    const bool leftover = r == 0 && ::fstat(fd, &held) == 0 && ::lstat(temp.c_str(), &named) == 0 &&
                          SameFile(held, named);
    if (leftover) ::unlink(temp.c_str());
    ::close(fd);
    if (leftover || r != 0) return;
  }
}

bool TutlReplacingFile::SyncFolderOf(const std::string& path) {
  const int fd = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0 || errno == EINVAL;  // some file systems cannot sync folders
  ::close(fd);
  return ok;
}

bool TutlReplacingFile::Open(bool readable) {
  FReadable = readable;
  Discard();
  FCommitted = false;
  FFd = ::open(FolderOf(FTarget).c_str(), O_TMPFILE | (readable ? O_RDWR : O_WRONLY) | O_CLOEXEC, 0666);
  if (FFd >= 0) {
    ::flock(FFd, LOCK_EX);  // a new file: nobody else can hold it
    FNamed = false;
    RemoveLeftover(FTemp, false);  // what a crashed replacement left, before taking more room
    return true;
  }
  if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return false;
  return OpenNamed();
}

// At the fixed name: created or taken over from a crashed process, then emptied.
bool TutlReplacingFile::OpenNamed() {
  for (int attempt = 0; attempt < 100; ++attempt) {
    const int fd = ::open(FTemp.c_str(), (FReadable ? O_RDWR : O_WRONLY) | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    int r;
    do r = ::flock(fd, LOCK_EX);  // another process writing it finishes first
    while (r != 0 && errno == EINTR);
    struct stat held, named;
    // The other process may have renamed it into place meanwhile: then start again.
    if (r == 0 && ::fstat(fd, &held) == 0 && ::lstat(FTemp.c_str(), &named) == 0 && SameFile(held, named)) {
      if (::ftruncate(fd, 0) != 0) {
        ::close(fd);
        return false;
      }
      FFd = fd;
      FNamed = true;
      return true;
    }
    ::close(fd);
    if (r != 0) return false;
  }
  return false;
}

bool TutlReplacingFile::Write(std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(FFd, data.data(), data.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

bool TutlReplacingFile::Sync() { return FFd >= 0 && ::fsync(FFd) == 0; }

bool TutlReplacingFile::Commit(bool noReplace) {
  if (!Sync()) return false;
  if (!FNamed) {
    const std::string self = "/proc/self/fd/" + std::to_string(FFd);
    // A target that must not be replaced gets the file by a link, which never replaces.
    if (noReplace)
      FCommitted = ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, FTarget.c_str(), AT_SYMLINK_FOLLOW) == 0;
    for (int attempt = 0; !noReplace && !FNamed && attempt < 100; ++attempt) {
      if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, FTemp.c_str(), AT_SYMLINK_FOLLOW) == 0)
        FNamed = true;
      else if (errno == EEXIST)
        RemoveLeftover(FTemp, true);
      else
        break;
    }
    if (!noReplace && !FNamed) return false;
  }
  if (FNamed) FCommitted = RenameOnto(FTemp, FTarget, noReplace);
  if (!FCommitted) return false;
  FNamed = false;
  const bool synced = SyncFolderOf(FTarget);
  ::close(FFd);  // lets go of the lock
  FFd = -1;
  return synced;
}

void TutlReplacingFile::Discard() {
  if (FFd < 0) return;
  if (FNamed && !FCommitted) ::unlink(FTemp.c_str());  // ours while we hold the lock
  FNamed = false;
  ::close(FFd);
  FFd = -1;
}
