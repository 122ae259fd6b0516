#pragma once
// The progress window of the long library operations (show new songs, show missing songs,
// copy missing songs, the song selection of an export): a modeless window with a text box
// that the operation fills with one line per finding and one button that reads "&Cancel"
// while the operation runs and "Done" once it has ended. The operation runs on the GUI
// thread, lets pending events run between its items and polls the stop flag.
//
//   TProgressWindow progress;                    // one per controller
//   progress.OpenProgressWindow("FFindNew");
//   for (...) { progress.AddLine(...); if (progress.StopRequested()) break; }
//   progress.FinishProgressWindow();
//
// At most one window exists at a time. A finished window that the user has not closed yet
// is taken over by the next operation as it is (its lines, title, "Done" button and
// geometry section stay; only the stop flag is cleared). The window's place and size are
// kept in FormMemoForms.ini, one section per operation name that builds the window.
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QWidget>
#include <chrono>
#include <memory>
#include <string>

#include "store/ProgressSink.h"

class TutlFormSave;

class TProgressWindow : public IProgressSink {
public:
  // The button's modal results.
  enum TButtonResult { ResultOk = 1, ResultCancel = 2 };

  TProgressWindow();
  // Frees a window still open (storing its geometry).
  ~TProgressWindow() override;
  TProgressWindow(const TProgressWindow&) = delete;
  TProgressWindow& operator=(const TProgressWindow&) = delete;

  // Clears the stop flag, builds the window named name when there is none, shows it, lets
  // pending events run once and returns its text box.
  QPlainTextEdit* OpenProgressWindow(const std::string& name);
  void OpenProgress(const std::string& name) override { OpenProgressWindow(name); }
  // Lets pending events run, then returns the stop flag.
  bool StopRequested() override;
  // Called when an operation returns: shows "Completed" and "Done", or frees the window when
  // the user had stopped the operation. The stop flag is set afterwards.
  void FinishProgressWindow() override;

  // Adds one line to the text box (nothing when no window exists). Lines reach the text
  // box in batches, each time events run and when the operation finishes.
  void AddLine(const std::string& line) override;
  long long CurrentReport() const override { return FMemoForm ? FReport : 0; }
  bool AddLateLine(long long report, const std::string& line) override;
  // Puts the lines added since the last batch into the text box.
  void FlushLines();
  // The window's title (nothing when no window exists).
  void SetTitle(const std::string& title) override;

  // Handlers of the window and its button.
  void ProgressWindowResize();
  // accept: in/out, true closes (hides) the window.
  void ProgressWindowClose(bool& accept);
  void ProgressButtonClick();

  // State, for the owner and for tests.
  bool Cancelled() const { return FCancelled; }
  QWidget* Form() const { return FMemoForm; }
  QPlainTextEdit* Memo() {
    FlushLines();
    return FMemo;
  }
  QPushButton* CancelButton() const { return FCancelButton; }
  TButtonResult ButtonResult() const { return FButtonResult; }

  // Key of the geometry file (FormMemoForms.ini).
  static constexpr const char* GeometryKey = "Orvella\\FormMemo";

private:
  void FreeWindow();
  void PumpEvents(bool always);

  bool FCancelled = false;
  QPointer<QWidget> FMemoForm;
  QPointer<QPlainTextEdit> FMemo;
  QPointer<QPushButton> FCancelButton;
  std::unique_ptr<TutlFormSave> FMemoFormSave;
  TButtonResult FButtonResult = ResultCancel;
  std::chrono::steady_clock::time_point FLastPump{};
  QString FPendingLines;  // joined by line feeds
  bool FHasPending = false;
  long long FReport = 0;  // counts the operations that opened the window
};
