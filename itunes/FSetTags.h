#pragma once
// "Match Tags to Directory Structure": for every track of the media library whose file
// the library holds, the artist and album its folders imply are written into the track
// where the track's own differ. Every library song is accounted for at the end: written,
// already right, or passed over (with the reason, including the songs MPD did not list).
#include <deque>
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
  bool FAllRead = false;  // MPD has given its last track
  // Log lines in track order: a line waits for the songs before it to be written.
  void Log(const std::string& line);
  void StartWrite();
  void FinishWrite();
  void DropQueuedWrites();
  void LogQueued(const std::vector<TTagWriteOutcome>& outcomes);
  void UndoReported(const TTagChange& change, const std::string& problem);
  void UndoDone();
  bool Undoing() const;
  std::unique_ptr<TTagJournal> FJournal;
  // The songs to write and the log lines after them, in track order; the first FInFlight
  // songs are being written on a thread of their own, a group at a time, while the next
  // tracks are read.
  struct TQueued {
    std::string Line;  // the log line, or the song's own line
    bool Write = false;
    int32_t Index = 0;
    std::string Artist, Album, Location;
  };
  std::deque<TQueued> FQueue;
  size_t FInFlight = 0, FQueuedWrites = 0;
  std::future<std::vector<TTagWriteOutcome>> FWrite;
  std::string FJournalProblem;
  int32_t FWritten = 0, FAlreadyRight = 0, FPassedOver = 0;
  std::unordered_set<std::string> FListed;  // every location MPD gave in this run
  std::future<void> FUndo;
};
