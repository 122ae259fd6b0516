/*
 * Tests TQtModalUI, which shows the program's modal prompts: message and error boxes, the
 * OK/Cancel confirm, the attribute chooser, the folder picker and event pumping. Each dialog test
 * arms WhenModal before the blocking call, records into a Seen what the box showed, and presses a
 * button. One test forks a second process that holds the library lock, to check that a save waits
 * for the lock while the event loop keeps running.
 */
#include "store/qt/QtModalUI.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QElapsedTimer>
#include <QTest>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "store/LibraryLock.h"
#include "store/Songs.h"
#include "store/qt/FSongSearch.h"
#include "support/QtTestApp.h"
#include "util/qt/utlAppTitle.h"
#include "support/EventLoopGap.h"
#include "support/TempDir.h"

namespace {

class QtModalUITest : public ::testing::Test {
protected:
  // Members are built in declaration order, so the application exists before owner, a QWidget, and
  // before ui, which takes owner as its parent.
  QApplication& app = TestApp();  // before any widget member
  struct Seen {
    QString text;
    Qt::TextFormat format = Qt::AutoText;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QList<QMessageBox::StandardButton> buttons;
    QString title;
  };
  // Answers the next message box with the given button and records what it showed.
  static void Answer(Seen& seen, QMessageBox::StandardButton press) {
    WhenModal<QMessageBox>([&seen, press](QMessageBox* box) {
      seen.text = box->text();
      seen.format = box->textFormat();
      seen.icon = box->icon();
      seen.title = box->windowTitle();
      for (QAbstractButton* b : box->buttons()) seen.buttons.push_back(box->standardButton(b));
      QTest::mouseClick(box->button(press), Qt::LeftButton);
    });
  }
  TempSettings settings;
  QWidget owner;
  TQtModalUI ui{&owner};
};

TEST_F(QtModalUITest, MessagesShowTheExactTextAsPlainText) {
  // The markup and the 16 trailing spaces must come back unchanged, which happens only with
  // plain-text format.
  const std::string text = "Unable to open file: <b>/x/SongList.txt</b>" + std::string(16, ' ');
  Seen seen;
  Answer(seen, QMessageBox::Ok);
  ui.ShowMessage(text);
  EXPECT_EQ(seen.text.toStdString(), text);
  EXPECT_EQ(seen.format, Qt::PlainText);
  EXPECT_EQ(seen.buttons, QList<QMessageBox::StandardButton>{QMessageBox::Ok});

  Seen error;
  Answer(error, QMessageBox::Ok);
  ui.ShowError("Error Freeing Player");
  EXPECT_EQ(error.text, "Error Freeing Player");
  EXPECT_EQ(error.icon, QMessageBox::Critical);
}

// A long list (songs a player refused) keeps the box on the screen: its first lines, and
// the whole text under the details.
TEST_F(QtModalUITest, ALongMessageShowsItsFirstLinesAndTheWholeTextAsDetails) {
  std::string text = "30 songs were not added to the player:";
  for (int i = 1; i <= 30; ++i) text += "\nError on /m/" + std::to_string(i) + ".mp3: No such song";
  QString details;
  Seen seen;
  WhenModal<QMessageBox>([&](QMessageBox* box) {
    seen.text = box->text();
    details = box->detailedText();
    box->accept();
  });
  ui.ShowMessage(text);
  EXPECT_EQ(details.toStdString(), text);
  // The text has 31 lines in all: the box shows the first 20 plus a summary line for the other 31
  // - 20 = 11, giving 20 newlines, while the details hold all 31.
  EXPECT_EQ(seen.text.count('\n'), 20);
  EXPECT_TRUE(seen.text.startsWith("30 songs were not added to the player:\nError on /m/1.mp3: No such song"));
  EXPECT_TRUE(seen.text.endsWith("\n... and 11 more lines")) << seen.text.toStdString();
}

// Message boxes carry the application title; window captions stay as the windows set them
// (a display name set in Qt would be appended to every caption).
TEST_F(QtModalUITest, MessagesCarryTheApplicationTitle) {
  SetApplicationTitle("Orvella iTunes");
  Seen seen;
  Answer(seen, QMessageBox::Ok);
  ui.ShowMessage("Please install iTunes");
  // Clears the title again so that later tests do not see it.
  SetApplicationTitle(QString());
  EXPECT_EQ(seen.title, "Orvella iTunes");
  EXPECT_NE(QGuiApplication::applicationDisplayName(), "Orvella iTunes");
}

TEST_F(QtModalUITest, ConfirmIsTrueOnlyForOk) {
  for (auto [press, expected] : {std::pair{QMessageBox::Ok, true}, std::pair{QMessageBox::Cancel, false}}) {
    Seen seen;
    Answer(seen, press);
    EXPECT_EQ(ui.Confirm("Delete it?"), expected);
    EXPECT_EQ(seen.text, "Delete it?");
    EXPECT_TRUE(seen.buttons.contains(QMessageBox::Ok));
    EXPECT_TRUE(seen.buttons.contains(QMessageBox::Cancel));
  }
}

TEST_F(QtModalUITest, ChooserRunsOverTheParent) {
  // AttributeNames is shared, so it is filled here and emptied at the end.
  AttributeNames.Clear();
  for (const char* n : {"Pop", "Rock", "Jazz"}) AttributeNames.Add(n);
  QWidget* parent = nullptr;
  WhenModal<TFormSongSearch>([&](TFormSongSearch* f) {
    parent = f->parentWidget();
    f->Box(1)->setChecked(true);
    QTest::mouseClick(f->ButtonOk(), Qt::LeftButton);
  });
  std::string text = "Jazz";
  // Mode 2 starts with Jazz checked, so checking Pop gives "Pop,Jazz".
  EXPECT_EQ(ui.ChooseAttributes("Select Unwanted Attributes", AttributeNames, text, 2), 1);
  EXPECT_EQ(text, "Pop,Jazz");
  EXPECT_EQ(parent, &owner);
  AttributeNames.Clear();
}

TEST_F(QtModalUITest, PickFolderReturnsTheChosenFolder) {
  TempDir dir;
  const std::string target = dir.file("Export");
  std::filesystem::create_directories(target);
  WhenModal<QFileDialog>([&](QFileDialog* d) {
    d->setDirectory(QString::fromStdString(target));
    QMetaObject::invokeMethod(d, "accept");
  });
  std::string folder;
  ASSERT_TRUE(ui.PickFolder("Select Source Root Folder", folder));
  EXPECT_EQ(folder, target);

  WhenModal<QFileDialog>([](QFileDialog* d) { d->reject(); });
  // A rejected picker returns false and leaves the passed-in folder as it was.
  std::string kept = "/was/here";
  EXPECT_FALSE(ui.PickFolder("Select Source Root Folder", kept));
  EXPECT_EQ(kept, "/was/here");
}

TEST_F(QtModalUITest, ProcessEventsRunsPendingEvents) {
  bool ran = false;
  // A queued call stays pending until events are processed, so ran shows that ProcessEvents
  // dispatched it.
  QMetaObject::invokeMethod(&owner, [&] { ran = true; }, Qt::QueuedConnection);
  ui.ProcessEvents();
  EXPECT_TRUE(ran);
}

// Another program holds the library while this one saves: the window's events go on (keys
// and clicks wait), and the save is made once the other program lets go.
TEST_F(QtModalUITest, AWaitForAnotherProgramsLockKeepsTheWindowRunning) {
  TempDir dir;
  const std::string root = dir.file("Music");
  ASSERT_EQ(::mkdir(root.c_str(), 0755), 0);
  TSongs songs(root, ui);
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  // Flushing before fork keeps buffered output from being written twice, once by each process.
  std::fflush(nullptr);
  const pid_t other = ::fork();
  // The child creates the lock file if needed, takes an exclusive flock on it and reports on the
  // pipe. It then holds the lock for 800 ms and leaves through _exit so no test teardown runs in
  // it; any failure exits with 1.
  if (other == 0) {
    const int fd = ::open(TLibraryLock::PathFor(songs.SongListPath()).c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0 || ::flock(fd, LOCK_EX) != 0 || ::write(ready[1], "y", 1) != 1) ::_exit(1);
    ::usleep(800 * 1000);
    ::_exit(0);  // lets go of the lock
  }
  char c = 0;
  // Blocks until the child holds the lock, so the save cannot start before it.
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  QElapsedTimer took;
  took.start();
  EventLoopGap gap;
  songs.StoreSong("Artist", "Album", "song.mp3", root + "/Artist/Album/song.mp3", "");
  EXPECT_TRUE(songs.SaveSongs());
  EXPECT_GE(took.elapsed(), 500);  // it did wait for the other program
  // The save lasts 500 ms or more, yet the time gap reports as held must stay under 100 ms.
  EXPECT_LT(gap.HeldMs(), 100) << took.elapsed();
  int status = -1;
  ::waitpid(other, &status, 0);
  ::close(ready[0]);
  ::close(ready[1]);
  // Exit code 0 shows that the child really did take the lock.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// The widget given to SetParentWidget is forgotten once it is destroyed, and a UI with no parent
// still shows its messages.
TEST_F(QtModalUITest, ParentMayBeSetLaterAndMayGoAway) {
  TQtModalUI late;
  EXPECT_EQ(late.ParentWidget(), nullptr);
  {
    QWidget main;
    late.SetParentWidget(&main);
    EXPECT_EQ(late.ParentWidget(), &main);
  }
  EXPECT_EQ(late.ParentWidget(), nullptr);  // no dangling parent
  Seen seen;
  Answer(seen, QMessageBox::Ok);
  late.ShowMessage("still works");
  EXPECT_EQ(seen.text, "still works");
}

}  // namespace
