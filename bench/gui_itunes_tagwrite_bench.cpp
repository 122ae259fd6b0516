// Match Tags' write of one song (journaled, a copy with its room taken, every write checked,
// read back, synced and renamed; the copies of a group synced together, after one sync of
// the group's journal lines, and their folders once) over 2,000 songs of mixed kinds that
// all need writing, beside the floor of copying the same files with an fsync each. Reports
// songs/s of both and their ratio (the write is to stay within 2x the floor), the processor
// time of each, and the load average.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "players/itunes/TagWriter.h"
#include "support/EncodedSongs.h"
#include "support/TempDir.h"
#include "util/utlReplaceFile.h"

namespace {

namespace fs = std::filesystem;
constexpr int kSongs = 2000;

// Processor time of every thread of the process (the writes sync on threads of their own).
double ProcessCpuSeconds() {
  timespec t{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// kSongs files copied round-robin from one song of each kind TagLib can write.
std::vector<std::string> MakeSongs(const std::string& folder, std::vector<std::string>& templates) {
  if (templates.empty())
    for (const EncodedSong& kind : EncodedSongKinds()) {
      if (!kind.writable) continue;
      templates.push_back(folder + "/templates/" + kind.name);
      if (!MakeEncodedSong(kind, templates.back(), 1.0)) return {};
    }
  std::vector<std::string> songs;
  for (int i = 0; i < kSongs; ++i) {
    const std::string& from = templates[static_cast<size_t>(i) % templates.size()];
    songs.push_back(folder + "/Band " + std::to_string(i / 100) + "/Album/" + std::to_string(i) + " " +
                    fs::path(from).filename().string());
    fs::create_directories(fs::path(songs.back()).parent_path());
    fs::copy_file(from, songs.back(), fs::copy_options::overwrite_existing);
  }
  return songs;
}

void BM_MatchTagsWriteBesideCopyAndFsync(benchmark::State& state) {
  if (!EncodersInstalled()) return state.SkipWithError("the encoders of scripts/deps.sh are missing");
  TempDir dir;
  std::vector<std::string> templates;
  for (auto _ : state) {
    state.PauseTiming();
    const std::vector<std::string> songs = MakeSongs(dir.file("songs"), templates);
    if (songs.empty()) return state.SkipWithError("a song could not be encoded");
    ::sync();
    state.ResumeTiming();

    using Clock = std::chrono::steady_clock;
    const auto copyStart = Clock::now();
    const double copyCpuStart = ProcessCpuSeconds();
    for (const std::string& s : songs) {
      const std::string to = s + ".copy";
      const int in = ::open(s.c_str(), O_RDONLY | O_CLOEXEC);
      const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
      if (in < 0 || out < 0 || !CopyBytes(in, out, static_cast<off_t>(fs::file_size(s))) || ::fsync(out) != 0)
        return state.SkipWithError("the copy failed");
      ::close(in);
      ::close(out);
    }
    const double copySeconds = std::chrono::duration<double>(Clock::now() - copyStart).count();
    const double copyCpu = ProcessCpuSeconds() - copyCpuStart;
    for (const std::string& s : songs) fs::remove(s + ".copy");

    TTagJournal journal(dir.file("journal.txt"));
    journal.Start();
    const auto writeStart = Clock::now();
    const double writeCpuStart = ProcessCpuSeconds();
    int written = 0;
    // As Match Tags hands them over: kGroupsAtOnce groups a call.
    for (size_t first = 0; first < songs.size(); first += kGroupSongs * kGroupsAtOnce) {
      std::vector<TTagWriteJob> jobs;
      for (size_t i = first; i < std::min(songs.size(), first + kGroupSongs * kGroupsAtOnce); ++i)
        jobs.push_back({songs[i], "Benchmark Band", "Benchmark Album"});
      for (const TTagWriteOutcome& o : journal.Write(jobs)) written += o.Result == TTagWrite::Written;
    }
    const double writeSeconds = std::chrono::duration<double>(Clock::now() - writeStart).count();
    const double writeCpu = ProcessCpuSeconds() - writeCpuStart;
    if (written != kSongs) return state.SkipWithError("not every song was written");

    state.counters["write_songs_per_s"] = kSongs / writeSeconds;
    state.counters["cp_fsync_songs_per_s"] = kSongs / copySeconds;
    state.counters["ratio_to_cp_fsync"] = writeSeconds / copySeconds;
    state.counters["write_cpu_s"] = writeCpu;
    state.counters["cp_fsync_cpu_s"] = copyCpu;
    double load = 0;
    ::getloadavg(&load, 1);
    state.counters["load_average"] = load;
  }
}

BENCHMARK(BM_MatchTagsWriteBesideCopyAndFsync)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
