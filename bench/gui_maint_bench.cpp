// Maintenance and export speed on generated trees, against the system's own tools:
//  - "Show New Songs" over 39,999 music files of which the library knows half: the walk and
//    the lookups (its lines produced, the window left out) against `find ROOT -type f`;
//  - the whole command with its progress window and 20,000 lines;
//  - an export of 2,000 small files and one of 250 files of 3 to 5 MB (selection, queuing and
//    the worker's copies, until the last is durable) against `cp -r` of the same files, and
//    against `cp -r` followed by `sync -f` on the copies: the worker makes every copy durable
//    (file and folder synced) before it counts as done, which `cp -r` alone never waits for.
// The ratios are printed at the end.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <thread>

#include "controller/Maintenance.h"
#include "controller/SongSelect.h"
#include "support/FakeModalUI.h"
#include "support/TempDir.h"

extern char** environ;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int WalkFiles = 39999;
constexpr int ExportFiles = 2000;
constexpr int LargeFiles = 250;

struct Trees {
  TempSettings settings;  // keeps the user's own library and settings out of it
  TempDir dir;
  std::string walkRoot = dir.str() + "/music";
  std::string exportSource = dir.str() + "/exportsrc";
  std::string exportTarget = dir.str() + "/exported";
  std::string largeSource = dir.str() + "/largesrc";
  FakeModalUI ui;
  std::unique_ptr<TSongs> walkLibrary;
  std::unique_ptr<TSongs> exportLibrary;
  std::unique_ptr<TSongs> largeLibrary;

  Trees() {
    // 200 artists x 10 albums x 20 songs, less one; the library knows every second file.
    walkLibrary = std::make_unique<TSongs>(walkRoot, ui);
    int n = 0;
    for (int a = 0; a < 200 && n < WalkFiles; ++a)
      for (int b = 0; b < 10 && n < WalkFiles; ++b) {
        const std::string folder = walkRoot + "/Artist " + std::to_string(a) + "/Album " + std::to_string(b);
        fs::create_directories(folder);
        for (int s = 0; s < 20 && n < WalkFiles; ++s, ++n) {
          const std::string name = "Track " + std::to_string(s) + ".mp3";
          std::ofstream(folder + "/" + name);
          if (n % 2 == 1)
            walkLibrary->StoreSong("Artist " + std::to_string(a), "Album " + std::to_string(b), name,
                                   folder + "/" + name, "");
        }
      }
    // 2,000 files of 4 KB in 100 album folders, all in the export library.
    exportLibrary = std::make_unique<TSongs>(exportSource, ui);
    const std::string bytes(4096, 'x');
    for (int i = 0; i < ExportFiles; ++i) {
      const std::string artist = "Artist " + std::to_string(i / 200), album = "Album " + std::to_string(i / 20);
      const std::string folder = exportSource + "/" + artist + "/" + album;
      fs::create_directories(folder);
      const std::string path = folder + "/Song " + std::to_string(i) + ".mp3";
      std::ofstream(path, std::ios::binary) << bytes;
      exportLibrary->StoreSong(artist, album, "Song " + std::to_string(i) + ".mp3", path, "");
    }
    // 250 songs of 3 to 5 MB (about 1 GB) in 25 albums of 10.
    largeLibrary = std::make_unique<TSongs>(largeSource, ui);
    std::mt19937 rng(7);
    std::string song(5 << 20, '\0');
    for (char& c : song) c = char(rng());
    for (int i = 0; i < LargeFiles; ++i) {
      const std::string artist = "Artist " + std::to_string(i / 50), album = "Album " + std::to_string(i / 10);
      const std::string folder = largeSource + "/" + artist + "/" + album;
      fs::create_directories(folder);
      const std::string path = folder + "/Song " + std::to_string(i) + ".mp3";
      const size_t size = (3 << 20) + rng() % (2 << 20);
      std::ofstream(path, std::ios::binary).write(song.data() + i % 4096, std::streamsize(size - i % 4096));
      largeLibrary->StoreSong(artist, album, "Song " + std::to_string(i) + ".mp3", path, "");
    }
    ::sync();
  }

  // The tree and library of a run: 0 the small files, 1 the large ones.
  const std::string& Source(int64_t which) const { return which ? largeSource : exportSource; }
  TSongs& Library(int64_t which) { return which ? *largeLibrary : *exportLibrary; }
  size_t Files(int64_t which) const { return which ? LargeFiles : ExportFiles; }
};

Trees& GetTrees() {
  static Trees trees;
  return trees;
}

// Mean seconds per run of each benchmark, for the ratios.
std::map<std::string, double> Mean;
std::map<std::string, int> Runs;

void Record(benchmark::State& state, const std::string& name, double secs) {
  state.SetIterationTime(secs);
  const int n = ++Runs[name];
  Mean[name] += (secs - Mean[name]) / n;
}

// Runs a program and waits for it by its PID; its output goes to /dev/null.
double RunTool(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  const auto t0 = Clock::now();
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), environ) != 0) {
    posix_spawn_file_actions_destroy(&fa);
    return -1;
  }
  int status = 0;
  waitpid(pid, &status, 0);
  const double secs = std::chrono::duration<double>(Clock::now() - t0).count();
  posix_spawn_file_actions_destroy(&fa);
  return (WIFEXITED(status) && WEXITSTATUS(status) == 0) ? secs : -1;
}

void BM_FindTypeF(benchmark::State& state) {
  Trees& t = GetTrees();
  for (auto _ : state) {
    const double s = RunTool({"find", t.walkRoot, "-type", "f"});
    if (s < 0) state.SkipWithError("find failed");
    Record(state, "find", s);
  }
}

