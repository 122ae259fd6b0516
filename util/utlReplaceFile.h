#pragma once
// A new file written beside its target and put in the target's place only when complete,
// so that the target is always either the old file or the whole new one.
//
// While it is written the new file has no name (O_TMPFILE) where the file system allows it;
// elsewhere, and for the moment between naming it and renaming it onto the target, it has
// one fixed hidden name per target and is held under an exclusive flock. A crash therefore
// leaves at most that one file, which the next replacement of the same target removes; a
// file that a running process holds locked is never removed.
#include <atomic>
#include <chrono>
#include <string>
#include <string_view>
#include <sys/types.h>

// Renames from to to unless to exists: never replaces a file.
bool RenameNoReplace(const std::string& from, const std::string& to);
// Copies every byte of in to out: in-kernel where the file systems allow it, else through
// a buffer. size: the source's size when opened; a source that grows meanwhile is copied
// as far as it had come.
bool CopyBytes(int in, int out, off_t size);
// Whether one sync of the file system fd lies on (syncfs) makes every file and folder of it
// durable. Not so where the kernel does not pass that sync on to the file system's own
// process (FUSE) or to a server: there each file needs its own sync.
bool SyncfsCoversFiles(int fd);

class TutlReplacingFile {
public:
  explicit TutlReplacingFile(std::string target);
  // Discards a file that was not committed.
  ~TutlReplacingFile();
  TutlReplacingFile(const TutlReplacingFile&) = delete;
  TutlReplacingFile& operator=(const TutlReplacingFile&) = delete;

  // Creates the new, empty file (permissions 0666 less the umask); false when the folder
  // is missing or cannot take it (errno tells why). readable: also open for reading, for
  // a writer that reads back what it wrote. removeLeftover: what a crashed replacement of the
  // same target left is removed first; a caller that cleans whole folders (RemoveLeftovers) skips it.
  bool Open(bool readable = false, bool removeLeftover = true);
  int Fd() const { return FFd; }
  bool Write(std::string_view data);
  // Flushes the file's bytes to the disk; Commit does it too.
  bool Sync();
  // Puts the file in the target's place and syncs the folder. With noReplace an existing
  // target is kept and the result is false.
  bool Commit(bool noReplace = false);
  // Commit without the syncs, for a caller that makes many files durable at once: their
  // bytes before Place, their folders after it. errno tells why it failed.
  bool Place(bool noReplace);
  // Drops a file that was not committed (the destructor does it too).
  void Discard();
  // After a failed Open or Commit: the temporary file that another process held locked all
  // the time it was waited for; empty when that was not the cause.
  const std::string& HeldBy() const { return FHeldBy; }

  // How long a process that holds the temporary file locked is waited for.
  static inline std::chrono::milliseconds HeldWait{10000};

  // The fixed hidden name of target's new file, in target's folder.
  static std::string TempNameFor(const std::string& target);
  // Removes the leftover at the fixed name temp unless a running process holds it; with
  // wait, waits for that process to let go of it first, at most HeldWait. False when the
  // name is still taken.
  static bool RemoveLeftover(const std::string& temp, bool wait);
  // Removes every such leftover in folder (ending in "/") that no running process holds.
  static void RemoveLeftovers(const std::string& folder);
  // Makes the entries of path's folder durable (after a rename or link in it).
  static bool SyncFolderOf(const std::string& path);

private:
  bool OpenNamed();

  std::string FTarget, FTemp, FHeldBy;
  int FFd = -1;
  bool FReadable = false;
  bool FNamed = false;     // the file is at FTemp (else it has no name yet)
  static inline std::atomic<bool> FByPath{false};  // the system refused a link by descriptor
  bool FCommitted = false;
};
