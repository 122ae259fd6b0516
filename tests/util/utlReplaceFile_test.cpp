// Files replaced whole: what a crash leaves, a file another process is writing, the folder
// sync, and the worker's copies when the disk is full or the folder read-only.
#include "util/utlReplaceFile.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "support/FaultEnv.h"
#include "support/FsyncLog.h"
#include "support/TempDir.h"
#include "util/utlThreadedFile.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// The worker's error messages in order; they come from its threads. Read them under lock
// while the worker runs; made before the worker, so that it outlives the worker's threads.
struct ErrorLog {
  std::mutex lock;
  std::vector<std::string> errors;
  // The hook captures this, and each call appends under the lock, so messages from several worker
  // threads arrive whole and in the order they took it.
  TutlThreadedFile::TErrorHook Hook() {
    return [this](const std::string& m) {
      std::lock_guard<std::mutex> g(lock);
      errors.push_back(m);
    };
  }
};

// The temporary name stays in the target's folder and is hidden by a leading dot. A 250-character
// name with the dot and suffix added would pass the common 255-byte limit on a file name, so that
// case uses a prefixed form. That form is still fixed for one target and differs when the target
// differs.
TEST(ReplacingFile, FixedHiddenNamePerTarget) {
  EXPECT_EQ(TutlReplacingFile::TempNameFor("/m/SongList.txt"), "/m/.SongList.txt.orvella-new");
  const std::string longName(250, 'x');
  const std::string t = TutlReplacingFile::TempNameFor("/m/" + longName);
  EXPECT_TRUE(t.starts_with("/m/.orvella-new-")) << t;
  EXPECT_EQ(t, TutlReplacingFile::TempNameFor("/m/" + longName));
  EXPECT_NE(t, TutlReplacingFile::TempNameFor("/m/" + longName + "y"));
}

TEST(ReplacingFile, ALeftoverGoesButAFileBeingWrittenStays) {
  TempDir dir;
  const std::string target = dir.write("a.txt", "old");
  const std::string temp = TutlReplacingFile::TempNameFor(target);
  // This leftover is not locked by anyone, so Open or Commit clears it; afterwards the folder
  // holds only the target.
  dir.write(".a.txt.orvella-new", "left by a crash");
  {
    TutlReplacingFile f(target);
    ASSERT_TRUE(f.Open());
    ASSERT_TRUE(f.Write("new"));
    ASSERT_TRUE(f.Commit());
  }
  EXPECT_EQ(FolderEntries(dir.str()), std::vector<std::string>{"a.txt"});
  EXPECT_EQ(ReadFileBytes(target), "new");

  // Another writer holds the temporary name: it is neither removed nor written into, and
  // the commit waits until that writer lets go.
  const int other = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
  ASSERT_GE(other, 0);
  // The exclusive lock is what marks the temporary name as held by a live writer, unlike the
  // unlocked leftover above.
  ASSERT_EQ(::flock(other, LOCK_EX), 0);
  ASSERT_EQ(::write(other, "theirs", 6), 6);
  std::atomic<bool> done{false};
  // Commit blocks while the name is held, so this writer runs on its own thread.
  std::thread writer([&] {
    TutlReplacingFile f(target);
    EXPECT_TRUE(f.Open());
    EXPECT_TRUE(f.Write("mine"));
    EXPECT_TRUE(f.Commit());
    done = true;
  });
  // After 200 ms the commit must still be waiting, with the other writer's bytes untouched and the
  // target still "new".
  std::this_thread::sleep_for(200ms);
  EXPECT_FALSE(done);
  EXPECT_EQ(ReadFileBytes(temp), "theirs");
  EXPECT_EQ(ReadFileBytes(target), "new");
  ::close(other);  // the other writer died without renaming: its file is a leftover now
  // Closing released the lock, so the waiting commit treats "theirs" as a leftover and finishes.
  writer.join();
  EXPECT_EQ(ReadFileBytes(target), "mine");
  EXPECT_EQ(FolderEntries(dir.str()), std::vector<std::string>{"a.txt"});
}

