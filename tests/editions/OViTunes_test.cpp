// The iTunes edition's main window over a real MPD: its own texts, the private MPD it
// starts when none answers, and the refusal of a second real OViTunes process.
#include "FMain.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>
#include <QTextBrowser>

#include "controller/FAbout.h"
#include "controller/utlUniqueInstance.h"
#include "support/EventLoopGap.h"
#include "support/PrivateMpd.h"
#include "support/LibraryLoad.h"
#include "support/QtTestApp.h"
#include "support/TempDir.h"
#include "support/TestQtUI.h"

namespace {

// Sets an environment variable for the life of the object.
class EnvVar {
public:
  EnvVar(const char* name, const std::string& value) : name_(name) {
    const char* old = std::getenv(name);
    had_ = old != nullptr;
    if (old) old_ = old;
    setenv(name, value.c_str(), 1);
  }
  ~EnvVar() {
    if (had_) setenv(name_, old_.c_str(), 1);
    else unsetenv(name_);
  }
private:
  const char* name_;
  std::string old_;
  bool had_ = false;
};

// A short runtime folder of the user's own (0700), as the session would give.
class RuntimeFolder {
public:
  RuntimeFolder() {
    char tmpl[] = "/tmp/orXXXXXX";
    if (!mkdtemp(tmpl)) throw std::runtime_error("mkdtemp failed");
    path_ = tmpl;
    env_ = std::make_unique<EnvVar>("XDG_RUNTIME_DIR", path_);
  }
  ~RuntimeFolder() {
    env_.reset();
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::string& str() const { return path_; }
private:
  std::string path_;
  std::unique_ptr<EnvVar> env_;
};

void SetRootMusicFolder(const TempSettings& settings, const std::string& root) {
  std::filesystem::create_directories(settings.folder());
  QSettings ini(QString::fromStdString(settings.folder() + "params.ini"), QSettings::IniFormat);
  ini.setValue("System/RootMusicFolder", QString::fromStdString(root));
  ini.sync();
}

TiTunesAPI::TOptions Silent() {
  TiTunesAPI::TOptions o;
  o.PrivateAudioOutput = NullAudioOutput();
  return o;
}

TEST(OViTunesMainWindow, CaptionMenusAboutAndHelp) {
  TestApp();
  TempSettings settings;
  PrivateMpd mpd;
  mpd.Start();
  TestQtUI ui;
  TFormMain form(ui, Silent());
  ASSERT_TRUE(WaitForLibrary(form));
  ui.SetParentWidget(&form);
  EXPECT_EQ(form.windowTitle(), "Orvella iTunes Edition");
  EXPECT_EQ(form.geometry().size(), QSize(600, 500));
  ASSERT_NE(form.iTunes(), nullptr);
  EXPECT_TRUE(form.iTunes()->Connected());
  EXPECT_EQ(form.iTunes()->PrivateServerPid(), -1);  // the running MPD was used
  EXPECT_TRUE(ui.messages.empty());
  for (QAction* a : form.Song1->actions()) EXPECT_NE(a->text(), "New Player");
  EXPECT_FALSE(form.Tasks().HasNewPlayer());

  QString product;
  WhenModal<TFormAboutBox>([&](TFormAboutBox* about) {
    product = about->LabelProductName()->text();
    about->close();
  });
  form.About1Click();
  EXPECT_EQ(product, "Orvella iTunes Edition");

  QString opened;
  form.OpenDocument = [&](const QString& path) { opened = path; };
  form.Help2Click();
  ASSERT_NE(form.HelpWindow(), nullptr);
  // The page tells that the first setting needs no restart.
  EXPECT_TRUE(form.HelpWindow()->Browser()->toPlainText().contains("no restart is needed"));
  EXPECT_FALSE(form.HelpWindow()->Browser()->toPlainText().contains("Restart Orvella"));
  form.HelpWindow()->ButtonOpenInBrowser()->click();
  EXPECT_TRUE(opened.endsWith("docs/OViTunes.html")) << opened.toStdString();
  EXPECT_TRUE(QFileInfo::exists(opened));
}

// No MPD answers: the edition starts its own on the root music folder, plays through it
// and ends it when the program ends.
TEST(OViTunesMainWindow, StartsAPrivateMpdPlaysThroughItAndEndsIt) {
  TestApp();
  TempSettings settings;
  RuntimeFolder runtime;
  TempDir music;
  EnvVar noServer("MPD_HOST", runtime.str() + "/nothing-here");
  const std::string root = music.str();
  const std::string artist = root + "/Nightfall Quartet";
  WriteTaggedMp3(artist + "/Blue Harbour/01 Lanterns.mp3", {"Lanterns", "Nightfall Quartet", "Blue Harbour", "Jazz", ""}, 8.0);
  WriteTaggedMp3(artist + "/Blue Harbour/02 Tide #2 100%.mp3", {}, 8.0);
  SetRootMusicFolder(settings, root);

  pid_t pid = -1;
  const std::string socket = runtime.str() + "/orvella-mpd.socket";
  {
    TestQtUI ui;
    auto form = std::make_unique<TFormMain>(ui, Silent());
    ASSERT_TRUE(WaitForLibrary(*form));
    ui.SetParentWidget(form.get());
    form->show();
    TiTunesAPI* api = form->iTunes();
    ASSERT_NE(api, nullptr);
    ASSERT_TRUE(api->Connected());
    EXPECT_TRUE(ui.messages.empty());
    pid = api->PrivateServerPid();
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(ProcessAlive(pid));
    EXPECT_TRUE(std::filesystem::exists(settings.folder() + "mpd/mpd.conf"));
    EXPECT_TRUE(std::filesystem::exists(socket));
    EXPECT_EQ(api->MusicFolder(), root);
    EXPECT_EQ(api->TrackCount(), 2);  // its database is the root music folder

    ui.folderAnswers.push_back(artist);
    ui.chooserAnswers.push_back({1, ""});
    form->AddbyArtistFolder1Click();
    ASSERT_EQ(form->Tasks().Songs().SongCount, 2);
    ui.chooserAnswers.push_back({1, ""});
    ui.chooserAnswers.push_back({1, ""});
    form->SelectForPlayerClick();
    const QStringList lines = form->SelectionPane->Lines();
    ASSERT_EQ(lines.size(), 2);
    form->ToolButtonPlay->trigger();

    MpdClient client(socket);
    EXPECT_EQ(client.State(), MPD_STATE_PLAY);
    std::vector<std::string> expected;
    for (const QString& l : lines) expected.push_back(l.mid(static_cast<int>(root.size()) + 1).toStdString());
    EXPECT_EQ(client.Playlist(kOrvellaPlaylist), expected);
    form->Timer1Timer();
    EXPECT_EQ(form->NowPlayingCaption(), lines.front());  // the button may show it cut in its middle
    EXPECT_TRUE(form->ButtonNowPlaying->isVisible());
    form->ToolButtonStop->trigger();
    EXPECT_EQ(client.State(), MPD_STATE_STOP);
    form.reset();  // the program ends
  }
  EXPECT_FALSE(ProcessAlive(pid));
  EXPECT_FALSE(MpdAnswers(socket, 200));
}

TEST(OViTunesMainWindow, NoMpdAndNoneToStart) {
  TestApp();
  TempSettings settings;
  RuntimeFolder runtime;
  EnvVar noServer("MPD_HOST", runtime.str() + "/nothing-here");
  EnvVar noMpd("PATH", runtime.str());
  TestQtUI ui;
  TFormMain form(ui, Silent());
  ASSERT_TRUE(WaitForLibrary(form));
  EXPECT_EQ(ui.messages, std::vector<std::string>{kPleaseInstalliTunes});
  ASSERT_NE(form.iTunes(), nullptr);
  EXPECT_FALSE(form.iTunes()->Connected());
  form.show();  // a button of a hidden window is never visible, whatever it holds
  form.ToolButtonPlay->trigger();
  form.ToolButtonStop->trigger();
  form.Timer1Timer();
  EXPECT_TRUE(form.NowPlayingCaption().isEmpty());
  EXPECT_FALSE(form.ButtonNowPlaying->isVisible());
  EXPECT_EQ(ui.messages.size(), 1u);
}

// MPD stopped (SIGSTOP) while the window runs: the now-playing poll never holds the window,
// and a command reports the silent MPD within two seconds and returns.
TEST(OViTunesMainWindow, AStoppedMpdNeverHoldsTheWindow) {
  TestApp();
  TempSettings settings;
  PrivateMpd mpd;
  WriteTaggedMp3(mpd.file("A/B/song.mp3"), {"song", "A", "B", "", ""}, 30.0);
  SetRootMusicFolder(settings, mpd.music());
  mpd.Start();
  TestQtUI ui;
  TFormMain form(ui, Silent());
  ASSERT_TRUE(WaitForLibrary(form));
  ui.SetParentWidget(&form);
  form.show();
  form.Tasks().Songs().StoreSong("A", "B", "song", mpd.file("A/B/song.mp3"), "");
  form.Timer1->setInterval(100);  // many polls in a short test
  form.Timer1->start();
  ui.Choose("");
  ui.Choose("");
  form.SelectForPlayerClick();
  form.ToolButtonPlay->trigger();
  ASSERT_TRUE(QTest::qWaitFor([&] { return form.ButtonNowPlaying->text().toStdString() == mpd.file("A/B/song.mp3"); }, 5000));

  StoppedProcess stopped(mpd.pid());
  EventLoopGap gap;
  EXPECT_TRUE(QTest::qWaitFor([&] { return form.ButtonNowPlaying->text() == "Unknown: MPD does not answer"; }, 5000))
      << form.ButtonNowPlaying->text().toStdString();
  stopped.HoldFor(20000);  // polled all the while
  EXPECT_LT(gap.HeldMs(), 100);

  struct Command {
    const char* name;
    std::function<void()> run;
  };
  const Command commands[] = {
      {"Stop", [&] { form.ToolButtonStop->trigger(); }},
      {"Select For Player", [&] {
         ui.Choose("");
         ui.Choose("");
         form.SelectForPlayerClick();
       }},
  };
  for (const Command& c : commands) {
    ui.Clear();
    form.SelectionPane->clear();
    QElapsedTimer took;
    took.start();
    c.run();
    EXPECT_LT(took.elapsed(), 2000) << c.name;
    std::vector<std::string> told = ui.errors;
    told.insert(told.end(), ui.messages.begin(), ui.messages.end());
    ASSERT_EQ(told.size(), 1u) << c.name;
    EXPECT_EQ(told[0].rfind("MPD does not answer", 0), 0u) << told[0];
    if (c.name == std::string("Select For Player")) {
      EXPECT_EQ(told[0], "MPD does not answer: 1 song may not have been added to the player");
    }
  }
  EXPECT_EQ(form.SelectionPane->count(), 0);  // nothing reached MPD: nothing is listed
  EXPECT_LT(gap.HeldMs(), 100);

  // Going on, MPD is reached again.
  stopped.Continue();
  ui.Clear();
  ui.Choose("");
  ui.Choose("");
  form.SelectForPlayerClick();
  EXPECT_EQ(form.SelectionPane->count(), 1);
  EXPECT_TRUE(ui.messages.empty() && ui.errors.empty())
      << (ui.messages.empty() ? "" : ui.messages[0]) << (ui.errors.empty() ? "" : ui.errors[0]);
  EXPECT_TRUE(QTest::qWaitFor([&] { return form.ButtonNowPlaying->text() != "Unknown: MPD does not answer"; }, 5000));
}

// The program's own MPD killed: the next command starts it again, says so once, and works.
TEST(OViTunesMainWindow, APrivateMpdThatDiedIsStartedAgain) {
  TestApp();
  TempSettings settings;
  RuntimeFolder runtime;
  TempDir music;
  EnvVar noServer("MPD_HOST", runtime.str() + "/nothing-here");
  const std::string song = music.str() + "/A/B/song.mp3";
  WriteTaggedMp3(song, {"song", "A", "B", "", ""}, 8.0);
  SetRootMusicFolder(settings, music.str());
  TestQtUI ui;
  auto form = std::make_unique<TFormMain>(ui, Silent());
  ASSERT_TRUE(WaitForLibrary(*form));
  ui.SetParentWidget(form.get());
  form->Tasks().Songs().StoreSong("A", "B", "song", song, "");
  TiTunesAPI* api = form->iTunes();
  ASSERT_TRUE(api && api->Connected());
  const pid_t first = api->PrivateServerPid();
  ASSERT_GT(first, 0);
  ASSERT_EQ(api->TrackCount(), 1);

  ::kill(first, SIGKILL);  // the program's child, started for this test
  ASSERT_TRUE(QTest::qWaitFor([&] { return !MpdAnswers(runtime.str() + "/orvella-mpd.socket", 100); }, 5000));
  for (int i = 0; i < 2; ++i) {
    ui.Choose("");
    ui.Choose("");
    form->SelectForPlayerClick();
  }
  EXPECT_EQ(form->SelectionPane->Lines(), QStringList({QString::fromStdString(song), QString::fromStdString(song)}));
  EXPECT_EQ(ui.messages, std::vector<std::string>{"MPD had ended and was started again"});
  EXPECT_TRUE(ui.errors.empty());
  const pid_t second = api->PrivateServerPid();
  EXPECT_GT(second, 0);
  EXPECT_NE(second, first);
  MpdClient client(runtime.str() + "/orvella-mpd.socket");
  EXPECT_EQ(client.Playlist(kOrvellaPlaylist), (std::vector<std::string>{"A/B/song.mp3", "A/B/song.mp3"}));
  form.reset();
  EXPECT_FALSE(ProcessAlive(second));
}

// The private MPD began without a music folder; the root folder set meanwhile is its folder.
TEST(OViTunesMainWindow, ARootFolderSetWhileRunningBecomesTheMpdMusicFolder) {
  TestApp();
  TempSettings settings;
  RuntimeFolder runtime;
  TempDir music;
  EnvVar noServer("MPD_HOST", runtime.str() + "/nothing-here");
  WriteTaggedMp3(music.str() + "/A/B/song.mp3", {"song", "A", "B", "", ""}, 8.0);
  TestQtUI ui;
  auto form = std::make_unique<TFormMain>(ui, Silent());
  ASSERT_TRUE(WaitForLibrary(*form));
  TiTunesAPI* api = form->iTunes();
  ASSERT_TRUE(api && api->Connected());
  EXPECT_EQ(api->MusicFolder(), "");
  EXPECT_EQ(api->TrackCount(), 0);

  api->RootMusicFolderChanged(music.str());
  EXPECT_EQ(api->MusicFolder(), music.str());
  EXPECT_EQ(api->TrackCount(), 1);
  EXPECT_TRUE(ui.messages.empty() && ui.errors.empty());
  const pid_t pid = api->PrivateServerPid();
  form.reset();
  EXPECT_FALSE(ProcessAlive(pid));
}

// Runs a program with a timeout; its standard output, or "" when it failed.
std::string Output(const QString& program, const QStringList& args, const QProcessEnvironment& env) {
  QProcess p;
  p.setProcessEnvironment(env);
  p.start(program, args);
  if (!p.waitForFinished(5000)) {
    p.kill();
    p.waitForFinished(2000);
    return "";
  }
  return p.exitCode() == 0 ? p.readAllStandardOutput().trimmed().toStdString() : "";
}

// The first instance runs here (its window minimised); the second is the real program on a
// private X display, whose message a key press answers as the user would.
TEST(OViTunesProgram, ASecondProcessIsRefusedAndRaisesTheFirst) {
  TestApp();
  TempSettings settings;
  RuntimeFolder runtime;
  if (QStandardPaths::findExecutable("Xvfb").isEmpty() || QStandardPaths::findExecutable("xdotool").isEmpty())
    GTEST_SKIP() << "needs Xvfb and xdotool";
  TutlUniqueInstance first;
  ASSERT_TRUE(first.IsFirstInstance());
  QWidget window;
  window.showMinimized();
  first.SetMainWindow(&window);

  QProcess xvfb;  // ours: ended below by its handle
  xvfb.start("Xvfb", {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "800x600x24"});
  ASSERT_TRUE(xvfb.waitForStarted(5000));
  ASSERT_TRUE(QTest::qWaitFor([&] { return xvfb.canReadLine(); }, 10000));
  const QString display = ":" + QString::fromLatin1(xvfb.readLine()).trimmed();

  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("DISPLAY", display);
  env.insert("QT_QPA_PLATFORM", "xcb");
  env.insert("MPD_HOST", QString::fromStdString(runtime.str() + "/nothing-here"));
  QProcess second;
  second.setProcessEnvironment(env);
  second.start(QString::fromStdString(std::filesystem::canonical("/proc/self/exe").parent_path().parent_path().string() +
                                      "/editions/OViTunes"));
  ASSERT_TRUE(second.waitForStarted(5000));

  // The message box: the only window on that display, titled with the application's title.
  // Return is pressed on it until the program ends: a key sent before the box took the focus
  // (a loaded machine maps it late) is lost, as it would be for a user.
  bool boxSeen = false;
  QElapsedTimer clock;
  clock.start();
  while (second.state() != QProcess::NotRunning && clock.elapsed() < 30000) {
    std::string box = Output("xdotool", {"search", "--name", "^Orvella iTunes$"}, env);
    if (!box.empty()) {
      boxSeen = true;
      box = box.substr(0, box.find('\n'));
      Output("xdotool", {"windowfocus", "--sync", QString::fromStdString(box)}, env);
      Output("xdotool", {"key", "--clearmodifiers", "Return"}, env);
    }
    (void)QTest::qWaitFor([&] { return second.state() == QProcess::NotRunning; }, 1000);  // checked below
  }
  EXPECT_TRUE(boxSeen) << "no message box";
  const bool ended = QTest::qWaitFor([&] { return second.state() == QProcess::NotRunning; }, 5000);
  if (!ended) {
    second.kill();
    second.waitForFinished(5000);
  }
  xvfb.terminate();
  if (!xvfb.waitForFinished(5000)) {
    xvfb.kill();
    xvfb.waitForFinished(5000);
  }
  ASSERT_TRUE(ended);
  EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second.exitCode(), 0);
  EXPECT_TRUE(QTest::qWaitFor([&] { return first.RaiseRequests() == 1; }, 5000));
  EXPECT_FALSE(window.isMinimized());
  // A refused start touches nothing: no settings written, no MPD started.
  EXPECT_FALSE(std::filesystem::exists(settings.folder() + "params.ini"));
  EXPECT_FALSE(std::filesystem::exists(settings.folder() + "mpd"));
}

}  // namespace
