// The iTunes edition against a real private MPD holding 10,000 tracks: a selection for the
// player filling the "Orvella" play list, reading every track as the iTunes tools do, and
// the two tools themselves with their window open and events handled between steps.
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTimer>
#include <functional>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <benchmark/benchmark.h>

#include "gui_bench_library.h"
#include "itunes/FImportiTunes.h"
#include "itunes/FSetTags.h"
#include "players/itunes/iTunesAPI.h"
#include "support/PrivateMpd.h"

namespace {

constexpr int kTracks = 10000;

std::string TrackFolder(int i) { return "Artist " + std::to_string(i / 100) + "/Album " + std::to_string(i / 10 % 10); }
std::string TrackFile(int i) { return std::to_string(i % 10) + " Song.mp3"; }

// 100 artists, 10 albums each, 10 songs an album; every file a tiny MP3 in MPD's database,
// tagged with its folders' artist and album and a genre and grouping, but for every
// hundredth, which has no tags.
struct Library {
  PrivateMpd mpd;
  TempSettings settings;
  Library() {
    for (int i = 0; i < kTracks; ++i) {
      TestTags tags;
      if (i % 100 != 0) {
        const std::string folder = TrackFolder(i);
        tags = {TrackFile(i), folder.substr(0, folder.find('/')), folder.substr(folder.find('/') + 1), "Rock",
                "Road Trip: Summer"};
      }
      WriteTaggedMp3(mpd.file(TrackFolder(i) + "/" + TrackFile(i)), tags, 0.01);
    }
    mpd.Start();
    settings.dir().write("Orvella/params.ini", "[System]\nRootMusicFolder=" + mpd.music() + "\n");
  }
};

Library& Shared() {
  static Library* lib = new Library;  // ended with the process: its MPD dies with it
  return *lib;
}

// The library knows every track's file (an album holds at most 400 songs).
void StoreEveryTrack(TSongs& songs, Library& lib) {
  for (int i = 0; i < kTracks; ++i) {
    const std::string a = "Artist " + std::to_string(i / 100), b = "Album " + std::to_string(i / 10 % 10);
    songs.StoreSong(a, a + " " + b, TrackFile(i), lib.mpd.file(TrackFolder(i) + "/" + TrackFile(i)), "");
  }
}

void BM_SelectForPlayerIntoMpd(benchmark::State& state) {
  BenchApp();
  Library& lib = Shared();
  BenchUI ui;
  TiTunesAPI* api = nullptr;
  TFormMainCommon form(ui, BenchEdition([&]() -> std::unique_ptr<TPlayerAPIObj> {
    auto p = std::make_unique<TiTunesAPI>(ui, lib.mpd.music());
    api = p.get();
    return p;
  }));
  WaitForLibrary(form);
  StoreEveryTrack(form.Tasks().Songs(), lib);
  TimeSelectAll(state, form, ui, [&] { api->SendPendingSongs(); });  // the list complete in MPD
  MpdClient client(lib.mpd.socket());
  const size_t listed = client.Playlist(kOrvellaPlaylist).size();
  if (listed != static_cast<size_t>(kTracks) || !ui.messages.empty()) state.SkipWithError("the list is not complete");
  state.counters["songs"] = static_cast<double>(listed);
}

// MPD's processor time (user + system) so far, in seconds.
double MpdProcessorSeconds(pid_t pid) {
  std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(f)), {});
  std::istringstream rest(text.substr(text.rfind(')') + 2));
  std::string field;
  double ticks = 0;
  for (int i = 3; i <= 15 && rest >> field; ++i)
    if (i >= 14) ticks += std::stod(field);  // utime, stime
  return ticks / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// What filling the "Orvella" list with every track costs MPD, against what `mpc add` of the
// same songs (adds in one command list) then `mpc save` costs it.
void BM_OrvellaListMpdProcessorTime(benchmark::State& state) {
  BenchApp();
  Library& lib = Shared();
  FakeModalUI ui;
  TiTunesAPI api(ui, lib.mpd.music());
  MpdClient client(lib.mpd.socket());
  std::vector<std::string> uris;
  for (int i = 0; i < kTracks; ++i) uris.push_back(TrackFolder(i) + "/" + TrackFile(i));
  double ours = 0, mpc = 0;
  for (auto _ : state) {
    api.ClearSongs();
    double before = MpdProcessorSeconds(lib.mpd.pid());
    for (const std::string& uri : uris) api.AddSong(lib.mpd.file(uri));
    api.SendPendingSongs();
    ours += MpdProcessorSeconds(lib.mpd.pid()) - before;

    client.Check(mpd_run_clear(client.get()));
    mpd_run_rm(client.get(), "mpc");
    mpd_connection_clear_error(client.get());
    before = MpdProcessorSeconds(lib.mpd.pid());
    client.Check(mpd_command_list_begin(client.get(), false));
    for (const std::string& uri : uris) client.Check(mpd_send_add(client.get(), uri.c_str()));
    client.Check(mpd_command_list_end(client.get()) && mpd_response_finish(client.get()));
    client.Check(mpd_run_save(client.get(), "mpc"));
    mpc += MpdProcessorSeconds(lib.mpd.pid()) - before;
    client.Check(mpd_run_clear(client.get()));
  }
  if (client.Playlist(kOrvellaPlaylist).size() != static_cast<size_t>(kTracks)) state.SkipWithError("the list is not complete");
  state.counters["mpd_ms_ours"] = ours * 1000 / static_cast<double>(state.iterations());
  state.counters["mpd_ms_mpc"] = mpc * 1000 / static_cast<double>(state.iterations());
  state.counters["ratio"] = mpc > 0 ? ours / mpc : 0;
}

