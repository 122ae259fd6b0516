// Kill -9 during saves: a child process saves a 39,999-song library again and again (or the
// file worker copies a large file again and again, or exports 200 files in batches again and
// again) and is killed at random moments. After
// every kill the library loads whole and holds the last save or the one in hand, every
// target is the old or the new file, and at most the one fixed temporary file per target
// is left, which the next save or copy removes.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>

#include <chrono>
#include <fstream>
#include <filesystem>
#include <random>
#include <set>
#include <thread>

#include "StoreFixture.h"
#include "util/utlThreadedFile.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The steps by which a save makes its files durable and puts them in place. In a child
// whose StepsLeft is set, the step after that many is never taken: the child is killed.
inline std::atomic<int> StepsLeft{-1};

inline void Step() {
  if (StepsLeft.load() >= 0 && StepsLeft.fetch_sub(1) == 0) ::kill(::getpid(), SIGKILL);
}

extern "C" int rename(const char* from, const char* to) {
  Step();
  return static_cast<int>(::syscall(SYS_rename, from, to));
}
extern "C" int link(const char* from, const char* to) {
  Step();
  return static_cast<int>(::syscall(SYS_link, from, to));
}
extern "C" int linkat(int fromDir, const char* from, int toDir, const char* to, int flags) {
  Step();
  return static_cast<int>(::syscall(SYS_linkat, fromDir, from, toDir, to, flags));
}
extern "C" int fsync(int fd) {
  Step();
  return static_cast<int>(::syscall(SYS_fsync, fd));
}

namespace {

using Names = std::set<std::string>;

constexpr int MaxKills = 100;
constexpr auto MaxTime = 60s;

Names Entries(const std::string& folder) {
  Names r;
  for (const auto& e : fs::directory_iterator(folder)) r.insert(e.path().filename().string());
  return r;
}

bool Within(const Names& names, const Names& allowed) {
  for (const std::string& n : names)
    if (!allowed.count(n)) return false;
  return true;
}

// Starts body in a child process; returns its id. The child never returns.
template <class Body>
pid_t Spawn(Body body) {
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    body();
    ::_exit(0);
  }
  return pid;
}

void Kill(pid_t pid) {
  ::kill(pid, SIGKILL);
  int status;
  ::waitpid(pid, &status, 0);
}

class Crash : public StoreTest {};

TEST_F(Crash, KilledSavesLeaveAWholeLibraryAndNoPileOfFiles) {
  constexpr int Songs = 39999;
  std::string text;
  for (int k = 0; k < Songs; ++k) {
    const std::string artist = "Artist " + std::to_string(k / 1000), album = "Album " + std::to_string(k / 200);
    text += artist + ", " + album + ", Song " + std::to_string(k) + ".mp3, \\" + artist + "\\" + album + "\\Song " +
            std::to_string(k) + ".mp3" + (k == 0 ? ", Gen0" : "") + "\r\n";
  }
  WriteSongList(text);
  const Names allowed{"SongList.txt", "SongList.bak", ".SongList.txt.orvella-new", ".SongList.bak.orvella-new",
                      ".SongList.lock"};
  std::mt19937 random(12345);
  int generation = 0, kills = 0, leftovers = 0, saves = 0, window = 300;
  const auto start = std::chrono::steady_clock::now();
  while (kills < MaxKills && std::chrono::steady_clock::now() - start < MaxTime) {
    int pipeFds[2];
    ASSERT_EQ(::pipe2(pipeFds, O_CLOEXEC), 0);
    const int first = generation + 1;
    const pid_t child = Spawn([&] {
      FakeModalUI quiet;
      TSongs s(root, quiet);
      if (s.SongCount != Songs) ::_exit(2);
      const int loaded = first - 1;  // tells the parent the saves begin now
      if (::write(pipeFds[1], &loaded, sizeof loaded) != sizeof loaded) ::_exit(4);
      for (int g = first;; ++g) {
        s.SetSongAttributes(1, "Gen" + std::to_string(g));
        s.SaveSongs();
        if (!quiet.messages.empty()) ::_exit(3);
        if (::write(pipeFds[1], &g, sizeof g) != sizeof g) ::_exit(4);
      }
    });
    ::close(pipeFds[1]);
    int done = generation, g;
    ASSERT_EQ(::read(pipeFds[0], &g, sizeof g), static_cast<ssize_t>(sizeof g)) << "the child could not load";
    // Within about two saves; longer while no save gets through (a slow or busy machine).
    std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(0, window)(random)));
    Kill(child);
    ++kills;
    int finished = 0;
    while (::read(pipeFds[0], &g, sizeof g) == sizeof g) {
      done = g;
      ++finished;
    }
    ::close(pipeFds[0]);
    saves += finished;
    if (finished == 0 && window < 5000) window *= 2;

    const Names names = Entries(root);
    EXPECT_TRUE(Within(names, allowed)) << "kill " << kills;
    leftovers += static_cast<int>(names.count(".SongList.txt.orvella-new") + names.count(".SongList.bak.orvella-new"));
    FakeModalUI check;
    TSongs s(root, check);
    ASSERT_EQ(s.SongCount, Songs) << "kill " << kills;
    ASSERT_TRUE(check.messages.empty()) << "kill " << kills;
    const std::string_view attrs = s.Song(1).Attributes;
    // The last save the child finished, or the one it was in when killed.
    ASSERT_TRUE(attrs == "Gen" + std::to_string(done) || attrs == "Gen" + std::to_string(done + 1))
        << "kill " << kills << ": " << attrs << " after Gen" << done;
    generation = std::stoi(std::string(attrs.substr(3)));
  }
  std::printf("%d kills, %d saves finished, %d temporary files found after a kill\n", kills, saves, leftovers);
  EXPECT_GE(kills, 10);
  EXPECT_GT(saves, 0);
  Open().SaveSongs();
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_EQ(Entries(root), (Names{"SongList.txt", "SongList.bak", ".SongList.lock"}));
}

