// The VLC player against real libvlc, dummy audio output, real sound files made by sox.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenuBar>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <dirent.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "players/vlc/VLCAPIObj.h"
#include "support/FakeModalUI.h"
#include "support/TempDir.h"

namespace {

const int kWaitMs = 20000;  // generous: libvlc starts its threads lazily

QApplication& App() {
  static int argc = 1;
  static char name[] = "VLCAPIObj_test";
  static char* argv[] = {name, nullptr};
  static auto* app = new QApplication(argc, argv);  // lives until the process ends
  return *app;
}

const std::vector<std::string> kTestOptions = {"--aout=dummy", "--no-video", "--quiet"};

int TaskCount() {
  int n = 0;
  if (DIR* d = opendir("/proc/self/task")) {
    while (dirent* e = readdir(d))
      if (e->d_name[0] != '.') ++n;
    closedir(d);
  }
  return n;
}

// A sine tone made by sox; title empty = no title tag.
void MakeTone(const std::string& path, const std::string& title, int seconds = 30) {
  QStringList args{"-n", "-r", "8000", "-c", "1"};
  if (!title.empty()) args << "--comment" << QString::fromStdString("Title=" + title);
  args << QString::fromStdString(path) << "synth" << QString::number(seconds) << "sine" << "440";
  ASSERT_EQ(QProcess::execute("sox", args), 0) << "sox could not make " << path;
}

bool WaitFor(const std::function<bool()>& pred) { return QTest::qWaitFor(pred, kWaitMs); }

class VLCPlayerTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    App();
    dir = new TempDir;
    MakeTone(dir->file("one.ogg"), "First Song");
    MakeTone(dir->file("two.ogg"), "Second Song");
  }
  static void TearDownTestSuite() {
    delete dir;
    dir = nullptr;
  }
  void TearDown() override { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

  std::unique_ptr<TVLCAPIObj> MakePlayer(std::vector<std::string> options = kTestOptions) {
    return std::make_unique<TVLCAPIObj>([this](const std::string& t) { messages.push_back(t); },
                                        std::move(options));
  }
  static std::string File(const std::string& name) { return dir->file(name); }
  // Waits until the current window's caption is text; gives the last caption seen.
  static ::testing::AssertionResult CaptionBecomes(TVLCAPIObj& p, const std::string& text) {
    if (WaitFor([&] { return p.NowPlaying() == text; })) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "caption stayed \"" << p.NowPlaying() << "\"";
  }
  static bool StateBecomes(TVLCAPIObj& p, libvlc_state_t s) {
    return WaitFor([&] { return p.CurrentWindow() && p.CurrentWindow()->State() == s; });
  }

  static TempDir* dir;
  std::vector<std::string> messages;
};
TempDir* VLCPlayerTest::dir = nullptr;

int PlayerWindowCount() {
  int n = 0;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (qobject_cast<TFormVLC*>(w)) ++n;
  return n;
}

// ---- start-up check ------------------------------------------------------------------

TEST(VLCCheckInstalled, ReportsOnlyWhenNoInstanceCanBeMade) {
  struct Case { std::vector<std::string> options; bool installed; };
  const Case cases[] = {
      {{"--quiet"}, true},
      {{"--quiet", "--no-such-option-for-orvella"}, false},
  };
  for (const Case& c : cases) {
    std::vector<std::string> got;
    bool ok = TVLCAPIObj::CheckInstalled([&](const std::string& t) { got.push_back(t); },
                                         c.options);
    EXPECT_EQ(ok, c.installed);
    std::vector<std::string> want;
    if (!c.installed) want.push_back(kVLCNotInstalled);
    EXPECT_EQ(got, want);
  }
  FakeModalUI ui;
  EXPECT_FALSE(TVLCAPIObj::CheckInstalled(ui, {"--no-such-option-for-orvella"}));
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0],
            "I am really sorry, but VLC (or its ActiveX Plugin) is currently not installed on "
            "this PC!                     ");
}

// ---- one window ----------------------------------------------------------------------