void BM_ScanForNewSongsLines(benchmark::State& state) {
  Trees& t = GetTrees();
  const auto& exts = ITunesMusicExtensions();
  size_t lines = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    std::vector<std::string> out;
    WalkMusicFiles(
        t.walkRoot, exts,
        [&](const std::string& full) {
          if (t.walkLibrary->FindSongByPath(full) == 0) out.push_back(full + " NOT found");
        },
        [] { return false; });
    lines = out.size();
    benchmark::DoNotOptimize(out);
    Record(state, "scan", std::chrono::duration<double>(Clock::now() - t0).count());
  }
  state.counters["lines"] = double(lines);
}

void BM_FindNewSongsWithWindow(benchmark::State& state) {
  Trees& t = GetTrees();
  TutlThreadedFile worker(false);
  std::string root = t.walkRoot, exportRoot = t.exportTarget;
  int lines = 0;
  for (auto _ : state) {
    TProgressWindow progress;
    TMaintenance m(*t.walkLibrary, worker, progress, t.ui, root, exportRoot, ITunesMusicExtensions());
    const auto t0 = Clock::now();
    m.FindNewSongs();
    QApplication::processEvents();  // the last lines painted
    const double s = std::chrono::duration<double>(Clock::now() - t0).count();
    lines = progress.Memo() ? progress.Memo()->blockCount() : 0;
    Record(state, "command", s);
  }
  state.counters["lines"] = lines;
}

std::string Key(const char* what, const benchmark::State& state) {
  return std::string(what) + (state.range(0) ? "/large" : "/small");
}

// Each timed copy starts with nothing left to write from before.
void FreshTarget(const Trees& t) {
  fs::remove_all(t.exportTarget);
  ::sync();
}

void BM_CpR(benchmark::State& state) {
  Trees& t = GetTrees();
  for (auto _ : state) {
    FreshTarget(t);
    const double s = RunTool({"cp", "-r", t.Source(state.range(0)), t.exportTarget});
    if (s < 0) state.SkipWithError("cp failed");
    Record(state, Key("cp", state), s);
  }
  FreshTarget(t);
}

void BM_CpRSync(benchmark::State& state) {
  Trees& t = GetTrees();
  for (auto _ : state) {
    FreshTarget(t);
    const double copy = RunTool({"cp", "-r", t.Source(state.range(0)), t.exportTarget});
    const double sync = copy < 0 ? -1 : RunTool({"sync", "-f", t.exportTarget});
    if (sync < 0) state.SkipWithError("cp or sync failed");
    Record(state, Key("cp+sync", state), copy + sync);
  }
  FreshTarget(t);
}

void BM_Export(benchmark::State& state) {
  Trees& t = GetTrees();
  const int64_t which = state.range(0);
  std::string root = t.Source(which), exportRoot = t.exportTarget;
  TSongs& library = t.Library(which);
  TutlThreadedFile worker(false);
  for (auto _ : state) {
    FreshTarget(t);
    TProgressWindow progress;
    TMaintenance m(library, worker, progress, t.ui, root, exportRoot, ITunesMusicExtensions());
    auto select = [&](const std::function<void(const TSong&)>& exportSong, int32_t a, int32_t b, int32_t s) {
      t.ui.chooserAnswers = {{1, ""}, {1, ""}};
      TSelectionSteps steps;
      steps.Begin = [&] { progress.OpenProgressWindow(ProgressSelectSongs); };
      steps.Collected = [&] { return progress.StopRequested(); };
      steps.Handle = [&exportSong](int32_t, const TSong& song) { exportSong(song); };
      std::mt19937 rng(1);
      RunSongSelection(library, t.ui, TSongScope{a, b, s}, steps, rng);
    };
    const auto t0 = Clock::now();
    m.ExportSongs(-1, -1, -1, select, nullptr);
    state.counters["queued_ms"] = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    while (worker.PendingCount() > 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
    const double s = std::chrono::duration<double>(Clock::now() - t0).count();
    Record(state, Key("export", state), s);
    size_t copied = 0;
    for (auto& e : fs::recursive_directory_iterator(t.exportTarget))
      if (e.is_regular_file()) ++copied;
    if (copied != t.Files(which)) state.SkipWithError("export incomplete");
  }
  FreshTarget(t);
}

}  // namespace

BENCHMARK(BM_FindTypeF)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ScanForNewSongsLines)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FindNewSongsWithWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
// Small files, then large ones; each export beside the copies it is compared with.
BENCHMARK(BM_CpR)->Arg(0)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CpRSync)->Arg(0)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Export)->Arg(0)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CpRSync)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Export)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CpR)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  GetTrees();  // generate the trees before any timing
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  auto ratio = [](const char* a, const char* b) {
    return Mean.count(a) && Mean.count(b) && Mean[b] > 0 ? Mean[a] / Mean[b] : -1.0;
  };
  std::printf("\nShow New Songs walk and lookups / find -type f: %.2f (target <= 2)\n", ratio("scan", "find"));
  if (Mean.count("command"))
    std::printf("Show New Songs with window and lines: %.2f s (target < 3 s)\n", Mean["command"]);
  std::printf("Export of %d small files / cp -r: %.2f\n", ExportFiles, ratio("export/small", "cp/small"));
  std::printf("Export of %d small files / cp -r then sync -f: %.2f (target <= 1.5)\n", ExportFiles,
              ratio("export/small", "cp+sync/small"));
  std::printf("Export of %d files of 3-5 MB / cp -r: %.2f\n", LargeFiles, ratio("export/large", "cp/large"));
  std::printf("Export of %d files of 3-5 MB / cp -r then sync -f: %.2f (target <= 1.2)\n", LargeFiles,
              ratio("export/large", "cp+sync/large"));
  return 0;
}
