/*
 * Builds the Winamp edition's main window from the shared one, with a description whose player
 * factory makes a TWinampAPIObj from its own copy of the given player options.
 */
#include "FMain.h"

#include "store/SongFolders.h"

namespace {
TFormMainCommon::TEdition WinampEdition(TWinampOptions player) {
  TFormMainCommon::TEdition e;
  e.GeometryKey = "Orvella\\Winamp";
  e.FirstRunGeometry = QRect(196, 113, 600, 500);
  e.HelpName = "OVWinamp";
  e.ProductName = "Orvella Winamp Edition";
  e.MusicExtensions = WinampMusicExtensions();
  e.MakePlayer = [player]() -> std::unique_ptr<TPlayerAPIObj> {
    return std::make_unique<TWinampAPIObj>(player);
  };
  return e;
}
}  // namespace

TFormMain::TFormMain(IModalUI& ui, TWinampOptions player, QWidget* parent)
    : TFormMainCommon(ui, WinampEdition(std::move(player)), parent) {
  setWindowTitle("Orvella Winamp Edition");
}
