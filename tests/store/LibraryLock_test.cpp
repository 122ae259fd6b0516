// The library lock and the rule that a change is made on the library as it is on disk:
// other programs are child processes working on the same files.
#include "store/LibraryLock.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <thread>

#include "StoreFixture.h"
#include "support/FaultEnv.h"

namespace {

using namespace std::chrono_literals;
using Strings = std::vector<std::string>;

// Runs body in a child process (another program on the library) and waits for it; the
// child's exit status is 0 when body returned.
template <class Body>
int InOtherProgram(Body body) {
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    body();
    ::_exit(0);
  }
  int status = -1;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

// Whether another open of path could take its flock now.
bool LockIsFree(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return true;
  const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
  ::close(fd);
  return free;
}

class LibraryLockTest : public StoreTest {
protected:
  int reloads = 0;
  TSongs& OpenWatched() {
    TSongs& s = Open();
    s.SetReloadListener([this] { ++reloads; });
    return s;
  }
  // Another program adds a song and saves.
  void OtherProgramAdds(const std::string& name) {
    ASSERT_EQ(InOtherProgram([&] {
                FakeModalUI quiet;
                TSongs other(root, quiet);
                other.StoreSong("Other", "Album", name, root + "/Other/" + name, "");
                if (!other.SaveSongs() || !quiet.messages.empty()) ::_exit(1);
              }),
              0);
  }
  std::string SongList() { return ReadFileBytes(RootFile("SongList.txt")); }
};

TEST_F(LibraryLockTest, AChangeIsMadeOnTopOfWhatAnotherProgramSaved) {
  WriteSongList("A, B, a.mp3, \\A\\B\\a.mp3\r\n");
  TSongs& s = OpenWatched();
  OtherProgramAdds("o.mp3");
  EXPECT_TRUE(s.ChangedOnDisk());
  EXPECT_TRUE(s.Change([&](IModalUI&) {
    s.StoreSong("Mine", "Album", "m.mp3", root + "/Mine/m.mp3", "");
    return TSongs::SaveSongList;
  }));
  EXPECT_EQ(SongList(), "A, B, a.mp3, \\A\\B\\a.mp3\r\nOther, Album, o.mp3, \\Other\\o.mp3\r\n"
                        "Mine, Album, m.mp3, \\Mine\\m.mp3\r\n");
  EXPECT_EQ(s.SongCount, 3);
  EXPECT_EQ(reloads, 1);
  EXPECT_FALSE(s.ChangedOnDisk());
  // Its own save is no change on disk: the next change reads nothing again.
  EXPECT_TRUE(s.Change([&](IModalUI&) { return TSongs::SaveSongList; }));
  EXPECT_EQ(reloads, 1);
  EXPECT_TRUE(ui.messages.empty());
}

// A library read on another thread and taken over later (a window's start) keeps what it
// read: another program's save in between is read again by the next change, not lost.
TEST_F(LibraryLockTest, AChangeAfterALibraryReadElsewhereReadsWhatWasSavedMeanwhile) {
  WriteSongList("A, B, a.mp3, \\A\\B\\a.mp3\r\n");
  TSongs window(ui);
  window.SetReloadListener([this] { ++reloads; });
  TAttributeList names;
  FakeModalUI loaderUI;
  std::unique_ptr<TSongs> loaded;
  std::thread([&] { loaded = std::make_unique<TSongs>(root, loaderUI, names); }).join();
  OtherProgramAdds("o.mp3");
  window.TakeLibrary(*loaded);
  loaded.reset();
  EXPECT_EQ(window.SongCount, 1);
  EXPECT_TRUE(window.ChangedOnDisk());
  EXPECT_TRUE(window.Change([&](IModalUI&) {
    window.StoreSong("Mine", "Album", "m.mp3", root + "/Mine/m.mp3", "");
    return TSongs::SaveSongList;
  }));
  EXPECT_EQ(SongList(), "A, B, a.mp3, \\A\\B\\a.mp3\r\nOther, Album, o.mp3, \\Other\\o.mp3\r\n"
                        "Mine, Album, m.mp3, \\Mine\\m.mp3\r\n");
  EXPECT_EQ(reloads, 1);
  EXPECT_TRUE(ui.messages.empty() && loaderUI.messages.empty());
}

TEST_F(LibraryLockTest, AnAttributePromptIsAppliedToTheSongFoundAgain) {
  WriteSongList("A, B, a.mp3, \\A\\B\\a.mp3\r\n");
  TSongs& s = OpenWatched();
  ui.chooserAnswers.push_back({1, "Jazz"});
  // While the prompt is open another program puts its song first: the indices move.
  OtherProgramAdds("o.mp3");
  std::ofstream(RootFile("SongList.txt"), std::ios::binary | std::ios::trunc)
      << "Other, Album, o.mp3, \\Other\\o.mp3\r\nA, B, a.mp3, \\A\\B\\a.mp3\r\n";
  s.EditSongAttributesAt(1, "A", "B");
  EXPECT_EQ(SongList(), "Other, Album, o.mp3, \\Other\\o.mp3\r\nA, B, a.mp3, \\A\\B\\a.mp3, Jazz\r\n");
  EXPECT_EQ(reloads, 1);
}

TEST_F(LibraryLockTest, ASaveNeverWritesOverChangesItHasNotRead) {
  WriteSongList("A, B, a.mp3, \\A\\B\\a.mp3\r\n");
  TSongs& s = OpenWatched();
  s.StoreSong("Mine", "Album", "m.mp3", root + "/Mine/m.mp3", "");  // changed outside Change
  OtherProgramAdds("o.mp3");
  EXPECT_FALSE(s.SaveSongs());
  EXPECT_EQ(ui.messages, Strings{"Song Database not saved: the library was changed on disk and has been read again"});
  EXPECT_EQ(SongList(), "A, B, a.mp3, \\A\\B\\a.mp3\r\nOther, Album, o.mp3, \\Other\\o.mp3\r\n");
  EXPECT_EQ(s.SongCount, 2);  // what the files hold now
  EXPECT_EQ(reloads, 1);
  // The attribute file follows the same rule.
  ui.messages.clear();
  dir.write("Music/AttribFile.txt", "Blues\r\n");
  AttributeNames.Add("Mine");
  EXPECT_FALSE(s.SaveAttributes());
  EXPECT_EQ(ui.messages, Strings{"Attributes not saved: the library was changed on disk and has been read again"});
  EXPECT_EQ(ReadFileBytes(RootFile("AttribFile.txt")), "Blues\r\n");
  EXPECT_EQ(AttributeNames.IndexOf("Mine"), -1);
  EXPECT_EQ(reloads, 2);
}

TEST_F(LibraryLockTest, AnEditInPlaceCountsAsAChange) {
  WriteSongList("A, B, a.mp3, \\A\\B\\a.mp3\r\n");
  TSongs& s = OpenWatched();
  // The same file (inode) rewritten, as an editor may do; only its times tell. (File times
  // move in clock ticks of a few milliseconds.)
  std::this_thread::sleep_for(30ms);
  std::ofstream(RootFile("SongList.txt"), std::ios::binary | std::ios::in | std::ios::out)
      << "X, B, a.mp3, \\A\\B\\a.mp3\r\n";
  EXPECT_TRUE(s.ChangedOnDisk());
  s.Change([&](IModalUI&) { return TSongs::SaveNothing; });
  EXPECT_EQ(s.Artist(1).Name, "X");
  EXPECT_EQ(reloads, 1);
}

TEST_F(LibraryLockTest, MessagesWaitUntilTheLockIsLetGo) {
  class ProbingUI : public FakeModalUI {
  public:
    std::string lockPath;
    std::vector<bool> freeWhenShown;
    void ShowMessage(const std::string& text) override {
      freeWhenShown.push_back(LockIsFree(lockPath));
      FakeModalUI::ShowMessage(text);
    }
  } probe;
  TSongs s(root, probe);
  probe.lockPath = s.LockPath();
  EXPECT_EQ(probe.lockPath, settings.folder() + ".SongList.lock");  // beside the song list in force
  s.Change([&](IModalUI& ui) {
    EXPECT_FALSE(LockIsFree(probe.lockPath));
    ui.ShowMessage("from the change");
    s.StoreSong("A", "B", "bad\nname.mp3", root + "/a.mp3", "");  // the store's own message
    return TSongs::SaveSongList;
  });
  ASSERT_EQ(probe.messages.size(), 2u);
  EXPECT_EQ(probe.messages[0], "from the change");
  EXPECT_EQ(probe.freeWhenShown, (std::vector<bool>{true, true}));
  EXPECT_TRUE(LockIsFree(probe.lockPath));
}

TEST_F(LibraryLockTest, AnotherProgramsLockIsWaitedForABoundedTime) {
  const std::string path = dir.file("Music/.SongList.lock");
  int toChild[2], fromChild[2];
  ASSERT_EQ(::pipe(toChild), 0);
  ASSERT_EQ(::pipe(fromChild), 0);
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    TLibraryLock held(path);
    char c = held ? 'y' : 'n';
    if (::write(fromChild[1], &c, 1) != 1) ::_exit(1);
    (void)::read(toChild[0], &c, 1);  // holds it until told
    ::_exit(0);
  }
  char c = 0;
  ASSERT_EQ(::read(fromChild[0], &c, 1), 1);
  ASSERT_EQ(c, 'y');
  {
    TLibraryLock busy(path, 50ms);
    EXPECT_FALSE(busy);
    EXPECT_EQ(busy.Error(), "The library is in use by another program; nothing was changed. Lock file: " + path);
  }
  // Let go after a moment: a waiting lock gets it.
  std::thread letGo([&] {
    std::this_thread::sleep_for(100ms);
    (void)::write(toChild[1], "x", 1);
  });
  {
    TLibraryLock waited(path);
    EXPECT_TRUE(waited);
    TLibraryLock nested(path, 0ms);  // holders in one process share it
    EXPECT_TRUE(nested);
  }
  letGo.join();
  int status;
  ::waitpid(child, &status, 0);
  for (int fd : {toChild[0], toChild[1], fromChild[0], fromChild[1]}) ::close(fd);
  EXPECT_TRUE(LockIsFree(path));
}

