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

// The third of the songs that are Jazz and not Rock, by hand (saved == false) or saved.
void SelectJazz(benchmark::State& state, bool saved) {
  BenchApp();
  TempSettings settings;
  TempDir music;
  settings.dir().write("Orvella/params.ini", "[System]\nRootMusicFolder=" + music.str() + "\n");
  BenchUI ui;
  TFormMainCommon form(ui, BenchEdition([]() -> std::unique_ptr<TPlayerAPIObj> {
    return std::make_unique<CountingPlayer>();
  }));
  FillLibrary(form.Tasks().Songs(), music.str(), true);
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
  if (form.SelectionPane->count() != BenchSongs / 3 || !ui.messages.empty())
    state.SkipWithError("not the third of the songs");
  state.counters["songs"] = form.SelectionPane->count();
}

void BM_SelectJazzByHand(benchmark::State& state) { SelectJazz(state, false); }
void BM_SelectJazzSaved(benchmark::State& state) { SelectJazz(state, true); }
BENCHMARK(BM_SelectJazzByHand)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_SelectJazzSaved)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_SelectForPlayerCounting(benchmark::State& state) { Select(state, false); }
void BM_SelectForPlayerVLC(benchmark::State& state) { Select(state, true); }

BENCHMARK(BM_SelectForPlayerCounting)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SelectForPlayerVLC)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
