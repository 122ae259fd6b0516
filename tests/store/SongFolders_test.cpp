// Music file walk and the placing of songs under another root, on real folders.
#include "store/SongFolders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "support/TempDir.h"

namespace fs = std::filesystem;

TEST(SongFolders, MusicExtensionsPerEdition) {
  const std::vector<std::string> artistFolder = ArtistFolderMusicExtensions();
  struct Case { const char* name; bool music; } cases[] = {
      {"a.mp3", true},      {"TRACK.MP3", true},  {"b.Wma", true},      {"c.m4a", true},
      {"d.m4p", true},      {"e.flv", true},      {"f.MP4", true},      {"g.wav", true},
      {"h.midi", true},     {"i.aac", true},      {"j.flac", true},     {"k.OGG", true},
      {"l.oga", true},      {"m.opus", true},     {"mp3", false},       {"n.mp3.txt", false},
      {".mp3", true},       {"o.mp3 ", false},    {"p.ogv", false},     {"q.opu", false},
      {"r.flac.part", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(HasMusicExtension(c.name, ArtistFolderMusicExtensions()), c.music) << c.name;
    EXPECT_EQ(HasMusicExtension(c.name, ITunesMusicExtensions()), c.music) << c.name;
    EXPECT_EQ(HasMusicExtension(c.name, WinampMusicExtensions()), c.music) << c.name;
    EXPECT_EQ(HasMusicExtension(c.name, VLCMusicExtensions()), c.music) << c.name;
  }
  // Each list keeps its first entries and their order of testing; the rest follows once each.
  struct Edition { const std::vector<std::string>& exts; std::vector<std::string> first; } editions[] = {
      {ArtistFolderMusicExtensions(), {".mp3", ".wma", ".wav", ".ra", ".ram", ".mpa", ".mid", ".midi",
                                       ".aif", ".m4a", ".flv", ".mp4", ".m4p", ".aac"}},
      {ITunesMusicExtensions(), {".mp3", ".wma", ".m4a", ".m4p"}},
      {WinampMusicExtensions(), {".mp3", ".wma", ".m4a", ".m4p"}},
      {VLCMusicExtensions(), {".mp3", ".wma", ".m4a", ".flv", ".mp4", ".m4p"}},
  };
  for (const auto& e : editions) {
    ASSERT_GE(e.exts.size(), e.first.size());
    EXPECT_TRUE(std::equal(e.first.begin(), e.first.end(), e.exts.begin()));
    auto sorted = e.exts;
    auto all = artistFolder;
    std::sort(sorted.begin(), sorted.end());
    std::sort(all.begin(), all.end());
    EXPECT_EQ(sorted, all);
  }
}

TEST(SongFolders, PlaceSongUnderAnotherRoot) {
  struct Case {
    const char* song;
    const char* root;
    const char* other;
    TSongPlacement::TKind kind;
    const char* path;
  } cases[] = {
      {"/music/Artist/Album/Track.mp3", "/music", "/export", TSongPlacement::Placed, "/export/Artist/Album/Track.mp3"},
      {"/music/Artist/Album/Track.mp3", "/music/", "/export", TSongPlacement::Placed, "/export/Artist/Album/Track.mp3"},
      {"/music/Artist/Album/Track.mp3", "/music", "/export/", TSongPlacement::Placed, "/export/Artist/Album/Track.mp3"},
      {"/music/Artist/Album/Track.mp3", "/music/", "/export/", TSongPlacement::Placed, "/export/Artist/Album/Track.mp3"},
      // Paths compare as the file system does: letter case counts.
      {"/Music/Artist/Track.mp3", "/music", "/export", TSongPlacement::Outside, ""},
      // A folder that merely begins with the root's name is not below it.
      {"/music2/Artist/Track.mp3", "/music", "/export", TSongPlacement::Outside, ""},
      {"/other/a.mp3", "/music", "/export", TSongPlacement::Outside, ""},
      {"/music/../etc/a.mp3", "/music", "/export", TSongPlacement::ClimbsOut, ""},
      {"/music/Artist/../../a.mp3", "/music", "/export", TSongPlacement::ClimbsOut, ""},
      {"/music/Artist/..mp3", "/music", "/export", TSongPlacement::Placed, "/export/Artist/..mp3"},
      {"/music/Art..ist/a.mp3", "/music", "/export", TSongPlacement::Placed, "/export/Art..ist/a.mp3"},
  };
  for (const auto& c : cases) {
    const TSongPlacement p = PlaceSong(c.song, c.root, c.other);
    EXPECT_EQ(p.Kind, c.kind) << c.song << " under " << c.root;
    EXPECT_EQ(p.Path, c.path) << c.song << " under " << c.root;
  }
  EXPECT_EQ(RelativePart("/music/Artist/a.mp3", "/music"), "/Artist/a.mp3");
  EXPECT_TRUE(ClimbsOut(".."));
  EXPECT_TRUE(ClimbsOut("/a/.."));
  EXPECT_FALSE(ClimbsOut("/a/.b/c."));
}

class WalkTest : public ::testing::Test {
protected:
  TempDir dir;
  std::vector<std::string> Walk(const std::string& folder, const std::vector<std::string>& exts,
                                std::function<bool()> stop = nullptr) {
    std::vector<std::string> found;
    WalkMusicFiles(folder, exts, [&](const std::string& p) { found.push_back(p); },
                   stop ? stop : [] { return false; });
    std::sort(found.begin(), found.end());
    return found;
  }
};

TEST_F(WalkTest, FindsEveryMusicFileBelowTheFolder) {
  const std::string root = dir.str() + "/root";
  const std::vector<std::string> expected = {
      dir.write("root/.hidden.mp3", "x"),
      dir.write("root/A/.Hidden Album/x.m4a", "x"),
      dir.write("root/A/B/TRACK.MP3", "x"),
      dir.write("root/A/B/song.wma", "x"),
      dir.write("root/C/D/E/F/deep.m4p", "x"),
  };
  dir.write("root/A/B/cover.jpg", "x");
  dir.write("root/notes.mp3.txt", "x");
  fs::create_directories(root + "/Empty");
  fs::create_directories(root + "/folder.mp3");  // a folder is never a music file
  // A link back up the tree is not followed.
  fs::create_directory_symlink(root, root + "/A/loop");
  auto sorted = expected;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(Walk(root, ITunesMusicExtensions()), sorted);
  // The trailing "/" of a folder is not doubled.
  EXPECT_EQ(Walk(root + "/", ITunesMusicExtensions()), sorted);
  // A shorter list finds only its own kinds.
  EXPECT_EQ(Walk(root, {".m4p"}), std::vector<std::string>{dir.file("root/C/D/E/F/deep.m4p")});
}

TEST_F(WalkTest, MissingOrUnreadableFolderGivesNothing) {
  EXPECT_TRUE(Walk(dir.str() + "/none", ITunesMusicExtensions()).empty());
  EXPECT_TRUE(Walk("", ITunesMusicExtensions()).empty());
  EXPECT_TRUE(Walk(dir.write("file.mp3", "x"), ITunesMusicExtensions()).empty());
}

TEST_F(WalkTest, StopEndsTheWalkAtEveryLevel) {
  // Five levels, each with many files; a stop asked in the deepest level ends them all.
  std::string rel = "root";
  for (int level = 0; level < 5; ++level) {
    for (int i = 0; i < 20; ++i) dir.write(rel + "/f" + std::to_string(i) + ".mp3", "x");
    rel += "/L" + std::to_string(level);
  }
  dir.write(rel + "/last.mp3", "x");
  int checks = 0;
  bool stopped = false;
  size_t foundAtStop = 0;
  std::vector<std::string> found;
  WalkMusicFiles(dir.file("root"), ITunesMusicExtensions(), [&](const std::string& p) { found.push_back(p); },
                 [&] {
                   ++checks;
                   if (!stopped && found.size() >= 3) {
                     stopped = true;
                     foundAtStop = found.size();
                   }
                   return stopped;
                 });
  EXPECT_TRUE(stopped);
  EXPECT_EQ(found.size(), foundAtStop);
  EXPECT_LT(found.size(), 10u);
  // Each open level asks once more after the stop and ends there.
  EXPECT_LT(checks, 30);
}

TEST(SongFolders, FileExistsAndFolders) {
  TempDir dir;
  const std::string f = dir.write("a/b.mp3", "x");
  EXPECT_TRUE(FileExists(f));
  EXPECT_FALSE(FileExists(dir.file("a")));
  EXPECT_FALSE(FileExists(dir.file("a/none.mp3")));
  EXPECT_TRUE(MakeFolderPart(dir.file("x/y/z/song.mp3")));
  EXPECT_TRUE(fs::is_directory(dir.file("x/y/z")));
  EXPECT_FALSE(fs::exists(dir.file("x/y/z/song.mp3")));
}

TEST(SongFolders, SplitSongPathTakesTheTwoFoldersAboveTheFile) {
  struct Case {
    const char* path;
    const char* root;
    const char* artist;
    const char* album;
    bool ok;
  };
  const Case cases[] = {
      {"/music/Band/Live/Song.mp3", "/music", "Band", "Live", true},
      // Directly below an artist folder: the folder above it lies in the root's text.
      {"/music/Band/Song.mp3", "/music", "Band", "Unknown", true},
      {"/MUSIC/Band/Song.mp3", "/music", "Band", "Unknown", true},
      {"Song.mp3", "/music", "", "", false},
      {"Live/Song.mp3", "/music", "", "Live", false},
      // The artist is looked for anywhere in the root's text, ASCII case ignored.
      {"/srv/Media/Abba/Gold/01 SOS.mp3", "/srv/media/abba-collection", "Gold", "Unknown", true},
      {"/srv/Media/Ünïcode/Älbum #1/a % b.mp3", "/srv/Media", "Ünïcode", "Älbum #1", true},
      // A trailing separator leaves no file name for the last component to begin.
      {"/music/Band/Live/", "/other", "music", "Band", false},
      // Blanks after a separator belong to no component (the field splitter's rule).
      {"/music/ Band/Live/Song.mp3", "/music", "Band", "Live", true},
  };
  for (const Case& c : cases) {
    std::string artist = "x", album = "y";
    EXPECT_EQ(SplitSongPath(c.path, c.root, artist, album), c.ok) << c.path;
    EXPECT_EQ(artist, c.artist) << c.path;
    EXPECT_EQ(album, c.album) << c.path;
  }
}

TEST(SongFolders, FolderArtistAlbumTakesTheFirstTwoFoldersBelowTheRoot) {
  struct Case {
    const char* path;
    const char* root;
    TFolderNames result;
    const char* artist;
    const char* album;
  };
  const Case cases[] = {
      {"/music/Band/Live/Song.mp3", "/music", TFolderNames::Found, "Band", "Live"},
      {"/music/Band/Live/CD2/Song.mp3", "/music/", TFolderNames::Found, "Band", "Live"},
      {"/music/Band/Song.mp3", "/music", TFolderNames::Found, "Band", "Unknown"},
      {"/music/Song.mp3", "/music", TFolderNames::InRoot, "", ""},
      {"/music//Band//Live/Song.mp3", "/music", TFolderNames::Found, "Band", "Live"},
      // Blanks stay: they are the folder's name.
      {"/music/ Band /Live/Song.mp3", "/music", TFolderNames::Found, " Band ", "Live"},
      // Latin-1 names read as such; UTF-8 names as they are.
      {"/music/Bj\xf6rk/Homog\xe9nic/01.mp3", "/music", TFolderNames::Found, "Bj\xc3\xb6rk", "Homog\xc3\xa9nic"},
      {"/music/Bj\xc3\xb6rk/Post/01.mp3", "/music", TFolderNames::Found, "Bj\xc3\xb6rk", "Post"},
      // Outside the root: the two folders above the file.
      {"/elsewhere/Band/Live/Song.mp3", "/music", TFolderNames::Found, "Band", "Live"},
      {"/elsewhere/Song.mp3", "/music", TFolderNames::None, "", ""},
  };
  for (const Case& c : cases) {
    std::string artist = "x", album = "y";
    EXPECT_EQ(FolderArtistAlbum(c.path, c.root, artist, album), c.result) << c.path;
    if (c.result != TFolderNames::Found) continue;
    EXPECT_EQ(artist, c.artist) << c.path;
    EXPECT_EQ(album, c.album) << c.path;
  }
}

TEST(SongFolders, FileNameAsUtf8KeepsUtf8AndReadsTheRestAsLatin1) {
  const std::pair<std::string, std::string> cases[] = {
      {"plain", "plain"},
      {"Caf\xc3\xa9", "Caf\xc3\xa9"},
      {"Caf\xe9", "Caf\xc3\xa9"},
      {"\xc3", "\xc3\x83"},                      // a sequence cut short
      {"\xed\xa0\x80", "\xc3\xad\xc2\xa0\xc2\x80"},  // a surrogate is no UTF-8
      {"\xf0\x9f\x8e\xb5", "\xf0\x9f\x8e\xb5"},  // four bytes
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(FileNameAsUtf8(in), out) << in;
}
