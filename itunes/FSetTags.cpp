#include "itunes/FSetTags.h"

#include <QPushButton>
#include <chrono>
#include <cstring>

#include "controller/CommonTasks.h"
#include "players/itunes/TagWriter.h"
#include "players/itunes/iTunesAPI.h"
#include "store/FieldScan.h"
#include "store/SongFolders.h"
#include "util/qt/utlResize.h"
#include "util/utlReplaceFile.h"

TFormSetTags::TFormSetTags(QWidget* parent) : TiTunesStepWindow("FormSetTags", parent) {
  ButtonCancel = new QPushButton(tr("Stop"), this);
  ButtonCancel->setObjectName("ButtonCancel");
  ButtonCancel->setGeometry(295, 446, 110, 30);
  connect(ButtonCancel, &QPushButton::clicked, this, &TFormSetTags::ButtonCancelClick);
  // Beside "Exit" once a run has written tags.
  ButtonUndo = new QPushButton(tr("Undo"), this);
  ButtonUndo->setObjectName("ButtonUndo");
  ButtonUndo->setGeometry(415, 446, 110, 30);
  ButtonUndo->hide();
  connect(ButtonUndo, &QPushButton::clicked, this, &TFormSetTags::ButtonUndoClick);
  RestoreGeometry();
}

void TFormSetTags::Start(TCommonTasks& tasks, TiTunesAPI* library) {
  FJournal = std::make_unique<TTagJournal>(TTagJournal::DefaultPath());
  FJournalProblem = FJournal->Start();
  ButtonUndo->hide();
  FWritten = FAlreadyRight = FPassedOver = 0;
  FListed.clear();
  TiTunesStepWindow::Start(tasks, library);
  if (!FJournalProblem.empty()) {
    // Nothing is written without a journal to undo it by: the run ends at once, not complete.
    FIncomplete = true;
    AddLog("Not started, Match Tags cannot keep its journal: " + FJournalProblem);
    tasks.UI().ShowMessage(
        tr("Match Tags cannot keep its journal: %1").arg(QString::fromStdString(FJournalProblem)).toStdString());
  } else if (!FIncomplete && (!library || !library->Connected())) {
    FIncomplete = true;
    const std::string why = library && !library->MpdError().empty() ? library->MpdError() : "no connection to MPD";
    AddLog("Not started, MPD cannot be reached: " + why);
    tasks.UI().ShowMessage(tr("MPD cannot be reached: %1").arg(QString::fromStdString(why)).toStdString());
  }
}

bool TFormSetTags::NextTrack(std::string& artist, std::string& album, std::string& name, std::string& location) {
  if (!FLibrary || FIncomplete) return false;
  std::string attributes;
  for (;; ++FTrackIndex) {
    if (FLibrary->GetTrackInfo(FTrackIndex, artist, album, name, location, attributes)) return true;
    if (!FLibrary->TrackUnreadable(FTrackIndex, location)) return false;
    FListed.insert(location);
    if (FTasks->Songs().FindSongByPath(location) > 0) ++FPassedOver;
    AddLog("Passed over, MPD cannot give its tags: " + location);
  }
}

void TFormSetTags::LogSummary() {
  if (!FStopped && !FIncomplete) {
    const TSongs& songs = FTasks->Songs();
    std::vector<std::string> unlisted;
    for (int32_t i = 1; i <= songs.SongCount; ++i) {
      const std::string path = songs.ExpandSongPath(songs.Song(i).FileName);
      if (!FListed.count(path)) unlisted.push_back(path);
    }
    if (!unlisted.empty()) {
      AddLog(std::to_string(unlisted.size()) + " songs are not in MPD's database, MPD cannot read them: ");
      for (const std::string& path : unlisted) AddLog("  " + path);
      FPassedOver += static_cast<int32_t>(unlisted.size());
    }
  }
  AddLog(std::to_string(FWritten) + " written, " + std::to_string(FAlreadyRight) + " already right, " +
         std::to_string(FPassedOver) + " passed over");
}

bool TFormSetTags::Step() {
  if (FFinished) return false;
  if (FWrite.valid()) {
    // A song is being written (a copy, synced twice): the window's events go on meanwhile.
    if (FWrite.wait_for(std::chrono::milliseconds(2)) != std::future_status::ready) return true;
    FinishWrite();
    return true;
  }
  if (FFolderSync.valid()) {
    if (FFolderSync.wait_for(std::chrono::milliseconds(2)) != std::future_status::ready) return true;
    FinishFolderSync();
    return true;
  }
  std::string artist, album, name, location;
  if (FStopped || FTracksDone || FIncomplete || !NextTrack(artist, album, name, location)) {
    if (!FUnsyncedFolder.empty()) {
      SyncFolder();  // the last songs written made durable before the run ends
      return true;
    }
    if (ButtonCancel->text() != tr("Exit")) {
      MpdLost();
      LogSummary();
      ButtonCancel->setText(tr("Exit"));
      ShowDone(tr("Verification Complete"), tr("Verification Not Complete"));
      ButtonUndo->setVisible(FWritten > 0);
    }
    return true;
  }
  ShowTrack(location);
  MatchTrack(artist, album, name, location);
  ++FTrackIndex;
  return true;
}

