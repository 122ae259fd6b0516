/*
 * Builds the iTunes edition's main window. The edition's factory makes an MPD-backed player, the
 * constructor adds the tag-matching and import commands, and both commands need the root music
 * folder before they open their windows.
 */
#include "FMain.h"

#include <QAction>
#include <QMenu>

#include "itunes/FImportiTunes.h"
#include "itunes/FPickDelimeters.h"
#include "itunes/FSetTags.h"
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
    // The saved MPD music folder is read each time a player is made, so a folder saved in
    // Properties reaches players made later.
    TiTunesAPI::TOptions o = options;
    o.MpdMusicFolder = SavedMpdMusicFolder();
    return std::make_unique<TiTunesAPI>(ui, TCommonTasks::SavedRootMusicFolder(), o);
  };
  return e;
}
}  // namespace

TFormMain::TFormMain(IModalUI& ui, TiTunesAPI::TOptions playerOptions, QWidget* parent)
    : TFormMainCommon(ui, ITunesEdition(ui, playerOptions), parent) {
  // The two tools and a separator, just before "Properties".
  VerifyTags1 = new QAction(tr("Match Tags to Directory Structure"), this);
  VerifyTags1->setObjectName("VerifyTags1");
  ImportfromiTunes1 = new QAction(tr("Import from iTunes"), this);
  ImportfromiTunes1->setObjectName("ImportfromiTunes1");
  N4 = new QAction(this);
  N4->setSeparator(true);
  Song1->insertActions(Properties1, {VerifyTags1, ImportfromiTunes1, N4});
  connect(VerifyTags1, &QAction::triggered, this, [this] { Guarded([this] { VerifyTags1Click(); }); });
  connect(ImportfromiTunes1, &QAction::triggered, this, [this] { Guarded([this] { ImportfromiTunes1Click(); }); });
  NeedsLibrary(VerifyTags1);
  NeedsLibrary(ImportfromiTunes1);

  // MPD on another machine: where its music folder is seen here.
  Tasks().ShowMpdMusicFolder = true;
  // The current player is given the saved MPD folder and root folder; when the player is not a
  // TiTunesAPI, nothing happens.
  Tasks().AfterPropertiesSaved = [this] {
    if (TiTunesAPI* player = iTunes()) player->SetMusicFolders(SavedMpdMusicFolder(), Tasks().RootMusicFolder());
  };
  setWindowTitle("Orvella iTunes Edition");
}

bool TFormMain::RootMusicFolderSet() {
  // When the root folder is Unassigned, the user is told, Properties opens and the caller stops.
  if (Tasks().RootMusicFolder() != Unassigned) return true;
  UI().ShowMessage(tr("Please set the root music folder").toStdString());
  Tasks().EditProperties();
  return false;
}

void TFormMain::ImportfromiTunes1Click() {
  if (!RootMusicFolderSet()) return;
  std::string delimiters;
  {
    TFormPickDelimeters pick(UI(), this);
    if (pick.Execute(delimiters) != 1) return;
  }
  TFormImportiTunes window(this);
  window.Start(Tasks(), iTunes(), delimiters);
  window.Run();
}

void TFormMain::VerifyTags1Click() {
  if (FMatchTags) {  // the menu item brings the open window forward
    FMatchTags->raise();
    FMatchTags->activateWindow();
    return;
  }
  if (!RootMusicFolderSet()) return;
  TFormSetTags window(this);
  // FMatchTags is a QPointer, so it becomes null once window is destroyed at the end of this call,
  // and the next click opens a new one.
  FMatchTags = &window;
  window.Start(Tasks(), iTunes());
  window.Run();
}

TiTunesAPI* TFormMain::iTunes() { return dynamic_cast<TiTunesAPI*>(Tasks().Player()); }
