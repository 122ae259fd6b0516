// Filling the library tree with 39,999 songs in each view, offscreen.
#include <QTreeWidget>
#include <benchmark/benchmark.h>

#include "gui_bench_library.h"

namespace {

void Fill(benchmark::State& state, bool byAlbum) {
  BenchApp();
  TempSettings settings;
  TempDir music;
  settings.dir().write("Orvella/params.ini", "[System]\nRootMusicFolder=" + music.str() + "\n");
  BenchUI ui;
  TFormMainCommon form(ui, BenchEdition({}));
  FillLibrary(form.Tasks().Songs(), music.str(), false);
  form.show();
  QCoreApplication::processEvents();
  for (auto _ : state) {
    if (byAlbum)
      form.ByAlbum1Click();
    else
      form.ByArtist1Click();
    QCoreApplication::processEvents();  // the repaint that follows
  }
  int nodes = 0;
  for (int i = 0; i < form.TreeView1->topLevelItemCount(); ++i) {
    QTreeWidgetItem* top = form.TreeView1->topLevelItem(i);
    for (int j = 0; j < top->childCount(); ++j) nodes += top->child(j)->childCount();
  }
  if (nodes != BenchSongs) state.SkipWithError("the tree does not hold every song");
  state.counters["songs"] = nodes;
}

void BM_FillTreeByArtist(benchmark::State& state) { Fill(state, false); }
void BM_FillTreeByAlbum(benchmark::State& state) { Fill(state, true); }

BENCHMARK(BM_FillTreeByArtist)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FillTreeByAlbum)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