// The wait runs the window's events, and one of them may want the library too: it waits
// alongside, never deadlocks, and both end up holding the one lock in turn or together.
TEST_F(LibraryLockTest, ALockAskedForFromInsideTheWaitIsServedToo) {
  const std::string path = dir.file("Music/.SongList.lock");
  int held[2];
  ASSERT_EQ(::pipe(held), 0);
  std::fflush(nullptr);
  const pid_t other = ::fork();
  if (other == 0) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0 || ::flock(fd, LOCK_EX) != 0 || ::write(held[1], "y", 1) != 1) ::_exit(1);
    ::usleep(200 * 1000);
    ::_exit(0);
  }
  char c = 0;
  ASSERT_EQ(::read(held[0], &c, 1), 1);
  int pauses = 0;
  bool innerHeld = false;
  {
    TLibraryLock outer(path, 5000ms, [&](std::chrono::milliseconds ms) {
      if (++pauses == 1) {
        TLibraryLock inner(path, 5000ms);
        innerHeld = inner.Held();
      }
      std::this_thread::sleep_for(ms);
    });
    EXPECT_TRUE(outer.Held());
    EXPECT_TRUE(innerHeld);
    EXPECT_GE(pauses, 1);
    EXPECT_FALSE(LockIsFree(path));
  }
  EXPECT_TRUE(LockIsFree(path));
  ::waitpid(other, nullptr, 0);
  ::close(held[0]);
  ::close(held[1]);
}

