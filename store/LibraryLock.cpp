#include "store/LibraryLock.h"
#include "util/utlMessages.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <algorithm>
#include <map>
#include <mutex>
#include <thread>

namespace {
// The locks this process holds: path -> descriptor and number of holders.
struct THeldLock {
  int Fd = -1;
  int Holders = 0;
};
std::mutex HeldMutex;
std::map<std::string, THeldLock> HeldLocks;

// Opens the lock file, making it when there is none. The lock is a flock, which any open
// file takes, so reading is all it needs: a lock file another user made (say with mode
// 0600 under a strict umask) is opened read-only, and one made here is readable by all.
// -1 with errno set when it cannot be opened.
int OpenLockFile(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd >= 0) {
    ::fchmod(fd, 0644);  // whatever the umask
    return fd;
  }
  if (errno != EEXIST) return -1;
  return ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
}

// One attempt at the flock of path: 0 when taken, else the errno (EWOULDBLOCK: another
// process holds it).
int TryLock(const std::string& path, int& fd) {
  fd = OpenLockFile(path);
  if (fd < 0) return errno;
  int r;
  do r = ::flock(fd, LOCK_EX | LOCK_NB);
  while (r != 0 && errno == EINTR);
  if (r == 0) return 0;
  const int e = errno;
  ::close(fd);
  fd = -1;
  return e;
}
// Whether the failure to make the lock file means that no file can be made in the
// library's folder at all: no save can be made there either.
bool NothingCanBeWritten(const std::string& path, int e) {
  if (!(e == EACCES || e == EPERM || e == EROFS || e == ENOENT || e == ENOTDIR || e == ENOSPC || e == EDQUOT))
    return false;
  struct stat st;
  return ::lstat(path.c_str(), &st) != 0;  // a lock file that is there but cannot be opened is no such case
}
}  // namespace

TLibraryLock::TLibraryLock(std::string lockPath, std::chrono::milliseconds wait, const TPause& pause)
    : FPath(std::move(lockPath)) {
  // Joins a holder in this process; the map's mutex is not kept while waiting, so that the
  // pause may run the window's events.
  const auto join = [this] {
    std::lock_guard<std::mutex> guard(HeldMutex);
    const auto it = HeldLocks.find(FPath);
    if (it == HeldLocks.end() || it->second.Holders == 0) return false;
    ++it->second.Holders;
    return FHeld = true;
  };
  // Polled rather than a blocking flock, so that the wait has a bound.
  const auto until = std::chrono::steady_clock::now() + wait;
  std::chrono::milliseconds step{1};
  int fd = -1, e;
  for (;;) {
    if (join()) return;
    e = TryLock(FPath, fd);
    if (e != EWOULDBLOCK || std::chrono::steady_clock::now() >= until) break;
    if (pause) pause(step);
    else std::this_thread::sleep_for(step);
    step = std::min(step * 2, std::chrono::milliseconds(20));
  }
  std::lock_guard<std::mutex> guard(HeldMutex);
  if (e != 0 && NothingCanBeWritten(FPath, e)) {
    // No file can be made beside the library: no save can be either, and the one to come
    // reports its own failure.
    FHeld = true;
    return;
  }
  if (e != 0) {
    // Without the lock another program could write at the same time: the library is
    // only read here.
    FError = e == EWOULDBLOCK ? Compose(MsgLibraryInUse, {FPath}) : Compose(MsgLockFileUnopenable, {FPath, std::strerror(e)});
    return;
  }
  THeldLock& held = HeldLocks[FPath];
  held.Fd = fd;
  held.Holders = 1;
  FHeld = true;
}

TLibraryLock::~TLibraryLock() {
  std::lock_guard<std::mutex> guard(HeldMutex);
  const auto it = HeldLocks.find(FPath);
  if (it == HeldLocks.end() || --it->second.Holders > 0) return;
  ::close(it->second.Fd);  // lets go of the flock
  HeldLocks.erase(it);
}

std::string TLibraryLock::PathFor(const std::string& songListPath) {
  const size_t slash = songListPath.rfind('/');
  return (slash == std::string::npos ? std::string() : songListPath.substr(0, slash + 1)) + ".SongList.lock";
}
