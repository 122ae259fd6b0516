// The file worker on real files and its real thread.
#include "util/utlThreadedFile.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <csignal>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

#include "support/TempDir.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Polls pred until it holds or 10 s have passed.
template <class Pred>
bool WaitFor(Pred pred) {
  const auto end = std::chrono::steady_clock::now() + 10s;
  while (!pred()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(2ms);
  }
  return true;
}

std::vector<std::string> Entries(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
  return names;
}

struct Copied {
  std::string target, folder;
  int32_t tag;
};

// Records the hooks' calls; they come from the worker thread.
struct HookLog {
  std::mutex lock;
  std::vector<Copied> copied;
  std::vector<std::string> errors;
  TutlThreadedFile::TCopiedHook CopiedHook() {
    return [this](const std::string& t, const std::string& f, int32_t tag) {
      std::lock_guard<std::mutex> g(lock);
      copied.push_back({t, f, tag});
    };
  }
  TutlThreadedFile::TErrorHook ErrorHook() {
    return [this](const std::string& m) {
      std::lock_guard<std::mutex> g(lock);
      errors.push_back(m);
    };
  }
  size_t Calls() {
    std::lock_guard<std::mutex> g(lock);
    return copied.size() + errors.size();
  }
};

}  // namespace

TEST(ThreadedFileLine, FieldsAndDayNumbers) {
  struct Case { const char* line; int n; const char* field; } cases[] = {
      {"x|y|z", 2, "y"}, {"x||z", 2, ""}, {"x", 3, ""}, {"CopyFile|/a b/c|/d|0|7", 5, "7"},
      {"CopyFile|/a|/b|0|7", 1, "CopyFile"}, {"", 1, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(TutlThreadedFile::LineField(c.line, c.n), c.field) << c.line << " " << c.n;

  EXPECT_DOUBLE_EQ(TutlThreadedFile::ParseDayNumber("45000,25"), 45000.25);
  const double now = TutlThreadedFile::NowDayNumber();
  EXPECT_NEAR(TutlThreadedFile::ParseDayNumber(TutlThreadedFile::FormatDayNumber(now)), now, 1e-8);
  for (const char* bad : {"", "abc", "1.5x", "  ", "nan", "inf", "-infinity"})
    EXPECT_THROW(TutlThreadedFile::ParseDayNumber(bad), std::invalid_argument) << bad;

  // The day number counts from 30 December 1899 in local time; 1 January 1970 is day 25569.
  std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  const double expected = 25569.0 + double(t + local.tm_gmtoff) / 86400.0;
  EXPECT_NEAR(TutlThreadedFile::NowDayNumber(), expected, 2.0 / 86400.0);
}

class ThreadedFileTest : public ::testing::Test {
protected:
  TempDir dir;
  HookLog log;
};

TEST_F(ThreadedFileTest, CopyCases) {
  struct Case {
    const char* name;
    bool targetExists;
    bool targetReadOnly;
    bool failIfExists;
    bool sourceMissing;
    bool copies;
    const char* reason;  // of a failure, as the message gives it
  } cases[] = {
      {"new target in a folder chain that does not exist", false, false, false, false, true, ""},
      {"read-only target is overwritten", true, true, false, false, true, ""},
      {"fail-if-exists keeps the existing target", true, false, true, false, false, "File exists"},
      {"missing source leaves nothing behind", false, false, false, true, false, "No such file or directory"},
  };
  TutlThreadedFile worker(false);
  worker.SetOnError(log.ErrorHook());
  int i = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ++i;
    const std::string src = c.sourceMissing ? dir.file("src/none" + std::to_string(i) + ".mp3")
                                            : dir.write("src/a" + std::to_string(i) + ".mp3", "new bytes " + std::to_string(i));
    const std::string tgt = dir.file("out" + std::to_string(i) + "/Artist/Album/a.mp3");
    if (c.targetExists) {
      dir.write("out" + std::to_string(i) + "/Artist/Album/a.mp3", "old");
      if (c.targetReadOnly) fs::permissions(tgt, fs::perms::owner_read | fs::perms::group_read);
    }
    const size_t before = log.Calls();
    ASSERT_TRUE(worker.QueueCopy(src, tgt, c.failIfExists, log.CopiedHook(), 40 + i));
    ASSERT_TRUE(WaitFor([&] { return log.Calls() > before && worker.PendingCount() == 0; }));
    std::lock_guard<std::mutex> g(log.lock);
    if (c.copies) {
      EXPECT_EQ(ReadFileBytes(tgt), "new bytes " + std::to_string(i));
      ASSERT_FALSE(log.copied.empty());
      EXPECT_EQ(log.copied.back().target, tgt);
      EXPECT_EQ(log.copied.back().folder, dir.file("src") + "/");
      EXPECT_EQ(log.copied.back().tag, 40 + i);
    } else {
      ASSERT_FALSE(log.errors.empty());
      EXPECT_EQ(log.errors.back(), "ERROR! Copy " + src + " failed: " + c.reason + ".");
      EXPECT_EQ(fs::exists(tgt), c.targetExists);
      if (c.targetExists) {
        EXPECT_EQ(ReadFileBytes(tgt), "old");
      }
    }
    // No temporary file stays beside the target.
    if (fs::exists(fs::path(tgt).parent_path())) {
      for (const auto& name : Entries(fs::path(tgt).parent_path())) EXPECT_EQ(name, "a.mp3");
    }
  }
}

TEST_F(ThreadedFileTest, FailedCopyKeepsTargetWhole) {
  // A source that cannot be read to its end (a folder) must not replace or truncate the target.
  const std::string tgt = dir.write("out/a.mp3", "complete song");
  fs::create_directories(dir.file("folder.mp3"));
  EXPECT_FALSE(TutlThreadedFile::CopyWholeFile(dir.file("folder.mp3"), tgt, false));
  EXPECT_EQ(ReadFileBytes(tgt), "complete song");
  // A named pipe as source fails at once instead of blocking the worker.
  ASSERT_EQ(::mkfifo(dir.file("pipe.mp3").c_str(), 0600), 0);
  EXPECT_FALSE(TutlThreadedFile::CopyWholeFile(dir.file("pipe.mp3"), tgt, false));
  EXPECT_EQ(Entries(dir.file("out")), std::vector<std::string>{"a.mp3"});

  // A disk that fills up halfway (here: a file size limit) leaves the old target and no
  // partial file; a new target is not created at all.
  const std::string big = dir.write("big.mp3", std::string(256 * 1024, 'b'));
  struct rlimit old {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  small.rlim_cur = 64 * 1024;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const bool replaced = TutlThreadedFile::CopyWholeFile(big, tgt, false);
  const bool created = TutlThreadedFile::CopyWholeFile(big, dir.file("out/new.mp3"), false);
  ::setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldSignal);
  EXPECT_FALSE(replaced);
  EXPECT_FALSE(created);
  EXPECT_EQ(ReadFileBytes(tgt), "complete song");
  EXPECT_EQ(Entries(dir.file("out")), std::vector<std::string>{"a.mp3"});
}

TEST_F(ThreadedFileTest, DuplicateRuleAndPendingCount) {
  const std::string src = dir.write("src/a.mp3", "song");
  const std::string tgt = dir.file("out/a.mp3");
  TutlThreadedFile worker(true);
  EXPECT_TRUE(worker.QueueCopy(src, tgt, false, nullptr, 0));
  EXPECT_TRUE(worker.QueueCopy(src, tgt, false, nullptr, 0));
  EXPECT_EQ(worker.PendingCount(), 1);
  // Another flag or tag makes another line.
  EXPECT_TRUE(worker.QueueCopy(src, tgt, true, nullptr, 1));
  EXPECT_EQ(worker.PendingCount(), 2);
  EXPECT_TRUE(worker.QueueCopy(src, tgt, false, nullptr, 1));
  EXPECT_EQ(worker.PendingCount(), 3);
  // A name holding "|" cannot be written as a command line.
  EXPECT_FALSE(worker.QueueCopy(dir.file("src/a|b.mp3"), tgt, false, nullptr, 0));
  EXPECT_FALSE(worker.QueueCopy(src, dir.file("out/a|b.mp3"), false, nullptr, 0));
  EXPECT_EQ(worker.PendingCount(), 3);

  // While the last copy runs it still counts; the same copy queued then adds nothing.
  std::atomic<int> seenInHook{-1};
  std::atomic<bool> release{false};
  std::atomic<int> hookCalls{0};
  worker.SetOnCopied([&](const std::string&, const std::string&, int32_t) {
    if (hookCalls++ == 1) {
      seenInHook = worker.PendingCount();
      while (!release) std::this_thread::sleep_for(1ms);
    }
  });
  worker.Start();
  ASSERT_TRUE(WaitFor([&] { return seenInHook >= 0; }));
  EXPECT_EQ(seenInHook, 1);
  // The fail-if-exists line failed (the target was there); the tag-1 copy is in hand.
  worker.QueueCopy(src, tgt, false, nullptr, 1);  // the hook is replaced; the line is there
  EXPECT_EQ(worker.PendingCount(), 1);
  release = true;
  ASSERT_TRUE(WaitFor([&] { return worker.PendingCount() == 0; }));

  // Once finished, the same copy is queued and carried out again.
  fs::remove(tgt);
  EXPECT_TRUE(worker.QueueCopy(src, tgt, false, nullptr, 0));
  ASSERT_TRUE(WaitFor([&] { return fs::exists(tgt) && worker.PendingCount() == 0; }));
  EXPECT_EQ(ReadFileBytes(tgt), "song");
}

TEST_F(ThreadedFileTest, OtherCommands) {
  const std::string a = dir.write("a.mp3", "AAAA");
  const std::string b = dir.write("b.mp3", "BB");
  const std::string old = dir.write("old.mp3", "old");
  const std::string stamped = dir.write("stamped.mp3", "s");
  fs::last_write_time(a, fs::file_time_type::clock::now() - 100h);
  TutlThreadedFile worker(true);
  worker.SetOnCopied(log.CopiedHook());
  worker.QueueLine("SafeCopy|" + a + "|" + dir.file("safe/x.mp3") + "|" + dir.file("safe/x.tmp") + "|5");
  worker.QueueLine("RenameFile|" + old + "|" + dir.file("renamed.mp3"));
  // A rename onto an existing file fails and leaves both files as they were.
  const std::string keep = dir.write("keep.mp3", "keep"), taken = dir.write("taken.mp3", "taken");
  worker.QueueLine("RenameFile|" + keep + "|" + taken);
  worker.QueueLine("FileTimeStamp|" + a + "|" + stamped);
  worker.QueueLine("DeleteFile|" + b + "|");
  worker.QueueLine("DeleteFile|" + a + "|not a time");  // dropped without deleting
  worker.QueueLine("DeleteFile|" + a + "|nan");         // the same
  worker.QueueLine("copyfile|" + a + "|" + dir.file("never.mp3") + "|0|0");  // names are case-sensitive
  worker.QueueLine("");  // no command: dropped like any unknown one
  worker.Start();
  ASSERT_TRUE(WaitFor([&] { return worker.PendingCount() == 0; }));
  EXPECT_EQ(ReadFileBytes(dir.file("safe/x.mp3")), "AAAA");
  EXPECT_FALSE(fs::exists(dir.file("safe/x.tmp")));
  EXPECT_FALSE(fs::exists(old));
  EXPECT_EQ(ReadFileBytes(dir.file("renamed.mp3")), "old");
  EXPECT_EQ(ReadFileBytes(keep), "keep");
  EXPECT_EQ(ReadFileBytes(taken), "taken");
  EXPECT_EQ(fs::last_write_time(stamped), fs::last_write_time(a));
  EXPECT_FALSE(fs::exists(b));
  EXPECT_TRUE(fs::exists(a));
  EXPECT_FALSE(fs::exists(dir.file("never.mp3")));
  std::lock_guard<std::mutex> g(log.lock);
  ASSERT_EQ(log.copied.size(), 1u);
  EXPECT_EQ(log.copied[0].target, dir.file("safe/x.mp3"));
  EXPECT_EQ(log.copied[0].tag, 5);
}

TEST_F(ThreadedFileTest, DeleteDueInTheFutureCyclesWithoutSpinning) {
  const std::string doomed = dir.write("doomed.mp3", "x");
  const std::string src = dir.write("src.mp3", "song");
  TutlThreadedFile worker(true);
  const double due = TutlThreadedFile::NowDayNumber() + 1.5 / 86400.0;
  worker.QueueLine("DeleteFile|" + doomed + "|" + TutlThreadedFile::FormatDayNumber(due));
  worker.QueueCopy(src, dir.file("c1.mp3"), false, nullptr, 0);
  worker.QueueCopy(src, dir.file("c2.mp3"), false, nullptr, 0);
  const std::clock_t cpu0 = std::clock();
  worker.Start();
  // The copies behind it are carried out; the delete keeps cycling and still counts.
  ASSERT_TRUE(WaitFor([&] { return fs::exists(dir.file("c1.mp3")) && fs::exists(dir.file("c2.mp3")); }));
  ASSERT_TRUE(WaitFor([&] { return worker.PendingCount() == 1; }));
  EXPECT_TRUE(fs::exists(doomed));
  std::this_thread::sleep_for(500ms);
  EXPECT_TRUE(fs::exists(doomed));
  EXPECT_EQ(worker.PendingCount(), 1);
  // Cycling one line that is not due must not keep a processor busy.
  const double cpuSeconds = double(std::clock() - cpu0) / CLOCKS_PER_SEC;
  EXPECT_LT(cpuSeconds, 0.3);
  // It deletes the file once taken up after its time.
  ASSERT_TRUE(WaitFor([&] { return !fs::exists(doomed); }));
  ASSERT_TRUE(WaitFor([&] { return worker.PendingCount() == 0; }));
  EXPECT_GE(TutlThreadedFile::NowDayNumber(), due);
}

TEST_F(ThreadedFileTest, EndingWithCopiesPendingFinishesTheCopyInHandOnly) {
  std::vector<std::string> targets;
  auto worker = std::make_unique<TutlThreadedFile>(true);
  for (int i = 0; i < 10; ++i) {
    const std::string src = dir.write("src/" + std::to_string(i) + ".mp3", std::string(1000, char('a' + i)));
    targets.push_back(dir.file("out/" + std::to_string(i) + ".mp3"));
    worker->QueueCopy(src, targets.back(), false, nullptr, 0);
  }
  std::atomic<bool> inHand{false};
  TutlThreadedFile* w = worker.get();
  // The first copy is held until the stop has been asked.
  worker->SetOnCopied([&](const std::string&, const std::string&, int32_t) {
    inHand = true;
    const auto end = std::chrono::steady_clock::now() + 10s;
    while (!w->Terminated() && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(1ms);
  });
  worker->Start();
  ASSERT_TRUE(WaitFor([&] { return inHand.load(); }));
  worker.reset();  // asks the stop and waits for the thread
  EXPECT_EQ(ReadFileBytes(targets[0]), std::string(1000, 'a'));
  for (size_t i = 1; i < targets.size(); ++i) EXPECT_FALSE(fs::exists(targets[i])) << targets[i];
  EXPECT_EQ(Entries(dir.file("out")), std::vector<std::string>{"0.mp3"});
}

TEST_F(ThreadedFileTest, QueueFromAnotherThreadWhileCopying) {
  // The GUI thread queues and reads the count while the worker copies.
  TutlThreadedFile worker(false);
  std::atomic<int> copied{0};
  worker.SetOnCopied([&](const std::string&, const std::string&, int32_t) { ++copied; });
  const std::string src = dir.write("src.mp3", "song");
  for (int i = 0; i < 200; ++i) {
    worker.QueueCopy(src, dir.file("out/" + std::to_string(i) + ".mp3"), false,
                     [&](const std::string&, const std::string&, int32_t) { ++copied; }, 0);
    EXPECT_GE(worker.PendingCount(), 0);
  }
  ASSERT_TRUE(WaitFor([&] { return worker.PendingCount() == 0; }));
  EXPECT_EQ(copied, 200);
  EXPECT_EQ(Entries(dir.file("out")).size(), 200u);
}

TEST(ThreadedFileLifecycle, SuspendedWorkerNeverStartedEndsCleanly) {
  TempDir dir;
  const std::string src = dir.write("a.mp3", "x");
  {
    TutlThreadedFile worker(true);
    worker.QueueCopy(src, dir.file("b.mp3"), false, nullptr, 0);
  }
  EXPECT_FALSE(fs::exists(dir.file("b.mp3")));
}
