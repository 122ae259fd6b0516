#pragma once
// "Match Tags to Directory Structure": for every track of the media library whose file
// the library holds, the artist and album its folders imply are written into the track
// where the track's own differ.
#include <future>
#include <memory>
#include <string>

#include "itunes/iTunesStepWindow.h"

class TTagJournal;
struct TTagChange;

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
  bool FStopped = false;
  void FinishWrite();
  void UndoReported(const TTagChange& change, const std::string& problem);
  void UndoDone();
  bool Undoing() const;
  std::unique_ptr<TTagJournal> FJournal;
  // The song being written on a thread of its own, and what it gets.
  std::future<std::string> FWrite;
  int32_t FWriteIndex = 0;
  std::string FWriteArtist, FWriteAlbum, FWriteLocation;
  std::string FJournalProblem;
  int32_t FWritten = 0;
  std::future<void> FUndo;
};
