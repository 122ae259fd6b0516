/*
 * Gives the two iTunes tools one stepping window. Start resets the run state and reads the track
 * count. Run then calls the subclass's Step in short time-boxed batches and handles window events
 * between them. Step uses ReadTrack to fetch tracks, ShowTrack and AddLog to note what happened,
 * and ShowDone and SetFinished to end. ShowProgress copies the noted track and the queued log
 * lines into the widgets. MpdLost turns a lost MPD into the incomplete state, once.
 */
#include "itunes/iTunesStepWindow.h"

#include <QCloseEvent>
#include <chrono>
#include <QCoreApplication>
#include <QEventLoop>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>

#include "controller/CommonTasks.h"
#include "players/itunes/iTunesAPI.h"
#include "util/utlMessages.h"
#include "store/FieldScan.h"
#include "store/utlTextFileRdr.h"
#include "util/qt/utlFormSave.h"
#include "util/qt/utlResize.h"

// Each field starts one past the previous field's end. For example, " Tag ; ; Mood" split at ";"
// gives "Tag,Mood": the blank middle field is dropped and the others are trimmed.
std::string ParseGrouping(const std::string& text, const std::string& delimiters) {
  std::string result, field;
  int32_t start = 1, endPos = 0;
  while (TutlTextFileRdr::NextField(text, start, delimiters, endPos, field)) {
    const std::string_view t = TrimView(field);
    if (!t.empty()) {
      if (!result.empty()) result += ',';
      result += t;
    }
    start = endPos + 1;
  }
  return result;
}

TiTunesStepWindow::TiTunesStepWindow(const char* name, QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(name);
  setWindowTitle(tr("iTunes Import"));
  resize(699, 486);
  LabelProcessing = new QLabel(this);
  LabelProcessing->setAccessibleName(tr("Progress"));
  LabelProcessing->setGeometry(8, 8, 680, 20);
  LabelITunesLocation = new QLabel(this);
  LabelITunesLocation->setAccessibleName(tr("Song"));
  LabelITunesLocation->setGeometry(8, 32, 680, 20);
  LabelITunesLocation->setTextFormat(Qt::PlainText);
  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->setAccessibleName(tr("Progress"));
  ProgressBar1->setGeometry(0, 56, 699, 18);
  ProgressBar1->setTextVisible(false);
  MemoAction = new QPlainTextEdit(this);
  MemoAction->setAccessibleName(tr("Log"));
  MemoAction->setReadOnly(true);
  MemoAction->setGeometry(4, 80, 691, 350);
}

TiTunesStepWindow::~TiTunesStepWindow() = default;

void TiTunesStepWindow::RestoreGeometry() {
  FFormSave = std::make_unique<TutlFormSave>(this, "Orvella\\" + objectName().toStdString());
}

void TiTunesStepWindow::Start(TCommonTasks& tasks, TiTunesAPI* library) {
  FFinished = false;
  FTracksDone = false;
  FTrackIndex = 1;
  FTasks = &tasks;
  FLibrary = library;
  FIncomplete = false;
  FPendingLog.clear();
  // With both at 0, ShowProgress updates only the log until ShowTrack notes a track.
  FShownIndex = FTrackIndexShown = 0;
  FTrackCount = library ? library->TrackCount(false) : 0;  // MpdLost tells a failure
  // Runs after TrackCount, so a failed count shows up here as an MPD error and makes the run
  // incomplete.
  MpdLost();
  // The floor of 1 keeps the range valid when the count is 0 (1..1 rather than 1..0).
  ProgressBar1->setRange(1, std::max(1, FTrackCount));
  show();
}

void TiTunesStepWindow::Run() {
  using Clock = std::chrono::steady_clock;
  QEventLoop waiting;
  // Connected once for the whole run, so a SetFinished from a button or the close box ends any
  // wait below.
  connect(this, &TiTunesStepWindow::FinishedChanged, &waiting, &QEventLoop::quit);
  for (;;) {
    // Steps for about kBatch, then the window's events; the first tracks are shown at once.
    const auto until = Clock::now() + kBatch;
    bool more;
    // Up to track kShownOneByOne the condition fails after one Step, so each early track gets its
    // own event pass. For example, at FTrackIndex 5 only one Step runs per pass.
    do more = Step();
    while (more && !FTracksDone && FTrackIndex > kShownOneByOne && Clock::now() < until);
    if (!more) break;
    if (!FTracksDone) {
      // Early tracks are shown every pass; later ones are shown only after kRepaint has passed
      // since the last update.
      if (FTrackIndex <= kShownOneByOne || Clock::now() - FShownAt >= kRepaint) ShowProgress();
      QCoreApplication::processEvents();
    } else if (!FFinished) {
      // After the wait the loop steps again, and Step returns false once finished, which ends Run.
      waiting.exec();  // sleeps until Save, Discard, Exit or the close box
    }
  }
}

