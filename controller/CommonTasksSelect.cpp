// Song selection for the player (and, through its handler, for an export).
#include <QListWidget>
#include <chrono>
#include <filesystem>
#include <utility>

#include "controller/CommonTasks.h"
#include "controller/Maintenance.h"
#include "controller/SongSelect.h"
#include "store/PlayList.h"

// Runs one selection, either through the export path or through the player path with its steps. It
// restores the pane batching and the file cache afterwards, and records the choices as the last
// selection.
void TCommonTasks::SelectSongs(bool exportMode, QListWidget* pane, const TSongHandler& handler,
                               int32_t artist, int32_t album, int32_t song) {
  // A saved selection's answers serve this selection only, not one started meanwhile.
  const std::optional<TPresetChoices> preset = std::exchange(FPreset, std::nullopt);
  TChoosingUI ui(FUI);
  if (preset) ui.Preset(preset->Desired, preset->Unwanted);
  // Only a preset can ask to match any desired attribute; a selection made through the dialogs
  // matches all.
  const TDesiredMatch match = preset && preset->MatchAny ? TDesiredMatch::Any : TDesiredMatch::All;
  // The scope by name, taken before the run, during which the library may be read again.
  TSavedSelection made;
  // Indices are 1-based. An out-of-range value such as -1, meaning the whole library, leaves that
  // level empty.
  if (artist >= 1 && artist <= FSongs->ArtistCount) made.Artist = FSongs->Artist(artist).Name;
  if (album >= 1 && album <= FSongs->AlbumCount) made.Album = FSongs->Album(album).Name;
  if (song >= 1 && song <= FSongs->SongCount) made.Song = FSongs->Song(song).Name;
  // Stays null on the player path. On the export path it is fetched at the first song handled.
  QPlainTextEdit* memo = nullptr;
  TSelectionSteps steps;
  // Pending window events run between the collected songs, at most every 20 ms so that
  // a pass over a large library stays fast.
  auto lastEvents = std::chrono::steady_clock::now();
  steps.Collected = [&] {
    const auto now = std::chrono::steady_clock::now();
    // Calls within 20 ms of the last flush return at once. Both paths answer false.
    if (now - lastEvents < std::chrono::milliseconds(20)) return false;
    lastEvents = now;
    FlushPaneBatch();
    FUI.ProcessEvents();
    return false;
  };
  steps.Prepare = [this](const std::vector<int32_t>& collected) {
    std::vector<std::string_view> paths;
    paths.reserve(collected.size());
    for (int32_t i : collected) paths.push_back(FSongs->Song(i).FileName);
    const std::vector<char> exist = FilesExist(paths);
    // Sized SongCount+1 so a song index can be used directly. For example, with SongCount 5 and
    // collected {2,4}, there are 6 entries: [2] and [4] hold the FilesExist answers and the rest
    // hold 2.
    FKnownFiles.assign(static_cast<size_t>(FSongs->SongCount) + 1, 2);  // 2: not looked up
    for (size_t k = 0; k < collected.size(); ++k) FKnownFiles[static_cast<size_t>(collected[k])] = exist[k];
  };
  steps.Handle = [&](int32_t index, const TSong& s) {
    // Tells AddSongToPlayer which library index the song came from. It is reset to 0 afterwards,
    // so handler calls outside a selection look the file up directly.
    FHandingIndex = index;
    if (handler) handler(s, memo, pane);
    FHandingIndex = 0;
  };
  std::mt19937 rng(static_cast<std::mt19937::result_type>(
      std::chrono::high_resolution_clock::now().time_since_epoch().count()));
  // Batches can nest. The outer target is saved and its pending items are flushed to it before
  // this pane takes over, and it is restored afterwards.
  QListWidget* const outerTarget = FPaneBatchTarget;
  FlushPaneBatch();
  FPaneBatchTarget = pane;
  try {
    const TSongScope scope{artist, album, song};
    if (exportMode)
      RunExportSelection(*FSongs, ui, *FProgress, scope, [&](const TSong& s) {
        if (!memo) memo = FProgress->Memo();  // the export's window is open by now
        if (handler) handler(s, memo, pane);
      }, rng, match);
    else
      RunSongSelection(*FSongs, ui, scope, steps, rng, match);
  } catch (...) {
    // Same cleanup as the normal path, done before rethrowing.
    FlushPaneBatch();
    FPaneBatchTarget = outerTarget;
    FKnownFiles.clear();
    throw;
  }
  FlushPaneBatch();
  FPaneBatchTarget = outerTarget;
  FKnownFiles.clear();
  // Only a selection made through the dialogs, with choices actually made, becomes the last
  // selection. Running a saved one does not replace it.
  if (!preset && ui.Chosen()) {
    made.Desired = ui.Desired();
    made.Unwanted = ui.Unwanted();
    FLastSelection = std::move(made);
  }
  // Songs are sent to the player only after the selection, and only on the player path.
  if (!exportMode && FPlayer) FPlayer->SendAddedSongs();
}

void TCommonTasks::FlushPaneBatch() {
  // Adds the pending paths in a single addItems call, then empties the batch even when there is no
  // target.
  if (FPaneBatchTarget && !FPaneBatch.isEmpty()) FPaneBatchTarget->addItems(FPaneBatch);
  FPaneBatch.clear();
}

