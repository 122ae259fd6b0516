#include "itunes/FSetTags.h"

#include <QPushButton>
#include <chrono>

#include "controller/CommonTasks.h"
#include "players/itunes/TagWriter.h"
#include "players/itunes/iTunesAPI.h"
#include "store/FieldScan.h"
#include "store/SongFolders.h"
#include "util/qt/utlResize.h"

TFormSetTags::TFormSetTags(QWidget* parent) : TiTunesStepWindow("FormSetTags", parent) {
  ButtonCancel = new QPushButton("Stop", this);
  ButtonCancel->setObjectName("ButtonCancel");
  ButtonCancel->setGeometry(295, 446, 110, 30);
  connect(ButtonCancel, &QPushButton::clicked, this, &TFormSetTags::ButtonCancelClick);
  // Beside "Exit" once a run has written tags.
  ButtonUndo = new QPushButton("Undo", this);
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
  FWritten = 0;
  TiTunesStepWindow::Start(tasks, library);
  if (!FJournalProblem.empty()) tasks.UI().ShowMessage("Match Tags cannot keep its journal: " + FJournalProblem);
}

bool TFormSetTags::Step() {
  if (FFinished) return false;
  if (FWrite.valid()) {
    // A song is being written (a copy, synced twice): the window's events go on meanwhile.
    if (FWrite.wait_for(std::chrono::milliseconds(2)) != std::future_status::ready) return true;
    FinishWrite();
    return true;
  }
  std::string artist, album, name, location, attributes;
  if (FStopped || FTracksDone || !FJournalProblem.empty() || !ReadTrack(artist, album, name, location, attributes)) {
    if (ButtonCancel->text() != "Exit") {
      ButtonCancel->setText("Exit");
      ShowDone("Verification Complete", "Verification Not Complete");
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
  if (FTasks->Songs().FindSongByPath(location) < 1) return;
  RemoveTagWriteLeftover(location);  // a copy a killed run left beside the song
  std::string myArtist, myAlbum;
  switch (FolderArtistAlbum(location, FTasks->RootMusicFolder(), myArtist, myAlbum)) {
    case TFolderNames::Found: break;
    case TFolderNames::InRoot: AddLog("Passed over, it lies directly in the root music folder: " + location); return;
    case TFolderNames::None: return;
  }
  // Compared as MPD will report what is written, so that a second run writes nothing.
  myArtist = AsMpdReports(myArtist);
  myAlbum = AsMpdReports(myAlbum);
  const bool differ = (!SameNameView(artist, myArtist) && !SameNameView(myArtist, "Unknown")) ||
                      (!SameNameView(album, myAlbum) && !SameNameView(myAlbum, "Unknown"));
  if (!differ) return;
  AddLog("Artist=" + artist + ", MyArtist=" + myArtist + ", Album=" + album + ", MyAlbum=" + myAlbum +
         ", Name=" + name);
  FWriteIndex = FTrackIndex;
  FWriteArtist = myArtist;
  FWriteAlbum = myAlbum;
  FWriteLocation = location;
  FWrite = std::async(std::launch::async, [journal = FJournal.get(), location, myArtist, myAlbum] {
    return journal->Write(location, myArtist, myAlbum);
  });
}

void TFormSetTags::FinishWrite() {
  const std::string problem = FWrite.get();
  if (problem.empty()) {
    ++FWritten;
    FLibrary->TrackTagsWritten(FWriteIndex, FWriteArtist, FWriteAlbum);
  } else {
    AddLog("Not written, " + problem + ": " + FWriteLocation);
  }
  MpdLost();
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
  if (ButtonCancel->text() == "Exit") SetFinished();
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
