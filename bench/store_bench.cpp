// Speed and memory of the library store on a generated song list of 999,999 songs (the most
// the store takes without raising "Max Songs Exceeded"; --songs N for another size):
//   LoadSongs against merely reading and splitting the same file's lines (target: <= 2x),
//     both for the program's store loading again and for a new store;
//   SaveSongs against writing the same bytes to a file and flushing them to the disk, as the
//     save does (target: <= 2x); the ratio to an unflushed write is printed for reference;
//   40,000 FindSongByPath calls and a full Reload (target: well under a second, and a Reload
//     of a million songs under 4 s);
//   peak resident memory of a process holding the loaded songs (target: < 64 MiB per
//     40,000 songs, so that a million songs fit in 1.6 GiB at the very most, and the OVVLC
//     window's 350 MiB are measured in gui_tree_bench).
// Each benchmark runs five times; the summary uses the fastest run of each, the one least
// disturbed by other work on the machine.
// Run: ./build/bench/store_bench   (prints a summary after the benchmark table; exit code 1
// when a target is missed).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "store/Songs.h"
#include "support/FakeModalUI.h"
#include "support/TempDir.h"

namespace {

int32_t LibrarySongs = MaxSongs - 1;

// The generated library: artists of 25 albums of 20 songs (2,000 artists at a million songs,
// the last album one short), half the songs with attributes, some file names with commas.
struct Library {
  TempSettings settings;  // nothing touches the user's own settings folder
  TempDir dir;
  std::string root = dir.str() + "/Music";
  std::string listPath = root + "/SongList.txt";
  std::string bytes;
  std::vector<std::string> paths;

  Library() {
    const char* moods[] = {"Rock", "Jazz", "Pop", "Easy Listening", "Classical", "Late Night", "Road Trip", "Focus"};
    for (int i = 0; i < LibrarySongs; ++i) {
      const int artist = i / 500, album = i / 20 % 25, track = i % 20 + 1;
      const std::string a = "Artist " + std::to_string(artist) + " Nightfall Quartet";
      const std::string b = "Album " + std::to_string(album) + " Blue Harbour Sessions";
      const std::string s = (track < 10 ? "0" : "") + std::to_string(track) + (i % 50 == 0 ? " Intro  Reprise " : " Lanterns Over The Water ") + std::to_string(i) + ".mp3";
      const std::string file = (i % 50 == 0 ? "0" + std::to_string(track) + " Intro, Reprise " + std::to_string(i) + ".mp3" : s);
      bytes += a + ", " + b + ", " + s + ", \\" + a + "\\" + b + "\\" + file;
      if (i % 2 == 0) bytes += std::string(", ") + moods[i % 8] + "," + moods[(i / 2 + 3) % 8];
      bytes += "\r\n";
      paths.push_back(root + "/" + a + "/" + b + "/" + file);
    }
    dir.write("Music/SongList.txt", bytes);
  }
};

Library& Lib() {
  static Library lib;
  return lib;
}

// One store, loaded once, shared by the benchmarks that need it.
TSongs& Store() {
  static FakeModalUI ui;
  static TSongs songs(Lib().root, ui);
  if (songs.SongCount != LibrarySongs || !ui.messages.empty() || !ui.errors.empty()) {
    std::fprintf(stderr, "the generated library did not load as expected (%d songs)\n", songs.SongCount);
    std::exit(2);
  }
  return songs;
}

void ReadAndSplitLines(benchmark::State& state) {
  const std::string& path = Lib().listPath;
  std::string line;
  std::vector<std::string> fields;
  for (auto _ : state) {
    std::ifstream in(path, std::ios::binary);
    size_t count = 0;
    while (std::getline(in, line)) {
      fields.clear();
      size_t start = 0;
      for (size_t comma; (comma = line.find(',', start)) != std::string::npos; start = comma + 1)
        fields.emplace_back(line, start, comma - start);
      fields.emplace_back(line, start);
      count += fields.size();
    }
    benchmark::DoNotOptimize(count);
  }
}

// LoadSongs of a new store (as at program start), its construction included.
void LoadSongsNewStore(benchmark::State& state) {
  FakeModalUI ui;
  std::unique_ptr<TSongs> songs;
  for (auto _ : state) {
    state.PauseTiming();
    songs.reset();
    state.ResumeTiming();
    songs = std::make_unique<TSongs>(Lib().root, ui);
  }
  if (songs->SongCount != LibrarySongs) state.SkipWithError("load incomplete");
}

void LoadSongs(benchmark::State& state) {
  TSongs& songs = Store();
  for (auto _ : state) songs.LoadSongs(Lib().root);
  if (songs.SongCount != LibrarySongs) state.SkipWithError("load incomplete");
}

// The bytes of SongList.txt written to a new file; flushed to the disk as SaveSongs does
// (fsync: a power cut must not leave a half-written library) unless unflushed.
void WriteBytes(benchmark::State& state, bool flushed) {
  const std::string path = Lib().root + "/Copy.txt";
  const std::string& bytes = Lib().bytes;
  for (auto _ : state) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) ||
        (flushed && ::fsync(fd) != 0))
      state.SkipWithError("write failed");
    ::close(fd);
  }
}
void WriteSameBytes(benchmark::State& state) { WriteBytes(state, true); }
void WriteSameBytesUnflushed(benchmark::State& state) { WriteBytes(state, false); }