TEST_F(VLCPlayerTest, FirstWindowShowsVLCUntilAMediumOpens) {
  auto player = MakePlayer();
  TFormVLC* w = player->CurrentWindow();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->isVisible());
  EXPECT_TRUE(w->HasPlayer());
  EXPECT_EQ(player->NowPlaying(), "VLC");
  // 1280x726 where the screen has room; on a smaller one (the offscreen 800x600) the window
  // is fitted with its frame into the screen.
  const QRect area = w->screen()->availableGeometry();
  EXPECT_TRUE(area.contains(QRect(w->pos(), w->frameGeometry().size())));
  if (area.width() >= 1400 && area.height() >= 800) EXPECT_EQ(w->size(), QSize(1280, 726));
  else EXPECT_GT(w->width(), area.width() - 20);
  QStringList menu;
  for (QAction* a : w->menuBar()->actions()) menu << a->text();
  EXPECT_EQ(menu, QStringList({"Play", "Next", "Pause"}));
  EXPECT_TRUE(player->HasNewPlayer());
  // The video area fills the client area below the menu, also after a resize.
  w->resize(700, 400);
  EXPECT_TRUE(WaitFor([&] {
    return w->VideoArea()->width() == 700 &&
           w->VideoArea()->height() == 400 - w->menuBar()->height();
  })) << w->VideoArea()->width() << "x" << w->VideoArea()->height();
  EXPECT_TRUE(messages.empty());
}

struct NamedFile { std::string name; std::string title; std::string caption; };
void PrintTo(const NamedFile& f, std::ostream* os) { *os << '"' << f.name << '"'; }

class VLCFileNameTest : public VLCPlayerTest, public ::testing::WithParamInterface<NamedFile> {};

