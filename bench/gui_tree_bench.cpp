// The main window over a large library, offscreen: a generated SongList.txt of 999,999 songs
// (2,000 artists, 25 albums each, 20 songs an album; --songs N for another size) read by the
// window's own start.
//   start to the shown main window, processor time of a fresh process, against the same with
//     10 songs (target: <= 1.5x; the window's thread's share and the wall time are printed);
//     the library is read on a thread of its own meanwhile: the time until it is in is printed;
//   By Artist and By Album shown, each from a click to the repaint (target: < 250 ms each);
//   opening a branch: an artist, then one of its albums (target: < 50 ms);
//   resident memory of a started window's process, both views shown (target: < 350 MiB).
// Each time is the least of five runs, the one least disturbed by other work on the machine,
// and is judged by the processor time the process used (on a busy machine the wall time is
// mostly waiting for a core); the wall time is printed beside it.
// Run: ./build/bench/gui_tree_bench   (exit code 1 when a target is missed)
#include <QElapsedTimer>
#include <QTreeView>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>

#include "controller/LibraryTreeModel.h"
#include "gui_bench_library.h"

namespace {

double CpuMs() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Wall time since this process began (its start time in /proc, in clock ticks since boot).
double SinceStartMs() {
  std::ifstream stat("/proc/self/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), {});
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string field;
  for (int i = 3; i <= 22 && fields >> field; ++i) {
  }
  timespec now{};
  clock_gettime(CLOCK_BOOTTIME, &now);
  return (now.tv_sec + now.tv_nsec / 1e9 - std::stod(field) / sysconf(_SC_CLK_TCK)) * 1e3;
}

double RssMiB(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.starts_with(field)) return std::stod(line.substr(std::string(field).size())) / 1024.0;
  return -1;
}

struct Library {
  TempSettings settings;
  TempDir music;
  explicit Library(int songs) {
    settings.dir().write("Orvella/params.ini", "[System]\nRootMusicFolder=" + music.str() + "\n");
    music.write("SongList.txt", LargeSongList(songs));
  }
};

// A fresh process of this program opens the main window over the library its settings name
// (XDG_CONFIG_HOME is inherited), shows and paints it once and prints: the processor time
// the whole process used until then, the window's thread's share of it, the wall time since
// the process began; then, once the library (read on a thread of its own) is in, the process's
// processor time and the wall time again; its song count and, both views shown, its resident
// memory (MiB).
int StartWindow() {
  BenchApp();
  BenchUI ui;
  TFormMainCommon form(ui, BenchEdition({}));
  form.show();
  QCoreApplication::processEvents();
  const double shownCpu = CpuMs(), shownThread = ThreadCpuMs(), shownWall = SinceStartMs();
  if (!WaitForLibrary(form)) return 1;
  const double inCpu = CpuMs(), inWall = SinceStartMs();
  form.ByAlbum1Click();  // both views shown once
  form.ByArtist1Click();
  QCoreApplication::processEvents();
  std::printf("%.1f %.1f %.1f %.1f %.1f %d %.1f\n", shownCpu, shownThread, shownWall, inCpu, inWall,
              form.Tasks().Songs().SongCount, RssMiB("VmRSS:"));
  return 0;
}

// Times of a fresh start of the window, in ms (see StartWindow).
struct StartTimes {
  double cpu = 1e30, thread = 1e30, wall = 1e30;  // to the window shown
  double inCpu = 1e30, inWall = 1e30;             // to the library in
};

// The least of each figure over fresh starts of the window; cpu -1 when one failed. rss: the
// least resident memory of those processes.
StartTimes StartMs(int runs, int expected, double* rss = nullptr) {
  StartTimes best;
  char self[4096];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return {-1};
  self[n] = 0;
  for (int i = 0; i < runs; ++i) {
    FILE* child = popen((std::string("'") + self + "' --start-window 2>/dev/null").c_str(), "r");
    if (!child) return {-1};
    StartTimes t;
    double mib = -1;
    int count = -1;
    const bool read =
        std::fscanf(child, "%lf %lf %lf %lf %lf %d %lf", &t.cpu, &t.thread, &t.wall, &t.inCpu, &t.inWall, &count, &mib) == 7;
    if (pclose(child) != 0 || !read || count != expected) {
      std::fprintf(stderr, "the window did not start over the library as expected (%d songs)\n", count);
      return {-1};
    }
    best.cpu = std::min(best.cpu, t.cpu);
    best.thread = std::min(best.thread, t.thread);
    best.wall = std::min(best.wall, t.wall);
    best.inCpu = std::min(best.inCpu, t.inCpu);
    best.inWall = std::min(best.inWall, t.inWall);
    if (rss) *rss = i == 0 ? mib : std::min(*rss, mib);
  }
  return best;
}

struct Times {
  double cpu = 1e30, wall = 1e30;  // ms, the least of the runs
};

template <class F>
Times Best(int runs, F f) {
  Times best;
  for (int i = 0; i < runs; ++i) {
    QElapsedTimer t;
    t.start();
    const double c0 = CpuMs();
    f(i);
    best.cpu = std::min(best.cpu, CpuMs() - c0);
    best.wall = std::min(best.wall, t.nsecsElapsed() / 1e6);
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::string(argv[1]) == "--start-window") return StartWindow();
  int songs = MaxSongs - 1;
  for (int i = 1; i + 1 < argc; ++i)
    if (std::string(argv[i]) == "--songs") songs = std::clamp(std::atoi(argv[i + 1]), 10, MaxSongs - 1);
  BenchApp();
  BenchUI ui;

  StartTimes small, big;
  double loadMs;
  {
    Library tiny(10);
    small = StartMs(5, 10);
  }
  Library large(songs);
  double windowRss = -1;
  big = StartMs(3, songs, &windowRss);
  {
    FakeModalUI quiet;
    // A first load, as at a start; the store's end is not timed.
    std::unique_ptr<TSongs> s;
    loadMs = Best(1, [&](int) { s = std::make_unique<TSongs>(large.music.str(), quiet); }).cpu;
  }

  TFormMainCommon form(ui, BenchEdition({}));
  form.show();
  QCoreApplication::processEvents();
  WaitForLibrary(form);
  const TSongs& s = form.Tasks().Songs();
  TLibraryTreeModel* model = form.TreeModel1;
  QTreeView* tree = form.TreeView1;
  const Times byArtist = Best(5, [&](int) {
    form.ByArtist1Click();
    QCoreApplication::processEvents();
  });
  const int artists = model->rowCount();
  const Times byAlbum = Best(5, [&](int) {
    form.ByAlbum1Click();
    QCoreApplication::processEvents();
  });
  const int albums = model->rowCount();
  form.ByArtist1Click();
  QCoreApplication::processEvents();
  // Opens artists spread over the list, each one and then its first album.
  int opened = 0;
  const Times branch = Best(5, [&](int i) {
    const QModelIndex artist = model->index((i + 1) * model->rowCount() / 7, 0);
    tree->scrollTo(artist);
    tree->expand(artist);
    QCoreApplication::processEvents();
    const QModelIndex album = model->index(0, 0, artist);
    tree->expand(album);
    QCoreApplication::processEvents();
    opened += model->rowCount(album) > 0;
  });
  const double rss = RssMiB("VmRSS:"), peak = RssMiB("VmHWM:");

  bool met = true;
  std::printf("Library of %d songs: %d artists, %d albums; tree nodes made: %lld\n", s.SongCount, artists, albums,
              static_cast<long long>(model->NodeCount()));
  const double startRatio = big.cpu / small.cpu;
  met = met && small.cpu > 0 && big.cpu > 0 && startRatio <= 1.5;
  std::printf("%-46s %7.2fx  (%.0f ms / %.0f ms; target <= 1.5x)\n", "start to main window shown, processor time",
              startRatio, big.cpu, small.cpu);
  std::printf("%-46s %7.2fx  (%.0f ms / %.0f ms)\n", "  the window's thread alone", big.thread / small.thread,
              big.thread, small.thread);
  std::printf("%-46s %7.2fx  (%.0f ms / %.0f ms)\n", "  wall time since the process began", big.wall / small.wall,
              big.wall, small.wall);
  std::printf("%-46s %7.0f ms processor, %.0f ms wall (10 songs: %.0f / %.0f ms; the store's first load alone: %.0f ms)\n",
              "start to the library in", big.inCpu, big.inWall, small.inCpu, small.inWall, loadMs);
  auto under = [&](const char* what, const Times& t, double target) {
    met = met && t.cpu < target;
    std::printf("%-46s %7.1f ms (wall %.1f ms; target < %.0f ms)\n", what, t.cpu, t.wall, target);
  };
  under("By Artist shown", byArtist, 250);
  under("By Album shown", byAlbum, 250);
  under("an artist and one of its albums opened", branch, 50);
  if (opened != 5) {
    met = false;
    std::printf("an opened album showed no songs\n");
  }
  met = met && windowRss > 0 && windowRss < 350;
  std::printf("%-46s %7.1f MiB (target < 350 MiB)\n", "resident memory of a started window", windowRss);
  std::printf("%-46s %7.1f MiB (peak %.1f MiB, a second store loaded before it)\n", "  this process, for reference",
              rss, peak);
  std::printf("%s\n", met ? "All targets met." : "A target was missed.");
  return met ? 0 : 1;
}
