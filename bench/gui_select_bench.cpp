// A selection for the player over 39,999 songs whose files exist, both dialogs answered
// at once: with a player that only counts, and with the real libvlc player. Then the same
// choices (Jazz, not Rock: a third of the songs) made by hand and run as a saved selection
// from the menu, which reads Selections.txt and opens no dialog.
#include <QListWidget>
#include <benchmark/benchmark.h>

#include <fstream>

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

// Every song (jazz false) or the third of them that are Jazz and not Rock, by hand or,
// with saved, as a saved selection run from the menu.
void Select(benchmark::State& state, bool vlc, bool jazz = false, bool saved = false) {
  BenchApp();
  TempSettings settings;
  TempDir music;
  settings.dir().write("Orvella/params.ini", "[System]\nRootMusicFolder=" + music.str() + "\n");
  BenchUI ui;
  TFormMainCommon form(ui, BenchEdition([&ui, vlc]() -> std::unique_ptr<TPlayerAPIObj> {
    if (vlc) return std::make_unique<TVLCAPIObj>(ui, std::vector<std::string>{"--aout=dummy", "--no-video", "--quiet"});
    return std::make_unique<CountingPlayer>();
  }));
  WaitForLibrary(form);
  FillLibrary(form.Tasks().Songs(), music.str(), true);
  int32_t expected = BenchSongs;
  if (!jazz) {
    TimeSelectAll(state, form, ui, [] {});
  } else {
    expected = BenchSongs / 3;
    std::ofstream(form.Tasks().SelectionsFile()) << "Evening, all, Jazz, Rock\r\n";
    for (auto _ : state) {
      state.PauseTiming();
      form.ToolButtonClearClick();
      ui.chooserAnswers = {{1, "Jazz"}, {1, "Rock"}};
      state.ResumeTiming();
      if (saved)
        form.SavedSelectionClick("Evening", false);
      else
        form.SelectForPlayerClick();
    }
  }
  if (form.SelectionPane->count() != expected || !ui.messages.empty())
    state.SkipWithError("not the songs expected");
  state.counters["songs"] = form.SelectionPane->count();
}

void BM_SelectJazzByHand(benchmark::State& state) { Select(state, false, true, false); }
void BM_SelectJazzSaved(benchmark::State& state) { Select(state, false, true, true); }
BENCHMARK(BM_SelectJazzByHand)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_SelectJazzSaved)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_SelectForPlayerCounting(benchmark::State& state) { Select(state, false); }
void BM_SelectForPlayerVLC(benchmark::State& state) { Select(state, true); }

BENCHMARK(BM_SelectForPlayerCounting)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SelectForPlayerVLC)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
