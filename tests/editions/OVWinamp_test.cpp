// The Winamp edition: its main window against a real, headless Audacious on a private
// session bus, and the real program's single-instance guard.
#include "FMain.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QElapsedTimer>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QTreeView>
#include <QFileInfo>
#include <filesystem>

#include "controller/EditionMain.h"
#include "controller/FAbout.h"
#include "controller/LibraryTreeModel.h"
#include "controller/SongSelect.h"
#include "controller/utlUniqueInstance.h"
#include "support/AudaciousSession.h"
#include "support/EventLoopGap.h"
#include "support/LibraryLoad.h"
#include "support/QtTestApp.h"
#include "support/TempDir.h"
#include "support/TestQtUI.h"
#include "util/qt/utlNestedWait.h"

namespace {

constexpr int kWaitMs = 20000;

class OVWinampTest : public ::testing::Test {
protected:
  void SetUp() override {
    TestApp();
    ASSERT_TRUE(session.BusUp()) << "no private session bus";
  }
  void TearDown() override {
    form.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    session.StopAudacious();
  }

  // Options that never start an Audacious (the tests start their own).
  static TWinampOptions NoStart() {
    TWinampOptions o;
    o.Program = "orvella-no-such-player";
    return o;
  }
  TFormMain& Open(TWinampOptions options = NoStart()) {
    settings.dir().write("Orvella/params.ini",
                         "[System]\nRootMusicFolder=" + music.str() + "\nRootExportFolder=unassigned\n");
    form = std::make_unique<TFormMain>(ui, std::move(options));
    EXPECT_TRUE(WaitForLibrary(*form));
    ui.SetParentWidget(form.get());
    return *form;
  }
  // A library song: a 30-second tone at artist/album/name, stored in the library.
  std::string Song(const std::string& artist, const std::string& album, const std::string& name) {
    const std::string path = music.str() + "/" + artist + "/" + album + "/" + name;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    EXPECT_EQ(QProcess::execute("sox", {"-q", "-n", "-r", "8000", "-c", "1", QString::fromStdString(path),
                                        "synth", "30", "sine", "440"}),
              0);
    form->Tasks().Songs().StoreSong(artist, album, name, path, "");
    return path;
  }
  QStringList PlayList() {
    QStringList out;
    for (const QString& url : session.Entries()) out << QString::fromStdString(TWinampAPIObj::LocalPath(url));
    return out;
  }
  bool WaitStatus(const QString& s) { return QTest::qWaitFor([&] { return session.Status() == s; }, kWaitMs); }

