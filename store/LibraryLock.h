#pragma once
// The library lock: an advisory flock on a lock file beside the song list. A program holds
// it only while it changes the library: it checks whether the files changed on disk, reads
// them again if so, makes its change and saves, then lets go. Nothing holds it while a
// dialog waits for the user.
//
// Use it for every file kept beside the library (the song list, the attribute file, saved
// selections), so that no two programs write them at once:
//
//   TLibraryLock lock(TLibraryLock::PathFor(songs.SongListPath()));
//   if (!lock) { ui.ShowMessage(lock.Error()); return; }
//   ... read the file again, change it, write it with TutlReplacingFile ...
//
// For the library itself, TSongs::Change does all of it (see Songs.h).
//
// The lock file is opened for reading only (flock needs no more) and made readable by all,
// so that users sharing a library folder share its lock.
//
// Holders in one process share the lock: a nested TLibraryLock of the same path succeeds
// at once, and the lock is let go when the last one ends. Other processes wait for it, a
// bounded time. The lock file is never removed (removing it would let two holders in).
#include <chrono>
#include <functional>
#include <string>

class TLibraryLock {
public:
  static constexpr std::chrono::milliseconds DefaultWait{10000};
  // How the wait between two tries is spent (a window keeps painting); empty: sleeping.
  using TPause = std::function<void(std::chrono::milliseconds)>;

  // Takes the lock at lockPath, creating the file when needed; waits at most wait for
  // another process to let go of it.
  explicit TLibraryLock(std::string lockPath, std::chrono::milliseconds wait = DefaultWait, const TPause& pause = {});
  ~TLibraryLock();
  TLibraryLock(const TLibraryLock&) = delete;
  TLibraryLock& operator=(const TLibraryLock&) = delete;

  // True also when the lock file cannot be made because the folder takes no file (read
  // only, missing, full): nothing can be written beside the library then, and the write
  // that follows reports its own failure.
  bool Held() const { return FHeld; }
  explicit operator bool() const { return FHeld; }
  // Why the lock is not held, naming the lock file: another process holds it, or the lock
  // file is there but cannot be opened even for reading (the library is then only read
  // here). Empty while it is held.
  const std::string& Error() const { return FError; }
  const std::string& Path() const { return FPath; }

  // The lock file of the library whose song list is at songListPath: ".SongList.lock" in
  // that folder.
  static std::string PathFor(const std::string& songListPath);

private:
  std::string FPath;
  std::string FError;
  bool FHeld = false;
};