TEST_F(Crash, AKillAtAnyStepOfASaveLeavesTheListJustReplacedAsTheBackup) {
  const std::string before = "A, B, b.mp3, \\b.mp3\r\n", current = "A, B, c.mp3, \\c.mp3\r\n";
  const std::string next = current + "A, B, n.mp3, \\n.mp3\r\n";
  int steps = -1;
  for (int k = 0; steps < 0 && k < 50; ++k) {
    WriteSongList(current);
    dir.write("Music/SongList.bak", before);
    const pid_t child = Spawn([&] {
      FakeModalUI quiet;
      TSongs s(root, quiet);
      s.StoreSong("A", "B", "n.mp3", root + "/n.mp3", "");
      StepsLeft = k;
      const bool saved = s.SaveSongs();
      ::_exit(saved ? 0 : 1);
    });
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFSIGNALED(status)) {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
      steps = k;
    }
    const std::string list = ReadFileBytes(RootFile("SongList.txt")), backup = ReadFileBytes(RootFile("SongList.bak"));
    ASSERT_TRUE(list == current || list == next) << "killed before step " << k;
    if (list == next)
      EXPECT_EQ(backup, current) << "killed before step " << k << ": the new list is in place, its backup is not";
    else
      EXPECT_TRUE(backup == before || backup == current) << "killed before step " << k;
    // The library reads whole, and the next save takes away what the killed one left.
    FakeModalUI check;
    TSongs again(root, check);
    EXPECT_TRUE(again.SaveSongs());
    EXPECT_TRUE(check.messages.empty());
    EXPECT_EQ(Entries(root), (Names{"SongList.txt", "SongList.bak", ".SongList.lock"})) << "killed before step " << k;
  }
  EXPECT_GE(steps, 6);  // a save takes that many steps at least, each of them was aimed at
}

TEST_F(Crash, KilledCopiesLeaveEveryTargetWhole) {
  constexpr size_t Size = 8 << 20;
  const std::string a = dir.write("in/a.mp3", std::string(Size, 'a'));
  const std::string b = dir.write("in/b.mp3", std::string(Size, 'b'));
  const std::string target = dir.file("out/song.mp3");
  const std::string temp = dir.file("out/.song.mp3.orvella-new");
  std::mt19937 random(54321);
  int kills = 0, leftovers = 0;
  bool seen = false;  // the target exists once a copy has finished
  const auto start = std::chrono::steady_clock::now();
  while (kills < MaxKills && std::chrono::steady_clock::now() - start < MaxTime) {
    const pid_t child = Spawn([&] {
      for (int i = kills;; ++i)
        if (!TutlThreadedFile::CopyWholeFile(i % 2 ? a : b, target, false)) ::_exit(3);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(5, 150)(random)));
    Kill(child);
    ++kills;
    const Names names = Entries(dir.file("out"));
    EXPECT_TRUE(Within(names, {"song.mp3", ".song.mp3.orvella-new"})) << "kill " << kills;
    leftovers += static_cast<int>(names.count(".song.mp3.orvella-new"));
    if (!fs::exists(target)) {
      EXPECT_FALSE(seen) << "kill " << kills << ": the target went away";
      continue;
    }
    seen = true;
    std::string bytes(Size + 1, '\0');
    std::ifstream in(target, std::ios::binary);
    bytes.resize(static_cast<size_t>(in.read(bytes.data(), static_cast<std::streamsize>(bytes.size())).gcount()));
    ASSERT_EQ(bytes.size(), Size) << "kill " << kills;
    ASSERT_TRUE(bytes.find_first_not_of(bytes[0]) == std::string::npos && (bytes[0] == 'a' || bytes[0] == 'b'))
        << "kill " << kills << ": a mixed or partial copy";
  }
  std::printf("%d kills, %d temporary files found after a kill\n", kills, leftovers);
  EXPECT_TRUE(seen);
  ASSERT_TRUE(TutlThreadedFile::CopyWholeFile(a, target, false));
  EXPECT_EQ(Entries(dir.file("out")), Names{"song.mp3"});
  EXPECT_FALSE(fs::exists(temp));
}

