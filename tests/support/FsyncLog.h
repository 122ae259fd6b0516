#pragma once
// Include in one test program only: fsync there records what it syncs (the path of each
// descriptor), then syncs it as usual. This definition stands in for the C library's one
// in that program, its libraries included.
#include <sys/syscall.h>
#include <unistd.h>

#include <mutex>
#include <string>
#include <vector>

inline std::mutex SyncedLock;
inline std::vector<std::string> SyncedPaths;  // guarded by SyncedLock

extern "C" int fsync(int fd) {
  char buf[4096];
  const ssize_t n = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), buf, sizeof buf);
  if (n > 0) {
    std::lock_guard<std::mutex> g(SyncedLock);
    SyncedPaths.emplace_back(buf, static_cast<size_t>(n));
  }
  return static_cast<int>(::syscall(SYS_fsync, fd));
}

// Whether folder was synced since the log was last cleared.
inline bool FolderSynced(const std::string& folder) {
  std::lock_guard<std::mutex> g(SyncedLock);
  for (const std::string& p : SyncedPaths)
    if (p == folder) return true;
  return false;
}