TEST(ReplacingFile, AWriterThatNeverLetsGoIsWaitedForABoundedTime) {
  TempDir dir;
  const std::string target = dir.write("a.txt", "old");
  const std::string temp = TutlReplacingFile::TempNameFor(target);
  const int other = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
  ASSERT_GE(other, 0);
  ASSERT_EQ(::flock(other, LOCK_EX), 0);
  // HeldWait is shared by every instance, so it is saved here and restored once this commit has
  // given up.
  const auto saved = TutlReplacingFile::HeldWait;
  TutlReplacingFile::HeldWait = 100ms;
  {
    TutlReplacingFile f(target);
    ASSERT_TRUE(f.Open());
    ASSERT_TRUE(f.Write("mine"));
    // The lock is never released, so Commit gives up after HeldWait and leaves the target "old".
    EXPECT_FALSE(f.Commit());
    EXPECT_EQ(f.HeldBy(), temp);  // the caller can name it
  }
  TutlReplacingFile::HeldWait = saved;
  EXPECT_EQ(ReadFileBytes(target), "old");
  ::close(other);
  TutlReplacingFile f(target);
  // Once the lock is gone, a new replacing file commits, and HeldBy is empty again.
  ASSERT_TRUE(f.Open() && f.Write("mine") && f.Commit());
  EXPECT_TRUE(f.HeldBy().empty());
  EXPECT_EQ(ReadFileBytes(target), "mine");
}

TEST(ReplacingFile, NoReplaceKeepsAnExistingTarget) {
  TempDir dir;
  const std::string target = dir.write("a.txt", "old");
  TutlReplacingFile f(target);
  ASSERT_TRUE(f.Open());
  ASSERT_TRUE(f.Write("new"));
  // Passing true to Commit refuses to replace a target that exists, so it fails here.
  EXPECT_FALSE(f.Commit(true));
  // After the refused commit, Discard must leave no temporary file; the folder then holds only
  // a.txt.
  f.Discard();
  EXPECT_EQ(ReadFileBytes(target), "old");
  EXPECT_EQ(FolderEntries(dir.str()), std::vector<std::string>{"a.txt"});
}

