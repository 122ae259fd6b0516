#include "FMain.h"

#include "store/SongFolders.h"

namespace {
TFormMainCommon::TEdition ITunesEdition(IModalUI& ui, const TiTunesAPI::TOptions& options) {
  TFormMainCommon::TEdition e;
  e.GeometryKey = "Orvella\\iTunes";
  e.FirstRunGeometry = QRect(196, 113, 600, 500);
  e.HelpName = "OViTunes";
  e.ProductName = "Orvella iTunes Edition";
  e.MusicExtensions = ITunesMusicExtensions();
  e.MakePlayer = [&ui, options]() -> std::unique_ptr<TPlayerAPIObj> {
    return std::make_unique<TiTunesAPI>(ui, TCommonTasks::SavedRootMusicFolder(), options);
  };
  return e;
}
}  // namespace

TFormMain::TFormMain(IModalUI& ui, TiTunesAPI::TOptions playerOptions, QWidget* parent)
    : TFormMainCommon(ui, ITunesEdition(ui, playerOptions), parent) {
  setWindowTitle("Orvella iTunes Edition");
}

TiTunesAPI* TFormMain::iTunes() { return dynamic_cast<TiTunesAPI*>(Tasks().Player()); }