void TFormSetTags::MatchTrack(const std::string& artist, const std::string& album, const std::string& name,
                              const std::string& location) {
  FListed.insert(location);
  if (FTasks->Songs().FindSongByPath(location) < 1) return;
  RemoveTagWriteLeftover(location);  // a copy a killed run left beside the song
  std::string myArtist, myAlbum;
  switch (FolderArtistAlbum(location, FTasks->RootMusicFolder(), myArtist, myAlbum)) {
    case TFolderNames::Found: break;
    case TFolderNames::InRoot:
      ++FPassedOver;
      AddLog("Passed over, it lies directly in the root music folder: " + location);
      return;
    case TFolderNames::None:
      ++FPassedOver;
      AddLog("Passed over, it lies in no artist folder: " + location);
      return;
  }
  // Compared as MPD will report what is written, so that a second run writes nothing.
  myArtist = AsMpdReports(myArtist);
  myAlbum = AsMpdReports(myAlbum);
  const bool differ = (!SameNameView(artist, myArtist) && !SameNameView(myArtist, "Unknown")) ||
                      (!SameNameView(album, myAlbum) && !SameNameView(myAlbum, "Unknown"));
  if (!differ) {
    ++FAlreadyRight;
    return;
  }
  FWriteLine = "Artist=" + artist + ", MyArtist=" + myArtist + ", Album=" + album + ", MyAlbum=" + myAlbum +
               ", Name=" + name;
  FWriteIndex = FTrackIndex;
  FWriteArtist = myArtist;
  FWriteAlbum = myAlbum;
  FWriteLocation = location;
  FWrite = std::async(std::launch::async, [journal = FJournal.get(), location, myArtist, myAlbum] {
    return journal->Write(location, myArtist, myAlbum, false);
  });
}

void TFormSetTags::FinishWrite() {
  const TTagWriteOutcome done = FWrite.get();
  switch (done.Result) {
    case TTagWrite::Written:
      ++FWritten;
      AddLog(FWriteLine);
      FLibrary->TrackTagsWritten(FWriteIndex, FWriteArtist, FWriteAlbum);
      // One sync of a folder for all its songs written in a row.
      if (done.UnsyncedFolder != FUnsyncedFolder && !FUnsyncedFolder.empty()) SyncFolder();
      FUnsyncedFolder = done.UnsyncedFolder;
      FUnsyncedSongs.push_back(FWriteLocation);
      break;
    case TTagWrite::AlreadyRight:
      // MPD reports other values than the file holds (it read the file with another decoder,
      // or not yet again): nothing is written, so a second run writes nothing either.
      ++FAlreadyRight;
      AddLog("Already right in its file: " + FWriteLocation);
      break;
    case TTagWrite::NotWritten:
      ++FPassedOver;
      AddLog(FWriteLine);
      AddLog("Not written, " + done.Why + ": " + FWriteLocation);
      break;
  }
  MpdLost();
}

void TFormSetTags::SyncFolder() {
  FSyncingSongs = std::move(FUnsyncedSongs);
  FUnsyncedSongs.clear();
  FFolderSync = std::async(std::launch::async, [folder = std::move(FUnsyncedFolder)] {
    return TutlReplacingFile::SyncFolderOf(folder + ".") ? std::string() : std::string(std::strerror(errno));
  });
  FUnsyncedFolder.clear();
}

void TFormSetTags::FinishFolderSync() {
  const std::string problem = FFolderSync.get();
  // The songs are in place, so written, even when their folder could not be made durable.
  if (!problem.empty())
    for (const std::string& song : FSyncingSongs) AddLog("Written, but its folder cannot be synced: " + problem + ": " + song);
  FSyncingSongs.clear();
}

void TFormSetTags::ButtonUndoClick() {
  if (FUndo.valid()) return;
  ButtonUndo->setEnabled(false);
  ButtonCancel->setEnabled(false);  // the window stays until every song is written back
  // Written back on a thread of its own, as the run wrote them; each song is told to the
  // window as it is done.
  FUndo = std::async(std::launch::async, [this, journal = FJournal.get()] {
    journal->Undo([this](const TTagChange& change, const std::string& problem) {
      QMetaObject::invokeMethod(this, [this, change, problem] { UndoReported(change, problem); }, Qt::QueuedConnection);
    });
    QMetaObject::invokeMethod(this, [this] { UndoDone(); }, Qt::QueuedConnection);
  });
}

void TFormSetTags::UndoReported(const TTagChange& change, const std::string& problem) {
  if (change.Path.empty()) {
    AddLog(problem);
  } else if (problem.empty()) {
    if (FLibrary) FLibrary->FileTagsChanged(change.Path);
    AddLog("Undone: " + change.Path);
  } else {
    AddLog("Not undone, " + problem + ": " + change.Path);
  }
}

void TFormSetTags::UndoDone() {
  FUndo.get();
  ButtonCancel->setEnabled(true);
}

bool TFormSetTags::Undoing() const { return FUndo.valid(); }  // until UndoDone took its end

void TFormSetTags::ButtonCancelClick() {
  if (Undoing()) return;  // the close box waits for the songs being written back
  if (ButtonCancel->text() == tr("Exit")) SetFinished();
  else FStopped = true;  // the next step shows the end, whatever the library's size
}

void TFormSetTags::resizeEvent(QResizeEvent* e) {
  TiTunesStepWindow::resizeEvent(e);
  ResizeWidth(ButtonCancel, 50, 0);
  ButtonCancel->move(ButtonCancel->x(), height() - 10 - ButtonCancel->height());
  ButtonUndo->move(ButtonCancel->x() + ButtonCancel->width() + 10, ButtonCancel->y());
  LayOut(ButtonCancel->y());
}

TFormSetTags::~TFormSetTags() {
  if (FUndo.valid()) FUndo.wait();  // its reports are posted to this window
}
