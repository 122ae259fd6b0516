#include "controller/CommonTasks.h"

#include <QTimer>
#include <QTreeView>
#include <stdexcept>

#include "controller/FProperties.h"
#include "controller/LibraryLoader.h"
#include "controller/Maintenance.h"
#include "controller/Params.h"
#include "controller/ProgressWindow.h"
#include "store/SongFolders.h"
#include "store/qt/FFieldName.h"
#include "store/utlTextFileRdr.h"
#include "util/qt/utlNestedWait.h"
#include "util/utlIniFile.h"
#include "util/utlThreadedFile.h"

namespace {
constexpr const char* MsgErrorFreeingPlayer = QT_TRANSLATE_NOOP("TCommonTasks", "Error Freeing Player                        ");
}  // namespace

TCommonTasks::TCommonTasks(IMainFormLink& form, IModalUI& ui, const TPlayerFactory& makePlayer,
                           std::vector<std::string> musicExtensions, std::string playerCreationError)
    : FForm(form), FUI(ui) {
  LoadSettings();
  try {
    if (makePlayer) FPlayer = makePlayer();
  } catch (...) {
    if (playerCreationError.empty()) throw;
    FPlayer.reset();
    FUI.ShowMessage(playerCreationError);
  }
  if (FPlayer)
    FPlayer->Listen({[this](const std::vector<std::string>& songs) { ListTakenSongs(songs); },
                     [this](const std::string& message) { FUI.ShowMessage(message); }});
  FSongs = std::make_unique<TSongs>(FUI);  // the library comes in from the loader
  // Another program or an edit by hand changed the library, and this one read it again
  // before its own change. The tree is built anew once the change in hand is over: its
  // nodes may be in use right now.
  FPosted = std::make_unique<QObject>();
  FSongs->SetReloadListener([this] {
    QMetaObject::invokeMethod(FPosted.get(), [this] {
      FForm.RefreshTree();
      FForm.ShowStatusMessage(tr("Library reloaded: it was changed on disk"));
    }, Qt::QueuedConnection);
  });
  FFileWorker = std::make_unique<TutlThreadedFile>(true);
  FFileWorker->Start();
  FProgress = std::make_unique<TProgressWindow>();
  FMaintenance = std::make_unique<TMaintenance>(*FSongs, *FFileWorker, *FProgress, FUI, FRootMusicFolder,
                                                FRootExportFolder, std::move(musicExtensions));
}

void TCommonTasks::LoadLibrary() {
  if (FLoadBegun) return;
  FLoadBegun = true;
  FLoader = std::make_unique<TLibraryLoader>(FPosted.get(), FRootMusicFolder,
                                             [this](std::unique_ptr<TLoadedLibrary> loaded) {
                                               TakeLoadedLibrary(std::move(loaded));
                                             });
}

void TCommonTasks::TakeLoadedLibrary(std::unique_ptr<TLoadedLibrary> loaded) {
  FLoader.reset();  // its thread has ended or is ending
  // Inside a command (one waiting for a player, or a dialog of its own) the library and its
  // messages wait for it to end: no change of the store starts inside another.
  if (utlNestedWait::CommandUnderWay()) {
    auto held = std::make_shared<std::unique_ptr<TLoadedLibrary>>(std::move(loaded));
    QTimer::singleShot(50, FPosted.get(), [this, held] { TakeLoadedLibrary(std::move(*held)); });
    return;
  }
  // A store that could not be made (out of memory) leaves the empty one, which saves nothing.
  if (loaded->Songs) FSongs->TakeLibrary(*loaded->Songs);
  loaded->Songs.reset();  // the empty store it got in exchange
  FLoading = false;
  FForm.LibraryLoaded();
  loaded->Messages.ShowOn(FUI);
}

TCommonTasks::~TCommonTasks() {
  FLoader.reset();  // waits for a reading under way; what it hands over is dropped with FPosted
  FPosted.reset();
  FMaintenance.reset();
  FProgress.reset();
  FPlayer.reset();
  FSongs.reset();
  FFileWorker.reset();  // finishes the copy in hand, drops the rest
}

void TCommonTasks::Shutdown() {
  if (FShutDown) return;
  FShutDown = true;
  std::exception_ptr saveError;
  try {
    SaveSettings();
  } catch (...) {
    saveError = std::current_exception();
  }
  try {
    FPlayer.reset();
  } catch (...) {
    FUI.ShowMessage(tr(MsgErrorFreeingPlayer).toStdString());
  }
  if (saveError) std::rethrow_exception(saveError);
}

std::string TCommonTasks::SavedRootMusicFolder() { return SavedRootFolders().Music; }

