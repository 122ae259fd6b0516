// A selection for the player over 39,999 songs whose files exist, both dialogs answered
// at once: with a player that only counts, and with the real libvlc player.
#include <QListWidget>
#include <benchmark/benchmark.h>

#include "gui_bench_library.h"
#include "players/vlc/VLCAPIObj.h"

namespace {

class CountingPlayer : public TPlayerAPIObj {
public:
  int added = 0;
  void AddSong(const std::string&) override { ++added; }
  void ClearSongs() override { added = 0; }
  void Play() override {}
  void Pause() override {}
  void Stop() override {}
  std::string NowPlaying() override { return {}; }
};

void Select(benchmark::State& state, bool vlc) {
  BenchApp();
  TempSettings settings;
  TempDir music;
  settings.dir().write("Orvella/params.ini", "[System]\nRootMusicFolder=" + music.str() + "\n");
  BenchUI ui;
  TFormMainCommon form(ui, BenchEdition([&ui, vlc]() -> std::unique_ptr<TPlayerAPIObj> {
    if (vlc) return std::make_unique<TVLCAPIObj>(ui, std::vector<std::string>{"--aout=dummy", "--no-video", "--quiet"});
    return std::make_unique<CountingPlayer>();
  }));
  FillLibrary(form.Tasks().Songs(), music.str(), true);
  TimeSelectAll(state, form, ui, [] {});
  if (form.SelectionPane->count() != BenchSongs) state.SkipWithError("not every song was selected");
  state.counters["songs"] = form.SelectionPane->count();
}

void BM_SelectForPlayerCounting(benchmark::State& state) { Select(state, false); }
void BM_SelectForPlayerVLC(benchmark::State& state) { Select(state, true); }

BENCHMARK(BM_SelectForPlayerCounting)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SelectForPlayerVLC)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