TEST_F(Crash, KilledExportsLeaveOnlyWholeFiles) {
  // The worker copies each round of 200 files over the last (the bytes of "a" or of "b"), so
  // that a kill lands in a batch: some copies placed, some synced but not yet placed, some
  // still being made.
  constexpr int Files = 200, Kills = 20;
  constexpr size_t Size = 48 * 1024;
  std::vector<std::string> targets;
  for (int i = 0; i < Files; ++i) {
    dir.write("in/a/" + std::to_string(i) + ".mp3", std::string(Size, 'a'));
    dir.write("in/b/" + std::to_string(i) + ".mp3", std::string(Size, 'b'));
    targets.push_back(dir.file("out/Album " + std::to_string(i % 10) + "/" + std::to_string(i) + ".mp3"));
  }
  auto queueRound = [&](TutlThreadedFile& worker, int round) {
    for (int i = 0; i < Files; ++i)
      worker.QueueCopy(dir.file(std::string("in/") + (round % 2 ? "a/" : "b/") + std::to_string(i) + ".mp3"),
                       targets[i], false, nullptr, 0);
  };
  std::mt19937 random(2468);
  int kills = 0, leftovers = 0, mixed = 0;
  const auto start = std::chrono::steady_clock::now();
  while (kills < Kills && std::chrono::steady_clock::now() - start < 10s) {
    // The child tells once the first file of its first round is in place, so that the kill
    // (a few milliseconds later) lands within that round however slow the machine is.
    int placed[2];
    ASSERT_EQ(::pipe(placed), 0);
    const pid_t child = Spawn([&] {
      ::close(placed[0]);
      TutlThreadedFile worker(false);
      for (int round = kills;; ++round) {
        queueRound(worker, round);
        while (worker.PendingCount() > 0) {
          if (placed[1] >= 0 && worker.PendingCount() < Files) {
            (void)!::write(placed[1], "x", 1);
            ::close(placed[1]);
            placed[1] = -1;
          }
          std::this_thread::sleep_for(1ms);
        }
      }
    });
    ::close(placed[1]);
    pollfd wait{placed[0], POLLIN, 0};
    ::poll(&wait, 1, 20000);
    ::close(placed[0]);
    std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(0, 40)(random)));
    Kill(child);
    ++kills;
    std::set<char> seen;
    for (int i = 0; i < Files; ++i) {
      const std::string& t = targets[i];
      if (!fs::exists(t)) continue;
      const std::string bytes = ReadFileBytes(t);
      ASSERT_EQ(bytes.size(), Size) << "kill " << kills << ": " << t;
      ASSERT_TRUE(bytes.find_first_not_of(bytes[0]) == std::string::npos && (bytes[0] == 'a' || bytes[0] == 'b'))
          << "kill " << kills << ": a mixed or partial copy " << t;
      seen.insert(bytes[0]);
    }
    mixed += seen.size() > 1;
    for (int a = 0; a < 10 && fs::exists(dir.file("out/Album " + std::to_string(a))); ++a)
      for (const std::string& n : Entries(dir.file("out/Album " + std::to_string(a)))) {
        const bool temporary = n.starts_with(".") && n.ends_with(".mp3.orvella-new");
        EXPECT_TRUE(temporary || n.ends_with(".mp3")) << "kill " << kills << ": " << n;
        leftovers += temporary;
      }
  }
  std::printf("%d kills, %d of them between two rounds' files, %d temporary files found after a kill\n", kills,
              mixed, leftovers);
  EXPECT_GT(mixed, 0) << "no kill landed in the middle of a round";
  // The next start copies over every file and leaves nothing else.
  TutlThreadedFile worker(false);
  queueRound(worker, 1);
  const auto end = std::chrono::steady_clock::now() + 20s;
  while (worker.PendingCount() > 0 && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(1ms);
  for (int a = 0; a < 10; ++a)
    EXPECT_EQ(Entries(dir.file("out/Album " + std::to_string(a))).size(), size_t(Files / 10));
  for (const std::string& t : targets) EXPECT_EQ(ReadFileBytes(t), std::string(Size, 'a')) << t;
}

}  // namespace