void TCommonTasks::LoadSettings() {
  const TRootFolders roots = SavedRootFolders();
  FRootMusicFolder = roots.Music;
  FRootExportFolder = roots.Export;
  const TutlIniFile ini = ParamsFile();
  FForm.SetTreeWidth(ini.ReadInteger("Form", "DataViewWidth", FForm.ClientWidth() / 2));
}

void TCommonTasks::SaveSettings() {
  TutlIniFile ini = ParamsFile();
  ini.WriteString("System", "RootMusicFolder", FRootMusicFolder);
  ini.WriteString("System", "RootExportFolder", FRootExportFolder);
  ini.WriteInteger("Form", "DataViewWidth", FForm.TreeWidth());
}

void TCommonTasks::Play() {
  if (FPlayer) FPlayer->Play();
}
void TCommonTasks::Pause() {
  if (FPlayer) FPlayer->Pause();
}
void TCommonTasks::Stop() {
  if (FPlayer) FPlayer->Stop();
}
void TCommonTasks::ClearSongs() {
  if (!FPlayer) return;
  // Songs reported while clearing were taken before it: they are gone from the player.
  FClearing = true;
  try {
    FPlayer->ClearSongs();
  } catch (...) {
    FClearing = false;
    throw;
  }
  FClearing = false;
}
std::string TCommonTasks::NowPlaying() { return FPlayer ? FPlayer->NowPlaying() : std::string(); }
bool TCommonTasks::HasNewPlayer() const { return FPlayer && FPlayer->HasNewPlayer(); }
void TCommonTasks::NewPlayer() {
  if (FPlayer) FPlayer->NewPlayer();
}

void TCommonTasks::SetNowPlayingAttributes() {
  std::string path = FPlayer ? FPlayer->NowPlayingFile() : std::string();
  if (path.empty()) path = FForm.NowPlayingCaption().toStdString();
  const int32_t index = FSongs->FindSongByPath(path);
  if (index <= 0) return;
  TSong song;
  FSongs->GetSong(index, song);
  TAlbum album;
  TArtist artist;
  if (song.Album >= 1 && song.Album <= FSongs->AlbumCount) FSongs->GetAlbum(song.Album, album);
  if (song.Artist >= 1 && song.Artist <= FSongs->ArtistCount) FSongs->GetArtist(song.Artist, artist);
  FSongs->EditSongAttributesAt(index, artist.Name, album.Name);
}

void TCommonTasks::EditProperties() {
  const std::string previous = FRootMusicFolder;
  TProperties props{FRootMusicFolder, FRootExportFolder, {}};
  if (ShowMpdMusicFolder) props.MpdMusicFolder = SavedMpdMusicFolder();
  props.ExportPlayList = SavedExportPlayList();
  TFormProperties dialog(FForm.DialogParent());
  if (dialog.Execute(props) != 1) return;
  FRootMusicFolder = props.RootMusicFolder;
  FRootExportFolder = props.RootExportFolder;
  SaveSettings();
  if (props.MpdMusicFolder) SaveMpdMusicFolder(*props.MpdMusicFolder);
  SaveExportPlayList(props.ExportPlayList);
  if (AfterPropertiesSaved) AfterPropertiesSaved();
  if (FRootMusicFolder != previous) {
    FSongs->LoadSongs(FRootMusicFolder);
    if (FPlayer) FPlayer->RootMusicFolderChanged(FRootMusicFolder);
  }
}

void TCommonTasks::ConfigureAttributes() {
  TFormFieldName dialog(FForm.DialogParent());
  dialog.Execute(*FSongs, AttributeNames);
}

void TCommonTasks::FindNewSongs() { FMaintenance->FindNewSongs(); }
void TCommonTasks::FindMissingSongs() { FMaintenance->FindMissingSongs(); }
void TCommonTasks::CopyMissingSongs() { FMaintenance->CopyMissingSongs(); }

void TCommonTasks::ExportSongs(int32_t artist, int32_t album, int32_t song) {
  FMaintenance->SetWriteExportPlayList(SavedExportPlayList());
  FMaintenance->ExportSongs(
      artist, album, song,
      [this](const std::function<void(const TSong&)>& exportSong, int32_t a, int32_t b, int32_t s) {
        SelectSongs(true, nullptr, [&exportSong](const TSong& one, QPlainTextEdit*, QListWidget*) {
          exportSong(one);
        }, a, b, s);
      },
      [this] { EditProperties(); });
}

void TCommonTasks::ReportExports() { FMaintenance->ReportExports(); }

int32_t TCommonTasks::PendingFileCount() const { return FFileWorker ? FFileWorker->PendingCount() : 0; }
