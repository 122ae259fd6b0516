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
  ASSERT_EQ(::flock(other, LOCK_EX), 0);
  ASSERT_EQ(::write(other, "theirs", 6), 6);
  std::atomic<bool> done{false};
  std::thread writer([&] {
    TutlReplacingFile f(target);
    EXPECT_TRUE(f.Open());
    EXPECT_TRUE(f.Write("mine"));
    EXPECT_TRUE(f.Commit());
    done = true;
  });
  std::this_thread::sleep_for(200ms);
  EXPECT_FALSE(done);
  EXPECT_EQ(ReadFileBytes(temp), "theirs");
  EXPECT_EQ(ReadFileBytes(target), "new");
  ::close(other);  // the other writer died without renaming: its file is a leftover now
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
  const auto saved = TutlReplacingFile::HeldWait;
  TutlReplacingFile::HeldWait = 100ms;
  {
    TutlReplacingFile f(target);
    ASSERT_TRUE(f.Open());
    ASSERT_TRUE(f.Write("mine"));
    EXPECT_FALSE(f.Commit());
    EXPECT_EQ(f.HeldBy(), temp);  // the caller can name it
  }
  TutlReplacingFile::HeldWait = saved;
  EXPECT_EQ(ReadFileBytes(target), "old");
  ::close(other);
  TutlReplacingFile f(target);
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
  EXPECT_FALSE(f.Commit(true));
  f.Discard();
  EXPECT_EQ(ReadFileBytes(target), "old");
  EXPECT_EQ(FolderEntries(dir.str()), std::vector<std::string>{"a.txt"});
}

TEST(WorkerFaults, ACopyAndARenameMakeTheirFolderEntriesDurable) {
  TempDir dir;
  const std::string source = dir.write("in/a.mp3", "AAAA");
  {
    std::lock_guard<std::mutex> g(SyncedLock);
    SyncedPaths.clear();
  }
  ASSERT_TRUE(TutlThreadedFile::CopyWholeFile(source, dir.file("out/a.mp3"), false));
  EXPECT_TRUE(FolderSynced(dir.file("out")));
  TutlThreadedFile worker(false);
  worker.QueueLine("RenameFile|" + dir.file("out/a.mp3") + "|" + dir.file("in/b.mp3"));
  const auto end = std::chrono::steady_clock::now() + 10s;
  while (worker.PendingCount() > 0 && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(2ms);
  EXPECT_TRUE(fs::exists(dir.file("in/b.mp3")));
  EXPECT_TRUE(FolderSynced(dir.file("in")));
}

TEST(WorkerFaults, AFailedCopyLeavesTheTargetAndTheFoldersAsTheyWere) {
  TempDir dir;
  const std::string source = dir.write("in/a.mp3", std::string(64 * 1024, 'a'));
  const std::string target = dir.write("out/a.mp3", "old");
  const std::string made = dir.file("out/new/deeper/a.mp3");
  struct Fault {
    const char* name;
    std::function<void(const std::function<void()>&)> make;
  } faults[] = {
      {"full disk", [&](const std::function<void()>& setup) { MakeDiskFull(dir.file("out"), 16 * 1024, setup); }},
      {"read-only folder",
       [&](const std::function<void()>& setup) {
         setup();
         BecomeUnprivileged({dir.str()});
         ASSERT_EQ(::chmod(dir.file("out").c_str(), 0555), 0);
       }},
  };
  for (const Fault& f : faults) {
    InChild([&] {
      f.make([&] {
        dir.write("out/a.mp3", "old");
        ASSERT_EQ(::chmod(target.c_str(), 0444), 0);
      });
      std::vector<std::string> errors;
      std::mutex lock;
      TutlThreadedFile worker(true);
      worker.SetOnError([&](const std::string& m) {
        std::lock_guard<std::mutex> g(lock);
        errors.push_back(m);
      });
      worker.QueueLine("CopyFile|" + source + "|" + target + "|0|0");
      worker.QueueLine("SafeCopy|" + source + "|" + target + "|" + dir.file("out/a.tmp") + "|0");
      worker.QueueLine("CopyFile|" + source + "|" + made + "|0|0");
      worker.Start();
      const auto end = std::chrono::steady_clock::now() + 10s;
      while (worker.PendingCount() > 0 && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(2ms);
      worker.Stop();
      EXPECT_EQ(errors.size(), 3u) << f.name;
      EXPECT_EQ(ReadFileBytes(target), "old") << f.name;
      struct stat st;
      ASSERT_EQ(::stat(target.c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 0777, 0444u) << f.name << ": the target was made writable";
      EXPECT_EQ(FolderEntries(dir.file("out")), std::vector<std::string>{"a.mp3"}) << f.name;
    });
  }
}

TEST(WorkerFaults, EveryFailedLineReachesTheErrorHook) {
  TempDir dir;
  const std::string from = dir.write("a.mp3", "a"), taken = dir.write("b.mp3", "b");
  const std::string target = dir.write("ro/t.mp3", "old");
  ASSERT_EQ(::chmod(target.c_str(), 0444), 0);
  std::vector<std::string> errors;
  std::mutex lock;
  TutlThreadedFile worker(true);
  worker.SetOnError([&](const std::string& m) {
    std::lock_guard<std::mutex> g(lock);
    errors.push_back(m);
  });
  worker.QueueLine("RenameFile|" + from + "|" + taken);
  worker.QueueLine("RenameFile|" + dir.file("missing.mp3") + "|" + dir.file("x.mp3"));
  // A copy from a missing source into new folders: the folders go again, the target keeps
  // its rights.
  worker.QueueLine("SafeCopy|" + dir.file("missing.mp3") + "|" + dir.file("new/deeper/t.mp3") + "|" +
                   dir.file("new/deeper/t.tmp") + "|0");
  worker.QueueLine("SafeCopy|" + dir.file("missing.mp3") + "|" + target + "|" + dir.file("ro/t.tmp") + "|0");
  worker.Start();
  const auto end = std::chrono::steady_clock::now() + 10s;
  while (worker.PendingCount() > 0 && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(2ms);
  worker.Stop();
  EXPECT_EQ(errors, (std::vector<std::string>{"ERROR! Rename " + from + " failed!",
                                              "ERROR! Rename " + dir.file("missing.mp3") + " failed!",
                                              "ERROR! Copy " + dir.file("missing.mp3") + " failed!",
                                              "ERROR! Copy " + dir.file("missing.mp3") + " failed!"}));
  EXPECT_FALSE(fs::exists(dir.file("new")));
  struct stat st;
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0444u);
  EXPECT_EQ(ReadFileBytes(taken), "b");
}

}  // namespace