TEST_F(LibraryLockTest, ALibraryWhoseFolderTakesNoFileReportsTheSaveItself) {
  // The settings folder is a file: neither the lock nor the list can be made there.
  TSongs& s = Open();
  std::filesystem::remove_all(settings.folder());
  settings.dir().write("Orvella", "a file where the folder should be");
  EXPECT_FALSE(s.Change([&](IModalUI&) { return TSongs::SaveSongList; }));
  EXPECT_EQ(ui.messages, Strings{"Unable to create database.  Backup file is: SongList.bak"});
}

// A lock file another user made that this one may only read (the library folder shared by
// two users): the lock is still taken on it, and two programs never change the library at
// once. One that cannot even be read leaves the library read-only, and says so.
TEST_F(LibraryLockTest, ALockFileThatCanOnlyBeReadStillKeepsTwoProgramsApart) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to make a lock file of another user";
  WriteSongList("");
  const std::string lockPath = RootFile(".SongList.lock");
  for (const std::string& f : {dir.str(), settings.dir().str()}) {
    ASSERT_EQ(::chown(f.c_str(), UnprivilegedId, UnprivilegedId), 0);
    for (const auto& e : std::filesystem::recursive_directory_iterator(f))
      ASSERT_EQ(::lchown(e.path().c_str(), UnprivilegedId, UnprivilegedId), 0);
  }
  const std::string inside = dir.file("inside");  // made by whoever is changing the library
  auto program = [&](int id, int changes) {
    return [=, this] {
      if (::setgroups(0, nullptr) != 0 || ::setgid(UnprivilegedId) != 0 || ::setuid(UnprivilegedId) != 0) ::_exit(2);
      FakeModalUI quiet;
      TSongs mine(root, quiet);
      for (int i = 0; i < changes; ++i) {
        bool alone = true;
        const bool saved = mine.Change([&](IModalUI&) {
          const int fd = ::open(inside.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
          alone = fd >= 0;
          std::this_thread::sleep_for(std::chrono::microseconds(500));
          const std::string name = std::to_string(id) + "-" + std::to_string(i) + ".mp3";
          mine.StoreSong("P" + std::to_string(id), "Album", name, root + "/" + name, "");
          if (fd >= 0) {
            ::close(fd);
            ::unlink(inside.c_str());
          }
          return TSongs::SaveSongList;
        });
        if (!alone) ::_exit(3);
        if (!saved || !quiet.messages.empty()) ::_exit(4);
      }
      ::_exit(0);
    };
  };
  struct Case {
    const char* name;
    mode_t mode;
  } const cases[] = {{"readable", 0644}, {"read-only for its owner too", 0444}};
  for (const Case& c : cases) {
    WriteSongList("");
    ::chown(RootFile("SongList.txt").c_str(), UnprivilegedId, UnprivilegedId);
    std::filesystem::remove(lockPath);
    {
      const int fd = ::open(lockPath.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, c.mode);  // root's
      ASSERT_GE(fd, 0);
      ::fchmod(fd, c.mode);
      ::close(fd);
    }
    std::fflush(nullptr);
    pid_t pids[2];
    for (int p = 0; p < 2; ++p) {
      pids[p] = ::fork();
      if (pids[p] == 0) program(p + 1, 40)();
    }
    for (pid_t pid : pids) {
      int status = -1;
      ::waitpid(pid, &status, 0);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << c.name << ": status " << status;
    }
    FakeModalUI quiet;
    TSongs after(root, quiet);
    EXPECT_EQ(after.SongCount, 80) << c.name;  // no change written over another
  }

  // Not even readable: nothing is changed, and the message names the file and why.
  ASSERT_EQ(::chmod(lockPath.c_str(), 0600), 0);
  InChild([&] {
    if (::setgroups(0, nullptr) != 0 || ::setgid(UnprivilegedId) != 0 || ::setuid(UnprivilegedId) != 0) ::_exit(2);
    FakeModalUI told;
    TSongs mine(root, told);
    const std::string before = ReadFileBytes(RootFile("SongList.txt"));
    EXPECT_FALSE(mine.Change([&](IModalUI&) {
      mine.StoreSong("P3", "Album", "x.mp3", root + "/x.mp3", "");
      return TSongs::SaveSongList;
    }));
    EXPECT_EQ(told.messages, Strings{"The library can only be read here; nothing was changed. Its lock file " + lockPath +
                                     " cannot be opened: Permission denied"});
    EXPECT_EQ(ReadFileBytes(RootFile("SongList.txt")), before);
  });
}

}  // namespace