  TAudaciousSession& session = AudaciousSession();
  TempSettings settings;
  TempDir music;
  TestQtUI ui;
  std::unique_ptr<TFormMain> form;
};

TEST_F(OVWinampTest, CaptionSizeAboutHelpAndNoNewPlayer) {
  Open();
  EXPECT_EQ(form->windowTitle(), "Orvella Winamp Edition");
  EXPECT_EQ(form->geometry().size(), QSize(600, 500));
  EXPECT_FALSE(form->Tasks().HasNewPlayer());
  for (QAction* a : form->Song1->actions()) EXPECT_NE(a->text(), "New Player");
  ASSERT_NE(dynamic_cast<TWinampAPIObj*>(form->Tasks().Player()), nullptr);

  QString product;
  WhenModal<TFormAboutBox>([&](TFormAboutBox* about) {
    product = about->LabelProductName()->text();
    about->close();
  });
  form->About1->trigger();
  EXPECT_EQ(product, "Orvella Winamp Edition");

  QString opened;
  form->OpenDocument = [&](const QString& path) { opened = path; };
  form->Help2->trigger();
  ASSERT_NE(form->HelpWindow(), nullptr);
  EXPECT_TRUE(form->HelpWindow()->Browser()->toPlainText().startsWith("Orvella Winamp Edition"));
  form->HelpWindow()->ButtonOpenInBrowser()->click();
  EXPECT_TRUE(opened.endsWith("/OVWinamp.html")) << opened.toStdString();
  EXPECT_TRUE(QFileInfo::exists(opened));
  EXPECT_TRUE(ui.messages.empty());

  // Its window place is kept apart from the other editions'.
  form->show();
  form.reset();
  QSettings geometry(QString::fromStdString(settings.folder() + "WinampForms.ini"), QSettings::IniFormat);
  EXPECT_EQ(geometry.value("FormMain/Width").toInt(), 600);
}

TEST_F(OVWinampTest, SelectPlayNowPlayingAndControls) {
  ASSERT_TRUE(session.StartAudacious());
  Open();
  form->show();
  const QStringList songs = {QString::fromStdString(Song("Band", "Live", "a b.wav")),
                             QString::fromStdString(Song("Band", "Live", "hash#2.wav")),
                             QString::fromStdString(Song("Band", "Studio", "100% sure?.wav")),
                             QString::fromStdString(Song("Sølo", "Ünï", "日本.wav"))};
  const std::string missing = Song("Band", "Studio", "gone.wav");
  std::filesystem::remove(missing);

  // Every existing song goes over once, in the order drawn: the pane's order.
  ui.Choose("");
  ui.Choose("");
  form->SelectForPlayer->trigger();
  const QStringList pane = form->SelectionPane->Lines();
  QStringList sortedPane = pane, sortedSongs = songs;
  sortedPane.sort();
  sortedSongs.sort();
  EXPECT_EQ(sortedPane, sortedSongs);
  ASSERT_TRUE(QTest::qWaitFor([&] { return session.Length() == 4; }, kWaitMs)) << session.Length();
  EXPECT_EQ(PlayList(), pane);

  // Play: the button shows the playing file within two timer ticks; a click opens its prompt.
  form->Play1->trigger();
  ASSERT_TRUE(WaitStatus("playing"));
  const QString playing = PlayList().value(session.Value("Position").toInt());
  EXPECT_TRUE(QTest::qWaitFor([&] { return form->ButtonNowPlaying->text() == playing; },
                              2 * form->Timer1->interval() + 200))
      << form->ButtonNowPlaying->text().toStdString();
  EXPECT_TRUE(form->ButtonNowPlaying->isVisible());
  ui.CancelChooser();
  form->ButtonNowPlaying->click();
  ASSERT_FALSE(ui.chooserCalls.empty());
  const std::string name = std::filesystem::path(playing.toStdString()).filename().string();
  EXPECT_NE(ui.chooserCalls.back().caption.find(name + " Attributes"), std::string::npos)
      << ui.chooserCalls.back().caption;

  form->Pause1->trigger();
  EXPECT_TRUE(WaitStatus("paused"));
  form->Stop1->trigger();
  EXPECT_TRUE(WaitStatus("stopped"));
  form->ClearSongs1->trigger();
  EXPECT_EQ(session.Length(), 0);
  EXPECT_EQ(form->SelectionPane->count(), 4);  // the menu command leaves the pane

  // "Clear,Add,Play now" on the Live album, then the clear tool button.
  form->RefreshTree();
  TLibraryTreeModel* tree = form->TreeModel1;
  QModelIndex band, live;
  for (int i = 0; i < tree->ChildCount({}); ++i)
    if (tree->index(i, 0).data().toString() == "Band") band = tree->index(i, 0);
  ASSERT_TRUE(band.isValid());
  for (int i = 0; i < tree->ChildCount(band); ++i)
    if (tree->index(i, 0, band).data().toString() == "Live") live = tree->index(i, 0, band);
  ASSERT_TRUE(live.isValid());
  form->TreeView1->setCurrentIndex(live);
  ui.Choose("");
  ui.Choose("");
  form->Playnow1->trigger();
  ASSERT_TRUE(WaitStatus("playing"));
  EXPECT_EQ(session.Length(), 2);
  EXPECT_EQ(PlayList(), form->SelectionPane->Lines());
  form->ToolButtonClear->trigger();
  EXPECT_EQ(session.Length(), 0);
  EXPECT_EQ(form->SelectionPane->count(), 0);
}

TEST_F(OVWinampTest, NotFoundWhileAbsentAndRecovery) {
  Open();
  form->Timer1Timer();
  EXPECT_EQ(form->ButtonNowPlaying->text(), "Winamp not found");
  EXPECT_TRUE(form->ButtonNowPlaying->isVisibleTo(form.get()));
  form->ButtonNowPlaying->click();  // not a library song: nothing opens
  EXPECT_TRUE(ui.chooserCalls.empty());

  ASSERT_TRUE(session.StartAudacious());
  form->Timer1Timer();  // finds it
  form->Timer1Timer();  // reads its (empty) play list
  EXPECT_EQ(form->ButtonNowPlaying->text(), "");
  EXPECT_FALSE(form->ButtonNowPlaying->isVisibleTo(form.get()));
}

TEST_F(OVWinampTest, StartsAudaciousItselfWhenNoneRuns) {
  ASSERT_FALSE(session.Running());
  TWinampOptions options;
  options.Arguments = {"-H"};
  Open(options);
  auto* player = dynamic_cast<TWinampAPIObj*>(form->Tasks().Player());
  ASSERT_NE(player, nullptr);
  session.Adopt(player->StartedPid());
  EXPECT_GT(player->StartedPid(), 0);
  EXPECT_TRUE(session.Running());
  form->Timer1Timer();
  EXPECT_EQ(form->ButtonNowPlaying->text(), "");
}

// Audacious stopped (SIGSTOP) while the window runs: the now-playing poll never holds the
// window, and a command reports the silent player within two seconds and returns.
TEST_F(OVWinampTest, AStoppedAudaciousNeverHoldsTheWindow) {
  ASSERT_TRUE(session.StartAudacious());
  Open();
  form->show();
  const std::string song = Song("Band", "Live", "a.wav");
  form->Timer1->setInterval(100);
  form->Timer1->start();
  const qint64 pid = session.Bus().interface()->servicePid(TWinampAPIObj::Service).value();
  ASSERT_GT(pid, 0);

  QTest::qWait(200);  // the window's first paint is done before the gap is measured

  StoppedProcess stopped(static_cast<pid_t>(pid));  // the session's Audacious
  EventLoopGap gap;
  EXPECT_TRUE(QTest::qWaitFor([&] { return form->ButtonNowPlaying->text() == "Unknown: Audacious does not answer"; },
                              5000))
      << form->ButtonNowPlaying->text().toStdString();
  stopped.HoldFor(20000);  // polled all the while
  EXPECT_LT(gap.HeldMs(), 100);

  struct Command {
    const char* name;
    std::function<void()> run;
    std::string told;
  };
  const Command commands[] = {
      {"Stop", [&] { form->Stop1->trigger(); }, "Audacious does not answer"},
      {"Select For Player",
       [&] {
         ui.Choose("");
         ui.Choose("");
         form->SelectForPlayer->trigger();
       },
       "Audacious does not answer: 1 song may not have been added to the player"},
  };
  for (const Command& c : commands) {
    ui.Clear();
    QElapsedTimer took;
    took.start();
    c.run();
    EXPECT_LT(took.elapsed(), 2000) << c.name;
    EXPECT_EQ(ui.messages, std::vector<std::string>{c.told}) << c.name;
  }
  EXPECT_EQ(form->SelectionPane->count(), 0);  // not confirmed: not listed
  EXPECT_LT(gap.HeldMs(), 100);

  stopped.Continue();
  ui.Clear();
  ui.Choose("");
  ui.Choose("");
  form->SelectForPlayer->trigger();
  EXPECT_EQ(form->SelectionPane->Lines(), QStringList{QString::fromStdString(song)});
  EXPECT_TRUE(ui.messages.empty());
}

// A command waits for a stopped Audacious: clicks and a menu shortcut given meanwhile start
// nothing until it is over (then they run, in turn), the now-playing poll skips its turns,
// and the window's events keep running.
TEST_F(OVWinampTest, InputWhileACommandWaitsStartsNothingUntilItEnds) {
  ASSERT_TRUE(session.StartAudacious());
  Open();
  form->show();
  form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  Song("Band", "Live", "a.wav");
  form->RefreshTree();
  TLibraryTreeModel* tree = form->TreeModel1;
  ASSERT_GT(tree->ChildCount({}), 0);
  const QModelIndex artist = tree->index(0, 0);
  form->TreeView1->setCurrentIndex(artist);
  const QPoint onArtist = form->TreeView1->visualRect(artist).center();
  form->Timer1->setInterval(100);
  form->Timer1->start();
  const qint64 pid = session.Bus().interface()->servicePid(TWinampAPIObj::Service).value();
  ASSERT_GT(pid, 0);
  QTest::qWait(200);  // the window's first paint is done before the gap is measured

  StoppedProcess stopped(static_cast<pid_t>(pid));
  EventLoopGap gap;
  ui.Clear();
  ui.CancelChooser();  // the artist's attributes, from the double click
  ui.CancelChooser();  // Select For Player, from the shortcut
  const long before = utlNestedWait::CommandsStarted();
  long startedWhileWaiting = -1;
  QString captionWhileWaiting;
  QTimer::singleShot(300, form.get(), [&] {
    EXPECT_TRUE(utlNestedWait::Waiting());
    captionWhileWaiting = form->ButtonNowPlaying->text();
    QTest::mouseDClick(form->TreeView1->viewport(), Qt::LeftButton, {}, onArtist);
    QTest::keyClick(form.get(), Qt::Key_F, Qt::ControlModifier);
    QTest::qWait(300);  // the poll's turns come and go
    startedWhileWaiting = utlNestedWait::CommandsStarted();
    EXPECT_EQ(form->ButtonNowPlaying->text(), captionWhileWaiting);
  });
  form->Stop1->trigger();  // waits for Audacious until it gives up on it
  EXPECT_EQ(startedWhileWaiting, before + 1) << "a command started inside Stop";
  EXPECT_TRUE(ui.chooserCalls.empty());
  // Once Stop is over, the double click and the shortcut run, one after the other.
  EXPECT_TRUE(QTest::qWaitFor([&] { return ui.chooserCalls.size() == 2; }, 10000)) << ui.chooserCalls.size();
  EXPECT_EQ(utlNestedWait::CommandsStarted(), before + 3);
  if (ui.chooserCalls.size() == 2) {
    EXPECT_EQ(ui.chooserCalls[0].caption, "Select Attributes of Artist");
    EXPECT_EQ(ui.chooserCalls[1].caption, CaptionDesired);
  }
  EXPECT_LT(gap.HeldMs(), 100);
}

// The user closed Audacious: the next selection starts it again, as at program start, and
// its songs reach the new one.
TEST_F(OVWinampTest, SelectAfterAudaciousWasClosedReachesARestartedOne) {
  ASSERT_TRUE(session.StartAudacious());
  TWinampOptions options;
  options.Arguments = {"-H"};
  Open(options);
  auto* player = dynamic_cast<TWinampAPIObj*>(form->Tasks().Player());
  ASSERT_NE(player, nullptr);
  EXPECT_EQ(player->StartedPid(), 0);  // the running one was used
  const std::string song = Song("Band", "Live", "after close.wav");
  session.StopAudacious();  // closed by the user

  ui.Choose("");
  ui.Choose("");
  form->SelectForPlayer->trigger();
  session.Adopt(player->StartedPid());
  ASSERT_GT(player->StartedPid(), 0);
  EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
  EXPECT_EQ(form->SelectionPane->Lines(), QStringList{QString::fromStdString(song)});
  ASSERT_TRUE(QTest::qWaitFor([&] { return session.Length() == 1; }, kWaitMs));
  EXPECT_EQ(PlayList(), form->SelectionPane->Lines());

  // The Audacious the program started ends with it.
  const qint64 started = player->StartedPid();
  form.reset();
  EXPECT_TRUE(QTest::qWaitFor([&] { return !TAudaciousSession::Alive(started); }, 5000));
}

// The real program on a private X server: xdotool answers its message box.
class XServer {
public:
  XServer() {
    FProcess.start("Xvfb", {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "1024x768x24"});
    if (!FProcess.waitForStarted(5000)) return;
    QDeadlineTimer deadline(15000);
    while (!FProcess.canReadLine() && !deadline.hasExpired()) FProcess.waitForReadyRead(100);
    const QString n = QString::fromUtf8(FProcess.readLine()).trimmed();
    if (!n.isEmpty()) FDisplay = ":" + n;
  }
  ~XServer() {
    FProcess.terminate();
    if (!FProcess.waitForFinished(5000)) FProcess.kill();
    FProcess.waitForFinished(3000);
  }
  const QString& Display() const { return FDisplay; }
  qint64 Pid() const { return FProcess.processId(); }
  // The id of a window of pid named name, waiting for it; empty when none shows.
  QString Window(qint64 pid, const QString& name) const {
    QProcess p;
    p.setProcessEnvironment(Env());
    p.start("xdotool", {"search", "--sync", "--onlyvisible", "--pid", QString::number(pid), "--name", name});
    if (!p.waitForFinished(15000)) {
      p.kill();
      p.waitForFinished(3000);
      return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput()).split('\n').value(0).trimmed();
  }
  bool Key(const QString& window, const QString& key) const {
    QProcess p;
    p.setProcessEnvironment(Env());
    p.start("xdotool", {"windowfocus", "--sync", window, "key", key});
    return p.waitForFinished(10000) && p.exitCode() == 0;
  }
  QProcessEnvironment Env() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", FDisplay);
    env.insert("QT_QPA_PLATFORM", "xcb");
    return env;
  }

private:
  QProcess FProcess;
  QString FDisplay;
};

