#pragma once
// Shared by the GUI benchmarks: an offscreen application and a library of 39,999 songs
// (400 artists, 10 albums each, 10 songs an album but the last).
#include <QApplication>
#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "controller/FMainCommon.h"
#include "store/SongFolders.h"
#include "support/FakeModalUI.h"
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

constexpr int BenchSongs = 39999;

// Names that do not arrive in sorted order, with mixed case.
inline std::string BenchName(const char* kind, int i) {
  const unsigned h = static_cast<unsigned>(i) * 2654435761u;
  std::string s = std::string(h % 3 == 0 ? "the " : "") + kind + " " + std::to_string(h % 100000) + " " +
                  std::to_string(i);
  if (h % 2) s[0] = static_cast<char>(std::toupper(s[0]));
  return s;
}

// Fills the store; with files, every song also gets an (empty) file under root.
inline void FillLibrary(TSongs& songs, const std::string& root, bool files) {
  int n = 0;
  for (int a = 0; a < 400 && n < BenchSongs; ++a) {
    const std::string artist = BenchName("artist", a);
    for (int b = 0; b < 10 && n < BenchSongs; ++b) {
      const std::string album = BenchName("album", a * 10 + b);
      const std::string folder = root + "/" + std::to_string(a) + "/" + std::to_string(b);
      if (files) std::filesystem::create_directories(folder);
      for (int s = 0; s < 10 && n < BenchSongs; ++s, ++n) {
        const std::string name = BenchName("song", n) + ".mp3";
        const std::string path = folder + "/" + std::to_string(s) + ".mp3";
        if (files) std::ofstream(path).put('x');
        songs.StoreSong(artist, album, name, path, (n % 3 == 0) ? "Rock,Pop" : (n % 3 == 1 ? "Jazz" : ""));
      }
    }
  }
}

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
