#pragma once
// "Match Tags to Directory Structure": for every track of the media library whose file
// the library holds, the artist and album its folders imply are written into the track
// where the track's own differ. Every library song is accounted for at the end: written,
// already right, or passed over (with the reason, including the songs MPD did not list).
#include <future>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "itunes/iTunesStepWindow.h"

#include "players/itunes/TagWriter.h"

class TFormSetTags : public TiTunesStepWindow {
  Q_OBJECT
public:
  explicit TFormSetTags(QWidget* parent = nullptr);
  ~TFormSetTags() override;
  // Starts a run with a new journal of what it writes.
  void Start(TCommonTasks& tasks, TiTunesAPI* library);
  bool Step() override;
  // "Stop" ends the run at the next step; "Exit" closes the window.
  void ButtonCancelClick();

  // Writes back the tags the run replaced (shown once a run has written some), on a thread
  // of its own; "Exit" waits until it is done.
  void ButtonUndoClick();

  QPushButton* ButtonCancel;
  QPushButton* ButtonUndo;

protected:
  void resizeEvent(QResizeEvent* e) override;
  void CloseBoxClick() override { ButtonCancelClick(); }

private:
  void MatchTrack(const std::string& artist, const std::string& album, const std::string& name,
                  const std::string& location);
  // The next track MPD gives; tracks it cannot give are logged and passed over.
  bool NextTrack(std::string& artist, std::string& album, std::string& name, std::string& location);
  // Names the library songs MPD did not list, then the counts.
  void LogSummary();
  bool FStopped = false;
  void FinishWrite();
  void UndoReported(const TTagChange& change, const std::string& problem);
  void UndoDone();
  bool Undoing() const;
  std::unique_ptr<TTagJournal> FJournal;
  // The song being written on a thread of its own, and what it gets.
  std::future<TTagWriteOutcome> FWrite;
  int32_t FWriteIndex = 0;
  std::string FWriteArtist, FWriteAlbum, FWriteLocation, FWriteLine;
  std::string FJournalProblem;
  int32_t FWritten = 0, FAlreadyRight = 0, FPassedOver = 0;
  std::unordered_set<std::string> FListed;  // every location MPD gave in this run
  std::future<void> FUndo;
  // The folder of the songs last written, synced once they are all in place (when the next
  // song written lies elsewhere, or at the end of the run), and the sync under way.
  std::string FUnsyncedFolder;
  std::vector<std::string> FUnsyncedSongs;
  std::future<std::string> FFolderSync;
  std::vector<std::string> FSyncingSongs;
  void SyncFolder();
  void FinishFolderSync();
};
