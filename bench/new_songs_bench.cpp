// "Show New Songs" over a tree of 1,000,000 music files (2,000 artists, 25 albums each, 20
// songs an album; --files N for another size, rounded to whole albums) against `find ROOT
// -type f` of the same tree (target: <= 1.5x). The library holds 999,999 songs: three files
// of every four of the tree, and songs whose files are elsewhere; so a quarter of the tree is
// new, and each new file makes its line, as the report shows it.
// Timed: the walk, every file's lookup in the library (the first lookup builds the path index
// of all songs, as the program's first report pays it; the library is read again before each
// run) and the lines. Both sides are judged by processor time (the machine is shared), the
// least of three runs; wall times are printed beside them.
// The tree is made once in /dev/shm (a tmpfs) when it can be written, else in the temporary
// folder, and removed at the end.
// Run: ./build/bench/new_songs_bench   (exit code 1 when the target is missed)
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "store/SongFolders.h"
#include "store/Songs.h"
#include "support/FakeModalUI.h"
#include "support/TempDir.h"

extern char** environ;
namespace fs = std::filesystem;

namespace {

struct Timing {
  double cpu = 1e30, wall = 1e30;  // ms
};

double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

double NowMs() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// A folder of its own below /dev/shm (or the temporary folder), removed with its tree.
class Place {
public:
  Place() {
    std::random_device rd;
    const std::string name = "orvella-bench-" + std::to_string(rd()) + std::to_string(rd());
    const bool shm = ::access("/dev/shm", W_OK) == 0;
    path_ = (shm ? fs::path("/dev/shm") : fs::temp_directory_path()) / name;
    fs::create_directories(path_);
  }
  ~Place() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  std::string str() const { return path_.string(); }

private:
  fs::path path_;
};

// Empty files, made with plain system calls (the tree is large).
bool MakeTree(const std::string& root, int files, std::string& songList) {
  const int albums = (files + 19) / 20;
  int known = 0;
  for (int album = 0; album < albums; ++album) {
    const std::string artist = "Artist " + std::to_string(album / 25);
    const std::string albumName = "Album " + std::to_string(album % 25);
    const std::string folder = root + "/" + artist + "/" + albumName;
    if (album % 25 == 0 && ::mkdir((root + "/" + artist).c_str(), 0755) != 0) return false;
    if (::mkdir(folder.c_str(), 0755) != 0) return false;
    for (int track = 1; track <= 20; ++track) {
      const std::string name = "Track " + std::to_string(track) + " Lanterns.mp3";
      const int fd = ::open((folder + "/" + name).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
      if (fd < 0) return false;
      ::close(fd);
      if (track % 4 != 0) {
        songList += artist + ", " + albumName + ", " + name + ", \\" + artist + "\\" + albumName + "\\" + name + "\r\n";
        ++known;
      }
    }
  }
  // The rest of the library: songs whose files are not in the tree.
  for (int i = 0; known < MaxSongs - 1; ++i, ++known) {
    const std::string artist = "Gone " + std::to_string(i / 500), album = "Album " + std::to_string(i / 20 % 25);
    const std::string name = "Song " + std::to_string(i) + ".mp3";
    songList += artist + ", " + album + ", " + name + ", \\Gone\\" + artist + "\\" + album + "\\" + name + "\r\n";
  }
  return true;
}

// find's processor time (its own and the kernel's for it) and wall time; cpu < 0 on failure.
Timing RunFind(const std::string& root) {
  std::vector<std::string> args{"find", root, "-type", "f"};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  const double t0 = NowMs();
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, "find", &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  if (spawned != 0) return {-1, -1};
  int status = 0;
  rusage u{};
  wait4(pid, &status, 0, &u);
  Timing t;
  t.wall = NowMs() - t0;
  t.cpu = (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) t.cpu = -1;
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  int files = 1000000;
  for (int i = 1; i + 1 < argc; ++i)
    if (std::string(argv[i]) == "--files") files = std::clamp(std::atoi(argv[i + 1]), 20, 1000000);
  files = (files + 19) / 20 * 20;

  TempSettings settings;  // nothing touches the user's own settings
  Place place;
  const std::string root = place.str() + "/Music";
  fs::create_directories(root);
  std::string songList;
  std::printf("Making %d files in %s ...\n", files, root.c_str());
  std::fflush(stdout);
  if (!MakeTree(root, files, songList)) {
    std::printf("the tree could not be made in %s\n", root.c_str());
    return 2;
  }
  {
    const int fd = ::open((root + "/SongList.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const bool written = fd >= 0 && ::write(fd, songList.data(), songList.size()) == static_cast<ssize_t>(songList.size());
    if (fd >= 0) ::close(fd);
    if (!written) return 2;
    songList = std::string();
  }
  FakeModalUI ui;
  TSongs songs(root, ui);
  if (songs.SongCount != MaxSongs - 1) {
    std::printf("the library did not load as expected (%d songs)\n", songs.SongCount);
    return 2;
  }
  const std::vector<std::string>& exts = ArtistFolderMusicExtensions();

  Timing find, scan;
  size_t lines = 0;
  for (int run = 0; run < 3; ++run) {
    const Timing f = RunFind(root);
    if (f.cpu < 0) {
      std::printf("find failed\n");
      return 2;
    }
    find.cpu = std::min(find.cpu, f.cpu);
    find.wall = std::min(find.wall, f.wall);

    songs.LoadSongs(root);  // the path index is built again by the first lookup
    const double c0 = ThreadCpuMs(), w0 = NowMs();
    std::vector<std::string> out;
    WalkMusicFiles(
        root, exts,
        [&](const std::string& full) {
          if (songs.FindSongByPath(full) == 0) out.push_back(full + " NOT found");
        },
        [] { return false; });
    scan.cpu = std::min(scan.cpu, ThreadCpuMs() - c0);
    scan.wall = std::min(scan.wall, NowMs() - w0);
    lines = out.size();
  }
  const size_t expectedLines = static_cast<size_t>(files / 4);
  const double ratio = scan.cpu / find.cpu;
  const bool met = lines == expectedLines && ratio <= 1.5;
  std::printf("%d files, a library of %d songs, %zu new (expected %zu)\n", files, songs.SongCount, lines, expectedLines);
  std::printf("find -type f:                       processor %.0f ms (wall %.0f ms)\n", find.cpu, find.wall);
  std::printf("Show New Songs walk, lookups, lines: processor %.0f ms (wall %.0f ms)\n", scan.cpu, scan.wall);
  std::printf("Show New Songs / find, processor time: %.2fx (wall %.2fx; target <= 1.5x): %s\n", ratio,
              scan.wall / find.wall, met ? "met" : "MISSED");
  return met ? 0 : 1;
}
