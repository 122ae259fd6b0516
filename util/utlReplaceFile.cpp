#include "util/utlReplaceFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/file.h>
#include <sys/statfs.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <string_view>
#include <thread>
#include <vector>

namespace {

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// The exclusive flock of fd; with wait, polled for at most TutlReplacingFile::HeldWait.
// 0 when taken, else -1 with errno set.
int LockFile(int fd, bool wait) {
  const auto until = std::chrono::steady_clock::now() + TutlReplacingFile::HeldWait;
  for (std::chrono::milliseconds pause{1};; pause = std::min(pause * 2, std::chrono::milliseconds(50))) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return 0;
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK || !wait || std::chrono::steady_clock::now() >= until) return -1;
    std::this_thread::sleep_for(pause);
  }
}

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

// From this size on, the bytes copied are sent to the disk at once, so that the wait for
// them overlaps the copying instead of coming all at the sync.
constexpr off_t EarlyWriteBack = 1 << 20;
constexpr size_t CopyPiece = 8 << 20;

// Copies every byte of in to out: in-kernel where the file systems allow it, else through
// a buffer. size: the source's size when opened; a source that grows meanwhile is copied
// as far as it had come.
bool CopyBytes(int in, int out, off_t size) {
  bool kernel = size > 0;  // a size of 0 may also be a file that does not tell its size
  off_t done = 0;
  for (;;) {
    if (kernel) {
      if (done >= size) return true;
      const ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, std::min(size_t(size - done), CopyPiece), 0);
      if (n > 0) {
        if (size >= EarlyWriteBack) ::sync_file_range(out, done, n, SYNC_FILE_RANGE_WRITE);
        done += n;
        continue;
      }
      if (n == 0) return true;
      if (errno == EINTR) continue;
      if (done > 0 || (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP &&
                       errno != EPERM))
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

bool TutlReplacingFile::RemoveLeftover(const std::string& temp, bool wait) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    struct stat named;
    if (::lstat(temp.c_str(), &named) != 0) return true;
    if (!S_ISREG(named.st_mode)) {
      if (S_ISLNK(named.st_mode)) ::unlink(temp.c_str());
      return ::lstat(temp.c_str(), &named) != 0;
    }
    const int fd = ::open(temp.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    const int r = LockFile(fd, wait);
    struct stat held;
    // Still the file that is at the name, and no process writes it: a leftover.
    const bool leftover = r == 0 && ::fstat(fd, &held) == 0 && ::lstat(temp.c_str(), &named) == 0 &&
                          SameFile(held, named);
    if (leftover) ::unlink(temp.c_str());
    ::close(fd);
    if (leftover) return true;
    if (r != 0) return false;
  }
  return false;
}

void TutlReplacingFile::RemoveLeftovers(const std::string& folder) {
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return;
  std::vector<std::string> found;
  while (const dirent* e = ::readdir(dir)) {
    const std::string_view name = e->d_name;
    const bool ours = name.size() > 1 && name[0] == '.' &&
                      (name.starts_with(".orvella-new-") ||
                       (name.size() > 13 && name.ends_with(".orvella-new")));
    if (ours) found.emplace_back(name);
  }
  ::closedir(dir);
  for (const std::string& name : found) RemoveLeftover(folder + name, false);
}

bool TutlReplacingFile::SyncFolderOf(const std::string& path) {
  const int fd = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0 || errno == EINVAL;  // some file systems cannot sync folders
  ::close(fd);
  return ok;
}

bool TutlReplacingFile::Open(bool readable, bool removeLeftover) {
  FReadable = readable;
  Discard();
  FHeldBy.clear();
  FCommitted = false;
  FFd = ::open(FolderOf(FTarget).c_str(), O_TMPFILE | (readable ? O_RDWR : O_WRONLY) | O_CLOEXEC, 0666);
  if (FFd >= 0) {
    // Locked only once it gets the hidden name: before that no other process can reach it.
    FNamed = false;
    if (removeLeftover) RemoveLeftover(FTemp, false);  // what a crashed replacement left, before taking more room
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
    const int r = LockFile(fd, true);  // another process writing it finishes first
    if (r != 0 && errno == EWOULDBLOCK) FHeldBy = FTemp;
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
  if (!Sync() || !Place(noReplace)) return false;
  return SyncFolderOf(FTarget);
}

bool TutlReplacingFile::Place(bool noReplace) {
  if (FFd < 0) return false;
  if (!FNamed) {
    const std::string self = "/proc/self/fd/" + std::to_string(FFd);
    // The file's own descriptor names it where the system lets its creator do that; else its
    // /proc path does.
    auto link = [&](const std::string& to) {
      if (FByPath) return ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, to.c_str(), AT_SYMLINK_FOLLOW) == 0;
      if (::linkat(FFd, "", AT_FDCWD, to.c_str(), AT_EMPTY_PATH) == 0) return true;
      if (errno != ENOENT && errno != EPERM && errno != EINVAL) return false;
      const bool linked = ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, to.c_str(), AT_SYMLINK_FOLLOW) == 0;
      if (linked) FByPath = true;
      return linked;
    };
    // A new target gets the file by a link, which never replaces; an existing one through
    // the hidden name and a rename.
    FCommitted = link(FTarget);
    if (!FCommitted && (noReplace || errno != EEXIST)) return false;
    if (!FCommitted) ::flock(FFd, LOCK_EX);  // before it has a name: nobody else can hold it
    for (int attempt = 0; !FCommitted && !FNamed && attempt < 100; ++attempt) {
      if (link(FTemp))
        FNamed = true;
      else if (errno != EEXIST)
        break;
      else if (!RemoveLeftover(FTemp, true)) {
        FHeldBy = FTemp;
        break;
      }
    }
    if (!FCommitted && !FNamed) return false;
  }
  if (!FCommitted) FCommitted = RenameOnto(FTemp, FTarget, noReplace);
  if (!FCommitted) return false;
  FNamed = false;
  ::close(FFd);  // lets go of the lock
  FFd = -1;
  return true;
}

void TutlReplacingFile::Discard() {
  if (FFd < 0) return;
  if (FNamed && !FCommitted) ::unlink(FTemp.c_str());  // ours while we hold the lock
  FNamed = false;
  ::close(FFd);
  FFd = -1;
}

bool SyncfsCoversFiles(int fd) {
  struct statfs fs;
  if (::fstatfs(fd, &fs) != 0) return false;
  switch (static_cast<unsigned long>(fs.f_type)) {
    case EXT4_SUPER_MAGIC:  // ext2, ext3 and ext4 alike
    case XFS_SUPER_MAGIC:
    case BTRFS_SUPER_MAGIC:
    case F2FS_SUPER_MAGIC:
    case TMPFS_MAGIC:
      return true;
    default:
      return false;
  }
}
