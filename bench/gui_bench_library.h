#pragma once
// Shared by the GUI benchmarks: an offscreen application and the library of 39,999 songs
// of bench_library.h.
#include <QApplication>
#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench_library.h"
#include "controller/FMainCommon.h"
#include "store/SongFolders.h"
#include "support/FakeModalUI.h"
#include "support/LibraryLoad.h"
#include "support/TempDir.h"

inline QApplication& BenchApp() {
  static int argc = 1;
  static char name[] = "orvella-bench";
  static char* argv[] = {name, nullptr};
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static auto* app = new QApplication(argc, argv);
  return *app;
}

// Lets window events run as the program's own modal UI does; dialogs answer at once.
class BenchUI : public FakeModalUI {
public:
  void ProcessEvents() override { QCoreApplication::processEvents(); }
};

inline TFormMainCommon::TEdition BenchEdition(TPlayerFactory player) {
  TFormMainCommon::TEdition e;
  e.GeometryKey = "Orvella\\Bench";
  e.FirstRunGeometry = QRect(0, 0, 767, 480);
  e.HelpName = "OVVLC";
  e.ProductName = "Orvella VLC Edition";
  e.MusicExtensions = VLCMusicExtensions();
  e.MakePlayer = std::move(player);
  return e;
}

// Times "Select For Player" of every song: before each run the pane and the player are
// cleared and both dialogs answered at once; done runs inside the timing after each one.
template <class State, class Done>
void TimeSelectAll(State& state, TFormMainCommon& form, BenchUI& ui, Done done) {
  for (auto _ : state) {
    state.PauseTiming();
    form.ToolButtonClearClick();
    ui.chooserAnswers = {{1, ""}, {1, ""}};
    state.ResumeTiming();
    form.SelectForPlayerClick();
    done();
  }
}
