// The Winamp player against a real, headless Audacious on a private session bus, with
// sound files made by sox.
#include <gtest/gtest.h>

#include <QProcess>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "players/winamp/WinampAPIObj.h"
#include "support/AudaciousSession.h"
#include "support/QtTestApp.h"
#include "support/TempDir.h"

namespace {

constexpr int kWaitMs = 20000;

// A sine tone made by sox.
std::string MakeTone(const TempDir& dir, const std::string& name, int seconds = 30) {
  const std::string path = dir.file(name);
  const int rc = QProcess::execute("sox", {"-q", "-n", "-r", "8000", "-c", "1", QString::fromStdString(path),
                                           "synth", QString::number(seconds), "sine", "440"});
  EXPECT_EQ(rc, 0) << "sox could not make " << path;
  return path;
}

// What a player told its listener.
struct TToldLog {
  std::vector<std::string> messages;
  std::vector<std::string> taken;
};
using Told = std::shared_ptr<TToldLog>;
Told Listen(TWinampAPIObj& player) {
  auto told = std::make_shared<TToldLog>();
  player.Listen({[told](const std::vector<std::string>& songs) { told->taken.insert(told->taken.end(), songs.begin(), songs.end()); },
                 [told](const std::string& m) { told->messages.push_back(m); }});
  return told;
}

class WinampPlayerTest : public ::testing::Test {
protected:
  void SetUp() override {
    TestApp();
    ASSERT_TRUE(session.BusUp()) << "no private session bus";
  }
  void TearDown() override { session.StopAudacious(); }

  // Local paths of the play list's entries.
  std::vector<std::string> PlayList() {
    std::vector<std::string> out;
    for (const QString& url : session.Entries()) out.push_back(TWinampAPIObj::LocalPath(url));
    return out;
  }
  bool WaitLength(int n) { return QTest::qWaitFor([&] { return session.Length() == n; }, kWaitMs); }
  bool WaitStatus(const QString& s) { return QTest::qWaitFor([&] { return session.Status() == s; }, kWaitMs); }

  // Options that never start an Audacious.
  static TWinampOptions NoStart() {
    TWinampOptions o;
    o.Program = "orvella-no-such-player";
    return o;
  }

