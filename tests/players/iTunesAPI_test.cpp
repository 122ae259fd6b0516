// The iTunes edition's back end against a real private MPD over a generated tagged tree.
#include "players/itunes/iTunesAPI.h"

#include <taglib/fileref.h>
#include <taglib/tag.h>

#include <fstream>

#include <QElapsedTimer>
#include <QTest>

#include "support/EventLoopGap.h"
#include "support/FakeModalUI.h"
#include "support/PrivateMpd.h"
#include "support/QtTestApp.h"
#include "support/TempDir.h"

namespace {

struct Track {
  std::string uri;
  TestTags tags;
  const char* rating;  // the `rating` sticker; null: none
  std::string attributes, name;
};

// In URI order, as the back end numbers them.
const std::vector<Track>& Tree() {
  static const std::vector<Track> tracks = {
      {"Nightfall Quartet/Blue Harbour/01 Lanterns.mp3",
       {"Lanterns", "Nightfall Quartet", "Blue Harbour", "Jazz", "Late Night"}, "10",
       "Jazz,Late Night,xxxxx", "Lanterns"},
      {"Nightfall Quartet/Blue Harbour/02 Tide # 50% off.mp3",
       {"Tide # 50% off", "Nightfall Quartet", "Blue Harbour", "Jazz", ""}, nullptr, "Jazz,,", "Tide # 50% off"},
      {"Rated/r/1.mp3", {"r1", "R", "r", "", ""}, "8.1", ",,xxxxx", "r1"},
      {"Rated/r/2.mp3", {"r2", "R", "r", "", ""}, "8", ",,xxxx", "r2"},
      {"Rated/r/3.mp3", {"r3", "R", "r", "", ""}, "6.1", ",,xxxx", "r3"},
      {"Rated/r/4.mp3", {"r4", "R", "r", "", ""}, "2.1", ",,xx", "r4"},
      {"Rated/r/5.mp3", {"r5", "R", "r", "", ""}, "2", ",,x", "r5"},
      {"Rated/r/6.mp3", {"r6", "R", "r", "", ""}, "0.1", ",,x", "r6"},
      {"Rated/r/7.mp3", {"r7", "R", "r", "", ""}, "0", ",,", "r7"},
      {"Untagged/no tags.mp3", {}, nullptr, ",,", "no tags"},
      {"Writable/Album/w.mp3", {"w", "Old Artist", "Old Album", "", ""}, nullptr, ",,", "w"},
      {"Ünïcode Bänd/Äl #1 % mix/Träck ② 100%.mp3",
       {"Träck ②", "Ünïcode Bänd", "Äl #1 % mix", "Música", "Grüppe"}, "4", "Música,Grüppe,xx", "Träck ②"},
  };
  return tracks;
}

class ITunesApiTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    TestApp();
    settings = new TempSettings;  // a failed connection would reach for a settings folder
    mpd = new PrivateMpd;
    for (const Track& t : Tree()) WriteTaggedMp3(mpd->file(t.uri), t.tags, 6.0);
    mpd->Start();
    MpdClient client(mpd->socket());
    for (const Track& t : Tree())
      if (t.rating) client.SetRating(t.uri, t.rating);
  }
  static void TearDownTestSuite() {
    delete mpd;
    mpd = nullptr;
    delete settings;
  }
  void TearDown() override {
    MpdClient c(mpd->socket());
    c.Check(mpd_run_stop(c.get()));
    c.Check(mpd_run_clear(c.get()));  // the next test finds an empty queue
    for (const std::string& name : c.Playlists()) c.Check(mpd_run_rm(c.get(), name.c_str()));
  }
  static PrivateMpd* mpd;
  static TempSettings* settings;
};
PrivateMpd* ITunesApiTest::mpd = nullptr;
TempSettings* ITunesApiTest::settings = nullptr;

TEST(RatingMarks, FiveStepsOfTwenty) {
  const std::pair<int, const char*> cases[] = {{100, "xxxxx"}, {81, "xxxxx"}, {80, "xxxx"}, {61, "xxxx"},
                                               {60, "xxx"},    {41, "xxx"},   {40, "xx"},   {21, "xx"},
                                               {20, "x"},      {1, "x"},      {0, ""},      {-5, ""}};
  for (const auto& [rating, marks] : cases) EXPECT_EQ(RatingMarks(rating), marks) << rating;
}

