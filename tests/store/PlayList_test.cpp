// Play-list files: the M3U8 text of a selection and its replacement in one step.
#include "store/PlayList.h"

#include <signal.h>
#include <sys/resource.h>

#include <filesystem>

#include "StoreFixture.h"

namespace fs = std::filesystem;

namespace {

class PlayListTest : public StoreTest {};

}  // namespace

// A bare tree caption, an empty line and a path holding a line break are dropped; the rest keep
// the selection's order, repeat included. Library songs are titled "artist - file name" and
// written as plain paths. A file outside the library is titled by its file name and written as a
// file URI with space, '#' and '%' percent-encoded.
TEST_F(PlayListTest, TitlesFromTheLibraryOrTheFileNameInTheSelectionsOrder) {
  TSongs& s = Open();
  const std::string lanterns = MakeFile("Nightfall Quartet/Blue Harbour/03 Lanterns.flac");
  const std::string umlaut = MakeFile("Mötley Dawn/Ünder/01 Für Élise.ogg");
  s.StoreSong("Nightfall Quartet", "Blue Harbour", "03 Lanterns.flac", lanterns, "");
  s.StoreSong("Mötley Dawn", "Ünder", "01 Für Élise.ogg", umlaut, "Rock");
  const std::string loose = dir.str() + "/elsewhere/Track #1 50%.opus";
  const std::vector<std::string> lines = {
      umlaut,
      "Nightfall Quartet",  // a tree caption dropped onto the pane names no file
      loose,
      lanterns,
      "",
      dir.str() + "/broken\nname.mp3",  // cannot be one line of the file
      umlaut,
  };
  const std::string expected =
      "#EXTM3U\n"
      "#EXTINF:-1,Mötley Dawn - 01 Für Élise.ogg\n" + umlaut + "\n"
      "#EXTINF:-1,Track #1 50%.opus\n"
      "file://" + dir.str() + "/elsewhere/Track%20%231%2050%25.opus\n"
      "#EXTINF:-1,Nightfall Quartet - 03 Lanterns.flac\n" + lanterns + "\n"
      "#EXTINF:-1,Mötley Dawn - 01 Für Élise.ogg\n" + umlaut + "\n";
  EXPECT_EQ(PlayListText(PlayListEntries(s, lines)), expected);
  // An empty list is the header alone. Below, indices 2 then 1 put the second stored song first,
  // so the order is the caller's.
  EXPECT_EQ(PlayListText({}), "#EXTM3U\n");
  // Library songs by index, as the command line's selection hands them over.
  EXPECT_EQ(PlayListText(PlayListOfSongs(s, {2, 1})), "#EXTM3U\n"
            "#EXTINF:-1,Mötley Dawn - 01 Für Élise.ogg\n" + umlaut + "\n"
            "#EXTINF:-1,Nightfall Quartet - 03 Lanterns.flac\n" + lanterns + "\n");
  // Library file names match in any letter case; an extra suffix, a missing extension, a trailing
  // blank or an empty name do not.
  for (const char* name : {"SongList.txt", "songlist.TXT", "SongList.bak", "AttribFile.txt", "selections.txt", "PARAMS.INI"})
    EXPECT_TRUE(IsLibraryFileName(name)) << name;
  for (const char* name : {"SongList.txt.m3u8", "SongList", "params.ini ", ""})
    EXPECT_FALSE(IsLibraryFileName(name)) << name;

  const std::string target = dir.str() + "/lists/mine.m3u8";
  fs::create_directories(dir.str() + "/lists");
  std::string error;
  ASSERT_TRUE(WritePlayList(target, PlayListEntries(s, lines), error)) << error;
  EXPECT_EQ(ReadFileBytes(target), expected);
}

TEST_F(PlayListTest, ReplacingKeepsTheOldFileOnEveryFailure) {
  TSongs& s = Open();
  const std::vector<TPlayListEntry> one = PlayListEntries(s, {MakeFile("A/B/one.mp3")});
  const std::string folder = dir.str() + "/lists";
  // The target starts with known old bytes, so each later check can tell whether it was replaced.
  const std::string target = dir.write("lists/old.m3u8", "#EXTM3U\nold\n");
  std::string error;
  // A replaced file leaves nothing else behind.
  ASSERT_TRUE(WritePlayList(target, one, error)) << error;
  const std::string written = ReadFileBytes(target);
  EXPECT_EQ(written, PlayListText(one));
  EXPECT_EQ(FolderEntries(folder), std::vector<std::string>{"old.m3u8"});

  dir.write("lists/file", "x");
  fs::create_directories(folder + "/folder.m3u8");
  // Each path fails in a different way: a missing parent folder, a parent that is a plain file, a
  // target that is a folder, and an empty path. Each must return false with a message.
  struct Case { std::string path; } cases[] = {
      {folder + "/missing/list.m3u8"},
      {folder + "/file/list.m3u8"},
      {folder + "/folder.m3u8"},
      {""},
  };
  for (const auto& c : cases) {
    error.clear();
    EXPECT_FALSE(WritePlayList(c.path, one, error)) << c.path;
    EXPECT_FALSE(error.empty()) << c.path;
  }
  // No failed attempt leaves a file behind beside the old list.
  EXPECT_EQ(FolderEntries(folder), (std::vector<std::string>{"file", "folder.m3u8", "old.m3u8"}));

  // A write that fails part-way (here: the file-size limit) leaves the old file whole.
  const std::vector<TPlayListEntry> big(20000, one.front());
  ::signal(SIGXFSZ, SIG_IGN);
  // SIGXFSZ is ignored above, so going past the limit makes the write call fail instead of ending
  // the process.
  rlimit old{};
  ::getrlimit(RLIMIT_FSIZE, &old);
  rlimit small = old;
  // 4096 bytes is far below the text of 20000 entries, so the write stops part-way.
  small.rlim_cur = 4096;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const bool ok = WritePlayList(target, big, error);
  ::setrlimit(RLIMIT_FSIZE, &old);
  EXPECT_FALSE(ok);
  EXPECT_FALSE(error.empty());
  // The old bytes survive, and the folder holds nothing new.
  EXPECT_EQ(ReadFileBytes(target), written);
  EXPECT_EQ(FolderEntries(folder), (std::vector<std::string>{"file", "folder.m3u8", "old.m3u8"}));
}
