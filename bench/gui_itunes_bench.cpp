// The iTunes edition against a real private MPD holding 10,000 tracks: a selection for the
// player filling the "Orvella" play list, and reading every track as the iTunes tools do.
#include <QListWidget>
#include <benchmark/benchmark.h>

#include "gui_bench_library.h"
#include "players/itunes/iTunesAPI.h"
#include "support/PrivateMpd.h"

namespace {

constexpr int kTracks = 10000;

// 100 artists, 10 albums each, 10 songs an album; every file a tiny MP3 in MPD's database.
struct Library {
  PrivateMpd mpd;
  TempSettings settings;
  Library() {
    std::string frame(417, '\0');
    frame[0] = '\xFF', frame[1] = '\xFB', frame[2] = '\x90', frame[3] = '\xC4';
    for (int i = 0; i < kTracks; ++i) {
      const std::string path = mpd.file("Artist " + std::to_string(i / 100) + "/Album " +
                                         std::to_string(i / 10 % 10) + "/" + std::to_string(i % 10) + " Song.mp3");
      std::filesystem::create_directories(std::filesystem::path(path).parent_path());
      std::ofstream(path, std::ios::binary) << frame;
    }
    mpd.Start();
    settings.dir().write("Orvella/params.ini", "[System]\nRootMusicFolder=" + mpd.music() + "\n");
  }
};

Library& Shared() {
  static Library* lib = new Library;  // ended with the process: its MPD dies with it
  return *lib;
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
  for (int i = 0; i < kTracks; ++i) {
    const std::string a = "Artist " + std::to_string(i / 100), b = "Album " + std::to_string(i / 10 % 10);
    const std::string name = std::to_string(i % 10) + " Song.mp3";
    form.Tasks().Songs().StoreSong(a, a + " " + b, name, lib.mpd.file(a + "/" + b + "/" + name), "");
  }
  TimeSelectAll(state, form, ui, [&] { api->SendPendingSongs(); });  // the list complete in MPD
  MpdClient client(lib.mpd.socket());
  const size_t listed = client.Playlist(kOrvellaPlaylist).size();
  if (listed != static_cast<size_t>(kTracks) || !ui.messages.empty()) state.SkipWithError("the list is not complete");
  state.counters["songs"] = static_cast<double>(listed);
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

BENCHMARK(BM_SelectForPlayerIntoMpd)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReadEveryTrack)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