// Ends a program this test started, by its handle.
void End(QProcess& p) {
  if (p.state() == QProcess::NotRunning) return;
  p.terminate();
  if (!p.waitForFinished(5000)) p.kill();
  p.waitForFinished(3000);
}

TEST_F(OVWinampTest, SecondProgramIsRefusedAndRaisesTheFirst) {
  RuntimeDir runtime;
  ASSERT_TRUE(session.StartAudacious());  // the programs find it and start none
  XServer x;
  ASSERT_FALSE(x.Display().isEmpty()) << "Xvfb did not start";
  session.Adopt(x.Pid());

  // The first instance, in this process.
  auto guard = std::make_unique<TutlUniqueInstance>();
  ASSERT_TRUE(guard->IsFirstInstance());
  Open();
  guard->SetMainWindow(form.get());
  form->showMinimized();

  QProcess second;
  second.setProcessEnvironment(x.Env());
  second.start(OVWINAMP_EXE, QStringList{});
  ASSERT_TRUE(second.waitForStarted(10000));
  const QString box = x.Window(second.processId(), "^Orvella Winamp$");
  EXPECT_FALSE(box.isEmpty()) << "no message box from the second start";
  if (!box.isEmpty()) {
    EXPECT_TRUE(x.Key(box, "Return"));
  }
  const bool ended = QTest::qWaitFor([&] { return second.state() == QProcess::NotRunning; }, kWaitMs);
  End(second);
  ASSERT_TRUE(ended);
  EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second.exitCode(), 0);
  EXPECT_TRUE(QTest::qWaitFor([&] { return guard->RaiseRequests() == 1; }, 5000));
  EXPECT_FALSE(form->isMinimized());

  // Once the first has ended, a new start runs: its main window shows.
  form.reset();
  guard.reset();
  QProcess third;
  third.setProcessEnvironment(x.Env());
  third.start(OVWINAMP_EXE, QStringList{});
  ASSERT_TRUE(third.waitForStarted(10000));
  EXPECT_FALSE(x.Window(third.processId(), "^Orvella Winamp Edition$").isEmpty());
  EXPECT_EQ(third.state(), QProcess::Running);
  End(third);
}

}  // namespace