void BM_ReadEveryTrack(benchmark::State& state) {
  BenchApp();
  Library& lib = Shared();
  FakeModalUI ui;
  TiTunesAPI api(ui, lib.mpd.music());
  int64_t read = 0;
  for (auto _ : state) {
    const int32_t n = api.TrackCount();
    std::string artist, album, name, location, attributes;
    for (int32_t i = 1; i <= n; ++i)
      read += api.GetTrackInfo(i, artist, album, name, location, attributes) ? 1 : 0;
    benchmark::DoNotOptimize(location);
  }
  if (read != static_cast<int64_t>(state.iterations()) * kTracks) state.SkipWithError("tracks missing");
  state.counters["tracks"] = kTracks;
}

// Runs a tool's window as the program does (its own loop, events between batches of
// steps) until its tracks are done; atEnd then checks the result. Counts tracks a second and
// the longest the window's events waited (a zero timer's longest gap).
void RunTool(benchmark::State& state, TiTunesStepWindow& w, const std::function<void()>& atEnd) {
  using Clock = std::chrono::steady_clock;
  const auto begin = Clock::now();
  auto last = begin;
  double slowest = 0, seconds = 0;
  QTimer tick;
  tick.setInterval(0);
  QObject::connect(&tick, &QTimer::timeout, [&] {
    const auto now = Clock::now();
    slowest = std::max(slowest, std::chrono::duration<double, std::milli>(now - last).count());
    last = now;
    if (!w.TracksDone() || w.Finished()) return;
    seconds = std::chrono::duration<double>(now - begin).count();
    tick.stop();
    atEnd();
    w.close();  // Exit, or Discard Changes
  });
  tick.start();
  w.Run();
  state.counters["tracks_per_s"] = kTracks / seconds;
  state.counters["longest_wait_ms"] = slowest;
}

struct ToolForm {
  BenchUI ui;
  TiTunesAPI* api = nullptr;
  TFormMainCommon form;
  explicit ToolForm(Library& lib)
      : form(ui, BenchEdition([this, &lib]() -> std::unique_ptr<TPlayerAPIObj> {
          auto p = std::make_unique<TiTunesAPI>(ui, lib.mpd.music());
          api = p.get();
          return p;
        })) {
    form.show();
    WaitForLibrary(form);
  }
};

void BM_ImportFromMpd(benchmark::State& state) {
  BenchApp();
  Library& lib = Shared();
  for (auto _ : state) {
    ToolForm f(lib);
    TFormImportiTunes w(&f.form);
    w.Start(f.form.Tasks(), f.api, ",:");
    f.ui.confirmAnswers = {true};  // "Discard Imported Information?" at the end
    RunTool(state, w, [&] {
      if (f.form.Tasks().Songs().SongCount != kTracks) state.SkipWithError("not every track was imported");
    });
  }
}

void BM_MatchTagsInMpd(benchmark::State& state) {
  BenchApp();
  Library& lib = Shared();
  for (auto _ : state) {
    ToolForm f(lib);
    StoreEveryTrack(f.form.Tasks().Songs(), lib);
    TFormSetTags w(&f.form);
    w.Start(f.form.Tasks(), f.api);
    RunTool(state, w, [&] {
      // One line a song rewritten, then the counts.
      const int rewritten = w.MemoAction->document()->blockCount() - 1;
      state.counters["rewritten"] = rewritten;
      if (rewritten != kTracks / 100) {
        std::fprintf(stderr, "%s\n", w.MemoAction->toPlainText().toUtf8().constData());
        state.SkipWithError("not the untagged tracks alone were rewritten");
      }
    });
  }
}

BENCHMARK(BM_SelectForPlayerIntoMpd)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OrvellaListMpdProcessorTime)->Unit(benchmark::kMillisecond)->Iterations(60);  // MPD's times come in 10 ms ticks
BENCHMARK(BM_ReadEveryTrack)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ImportFromMpd)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_MatchTagsInMpd)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