TEST_F(ITunesApiTest, EveryTrackReadsAsTheLibraryHoldsIt) {
  FakeModalUI ui;
  TiTunesAPI api(ui, "unassigned");
  ASSERT_TRUE(api.Connected());
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_EQ(api.MusicFolder(), mpd->music());
  const auto& tree = Tree();
  ASSERT_EQ(api.TrackCount(), static_cast<int32_t>(tree.size()));
  for (size_t i = 0; i < tree.size(); ++i) {
    std::string artist, album, name, location, attributes;
    ASSERT_TRUE(api.GetTrackInfo(static_cast<int32_t>(i + 1), artist, album, name, location, attributes));
    EXPECT_EQ(location, mpd->file(tree[i].uri));
    EXPECT_EQ(attributes, tree[i].attributes) << tree[i].uri;
    EXPECT_EQ(artist, tree[i].tags.artist);
    EXPECT_EQ(album, tree[i].tags.album);
    EXPECT_EQ(name, tree[i].name);
  }
  std::string a = "keep", b, n, l, at;
  EXPECT_FALSE(api.GetTrackInfo(static_cast<int32_t>(tree.size()) + 1, a, b, n, l, at));
  EXPECT_FALSE(api.GetTrackInfo(0, a, b, n, l, at));
  EXPECT_EQ(a, "keep");
}

TEST_F(ITunesApiTest, SetTrackArtistAlbumWritesTheFileAndMpdReportsIt) {
  FakeModalUI ui;
  TiTunesAPI api(ui, "unassigned");
  const int32_t count = api.TrackCount();
  const int32_t index = count - 1;  // Writable/Album/w.mp3 (bytes of "Ü" sort after "W")
  std::string artist, album, name, location, attributes;
  ASSERT_TRUE(api.GetTrackInfo(index, artist, album, name, location, attributes));
  ASSERT_EQ(location, mpd->file("Writable/Album/w.mp3"));

  ASSERT_TRUE(api.SetTrackArtistAlbum(index, "Nëw Artist", "New # Album"));
  {
    TagLib::FileRef f(location.c_str());
    EXPECT_EQ(f.tag()->artist().to8Bit(true), "Nëw Artist");
    EXPECT_EQ(f.tag()->album().to8Bit(true), "New # Album");
  }
  MpdClient client(mpd->socket());
  EXPECT_EQ(client.ArtistAlbum("Writable/Album/w.mp3"), std::make_pair(std::string("Nëw Artist"), std::string("New # Album")));
  ASSERT_TRUE(api.GetTrackInfo(index, artist, album, name, location, attributes));
  EXPECT_EQ(artist, "Nëw Artist");
  EXPECT_EQ(album, "New # Album");
  // A fresh listing reads the same, at the same index.
  ASSERT_EQ(api.TrackCount(), count);
  ASSERT_TRUE(api.GetTrackInfo(index, artist, album, name, location, attributes));
  EXPECT_EQ(artist, "Nëw Artist");

  EXPECT_FALSE(api.SetTrackArtistAlbum(count + 1, "x", "y"));
  EXPECT_FALSE(api.SetTrackArtistAlbum(0, "x", "y"));
}