// Names that break an unescaped file:/// address, and what the caption becomes: the title
// tag, or without one the file-name part.
TEST_P(VLCFileNameTest, PlaysAndShowsTitle) {
  const NamedFile& f = GetParam();
  MakeTone(File(f.name), f.title, 10);
  auto player = MakePlayer();
  player->AddSong(File(f.name));
  EXPECT_EQ(player->CurrentWindow()->ItemCount(), 1);
  player->Play();
  EXPECT_TRUE(CaptionBecomes(*player, f.caption));
  EXPECT_TRUE(StateBecomes(*player, libvlc_Playing));
  EXPECT_TRUE(messages.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Names, VLCFileNameTest,
    ::testing::Values(NamedFile{"tagged title.ogg", "Lanterns", "Lanterns"},
                      NamedFile{"plain.wav", "", "plain.wav"},
                      NamedFile{"with  blanks .wav", "", "with  blanks .wav"},
                      NamedFile{"hash #1.wav", "", "hash #1.wav"},
                      NamedFile{"100% pct%20x.wav", "", "100% pct%20x.wav"},
                      NamedFile{"Ünïcödé – ÿ.wav", "", "Ünïcödé – ÿ.wav"},
                      NamedFile{"Ça # 50%.ogg", "Été #2 100%", "Été #2 100%"}));

TEST_F(VLCPlayerTest, PauseStopAndPlayAgain) {
  auto player = MakePlayer();
  player->AddSong(File("one.ogg"));
  player->Play();
  ASSERT_TRUE(StateBecomes(*player, libvlc_Playing));
  player->Pause();
  EXPECT_TRUE(StateBecomes(*player, libvlc_Paused));
  player->Pause();  // pause again: stays paused
  QTest::qWait(300);
  EXPECT_EQ(player->CurrentWindow()->State(), libvlc_Paused);
  player->Play();
  EXPECT_TRUE(StateBecomes(*player, libvlc_Playing));
  player->Stop();
  EXPECT_TRUE(StateBecomes(*player, libvlc_Stopped));
  EXPECT_EQ(player->CurrentWindow()->ItemCount(), 1);  // stop keeps the play list
  player->Play();
  EXPECT_TRUE(StateBecomes(*player, libvlc_Playing));
}

TEST_F(VLCPlayerTest, NextPlaysTheFollowingSong) {
  auto player = MakePlayer();
  player->AddSong(File("one.ogg"));
  player->AddSong(File("two.ogg"));
  player->Play();
  ASSERT_TRUE(CaptionBecomes(*player, "First Song"));
  player->CurrentWindow()->Next1->trigger();
  EXPECT_TRUE(CaptionBecomes(*player, "Second Song"));
  // At the end of the list there is no next song: it goes on playing, nothing is reported.
  player->CurrentWindow()->Next1->trigger();
  QTest::qWait(300);
  EXPECT_EQ(player->NowPlaying(), "Second Song");
  EXPECT_TRUE(messages.empty());
}

TEST_F(VLCPlayerTest, KeysNAndPAndMenuPlay) {
  auto player = MakePlayer();
  TFormVLC* w = player->CurrentWindow();
  player->AddSong(File("one.ogg"));
  player->AddSong(File("two.ogg"));
  w->Play1->trigger();
  ASSERT_TRUE(CaptionBecomes(*player, "First Song"));
  QTest::keyClick(w, Qt::Key_X);  // other keys do nothing
  QTest::keyClick(w, Qt::Key_N, Qt::ControlModifier);
  QTest::qWait(300);
  EXPECT_EQ(player->NowPlaying(), "First Song");
  EXPECT_EQ(w->State(), libvlc_Playing);
  QTest::keyClick(w, Qt::Key_N, Qt::ShiftModifier);  // "N"
  EXPECT_TRUE(CaptionBecomes(*player, "Second Song"));
  ASSERT_TRUE(StateBecomes(*player, libvlc_Playing));
  QTest::keyClick(w, Qt::Key_P);  // "p"
  EXPECT_TRUE(StateBecomes(*player, libvlc_Paused));
  w->Play1->trigger();
  EXPECT_TRUE(StateBecomes(*player, libvlc_Playing));
  w->Pause1->trigger();
  EXPECT_TRUE(StateBecomes(*player, libvlc_Paused));
}

// A file VLC cannot play does not stop the play list.
TEST_F(VLCPlayerTest, UnplayableFileIsSkipped) {
  const std::string bad = dir->write("not a song.ogg", std::string(4000, 'x'));
  auto player = MakePlayer();
  player->AddSong(bad);
  player->AddSong(File("two.ogg"));
  player->Play();
  EXPECT_TRUE(CaptionBecomes(*player, "Second Song"));
  EXPECT_TRUE(StateBecomes(*player, libvlc_Playing));
  EXPECT_TRUE(messages.empty());
}

// "Clear, Add, Play now" while a song plays: Play must start the new list, not resume
// the song that was cleared away.
TEST_F(VLCPlayerTest, ClearThenAddAndPlayStartsTheNewSongs) {
  auto player = MakePlayer();
  player->AddSong(File("one.ogg"));
  player->Play();
  ASSERT_TRUE(CaptionBecomes(*player, "First Song"));
  player->ClearSongs();
  EXPECT_EQ(player->CurrentWindow()->ItemCount(), 0);
  player->AddSong(File("two.ogg"));
  EXPECT_EQ(player->CurrentWindow()->ItemCount(), 1);
  player->Play();
  EXPECT_TRUE(CaptionBecomes(*player, "Second Song"));
  EXPECT_TRUE(StateBecomes(*player, libvlc_Playing));
}

// ---- several windows -----------------------------------------------------------------

TEST_F(VLCPlayerTest, TwoNewPlayersLeaveThreeWindowsAndActOnTheNewest) {
  auto player = MakePlayer();
  QPointer<TFormVLC> first = player->CurrentWindow();
  player->AddSong(File("one.ogg"));
  player->Play();
  ASSERT_TRUE(CaptionBecomes(*player, "First Song"));

  player->NewPlayer();
  QPointer<TFormVLC> second = player->CurrentWindow();
  player->NewPlayer();
  QPointer<TFormVLC> third = player->CurrentWindow();
  ASSERT_TRUE(first && second && third);
  EXPECT_NE(first, second);
  EXPECT_NE(second, third);
  EXPECT_EQ(PlayerWindowCount(), 3);
  EXPECT_TRUE(first->isVisible() && second->isVisible() && third->isVisible());
  EXPECT_EQ(player->NowPlaying(), "VLC");

  player->AddSong(File("two.ogg"));
  player->Play();
  EXPECT_TRUE(CaptionBecomes(*player, "Second Song"));
  EXPECT_EQ(third->ItemCount(), 1);
  EXPECT_EQ(second->ItemCount(), 0);
  EXPECT_EQ(second->windowTitle(), "VLC");
  EXPECT_EQ(second->State(), libvlc_NothingSpecial);
  // The first window goes on playing its own list, untouched.
  EXPECT_EQ(first->ItemCount(), 1);
  EXPECT_EQ(first->windowTitle(), "First Song");
  player->Pause();
  player->ClearSongs();
  EXPECT_TRUE(StateBecomes(*player, libvlc_Paused));
  EXPECT_EQ(third->ItemCount(), 0);
  EXPECT_EQ(first->ItemCount(), 1);
  EXPECT_EQ(first->State(), libvlc_Playing);
}

// The user may close the current window; the window frees itself and the player object
// must neither dangle nor drop the songs it is given next.
TEST_F(VLCPlayerTest, UserClosesTheCurrentWindow) {
  auto player = MakePlayer();
  QPointer<TFormVLC> w = player->CurrentWindow();
  player->AddSong(File("one.ogg"));
  player->Play();
  ASSERT_TRUE(StateBecomes(*player, libvlc_Playing));
  EXPECT_TRUE(w->close());
  EXPECT_TRUE(WaitFor([&] { return w.isNull(); }));
  EXPECT_EQ(player->CurrentWindow(), nullptr);
  EXPECT_EQ(player->NowPlaying(), "");
  player->Play();
  player->Pause();
  player->Stop();
  player->ClearSongs();
  EXPECT_EQ(PlayerWindowCount(), 0);

  player->AddSong(File("two.ogg"));  // opens a new player window for the song
  ASSERT_NE(player->CurrentWindow(), nullptr);
  EXPECT_EQ(PlayerWindowCount(), 1);
  EXPECT_EQ(player->CurrentWindow()->ItemCount(), 1);
  EXPECT_EQ(player->NowPlaying(), "VLC");
  player->Play();
  EXPECT_TRUE(CaptionBecomes(*player, "Second Song"));
  EXPECT_TRUE(messages.empty());
}

// No libvlc instance: each window says so and opens without a player; its operations
// raise errors, its caption stays "VLC".
TEST_F(VLCPlayerTest, WithoutAnInstanceWindowsOpenWithoutAPlayer) {
  auto player = MakePlayer({"--quiet", "--no-such-option-for-orvella"});
  EXPECT_FALSE(player->HasInstance());
  ASSERT_NE(player->CurrentWindow(), nullptr);
  EXPECT_FALSE(player->CurrentWindow()->HasPlayer());
  EXPECT_EQ(messages, std::vector<std::string>{"Error Creating VLC Plugin           "});
  EXPECT_EQ(player->NowPlaying(), "VLC");
  EXPECT_THROW(player->AddSong(File("one.ogg")), std::runtime_error);
  EXPECT_THROW(player->Play(), std::runtime_error);
  EXPECT_THROW(player->ClearSongs(), std::runtime_error);
  // The window's own menu reports instead of throwing out of the event handler.
  player->CurrentWindow()->Next1->trigger();
  EXPECT_EQ(messages.size(), 2u);
  player->NewPlayer();
  EXPECT_EQ(messages.size(), 3u);
  EXPECT_EQ(messages.back(), kVLCErrorCreatingPlugin);
  EXPECT_EQ(PlayerWindowCount(), 2);
}

// ---- shutdown ------------------------------------------------------------------------

TEST_F(VLCPlayerTest, DestructionLeavesNoWindowAndNoLibvlcThread) {
  {  // let Qt start whatever threads it starts for a first window
    QWidget warm;
    warm.show();
    QTest::qWait(100);
  }
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  const int before = TaskCount();
  {
    auto player = MakePlayer();
    player->AddSong(File("one.ogg"));
    player->Play();
    ASSERT_TRUE(StateBecomes(*player, libvlc_Playing));
    player->NewPlayer();  // the earlier window goes on playing
    player->AddSong(File("two.ogg"));
    player->Play();
    ASSERT_TRUE(StateBecomes(*player, libvlc_Playing));
    EXPECT_GT(TaskCount(), before);
    EXPECT_EQ(PlayerWindowCount(), 2);
  }
  EXPECT_EQ(PlayerWindowCount(), 0);
  EXPECT_TRUE(WaitFor([&] { return TaskCount() <= before; }))
      << TaskCount() << " threads, " << before << " before";
  // Events libvlc posted to the windows before they went are dropped with them.
  QTest::qWait(200);
  EXPECT_TRUE(messages.empty());
}

}  // namespace