void SaveSongs(benchmark::State& state) {
  TSongs& songs = Store();
  for (auto _ : state) songs.SaveSongs();
}

void FindSongByPath40000(benchmark::State& state) {
  TSongs& songs = Store();
  const std::vector<std::string>& paths = Lib().paths;
  const std::string missing = Lib().root + "/Not/In/The/Library.mp3";
  for (auto _ : state) {
    int64_t sum = 0;
    for (int i = 0; i < 40000; ++i) sum += songs.FindSongByPath(i < LibrarySongs ? paths[i] : missing);
    benchmark::DoNotOptimize(sum);
  }
}

void Reload(benchmark::State& state) {
  TSongs& songs = Store();
  for (auto _ : state) songs.Reload();
}

BENCHMARK(ReadAndSplitLines)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(false);
BENCHMARK(LoadSongs)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(false);
BENCHMARK(LoadSongsNewStore)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(false);
BENCHMARK(WriteSameBytes)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(false);
BENCHMARK(WriteSameBytesUnflushed)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(false);
BENCHMARK(SaveSongs)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(false);
BENCHMARK(FindSongByPath40000)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(false);
BENCHMARK(Reload)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(false);

// Keeps the least real time per iteration (ms) of each benchmark's repetitions besides
// printing the table: the least is the one least disturbed by other work on the machine.
class TimesReporter : public benchmark::ConsoleReporter {
public:
  std::map<std::string, double> ms;
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Iteration && !r.error_occurred) {
        const double t = r.GetAdjustedRealTime() * (r.time_unit == benchmark::kMillisecond ? 1.0 : 1e-3);
        auto [it, added] = ms.emplace(r.run_name.function_name, t);
        if (!added) it->second = std::min(it->second, t);
      }
    ConsoleReporter::ReportRuns(runs);
  }
};

// Peak resident memory (VmHWM) of this process in MiB.
double OwnPeakRss() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.starts_with("VmHWM:")) return std::stod(line.substr(6)) / 1024.0;
  return -1;
}

// The peak resident memory of a fresh process started from this program in the given mode,
// and with --hold-library the processor time of its one load (ms), as a program's start pays it.
double ChildPeakRss(const char* mode, double* loadCpuMs = nullptr) {
  char self[4096];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return -1;
  self[n] = 0;
  const std::string command = std::string("'") + self + "' --songs " + std::to_string(LibrarySongs) + " " + mode +
                              " '" + Lib().root + "'";
  FILE* child = popen(command.c_str(), "r");
  if (!child) return -1;
  double mib = -1, cpu = -1;
  if (std::fscanf(child, "%lf %lf", &mib, &cpu) < 1) mib = -1;
  if (loadCpuMs) *loadCpuMs = cpu;
  return pclose(child) == 0 ? mib : -1;
}

double CpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

int HoldLibrary(const std::string& root) {
  FakeModalUI ui;
  const double t0 = CpuMs();
  TSongs songs(root, ui);
  const double cpu = CpuMs() - t0;
  if (songs.SongCount != LibrarySongs || !ui.messages.empty()) return 3;
  std::printf("%.2f %.1f\n", OwnPeakRss(), cpu);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i + 1 < argc; ++i)  // --songs N, taken out before the benchmark's own options
    if (std::string(argv[i]) == "--songs") {
      LibrarySongs = std::clamp(std::atoi(argv[i + 1]), 1, MaxSongs - 1);
      for (int j = i; j + 2 <= argc; ++j) argv[j] = argv[j + 2];
      argc -= 2;
      break;
    }
  if (argc == 3 && std::string(argv[1]) == "--hold-library") return HoldLibrary(argv[2]);
  if (argc == 3 && std::string(argv[1]) == "--hold-nothing") return std::printf("%.2f\n", OwnPeakRss()) < 0;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  Store();
  TimesReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  bool met = true;
  auto time = [&](const char* name) { return reporter.ms.count(name) ? reporter.ms[name] : -1.0; };
  auto ratio = [&](const char* what, const char* a, const char* b) {
    if (time(a) < 0 || time(b) <= 0) return;
    const double r = time(a) / time(b);
    met = met && r <= 2.0;
    std::printf("%-44s %6.2fx  (%.1f ms / %.1f ms; target <= 2x)\n", what, r, time(a), time(b));
  };
  auto under = [&](const char* what, const char* name, double ms) {
    if (time(name) < 0) return;
    met = met && time(name) < ms;
    std::printf("%-44s %6.1f ms (target under %.0f ms)\n", what, time(name), ms);
  };
  std::printf("\nSummary (%d songs, SongList.txt of %.1f MiB)\n", LibrarySongs, Lib().bytes.size() / 1048576.0);
  ratio("LoadSongs / read and split the lines", "LoadSongs", "ReadAndSplitLines");
  ratio("new store's LoadSongs / read and split", "LoadSongsNewStore", "ReadAndSplitLines");
  ratio("SaveSongs / write the same bytes and fsync", "SaveSongs", "WriteSameBytes");
  if (time("SaveSongs") > 0 && time("WriteSameBytesUnflushed") > 0)
    std::printf("%-44s %6.2fx  (for reference: the save waits for the disk, the plain write does not)\n",
                "SaveSongs / write the same bytes, no fsync", time("SaveSongs") / time("WriteSameBytesUnflushed"));
  under("40,000 FindSongByPath calls", "FindSongByPath40000", 1000.0);
  under("Reload (attribute file and song list)", "Reload", std::max(1000.0, 4000.0 * LibrarySongs / 1e6));
  double firstLoad = -1;
  const double held = ChildPeakRss("--hold-library", &firstLoad), empty = ChildPeakRss("--hold-nothing");
  std::printf("%-44s %6.1f ms (%.0f ns a song; for reference: a program's start pays this)\n",
              "A fresh process's load, processor time", firstLoad, firstLoad * 1e6 / LibrarySongs);
  const double heldTarget = std::max(64.0, 64.0 * LibrarySongs / 40000);
  met = met && held > 0 && held < heldTarget;
  std::printf("%-44s %6.1f MiB (target < %.0f MiB; this program doing nothing: %.1f MiB)\n",
              "Peak RSS of a process holding the library", held, heldTarget, empty);
  std::printf("%s\n", met ? "All targets met." : "A target was missed.");
  return met ? 0 : 1;
}