void TiTunesStepWindow::ShowProgress() {
  FShownAt = std::chrono::steady_clock::now();
  if (!FPendingLog.isEmpty()) {
    MemoAction->appendPlainText(FPendingLog.join('\n'));  // one layout for many lines
    FPendingLog.clear();
  }
  // Nothing new was noted since the last update, so the labels and bar are left as they are.
  if (FShownIndex == FTrackIndexShown) return;
  FShownIndex = FTrackIndexShown;
  LabelProcessing->setText(tr("Processing Track %1 of %2").arg(FTrackIndexShown).arg(FTrackCount));
  ProgressBar1->setValue(FTrackIndexShown);
  LabelITunesLocation->setText(QString::fromStdString(FLocationShown));
  ProgressShown();
}

void TiTunesStepWindow::SetFinished() {
  FFinished = true;
  emit FinishedChanged();
}

bool TiTunesStepWindow::ReadTrack(std::string& artist, std::string& album, std::string& name,
                                  std::string& location, std::string& attributes) {
  // Once MPD is lost, no further track is read.
  if (!FLibrary || FIncomplete) return false;
  // Tracks whose info cannot be read are logged and passed over. When TrackUnreadable also says
  // no, reading ends with false.
  for (;; ++FTrackIndex) {
    if (FLibrary->GetTrackInfo(FTrackIndex, artist, album, name, location, attributes)) return true;
    if (!FLibrary->TrackUnreadable(FTrackIndex, location)) return false;
    AddLog(LogText(QT_TRANSLATE_NOOP("TiTunesStepWindow", "Passed over, MPD cannot give its tags: %1"), {location}));
  }
}

bool TiTunesStepWindow::MpdLost() {
  // Later calls return true without showing the message again.
  if (FIncomplete) return true;
  if (!FLibrary || FLibrary->MpdError().empty()) return false;
  FIncomplete = true;
  FTasks->UI().ShowMessage(tr("MPD cannot be reached: %1").arg(QString::fromStdString(FLibrary->MpdError())).toStdString());
  return true;
}

void TiTunesStepWindow::ShowTrack(const std::string& location) {
  // Only noted here; the widgets change when ShowProgress next runs.
  FTrackIndexShown = FTrackIndex;
  FLocationShown = location;
}

void TiTunesStepWindow::ShowDone(const QString& text, const QString& incomplete) {
  // Flushes the pending log before FTracksDone is set, since from then on AddLog shows each line
  // at once.
  ShowProgress();
  FTracksDone = true;
  ProgressBar1->hide();
  LabelProcessing->setText(FIncomplete ? incomplete : text);
  LabelITunesLocation->clear();
}

// A count of -1 (the default) is passed to translate unchanged, meaning no plural form applies.
std::string TiTunesStepWindow::LogText(const char* text, std::initializer_list<std::string_view> args, int count) {
  return Compose(QCoreApplication::translate("TiTunesStepWindow", text, nullptr, count).toStdString(), args);
}

void TiTunesStepWindow::AddLog(const std::string& line) {
  FPendingLog.append(QString::fromStdString(line));
  if (FTracksDone) ShowProgress();  // after the run (Undo): at once
}

void TiTunesStepWindow::LayOut(int buttonTop) {
  ResizeWidth(MemoAction, 50, 99);
  ResizeWidth(ProgressBar1, 50, 100);
  // The log starts 5 px below the progress bar. For example, a bar at y 56, 18 px high, has its
  // bottom at 73, so top is 79.
  const int top = ProgressBar1->geometry().bottom() + 1 + 5;
  const int space = buttonTop - 10 - top;
  // The log takes 99% of the free space, centred. With buttonTop 450 and top 79, space is 361,
  // height 357 and y 81. Negative space gives height 0.
  const int height = std::max(0, space * 99 / 100);
  MemoAction->setGeometry(MemoAction->x(), top + (space - height) / 2, MemoAction->width(), height);
}

void TiTunesStepWindow::closeEvent(QCloseEvent* e) {
  // The run decides when the window goes; the close box is its button.
  e->ignore();
  CloseBoxClick();
}
