// The progress window, offscreen: its states, the stop flag, reuse and saved geometry.
#include "controller/ProgressWindow.h"

#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>

#include "support/QtTestApp.h"
#include "support/TempDir.h"

namespace {

// Deletes the windows that were closed for good.
void FlushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// Splitting on '\n' turns each AddLine into one list item, so a single added line compares as a
// one-element list.
QStringList Lines(QPlainTextEdit* memo) { return memo->toPlainText().split('\n'); }

// SetUp calls TestApp() before any test body opens a window; each test gets its own settings
// folder and its own TProgressWindow.
class ProgressWindowTest : public ::testing::Test {
protected:
  void SetUp() override { TestApp(); }
  TempSettings settings;  // FormMemoForms.ini goes here
  TProgressWindow progress;
};

}  // namespace

// Opening returns the memo and shows a window named and titled after the operation, in its running
// state: button "&Cancel", result Cancel, stop flag clear.
TEST_F(ProgressWindowTest, OpenBuildsARunningWindow) {
  QPlainTextEdit* memo = progress.OpenProgressWindow("FFindNew");
  QWidget* form = progress.Form();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(memo, progress.Memo());
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(form->objectName(), "FFindNew");
  EXPECT_EQ(form->windowTitle(), "FFindNew");
  EXPECT_TRUE(memo->toPlainText().isEmpty());
  EXPECT_EQ(progress.CancelButton()->text(), "&Cancel");
  EXPECT_EQ(progress.ButtonResult(), TProgressWindow::ResultCancel);
  EXPECT_FALSE(progress.StopRequested());
  // A centred window of half the screen.
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  // With a 1920x1080 available area the window is 960x540, and its left edge is 480 pixels in from
  // the screen's x, a quarter of the width.
  EXPECT_EQ(form->width(), screen.width() / 2);
  EXPECT_EQ(form->height(), screen.height() / 2);
  EXPECT_EQ(form->x(), screen.x() + screen.width() / 4);

  // The button sits 10 pixels above the bottom; the text box fills the rest above it.
  form->resize(600, 400);
  QPushButton* button = progress.CancelButton();
  // With a 30-pixel button the button's top is at 400 - 30 - 10 = 360 and the memo ends at 350, so
  // 10 pixels lie between them.
  EXPECT_EQ(button->y(), 400 - button->height() - 10);
  EXPECT_EQ(memo->geometry(), QRect(0, 0, 600, 400 - button->height() - 20));
  // The button is centred horizontally: an 80-pixel button starts at 300 - 40 = 260.
  EXPECT_EQ(button->x(), 300 - button->width() / 2);
}

TEST_F(ProgressWindowTest, RunToTheEndThenDoneClosesIt) {
  progress.OpenProgressWindow("FFindMissing");
  progress.AddLine("/music/a.mp3 Missing");
  progress.SetTitle("Checking /music/a.mp3");
  EXPECT_EQ(progress.Form()->windowTitle(), "Checking /music/a.mp3");
  progress.FinishProgressWindow();
  QPointer<QWidget> form = progress.Form();
  ASSERT_TRUE(form);
  EXPECT_EQ(form->windowTitle(), "Completed");
  EXPECT_EQ(progress.CancelButton()->text(), "Done");
  EXPECT_EQ(progress.ButtonResult(), TProgressWindow::ResultOk);
  // Once finished, Cancelled() reads true even though no stop was asked for here.
  EXPECT_TRUE(progress.Cancelled());
  EXPECT_EQ(Lines(progress.Memo()), QStringList{"/music/a.mp3 Missing"});

  // Clicking Done on a finished window clears Form() at once, but the widget itself is deleted
  // only later; the QPointer stays alive until FlushDeletes runs the deferred delete.
  QTest::mouseClick(progress.CancelButton(), Qt::LeftButton);
  EXPECT_EQ(progress.Form(), nullptr);
  FlushDeletes();
  EXPECT_TRUE(form.isNull());
}

// A finished window stays open as Completed even when no line was ever added.
TEST_F(ProgressWindowTest, AnOperationThatFindsNothingShowsAnEmptyReport) {
  progress.OpenProgressWindow("FFindNew");
  progress.FinishProgressWindow();
  ASSERT_NE(progress.Form(), nullptr);
  EXPECT_EQ(progress.Form()->windowTitle(), "Completed");
  EXPECT_TRUE(progress.Memo()->toPlainText().isEmpty());
}

