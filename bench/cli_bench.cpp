// The `orvella` command line over the library of 39,999 songs, each with its file on disk,
// timed as a user sees it: from starting the program until it has ended.
//   orvella select (the whole library, every file looked up)       target: < 100 ms
//   orvella select --want Jazz (a third of it)                      for reference
//   orvella select --saved Jazz (the same, saved in Selections.txt) target: no slower than by hand
//   orvella list (every song)                                        target: < 200 ms
// Output goes to /dev/null. Each runs ten times; the summary uses the fastest run, the one
// least disturbed by other work on the machine, and gives the processor time the program
// used in that run beside it (on a busy machine the wall time is mostly waiting for a core).
// Run: ./build/bench/cli_bench   (exit code 1 when a target is missed)
// With --large: `orvella select --want Rock --not Jazz` over a generated song list of 999,999
// songs (250,000 of them match) whose files are not on disk, so every match is looked up and
// none is printed; target: < 400 ms of processor time.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench_library.h"
#include "support/FakeModalUI.h"
#include "support/TempDir.h"

namespace {

struct Library {
  TempSettings settings;  // the child processes inherit XDG_CONFIG_HOME
  TempDir dir;
  std::string root = dir.str() + "/Music";

  Library() {
    std::filesystem::create_directories(root);
    dir.write("Music/SongList.txt", "");  // the save goes to the root music folder
    dir.write("Music/Selections.txt", "Jazz, all, Jazz, \r\n");
    FakeModalUI ui;
    TSongs songs(root, ui);
    FillLibrary(songs, root, true);
    songs.SaveSongs();
    std::filesystem::create_directories(settings.folder());
    std::ofstream(settings.folder() + "params.ini")
        << "[System]\nRootMusicFolder=" << root << "\nRootExportFolder=" << dir.str() << "/Export\n";
  }
};

Library& GetLibrary() {
  static Library lib;
  return lib;
}

struct Timing {
  double wall, cpu;  // seconds
};
std::map<std::string, Timing> Fastest;

// Runs orvella with args, waiting for it by its PID; wall = -1 when it failed (ended with
// another status than 0, or than 1 when noneFound is fine).
Timing RunOrvella(const std::vector<std::string>& args, bool noneFound = false) {
  std::vector<std::string> all{ORVELLA_BIN};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  const auto t0 = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  if (spawned != 0) return {-1, 0};
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  const double cpu = seconds(usage.ru_utime) + seconds(usage.ru_stime);
  const bool ok = WIFEXITED(status) && (WEXITSTATUS(status) == 0 || (noneFound && WEXITSTATUS(status) == 1));
  return {ok ? secs : -1, cpu};
}

void Measure(benchmark::State& state, const std::string& name, const std::vector<std::string>& args) {
  GetLibrary();
  for (auto _ : state) {
    const Timing t = RunOrvella(args);
    if (t.wall < 0) {
      state.SkipWithError("orvella failed");
      return;
    }
    state.SetIterationTime(t.wall);
    auto [it, fresh] = Fastest.emplace(name, t);
    if (!fresh && t.wall < it->second.wall) it->second = t;
  }
}

void BM_Select(benchmark::State& state) { Measure(state, "select", {"select"}); }
void BM_SelectJazz(benchmark::State& state) { Measure(state, "select --want Jazz", {"select", "--want", "Jazz"}); }
void BM_SelectSavedJazz(benchmark::State& state) { Measure(state, "select --saved Jazz", {"select", "--saved", "Jazz"}); }
void BM_List(benchmark::State& state) { Measure(state, "list", {"list"}); }

BENCHMARK(BM_Select)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_SelectJazz)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_SelectSavedJazz)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_List)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int LargeSelect() {
  TempSettings settings;
  TempDir dir;
  const std::string root = dir.str() + "/Music";
  dir.write("Music/SongList.txt", LargeSongList(MaxSongs - 1));
  std::filesystem::create_directories(settings.folder());
  std::ofstream(settings.folder() + "params.ini") << "[System]\nRootMusicFolder=" << root << "\n";
  Timing best{1e9, 1e9};
  for (int i = 0; i < 5; ++i) {
    const Timing t = RunOrvella({"select", "--want", "Rock", "--not", "Jazz"}, true);
    if (t.wall < 0) {
      std::printf("orvella select failed\n");
      return 1;
    }
    if (t.cpu < best.cpu) best = t;
  }
  const bool ok = best.cpu * 1000 < 400;
  std::printf("orvella select --want Rock --not Jazz, %d songs: processor %.0f ms (wall %.0f ms)  target < 400 ms: %s\n",
              MaxSongs - 1, best.cpu * 1000, best.wall * 1000, ok ? "met" : "MISSED");
  return ok ? 0 : 1;
}

int main(int argc, char** argv) {
  if (argc == 2 && std::string(argv[1]) == "--large") return LargeSelect();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  struct Target {
    const char* name;
    double limitMs;
  };
  bool met = true;
  std::printf("\nFastest of each (the whole program, 39,999 songs):\n");
  for (const Target& t : {Target{"select", 100}, Target{"select --want Jazz", 0}, Target{"select --saved Jazz", 0},
                         Target{"list", 200}}) {
    const auto it = Fastest.find(t.name);
    if (it == Fastest.end()) continue;
    const double ms = it->second.wall * 1000, cpuMs = it->second.cpu * 1000;
    const bool ok = t.limitMs == 0 || ms < t.limitMs;
    met = met && ok;
    std::printf("  orvella %-20s %7.1f ms (processor %5.1f ms)", t.name, ms, cpuMs);
    if (t.limitMs > 0) std::printf("  target < %.0f ms: %s", t.limitMs, ok ? "met" : "MISSED");
    std::printf("\n");
  }
  // A saved selection costs one more small file read: within the noise of the runs (5%).
  // Compared by processor time, which the load of a shared machine disturbs least.
  const auto byHand = Fastest.find("select --want Jazz"), saved = Fastest.find("select --saved Jazz");
  if (byHand != Fastest.end() && saved != Fastest.end()) {
    const double ratio = saved->second.cpu / byHand->second.cpu;
    const bool ok = ratio <= 1.05;
    met = met && ok;
    std::printf("  saved / by hand (processor) %7.2f     target <= 1.05: %s\n", ratio, ok ? "met" : "MISSED");
  }
  return met ? 0 : 1;
}