TEST(WorkerFaults, ACopyAndARenameMakeTheirFolderEntriesDurable) {
  TempDir dir;
  const std::string source = dir.write("in/a.mp3", "AAAA");
  {
    // The sync log is shared, so it is cleared under its lock to make FolderSynced see only this
    // test's syncs.
    std::lock_guard<std::mutex> g(SyncedLock);
    SyncedPaths.clear();
  }
  ASSERT_TRUE(TutlThreadedFile::CopyWholeFile(source, dir.file("out/a.mp3"), false));
  // A new folder entry survives a crash only once the folder itself is synced, so the copy must
  // sync "out".
  EXPECT_TRUE(FolderSynced(dir.file("out")));
  // Built with false, the worker runs without a Start call, which the polling loop below depends
  // on.
  TutlThreadedFile worker(false);
  worker.QueueLine("RenameFile|" + dir.file("out/a.mp3") + "|" + dir.file("in/b.mp3"));
  // The 10-second bound turns a stuck worker into a failed check instead of a hung test.
  const auto end = std::chrono::steady_clock::now() + 10s;
  while (worker.PendingCount() > 0 && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(2ms);
  EXPECT_TRUE(fs::exists(dir.file("in/b.mp3")));
  // The rename adds an entry to "in", so that folder must be synced as well.
  EXPECT_TRUE(FolderSynced(dir.file("in")));
}

TEST(WorkerFaults, AFailedCopyLeavesTheTargetAndTheFoldersAsTheyWere) {
  TempDir dir;
  const std::string source = dir.write("in/a.mp3", std::string(64 * 1024, 'a'));
  const std::string target = dir.write("out/a.mp3", "old");
  const std::string made = dir.file("out/new/deeper/a.mp3");
  // Expected once per queued line when each copy fails on its own.
  const std::string failed = "ERROR! Copy " + source + " failed: Permission denied.";
  // A full disk stops the copying with one message that says why; a folder that cannot be
  // written fails each copy on its own.
  std::string madeBy;
  struct Fault {
    const char* name;
    std::function<void(const std::function<void()>&)> make;
    std::vector<std::string> errors;
  } faults[] = {
      {"full disk", [&](const std::function<void()>& setup) { madeBy = MakeDiskFull(dir.file("out"), 16 * 1024, setup); },
       {"ERROR! Copy " + source + " failed: No space left on device. Copying stopped, 3 files not copied."}},
      {"read-only folder",
       [&](const std::function<void()>& setup) {
         // Setup runs while still privileged; only after dropping privileges does mode 0555 on
         // "out" actually refuse writes.
         setup();
         BecomeUnprivileged({dir.str()});
         ASSERT_EQ(::chmod(dir.file("out").c_str(), 0555), 0);
       },
       {failed, failed, failed}},
  };
  for (const Fault& f : faults) {
    InChild([&] {
      // Each fault rewrites the target as "old" with mode 0444, so the checks below can tell
      // whether a copy made it writable.
      f.make([&] {
        dir.write("out/a.mp3", "old");
        ASSERT_EQ(::chmod(target.c_str(), 0444), 0);
      });
      ErrorLog log;
      std::vector<std::string>& errors = log.errors;
      // Built suspended, all three lines are queued before Start, so their failures come in queue
      // order.
      TutlThreadedFile worker(true);
      worker.SetOnError(log.Hook());
      worker.QueueLine("CopyFile|" + source + "|" + target + "|0|0");
      // The SafeCopy temporary path lies in "out", so the folder check below also proves it was
      // removed.
      worker.QueueLine("SafeCopy|" + source + "|" + target + "|" + dir.file("out/a.tmp") + "|0");
      // This target's folders do not exist; the folder check below needs them gone again after the
      // failure.
      worker.QueueLine("CopyFile|" + source + "|" + made + "|0|0");
      worker.Start();
      const auto end = std::chrono::steady_clock::now() + 10s;
      while (worker.PendingCount() > 0 && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(2ms);
      worker.Stop();
      // When MakeDiskFull fell back to a file size limit, no copy sees a full disk, so each of the
      // three lines fails alone, as in the read-only case.
      if (madeBy == "file size limit")  // files too large for the limit: no full disk
        EXPECT_EQ(errors, (std::vector<std::string>{failed, failed, failed})) << f.name;
      else
        EXPECT_EQ(errors, f.errors) << f.name;
      EXPECT_EQ(ReadFileBytes(target), "old") << f.name;
      struct stat st;
      ASSERT_EQ(::stat(target.c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 0777, 0444u) << f.name << ": the target was made writable";
      // Only the original target may remain: no temporary file and no "new" folder.
      EXPECT_EQ(FolderEntries(dir.file("out")), std::vector<std::string>{"a.mp3"}) << f.name;
    });
  }
}

TEST(WorkerFaults, AFullOrReadOnlyDiskStopsTheCopyingWithOneMessage) {
  TempDir dir;
  constexpr int Files = 30;
  constexpr size_t Size = 64 * 1024;
  std::vector<std::string> sources, targets;
  for (int i = 0; i < Files; ++i) {
    sources.push_back(dir.write("in/" + std::to_string(i) + ".mp3", std::string(Size, char('a' + i % 26))));
    // Targets spread over three album folders, Album 0 to Album 2, so the copies must create
    // folders on the faulty file system.
    targets.push_back(dir.file("out/Artist/Album " + std::to_string(i % 3) + "/" + std::to_string(i) + ".mp3"));
  }
  fs::create_directories(dir.file("out"));  // the mount point
  if (!CanMountPrivateTmpfs()) GTEST_SKIP() << "no tmpfs can be mounted here: the full and read-only disks are left out";
  // Only Album 0 exists before the fault, so folders for Albums 1 and 2 are created under it.
  const auto setup = [&] { fs::create_directories(dir.file("out/Artist/Album 0")); };
  struct Case {
    const char* name;
    std::function<bool()> make;
    const char* reason;
  } cases[] = {
      {"full disk", [&] { return MakeDiskFull(dir.file("out"), 10 * Size, setup) == "tmpfs"; }, "No space left on device"},
      {"read-only file system", [&] { return MakeReadOnlyDisk(dir.file("out"), setup); }, "Read-only file system"},
  };
  for (const Case& c : cases) {
    InChild([&] {
      ASSERT_TRUE(c.make()) << c.name << ": no file system could be mounted";
      ErrorLog log;
      std::vector<std::string>& errors = log.errors;
      TutlThreadedFile worker(false);
      worker.SetOnError(log.Hook());
      {
        // Queued as an export queues them, while the first copies fail.
        TutlThreadedFile::TQueuingRun run(worker);
        for (int i = 0; i < Files; ++i) {
          ASSERT_TRUE(worker.QueueCopy(sources[i], targets[i], false, nullptr, 0));
          // The pause lets the first copy fail while the remaining 29 are still being queued.
          if (i == 0) std::this_thread::sleep_for(50ms);
        }
      }
      const auto end = std::chrono::steady_clock::now() + 10s;
      while (worker.PendingCount() > 0 && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(2ms);
      // The copying ended, with one message that says why and how many were not copied.
      EXPECT_EQ(worker.PendingCount(), 0) << c.name;
      std::lock_guard<std::mutex> g(log.lock);
      ASSERT_EQ(errors.size(), 1u) << c.name;
      const std::string stopped = std::string(" failed: ") + c.reason + ". Copying stopped, ";
      const size_t at = errors[0].find(stopped);
      ASSERT_NE(at, std::string::npos) << errors[0];
      EXPECT_TRUE(errors[0].ends_with(" files not copied.")) << errors[0];
      // stoi reads the digits right after the marker: "...Copying stopped, 21 files not copied."
      // gives 21.
      const int notCopied = std::stoi(errors[0].substr(at + stopped.size()));
      // The stop message is handed out once; a second take returns an empty string.
      EXPECT_EQ(worker.TakeStopMessage(), errors[0]);
      EXPECT_EQ(worker.TakeStopMessage(), "");
      // The copies made are whole, and no temporary file is left beside them.
      int copied = 0;
      for (int i = 0; i < Files; ++i)
        if (fs::exists(targets[i])) {
          ++copied;
          EXPECT_EQ(ReadFileBytes(targets[i]), std::string(Size, char('a' + i % 26))) << targets[i];
        }
      // Each file is either copied whole or counted as not copied, for example 9 copied and 21 not
      // copied make 30.
      EXPECT_EQ(copied + notCopied, Files) << c.name;
      if (std::string(c.name) == "full disk") {
        // With room for about ten files, a full disk must still let some copies through, unlike a
        // read-only one.
        EXPECT_GT(copied, 0);
      }
      for (const auto& e : fs::recursive_directory_iterator(dir.file("out")))
        EXPECT_NE(e.path().filename().string().front(), '.') << e.path();
      // Copies queued afterwards are carried out again.
      ASSERT_TRUE(worker.QueueCopy(sources[0], dir.file("in/again.mp3"), false, nullptr, 0));
      while (worker.PendingCount() > 0 && std::chrono::steady_clock::now() < end + 10s) std::this_thread::sleep_for(2ms);
      // The copy into "in" lies outside the faulty file system, so its success shows the stop does
      // not block later queuing.
      EXPECT_EQ(ReadFileBytes(dir.file("in/again.mp3")), std::string(Size, 'a'));
    });
  }
}

TEST(WorkerFaults, EveryFailedLineReachesTheErrorHook) {
  TempDir dir;
  const std::string from = dir.write("a.mp3", "a"), taken = dir.write("b.mp3", "b");
  const std::string target = dir.write("ro/t.mp3", "old");
  ASSERT_EQ(::chmod(target.c_str(), 0444), 0);
  ErrorLog log;
  std::vector<std::string>& errors = log.errors;
  TutlThreadedFile worker(true);
  worker.SetOnError(log.Hook());
  // The rename target already exists, so it fails and "taken" keeps its bytes.
  worker.QueueLine("RenameFile|" + from + "|" + taken);
  worker.QueueLine("RenameFile|" + dir.file("missing.mp3") + "|" + dir.file("x.mp3"));
  // A copy from a missing source into new folders: the folders go again, the target keeps
  // its rights.
  worker.QueueLine("SafeCopy|" + dir.file("missing.mp3") + "|" + dir.file("new/deeper/t.mp3") + "|" +
                   dir.file("new/deeper/t.tmp") + "|0");
  // From a missing source into a read-only target: the copy fails before touching it, so mode 0444
  // stays.
  worker.QueueLine("SafeCopy|" + dir.file("missing.mp3") + "|" + target + "|" + dir.file("ro/t.tmp") + "|0");
  worker.Start();
  const auto end = std::chrono::steady_clock::now() + 10s;
  while (worker.PendingCount() > 0 && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(2ms);
  worker.Stop();
  // Each failed line gives one message, in queue order; renames carry no reason, while copies add
  // the system's error text.
  EXPECT_EQ(errors, (std::vector<std::string>{"ERROR! Rename " + from + " failed!",
                                              "ERROR! Rename " + dir.file("missing.mp3") + " failed!",
                                              "ERROR! Copy " + dir.file("missing.mp3") + " failed: No such file or directory.",
                                              "ERROR! Copy " + dir.file("missing.mp3") + " failed: No such file or directory."}));
  EXPECT_FALSE(fs::exists(dir.file("new")));
  struct stat st;
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0444u);
  EXPECT_EQ(ReadFileBytes(taken), "b");
}

}  // namespace
