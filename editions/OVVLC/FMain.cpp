/*
 * Builds the VLC edition's main window. VLCEdition fills the description the shared window takes,
 * and the constructor adds New Player, records whether libvlc is usable and, for a VLC player,
 * registers MPRIS with a lookup that names the playing song.
 */
#include "FMain.h"

#include <QAction>
#include <QMenu>

#include "players/vlc/MprisVLC.h"
#include "players/vlc/VLCAPIObj.h"
#include "store/SongFolders.h"

namespace {
TFormMainCommon::TEdition VLCEdition(IModalUI& ui, const std::vector<std::string>& options) {
  TFormMainCommon::TEdition e;
  e.GeometryKey = "Orvella\\VLC";
  e.FirstRunGeometry = QRect(196, 116, 767, 480);
  e.HelpName = "OVVLC";
  e.ProductName = "Orvella VLC Edition";
  e.MusicExtensions = VLCMusicExtensions();
  e.PlayerCreationError =
      QCoreApplication::translate("TFormMain", "Error Creating VLC Object             ").toStdString();
  // ui is captured by reference and options by copy, so ui must outlive every player this factory
  // makes.
  e.MakePlayer = [&ui, options]() -> std::unique_ptr<TPlayerAPIObj> {
    return std::make_unique<TVLCAPIObj>(ui, options);
  };
  return e;
}
}  // namespace

TFormMain::TFormMain(IModalUI& ui, std::vector<std::string> libvlcOptions, QWidget* parent)
    : TFormMainCommon(ui, VLCEdition(ui, libvlcOptions), parent) {
  NewPlayer = new QAction(tr("New Player"), this);
  NewPlayer->setObjectName("NewPlayer");
  NewPlayer->setShortcut(QKeySequence("Ctrl+N"));
  // Goes before the menu's first item; on an empty menu value(0) is null, and the action is
  // appended at the end.
  Song1->insertAction(Song1->actions().value(0), NewPlayer);
  connect(NewPlayer, &QAction::triggered, this, [this] { Guarded([this] { NewPlayerClick(); }); });

  setWindowTitle("Orvella VLC Edition");
  FVLCInstalled = TVLCAPIObj::CheckInstalled(ui, libvlcOptions);

  // Media keys and desktop players reach the current player window over MPRIS.
  if (auto* player = dynamic_cast<TVLCAPIObj*>(Tasks().Player()))
    FMpris = TMprisVLC::Register(*player, [this](const std::string& path) -> std::optional<TMprisSong> {
      const TSongs& songs = Tasks().Songs();
      const int32_t i = songs.FindSongByPath(path);
      // Index 0 means the path is not in the library, so MPRIS gets no song details.
      if (!i) return std::nullopt;
      const TSongView& song = songs.Song(i);
      return TMprisSong{std::string(song.Name), songs.Artist(song.Artist).Name, songs.Album(song.Album).Name};
    });
}

TFormMain::~TFormMain() = default;

void TFormMain::NewPlayerClick() { Tasks().NewPlayer(); }
