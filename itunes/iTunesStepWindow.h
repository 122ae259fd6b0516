#pragma once
// What the two iTunes tools share: a window that goes through the media library one track
// a step (labels, progress bar, log, geometry), and the loop that drives it with window
// events handled between steps. Once the tracks are done the loop waits for the user
// without stepping.
#include <QStringList>
#include <QWidget>
#include <chrono>
#include <initializer_list>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class TCommonTasks;
class TiTunesAPI;
class TutlFormSave;

class TiTunesStepWindow : public QWidget {
  Q_OBJECT
public:
  ~TiTunesStepWindow() override;

  // Clears the finished state, starts at track 1, reads the track count and shows the window.
  void Start(TCommonTasks& tasks, TiTunesAPI* library);
  // The tracks were not all gone through: MPD was lost.
  bool Incomplete() const { return FIncomplete; }
  // One track; false once the run is finished.
  virtual bool Step() = 0;
  bool Finished() const { return FFinished; }
  // The tracks are all read (or the run was stopped): only the user's decision is awaited.
  bool TracksDone() const { return FTracksDone; }
  // Steps the window until it is finished: several steps an event pass (about kBatch),
  // the labels, progress bar and log brought up to date every kRepaint.
  void Run();
  static constexpr std::chrono::milliseconds kBatch{15};
  static constexpr std::chrono::milliseconds kRepaint{50};
  // The first tracks each get an event pass of their own and are shown at once, so that a
  // small run can be followed (and stopped) track by track; batches cost nothing there.
  static constexpr int32_t kShownOneByOne = 10;

  QLabel* LabelProcessing;
  QLabel* LabelITunesLocation;
  QProgressBar* ProgressBar1;
  QPlainTextEdit* MemoAction;

signals:
  void FinishedChanged();

protected:
  TiTunesStepWindow(const char* name, QWidget* parent);
  // Makes the geometry saver; call once the window is built.
  void RestoreGeometry();
  void SetFinished();
  // Notes the track for "Processing Track %d of %d", the progress bar and the location,
  // which Run shows with the log lines added meanwhile (ShowProgress).
  void ShowTrack(const std::string& location);
  void ShowProgress();
  // What a window adds to its shown progress (the main window's status bar).
  virtual void ProgressShown() {}
  // The end state: the progress bar hidden, text in LabelProcessing (incomplete instead
  // when MPD was lost during the run), the location emptied.
  void ShowDone(const QString& text, const QString& incomplete);
  // True (once, with a message) when MPD could not be reached or could not list its tracks:
  // the run ends without completing.
  bool MpdLost();
  void AddLog(const std::string& line);
  // A log line in the user's language: text (marked in context "TiTunesStepWindow") with its
  // %1, %2... filled by args as they are (paths, names, reasons) and %n by count.
  static std::string LogText(const char* text, std::initializer_list<std::string_view> args = {}, int count = -1);
  bool ReadTrack(std::string& artist, std::string& album, std::string& name, std::string& location,
                 std::string& attributes);
  // Log and progress bar above buttons whose top is buttonTop.
  void LayOut(int buttonTop);
  void closeEvent(QCloseEvent* e) override;
  virtual void CloseBoxClick() = 0;

  int32_t FTrackIndex = 1;
  bool FFinished = false;
  TCommonTasks* FTasks = nullptr;
  int32_t FTrackCount = 0;
  std::unique_ptr<TutlFormSave> FFormSave;
  TiTunesAPI* FLibrary = nullptr;
  bool FTracksDone = false;
  bool FIncomplete = false;
  QStringList FPendingLog;  // log lines not shown yet
  int32_t FTrackIndexShown = 0, FShownIndex = 0;
  std::string FLocationShown;
  std::chrono::steady_clock::time_point FShownAt;
};

// Genre, grouping and rating marks split at the delimiters into attribute names: each
// field trimmed, empty fields dropped, the rest joined with ",".
std::string ParseGrouping(const std::string& text, const std::string& delimiters);