TEST_F(ITunesApiTest, SongsGoIntoTheOrvellaListAndPlayThroughMpd) {
  FakeModalUI ui;
  TiTunesAPI api(ui, "unassigned");
  TempDir outside;  // a file outside MPD's music folder is added by its path
  const std::string loose = outside.file("loose # 1%.mp3");
  WriteTaggedMp3(loose, {}, 6.0);
  const std::string first = mpd->file(Tree()[11].uri);
  const std::string second = mpd->file(Tree()[1].uri);
  const std::string missing = mpd->file("Nightfall Quartet/Blue Harbour/gone.mp3");

  api.AddSong(first);
  api.AddSong(mpd->file("Other/Song.WmA"));
  api.AddSong(missing);
  api.AddSong(second);
  api.AddSong(loose);
  api.AddSong("/x/y.wma");
  // Sent once events run.
  MpdClient client(mpd->socket());
  QTRY_COMPARE_WITH_TIMEOUT(client.Playlist(kOrvellaPlaylist).size(), size_t(3), 5000);
  EXPECT_EQ(client.Playlist(kOrvellaPlaylist),
            (std::vector<std::string>{Tree()[11].uri, Tree()[1].uri, loose}));
  // Refused songs are told once, all together, with MPD's reason.
  EXPECT_EQ(ui.messages, std::vector<std::string>{"3 songs were not added to the player:\nSkipped File " +
                                                  mpd->file("Other/Song.WmA") + "\nSkipped File /x/y.wma\nError on " +
                                                  missing + ": No such song"});

  EXPECT_EQ(api.NowPlaying(), "");
  api.Play();
  EXPECT_EQ(client.State(), MPD_STATE_PLAY);
  EXPECT_EQ(client.CurrentUri(), Tree()[11].uri);
  EXPECT_EQ(client.Queue().size(), 3u);
  EXPECT_EQ(api.NowPlaying(), first);

  api.Pause();
  EXPECT_EQ(client.State(), MPD_STATE_PAUSE);
  EXPECT_EQ(api.NowPlaying(), first);
  api.Stop();
  EXPECT_EQ(client.State(), MPD_STATE_STOP);
  EXPECT_EQ(api.NowPlaying(), "");  // MPD still names a current song

  // The file outside the music folder plays and is named by its full path.
  client.Check(mpd_run_play_pos(client.get(), 2));
  EXPECT_EQ(api.NowPlaying(), loose);
  api.Stop();

  api.ClearSongs();
  EXPECT_TRUE(client.Playlists().empty());
  api.ClearSongs();  // nothing left to delete: no error
  api.Play();        // no list: nothing plays
  EXPECT_EQ(client.State(), MPD_STATE_STOP);
}

TEST_F(ITunesApiTest, AnExistingOrvellaListIsUsedAndOthersAreLeftAlone) {
  MpdClient client(mpd->socket());
  client.Check(mpd_run_playlist_add(client.get(), "orvella", Tree()[2].uri.c_str()));
  client.Check(mpd_run_playlist_add(client.get(), "Orvella", Tree()[3].uri.c_str()));
  client.Check(mpd_run_playlist_add(client.get(), "Orvella 2", Tree()[4].uri.c_str()));
  FakeModalUI ui;
  TiTunesAPI api(ui, "unassigned");
  api.AddSong(mpd->file(Tree()[5].uri));
  api.Play();  // sends what waits first
  EXPECT_EQ(client.Playlist("Orvella"), (std::vector<std::string>{Tree()[3].uri, Tree()[5].uri}));
  EXPECT_EQ(client.Playlist("orvella"), std::vector<std::string>{Tree()[2].uri});
  EXPECT_EQ(client.Playlist("Orvella 2"), std::vector<std::string>{Tree()[4].uri});
  EXPECT_EQ(client.CurrentUri(), Tree()[3].uri);
  api.ClearSongs();
  EXPECT_EQ(client.Playlists().size(), 2u);
}

TEST_F(ITunesApiTest, ManySongsAreSentInCommandLists) {
  FakeModalUI ui;
  TiTunesAPI api(ui, "unassigned");
  std::vector<std::string> expected;
  for (int i = 0; i < 2500; ++i) {
    const Track& t = Tree()[static_cast<size_t>(i) % Tree().size()];
    api.AddSong(mpd->file(t.uri));
    expected.push_back(t.uri);
  }
  MpdClient client(mpd->socket());
  client.Check(mpd_run_add(client.get(), Tree()[1].uri.c_str()));  // what the user hears
  api.SendPendingSongs();
  EXPECT_EQ(client.Playlist(kOrvellaPlaylist), expected);
  EXPECT_TRUE(ui.messages.empty());
  // The list was filled in a queue apart, which is gone again; the user's queue is untouched.
  EXPECT_EQ(client.Queue(), std::vector<std::string>{Tree()[1].uri});
  client.Check(mpd_send_listpartitions(client.get()));
  std::vector<std::string> partitions;
  while (mpd_pair* p = mpd_recv_partition_pair(client.get())) {
    partitions.push_back(p->value);
    mpd_return_pair(client.get(), p);
  }
  client.Check(mpd_response_finish(client.get()));
  EXPECT_EQ(partitions, std::vector<std::string>{"default"});
  // More songs join the list after those it holds.
  api.AddSong(mpd->file(Tree()[0].uri));
  api.SendPendingSongs();
  expected.push_back(Tree()[0].uri);
  EXPECT_EQ(client.Playlist(kOrvellaPlaylist), expected);
}

