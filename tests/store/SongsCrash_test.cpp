// Kill -9 during saves: a child process saves a 39,999-song library again and again (or the
// file worker copies a large file again and again) and is killed at random moments. After
// every kill the library loads whole and holds the last save or the one in hand, every
// target is the old or the new file, and at most the one fixed temporary file per target
// is left, which the next save or copy removes.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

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
    const std::string& attrs = s.Song(1).Attributes;
    // The last save the child finished, or the one it was in when killed.
    ASSERT_TRUE(attrs == "Gen" + std::to_string(done) || attrs == "Gen" + std::to_string(done + 1))
        << "kill " << kills << ": " << attrs << " after Gen" << done;
    generation = std::stoi(attrs.substr(3));
  }
  std::printf("%d kills, %d saves finished, %d temporary files found after a kill\n", kills, saves, leftovers);
  EXPECT_GE(kills, 10);
  EXPECT_GT(saves, 0);
  Open().SaveSongs();
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_EQ(Entries(root), (Names{"SongList.txt", "SongList.bak", ".SongList.lock"}));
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

}  // namespace