  TAudaciousSession& session = AudaciousSession();
  TempDir dir;
};

TEST(WinampAddress, EncodedBothWays) {
  struct Case { std::string path; QString url; };
  const Case cases[] = {
      {"/m/a b.wav", "file:///m/a%20b.wav"},
      {"/m/#1 100%?.wav", "file:///m/%231%20100%25%3F.wav"},
      {"/m/Ünïcode 日本.wav", "file:///m/%C3%9Cn%C3%AFcode%20%E6%97%A5%E6%9C%AC.wav"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TWinampAPIObj::SongUrl(c.path), c.url) << c.path;
    EXPECT_EQ(TWinampAPIObj::LocalPath(c.url), c.path) << c.path;
  }
  // A stream is not a local file.
  EXPECT_EQ(TWinampAPIObj::LocalPath("http://radio.example/live.mp3"), "");
  EXPECT_EQ(TWinampAPIObj::LocalPath(""), "");
}

TEST_F(WinampPlayerTest, SongsArriveInOrderWithAwkwardNames) {
  ASSERT_TRUE(session.StartAudacious());
  const std::vector<std::string> songs = {
      MakeTone(dir, "plain.wav", 1),      MakeTone(dir, "with blanks.wav", 1),
      MakeTone(dir, "hash#1.wav", 1),     MakeTone(dir, "100% sure?.wav", 1),
      MakeTone(dir, "Ünïcode 日本.wav", 1)};
  TWinampAPIObj player(NoStart());
  ASSERT_TRUE(player.Found());
  player.ClearSongs();
  for (const std::string& s : songs) player.AddSong(s);
  // Handed over once window events run.
  ASSERT_TRUE(WaitLength(5)) << session.Length();
  EXPECT_EQ(PlayList(), songs);
  for (const QString& url : session.Entries()) EXPECT_FALSE(url.contains(' ')) << url.toStdString();

  // Songs added later are appended after them.
  player.AddSong(songs[0]);
  player.FlushSongs();
  ASSERT_TRUE(WaitLength(6));
  EXPECT_EQ(PlayList().back(), songs[0]);
}

TEST_F(WinampPlayerTest, PlayPauseStopClearMoveAudacious) {
  ASSERT_TRUE(session.StartAudacious());
  const std::string first = MakeTone(dir, "first song.wav");
  const std::string second = MakeTone(dir, "second#.wav");
  TWinampAPIObj player(NoStart());
  player.ClearSongs();
  EXPECT_EQ(player.NowPlaying(), "");  // an empty play list has no current entry

  player.AddSong(first);
  player.AddSong(second);
  player.Play();  // right after the songs: they have arrived before it plays
  ASSERT_TRUE(WaitStatus("playing")) << session.Status().toStdString();
  EXPECT_EQ(player.NowPlaying(), first);

  player.Pause();
  EXPECT_TRUE(WaitStatus("paused"));
  player.Pause();
  EXPECT_TRUE(WaitStatus("playing"));
  player.Stop();
  EXPECT_TRUE(WaitStatus("stopped"));
  EXPECT_EQ(player.NowPlaying(), first);  // the position stays on the entry

  player.ClearSongs();
  EXPECT_EQ(session.Length(), 0);
  EXPECT_EQ(player.NowPlaying(), "");
}

TEST_F(WinampPlayerTest, NotFoundUntilAudaciousAppearsAndAfterItQuits) {
  const std::string song = MakeTone(dir, "song.wav", 1);
  TWinampAPIObj player(NoStart());
  const Told told = Listen(player);
  EXPECT_FALSE(player.Found());
  EXPECT_EQ(player.StartedPid(), 0);
  EXPECT_EQ(player.NowPlaying(), kWinampNotFound);
  player.Play();  // nothing to reach, none to start: told, no error
  player.AddSong(song);
  player.FlushSongs();
  EXPECT_EQ(player.NowPlaying(), kWinampNotFound);
  const std::string notInstalled = "Audacious is not installed (no orvella-no-such-player program found)";
  EXPECT_EQ(told->messages, (std::vector<std::string>{notInstalled, notInstalled + ": 1 song may not have been added to the player"}));
  EXPECT_TRUE(told->taken.empty());

  ASSERT_TRUE(session.StartAudacious());
  // The call that finds it still reports the search; the next one reads the play list.
  EXPECT_EQ(player.NowPlaying(), kWinampNotFound);
  EXPECT_TRUE(player.Found());
  player.ClearSongs();
  player.AddSong(song);
  player.FlushSongs();
  ASSERT_TRUE(WaitLength(1));
  EXPECT_EQ(PlayList(), std::vector<std::string>{song});

  // Quitting Audacious is noticed; a new one is found again.
  session.StopAudacious();
  EXPECT_EQ(player.NowPlaying(), kWinampNotFound);
  EXPECT_FALSE(player.Found());
  ASSERT_TRUE(session.StartAudacious());
  player.NowPlaying();
  EXPECT_TRUE(player.Found());
}

TEST_F(WinampPlayerTest, StartsAudaciousWhenNoneRunsAndKeepsTheFirstSongs) {
  ASSERT_FALSE(session.Running());
  const std::string song = MakeTone(dir, "early bird.wav", 1);
  TWinampOptions options;
  options.Arguments = {"-H"};
  qint64 pid = 0;
  {
    TWinampAPIObj player(options);
    const Told told = Listen(player);
    pid = player.StartedPid();
    session.Adopt(pid);
    EXPECT_GT(pid, 0);
    EXPECT_FALSE(player.CommandPath().isEmpty());
    // Waited for: it answers as soon as the constructor returns.
    EXPECT_TRUE(player.Found());
    EXPECT_TRUE(session.Running());
    player.AddSong(song);
    player.FlushSongs();
    ASSERT_TRUE(WaitLength(1));
    EXPECT_EQ(PlayList(), std::vector<std::string>{song});
    EXPECT_EQ(told->taken, std::vector<std::string>{song});
    EXPECT_TRUE(told->messages.empty());
  }
  // It ends with the object that started it.
  EXPECT_FALSE(TAudaciousSession::Alive(pid));
}

// No session bus: said once, nothing started, songs not listed as taken.
TEST_F(WinampPlayerTest, WithoutASessionBusNothingIsStartedAndItIsSaid) {
  TWinampOptions options;
  options.Arguments = {"-H"};
  TWinampAPIObj player(options, QDBusConnection("orvella-no-bus"));
  const Told told = Listen(player);
  EXPECT_EQ(player.StartedPid(), 0);
  EXPECT_FALSE(player.Found());
  QTest::qWait(50);
  EXPECT_EQ(told->messages, std::vector<std::string>{kNoSessionBus});
  player.AddSong(MakeTone(dir, "song.wav", 1));
  player.FlushSongs();
  player.Play();
  EXPECT_EQ(player.StartedPid(), 0);
  EXPECT_EQ(player.NowPlaying(), kWinampNotFound);
  EXPECT_TRUE(told->taken.empty());
  EXPECT_EQ(told->messages, (std::vector<std::string>{kNoSessionBus,
                                                      kNoSessionBus + ": 1 song may not have been added to the player",
                                                      kNoSessionBus}));
  EXPECT_FALSE(session.Running());
}

}  // namespace
