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
    AddLog(LogText(QT_TRANSLATE_NOOP("TiTunesStepWindow", "Not started, Match Tags cannot keep its journal: %1"), {FJournalProblem}));
    tasks.UI().ShowMessage(
        tr("Match Tags cannot keep its journal: %1").arg(QString::fromStdString(FJournalProblem)).toStdString());
  } else if (!FIncomplete && (!library || !library->Connected())) {
    FIncomplete = true;
    const std::string why = library && !library->MpdError().empty()
                                ? library->MpdError()
                                : LogText(QT_TRANSLATE_NOOP("TiTunesStepWindow", "no connection to MPD"));
    AddLog(LogText(QT_TRANSLATE_NOOP("TiTunesStepWindow", "Not started, MPD cannot be reached: %1"), {why}));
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
    Log(LogText(QT_TRANSLATE_NOOP("TiTunesStepWindow", "Passed over, MPD cannot give its tags: %1"), {location}));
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
      AddLog(LogText(QT_TRANSLATE_N_NOOP("TiTunesStepWindow", "%n songs are not in MPD's database, MPD cannot read them: "), {},
                     static_cast<int>(unlisted.size())));
      for (const std::string& path : unlisted) AddLog("  " + path);
      FPassedOver += static_cast<int32_t>(unlisted.size());
    }
  }
  AddLog(LogText(QT_TRANSLATE_NOOP("TiTunesStepWindow", "%1 written, %2 already right, %3 passed over"),
                 {std::to_string(FWritten), std::to_string(FAlreadyRight), std::to_string(FPassedOver)}));
}

bool TFormSetTags::Step() {
  if (FFinished) return false;
  // Songs are written on a thread of their own, those read meanwhile all at once when it is
  // free again (a few groups at most), while the next tracks are read; the window's events
  // go on meanwhile.
  if (FWrite.valid() && FWrite.wait_for(std::chrono::seconds(0)) == std::future_status::ready) FinishWrite();
  if (FStopped) DropQueuedWrites();
  if (!FWrite.valid() && FQueuedWrites > 0) StartWrite();
  const bool reading = !FStopped && !FTracksDone && !FIncomplete && !FAllRead;
  if (FWrite.valid() && (!reading || FQueuedWrites >= kGroupSongs * kGroupsAtOnce)) {
    FWrite.wait_for(std::chrono::milliseconds(2));
    return true;
  }
  std::string artist, album, name, location;
  if (reading && NextTrack(artist, album, name, location)) {
    ShowTrack(location);
    MatchTrack(artist, album, name, location);
    ++FTrackIndex;
    return true;
  }
  FAllRead = true;
  if (FWrite.valid()) return true;
  if (ButtonCancel->text() != tr("Exit")) {
    MpdLost();
    LogSummary();
    ButtonCancel->setText(tr("Exit"));
    ShowDone(tr("Verification Complete"), tr("Verification Not Complete"));
    ButtonUndo->setVisible(FWritten > 0);
  }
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
      Log(LogText(QT_TRANSLATE_NOOP("TiTunesStepWindow", "Passed over, it lies directly in the root music folder: %1"), {location}));
      return;
    case TFolderNames::None:
      ++FPassedOver;
      Log(LogText(QT_TRANSLATE_NOOP("TiTunesStepWindow", "Passed over, it lies in no artist folder: %1"), {location}));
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
  TQueued song;
  song.Line = LogText(QT_TRANSLATE_NOOP("TiTunesStepWindow", "Artist=%1, MyArtist=%2, Album=%3, MyAlbum=%4, Name=%5"),
                      {artist, myArtist, album, myAlbum, name});
  song.Write = true;
  song.Index = FTrackIndex;
  song.Artist = myArtist;
  song.Album = myAlbum;
  song.Location = location;
  FQueue.push_back(std::move(song));
  ++FQueuedWrites;
}

void TFormSetTags::Log(const std::string& line) {
  if (FQueue.empty()) return AddLog(line);
  TQueued later;
  later.Line = line;
  FQueue.push_back(std::move(later));
}

void TFormSetTags::StartWrite() {
  std::vector<TTagWriteJob> jobs;
  for (const TQueued& q : FQueue)
    if (q.Write && jobs.size() < kGroupSongs * kGroupsAtOnce) jobs.push_back({q.Location, q.Artist, q.Album});
  FInFlight = jobs.size();
  FQueuedWrites -= FInFlight;
  FWrite = std::async(std::launch::async, [journal = FJournal.get(), jobs = std::move(jobs)] { return journal->Write(jobs); });
}

// Songs not yet begun are not written once the run is stopped.
void TFormSetTags::DropQueuedWrites() {
  if (FQueuedWrites == 0) return;
  size_t kept = 0;
  for (auto it = FQueue.begin(); it != FQueue.end();) {
    if (it->Write && kept++ >= FInFlight) it = FQueue.erase(it);
    else ++it;
  }
  FQueuedWrites = 0;
  if (!FWrite.valid()) LogQueued({});
}

void TFormSetTags::FinishWrite() {
  FInFlight = 0;
  LogQueued(FWrite.get());
  MpdLost();
}

// The songs written and the lines between them, in order, up to the first song not yet written.
void TFormSetTags::LogQueued(const std::vector<TTagWriteOutcome>& outcomes) {
  size_t k = 0;
  for (; !FQueue.empty(); FQueue.pop_front()) {
    const TQueued& q = FQueue.front();
    if (!q.Write) {
      AddLog(q.Line);
      continue;
    }
    if (k == outcomes.size()) break;
    const TTagWriteOutcome& done = outcomes[k++];
    switch (done.Result) {
      case TTagWrite::Written:
        ++FWritten;
        AddLog(q.Line);
        FLibrary->TrackTagsWritten(q.Index, q.Artist, q.Album);
        // The song is in place, so written, even when its folder could not be made durable.
        if (!done.FolderProblem.empty())
          AddLog(LogText(QT_TRANSLATE_NOOP("TiTunesStepWindow", "Written, but its folder cannot be synced: %1: %2"),
                         {done.FolderProblem, q.Location}));
        break;
      case TTagWrite::AlreadyRight:
        // MPD reports other values than the file holds (it read the file with another decoder,
        // or not yet again): nothing is written, so a second run writes nothing either.
        ++FAlreadyRight;
        AddLog(LogText(QT_TRANSLATE_NOOP("TiTunesStepWindow", "Already right in its file: %1"), {q.Location}));
        break;
      case TTagWrite::NotWritten:
        ++FPassedOver;
        AddLog(q.Line);
        AddLog(LogText(QT_TRANSLATE_NOOP("TiTunesStepWindow", "Not written, %1: %2"), {done.Why, q.Location}));
        break;
    }
  }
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
    AddLog(LogText(QT_TRANSLATE_NOOP("TiTunesStepWindow", "Undone: %1"), {change.Path}));
  } else {
    AddLog(LogText(QT_TRANSLATE_NOOP("TiTunesStepWindow", "Not undone, %1: %2"), {problem, change.Path}));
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