// Songs MPD refuses are told in one message, with MPD's reason, once the others were sent.
TEST_F(ITunesApiTest, FiftyRefusedSongsGiveOneMessageAfterTheRestWereSent) {
  struct PlaylistAtMessage : FakeModalUI {
    std::vector<size_t> listed;  // the play list's length when each message came
    void ShowMessage(const std::string& text) override {
      listed.push_back(MpdClient(mpd->socket()).Playlist(kOrvellaPlaylist).size());
      FakeModalUI::ShowMessage(text);
    }
  } ui;
  TiTunesAPI api(ui, "unassigned");
  std::vector<std::string> taken;
  api.Listen({[&](const std::vector<std::string>& songs) { taken.insert(taken.end(), songs.begin(), songs.end()); }, {}});
  std::vector<std::string> good, refused;
  for (int i = 0; i < 60; ++i) {
    if (i % 6 == 0) {
      good.push_back(mpd->file(Tree()[static_cast<size_t>(i / 6)].uri));
      api.AddSong(good.back());
    } else {
      refused.push_back(mpd->file("Gone/gone " + std::to_string(i) + ".mp3"));
      api.AddSong(refused.back());
    }
  }
  ASSERT_EQ(refused.size(), 50u);
  api.SendAddedSongs();
  EXPECT_EQ(taken, good);
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.listed, std::vector<size_t>{good.size()});
  std::string expected = "50 songs were not added to the player:";
  for (const std::string& r : refused) expected += "\nError on " + r + ": No such song";
  EXPECT_EQ(ui.messages[0], expected);
}

// MPD reports an error of its own after Play: an output it cannot open, or a song it cannot
// decode. The listener is told once per Play, with MPD's reason, and the now-playing text
// says that nothing plays.
TEST(ITunesApiPlayerError, MpdsErrorIsToldOnceAndNothingPlays) {
  TestApp();
  TempSettings settings;
  struct Case {
    const char* what;
    bool failingOutput;   // else the song is made undecodable after MPD has read it
    const char* error;    // how MPD's error begins
  };
  for (const Case c : {Case{"an output that cannot be opened", true, "Failed to enable output"},
                       Case{"a song that cannot be decoded", false, "Failed to decode"}}) {
    SCOPED_TRACE(c.what);
    PrivateMpd mpd;
    const std::string song = mpd.file("A/B/song.mp3");
    WriteTaggedMp3(song, {"song", "A", "B", "", ""}, 6.0);
    mpd.Start("", c.failingOutput ? FailingAudioOutput() : "");
    if (!c.failingOutput) std::ofstream(song, std::ios::binary | std::ios::trunc) << std::string(5000, '\0');
    FakeModalUI ui;
    TiTunesAPI api(ui, "unassigned");
    std::vector<std::string> told;
    api.Listen({{}, [&](const std::string& m) { told.push_back(m); }});
    api.AddSong(song);
    api.Play();
    const std::string notPlaying = std::string("Not playing: ") + c.error;
    QTRY_VERIFY_WITH_TIMEOUT(api.NowPlaying().rfind(notPlaying, 0) == 0, 10000);
    // Polled again and again: still said once.
    for (int i = 0; i < 5; ++i) {
      EXPECT_EQ(api.NowPlaying().rfind(notPlaying, 0), 0u);
      QTest::qWait(50);
    }
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].rfind(std::string("MPD cannot play: ") + c.error, 0), 0u) << told[0];
    EXPECT_EQ(told[0].substr(17), api.NowPlaying().substr(13));  // the same reason in both
    // Play again: the error comes back and is told again, once.
    api.Play();
    QTRY_COMPARE_WITH_TIMEOUT(told.size(), size_t(2), 10000);
    for (int i = 0; i < 5; ++i) {
      api.NowPlaying();
      QTest::qWait(50);
    }
    EXPECT_EQ(told.size(), 2u);
    EXPECT_TRUE(ui.messages.empty());
  }
}