// Each case opens the window afresh, which relies on FinishProgressWindow after a stop releasing
// the window so that the next open builds a new one.
TEST_F(ProgressWindowTest, WaysToStopARunningOperation) {
  struct Case {
    const char* name;
    std::function<void(TProgressWindow&)> stop;
    bool hiddenUntilFinish;
  } cases[] = {
      {"Cancel button", [](TProgressWindow& p) { QTest::mouseClick(p.CancelButton(), Qt::LeftButton); }, false},
      {"Esc key",
       [](TProgressWindow& p) {
         // Esc needs an active window, so the test waits for activation first; an ASSERT inside
         // the lambda only returns from the lambda.
         p.Form()->activateWindow();
         ASSERT_TRUE(QTest::qWaitForWindowActive(p.Form()));
         QTest::keyClick(p.Form(), Qt::Key_Escape);
       },
       false},
      {"Esc key while the text box has the focus",
       [](TProgressWindow& p) {
         p.Form()->activateWindow();
         ASSERT_TRUE(QTest::qWaitForWindowActive(p.Form()));
         // This checks that Esc still stops the operation while the memo holds the focus.
         p.Memo()->setFocus();
         QTest::keyClick(p.Memo(), Qt::Key_Escape);
       },
       false},
      {"title-bar close", [](TProgressWindow& p) { p.Form()->close(); }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    progress.OpenProgressWindow("FCopyMissing");
    progress.AddLine("line 1");
    c.stop(progress);
    // The flag is set; the window stays until the operation returns.
    EXPECT_TRUE(progress.StopRequested());
    QPointer<QWidget> form = progress.Form();
    ASSERT_TRUE(form);
    // A title-bar close hides the window at once, while the other three ways leave it shown; in
    // every case the widget still exists here.
    EXPECT_EQ(form->isVisible(), !c.hiddenUntilFinish);
    EXPECT_EQ(Lines(progress.Memo()), QStringList{"line 1"});
    progress.FinishProgressWindow();
    EXPECT_EQ(progress.Form(), nullptr);
    FlushDeletes();
    EXPECT_TRUE(form.isNull());
  }
}

TEST_F(ProgressWindowTest, ASecondOperationTakesOverAFinishedWindow) {
  progress.OpenProgressWindow("FFindNew");
  progress.AddLine("/m/new.mp3 NOT found");
  progress.FinishProgressWindow();
  QWidget* first = progress.Form();

  // Reused as it is: lines, title, "Done" and its section stay; only the flag is cleared.
  progress.OpenProgressWindow("FFindMissing");
  // The same widget is reused, under its first objectName.
  EXPECT_EQ(progress.Form(), first);
  EXPECT_FALSE(progress.StopRequested());
  EXPECT_EQ(first->objectName(), "FFindNew");
  EXPECT_EQ(first->windowTitle(), "Completed");
  EXPECT_EQ(progress.CancelButton()->text(), "Done");
  progress.AddLine("/m/gone.mp3 Missing");
  EXPECT_EQ(Lines(progress.Memo()), (QStringList{"/m/new.mp3 NOT found", "/m/gone.mp3 Missing"}));
  progress.FinishProgressWindow();
  EXPECT_EQ(progress.Form(), first);

  // A click on "Done" during a reused run stops it and closes the window at once.
  progress.OpenProgressWindow("FCopyMissing");
  // During a reused run the button still reads "Done", so a click ends the run and closes the
  // window at once instead of only setting the flag.
  QTest::mouseClick(progress.CancelButton(), Qt::LeftButton);
  EXPECT_EQ(progress.Form(), nullptr);
  EXPECT_TRUE(progress.StopRequested());
  // AddLine and FinishProgressWindow after the window is gone leave Form() null.
  progress.AddLine("ignored once the window is gone");
  progress.FinishProgressWindow();
  EXPECT_EQ(progress.Form(), nullptr);
}

TEST_F(ProgressWindowTest, AnOperationStartedDuringAnotherEndsTheFirst) {
  progress.OpenProgressWindow("FFindNew");
  // The loop stands for a long operation that checks StopRequested after each item.
  int items = 0;
  for (; items < 100; ++items) {
    // At item 3 a nested open over a running window ends the first operation: its stop flag is
    // set, so the loop breaks with items == 3.
    if (items == 3) {
      // A second command run from the menus while the first lets events run.
      progress.OpenProgressWindow("FFindMissing");
      progress.AddLine("second");
      progress.FinishProgressWindow();
    }
    if (progress.StopRequested()) break;
  }
  EXPECT_EQ(items, 3);
  // The outer operation's own finish then closes the window.
  progress.FinishProgressWindow();
  EXPECT_EQ(progress.Form(), nullptr);
}

TEST_F(ProgressWindowTest, GeometryIsKeptPerOperationName) {
  progress.OpenProgressWindow("FFindNew");
  progress.Form()->setGeometry(37, 41, 500, 300);
  const QPoint placed = progress.Form()->pos();
  progress.FinishProgressWindow();
  // Closing the window for good writes its geometry to FormMemoForms.ini, in the section named
  // after the operation, for example FFindNew/Width = 500.
  QTest::mouseClick(progress.CancelButton(), Qt::LeftButton);
  FlushDeletes();
  const std::string ini = settings.folder() + "FormMemoForms.ini";
  ASSERT_TRUE(std::filesystem::exists(ini));
  QSettings stored(QString::fromStdString(ini), QSettings::IniFormat);
  EXPECT_EQ(stored.value("FFindNew/Width").toInt(), 500);

  // Reopening under the same name restores both size and position; placed is read back from pos()
  // rather than assumed to be (37, 41).
  progress.OpenProgressWindow("FFindNew");
  EXPECT_EQ(progress.Form()->size(), QSize(500, 300));
  EXPECT_EQ(progress.Form()->pos(), placed);
  progress.FinishProgressWindow();
  QTest::mouseClick(progress.CancelButton(), Qt::LeftButton);

  // A different name has no saved section, so it gets the default half-screen size.
  progress.OpenProgressWindow("FFindMissing");
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  EXPECT_EQ(progress.Form()->width(), screen.width() / 2);
  progress.FinishProgressWindow();
}