void TCommonTasks::SelectForPlayer(QListWidget* pane) {
  SelectSongs(false, pane,
              [this](const TSong& s, QPlainTextEdit* memo, QListWidget* p) { AddSongToPlayer(s, memo, p); },
              -1, -1, -1);
}

void TCommonTasks::AddSongToPlayer(const TSong& song, QPlainTextEdit*, QListWidget* pane) {
  const size_t at = static_cast<size_t>(FHandingIndex);
  // The cached answer is used only if this index was looked up and still names the same file.
  // Otherwise one FilesExist call checks this path alone.
  const bool looked = FHandingIndex > 0 && at < FKnownFiles.size() && FKnownFiles[at] != 2 &&
                      FSongs->Song(FHandingIndex).FileName == song.FileName;
  const bool exists = looked ? FKnownFiles[at] != 0 : FilesExist({song.FileName})[0] != 0;
  if (!exists) return;
  if (!FPlayer) return;  // no player was made: nothing is sent, so nothing is listed
  if (FPlayer->ReportsTakenSongs()) {
    // The pane is remembered, and ListTakenSongs lists each song when the player reports it as
    // taken.
    FTakenPane = pane;  // listed once the player has taken it
    FPlayer->AddSong(song.FileName);
    return;
  }
  FPlayer->AddSong(song.FileName);
  ListSongInPane(song, pane);
}

void TCommonTasks::ListSongInPane(const TSong& song, QListWidget* pane) { ListPathInPane(song.FileName, pane); }

void TCommonTasks::ListTakenSongs(const std::vector<std::string>& paths) {
  // Nothing is listed while FClearing is set or when no pane was remembered.
  if (FClearing || !FTakenPane) return;
  for (const std::string& path : paths) ListPathInPane(path, FTakenPane);
}

void TCommonTasks::ListPathInPane(const std::string& path, QListWidget* pane) {
  if (!pane) return;
  // Paths for the pane currently being batched wait for FlushPaneBatch; any other pane gets the
  // path at once.
  if (pane == FPaneBatchTarget)
    FPaneBatch.append(QString::fromStdString(path));
  else
    pane->addItem(QString::fromStdString(path));
}

void TCommonTasks::GetSelectedScope(int32_t& artist, int32_t& album, int32_t& song) {
  // Levels that are not selected stay -1. A song node sets all three levels, an album node two,
  // and an artist node one.
  artist = album = song = -1;
  std::string a, b, s;
  if (GetSelectedSong(a, b, s)) {
    artist = FSongs->FindArtist(a);
    // The artist lookup's result is passed on as is, including when the artist was not found.
    album = FSongs->FindAlbum(artist, b);
    song = FSongs->FindSong(artist, album, s);
  } else if (GetSelectedAlbum(a, b)) {
    artist = FSongs->FindArtist(a);
    album = FSongs->FindAlbum(artist, b);
  } else if (GetSelectedArtist(a)) {
    artist = FSongs->FindArtist(a);
  }
}

std::optional<std::vector<uint8_t>> TCommonTasks::BuildDropBlock(const QStringList& lines) {
  std::vector<std::string> bytes;
  bytes.reserve(static_cast<size_t>(lines.size()));
  for (const QString& l : lines) bytes.push_back(l.toStdString());
  // Each line is converted with toStdString, which produces UTF-8, and handed to the free function
  // of the same name.
  return ::BuildDropBlock(bytes);
}

void TCommonTasks::SaveSelectionAsPlayList(const QStringList& lines) {
  std::vector<std::string> paths;
  paths.reserve(lines.size());
  for (const QString& l : lines) paths.push_back(l.toStdString());
  const std::vector<TPlayListEntry> entries = PlayListEntries(*FSongs, paths);
  // PlayListEntries decides which lines hold songs; if none do, nothing is asked or written.
  if (entries.empty()) {
    FUI.ShowMessage(tr("The selection holds no songs to save").toStdString());
    return;
  }
  // Proposed: beside the last play list saved, else in the root music folder.
  std::string folder = FLastPlayListFolder;
  if (folder.empty() && FRootMusicFolder != Unassigned) folder = FRootMusicFolder;
  // Proposes "Selection.m3u8", placed in the chosen folder when there is one.
  std::string path = folder.empty() ? "Selection.m3u8" : (std::filesystem::path(folder) / "Selection.m3u8").string();
  if (!FUI.PickSaveFile(tr("Save Selection as Play List").toStdString(),
                        tr("M3U8 play lists (*.m3u8);;All files (*)").toStdString(), "m3u8", path))
    return;
  const std::string name = std::filesystem::path(path).filename().string();
  // Checked after the picker closes, so a refused name ends the save and the user must start it
  // again.
  if (IsLibraryFileName(name)) {
    FUI.ShowError(tr("A play list cannot be named %1: that is the name of a library or settings file")
                      .arg(QString::fromStdString(name))
                      .toStdString());
    return;
  }
  std::string error;
  if (!WritePlayList(path, entries, error)) {
    FUI.ShowError(
        tr("Unable to save the play list %1: %2").arg(QString::fromStdString(path), QString::fromStdString(error)).toStdString());
    return;
  }
  // The folder is remembered only after a successful write.
  FLastPlayListFolder = std::filesystem::path(path).parent_path().string();
}