TEST(ITunesApiReconnect, AConnectionMpdClosedIsMadeAgain) {
  TestApp();
  TempSettings settings;
  PrivateMpd idle;
  WriteTaggedMp3(idle.file("a/b/c.mp3"), {"c", "a", "b", "", ""});
  idle.Start("connection_timeout \"1\"");  // MPD drops clients idle this long
  FakeModalUI ui;
  TiTunesAPI api(ui, "unassigned");
  ASSERT_EQ(api.TrackCount(), 1);
  std::this_thread::sleep_for(std::chrono::milliseconds(2500));
  EXPECT_EQ(api.NowPlaying(), "");
  api.AddSong(idle.file("a/b/c.mp3"));
  api.Play();
  EXPECT_EQ(api.NowPlaying(), idle.file("a/b/c.mp3"));
  EXPECT_TRUE(ui.messages.empty());
}

// A stopped MPD: reading the library and the commands fail within two seconds, each told.
TEST(ITunesApiStopped, TheLibraryReadAndCommandsFailWithinTwoSeconds) {
  TestApp();
  TempSettings settings;
  PrivateMpd stuck;
  WriteTaggedMp3(stuck.file("a/b/c.mp3"), {"c", "a", "b", "", ""});
  stuck.Start();
  FakeModalUI ui;
  TiTunesAPI api(ui, "unassigned");
  ASSERT_EQ(api.TrackCount(), 1);
  StoppedProcess stopped(stuck.pid());
  QElapsedTimer took;
  took.start();
  EXPECT_EQ(api.TrackCount(), 0);
  EXPECT_LT(took.elapsed(), 2000);
  EXPECT_EQ(ui.messages, std::vector<std::string>{"The library could not be read: MPD does not answer"});
  std::string a, b, n, l, at;
  EXPECT_FALSE(api.GetTrackInfo(1, a, b, n, l, at));  // asks no more
  EXPECT_EQ(ui.messages.size(), 1u);
  took.restart();
  EXPECT_THROW(api.Play(), std::runtime_error);
  EXPECT_LT(took.elapsed(), 2000);
  stopped.Continue();
  EXPECT_EQ(api.TrackCount(), 1);
}

// MPD_HOST points nowhere and no `mpd` is on the PATH.
class NoMpd {
public:
  NoMpd() : oldPath_(std::getenv("PATH") ? std::getenv("PATH") : ""),
            oldHost_(std::getenv("MPD_HOST") ? std::getenv("MPD_HOST") : "") {
    setenv("MPD_HOST", dir_.file("none.sock").c_str(), 1);
    setenv("PATH", dir_.str().c_str(), 1);
    setenv("XDG_RUNTIME_DIR", dir_.str().c_str(), 1);
  }
  ~NoMpd() {
    setenv("PATH", oldPath_.c_str(), 1);
    if (oldHost_.empty()) unsetenv("MPD_HOST");
    else setenv("MPD_HOST", oldHost_.c_str(), 1);
  }
private:
  TempDir dir_;
  std::string oldPath_, oldHost_;
};

TEST(ITunesApiWithoutMpd, EveryOperationIsSilentAfterOneMessage) {
  TestApp();
  TempSettings settings;
  NoMpd none;
  FakeModalUI ui;
  {
    TiTunesAPI api(ui, "unassigned");
    EXPECT_FALSE(api.Connected());
    api.AddSong("/music/a.mp3");
    api.AddSong("/music/a.wma");
    api.ClearSongs();
    api.Play();
    api.Pause();
    api.Stop();
    EXPECT_EQ(api.NowPlaying(), "");
    EXPECT_EQ(api.TrackCount(), 0);
    std::string a, b, n, l, at;
    EXPECT_FALSE(api.GetTrackInfo(1, a, b, n, l, at));
    EXPECT_FALSE(api.SetTrackArtistAlbum(1, "x", "y"));
  }
  EXPECT_EQ(ui.messages, std::vector<std::string>{kPleaseInstalliTunes});
}

}  // namespace
