// SongList.txt, SongList.bak and AttribFile.txt: where they live, their format, and what a
// load or a save does with good and bad input.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <thread>

#include "StoreFixture.h"
#include "store/Songs.h"

namespace fs = std::filesystem;
using namespace std::string_literals;

namespace {

using SongFiles = StoreTest;

// Stores songs whose names and paths hold commas, quotes, backslashes, outer blanks, multibyte
// text and invalid UTF-8 bytes, then saves them and checks the written text. It then reloads and
// saves again. The reloaded Dump and the second file must both match exactly, so any change the
// writer makes to a field must be one the reader gives back unchanged.
TEST_F(SongFiles, SavedLibraryReadsBackTheSame) {
  TSongs& s = Open();
  s.StoreSong("Nightfall Quartet", "Blue Harbour", "03 Lanterns.mp3",
              root + "/Nightfall Quartet/Blue Harbour/03 Lanterns.mp3", "Jazz,Easy Listening");
  // This line is written as "Café  Noir, …, 01  Intro.mp3, \Cafe\x\01, Intro.mp3". The outer
  // blanks of a name go and the inner ones stay. A comma in a name field becomes a blank, while
  // the comma in the file field stays unquoted because that field still ends in ".mp3".
  s.StoreSong("  Caf\xc3\xa9  Noir ", "\xe6\x97\xa5\xe6\x9c\xac", "01, Intro.mp3", root + "/Cafe/x/01, Intro.mp3", "");
  // The album's comma becomes a blank, giving "Vol. 1  Live", and this file field is written
  // inside quotes.
  s.StoreSong("Vol", "Vol. 1, Live", "x.mp3", root + "/Vol/Vol. 1, Live/x.mp3", "Rock");
  s.StoreSong("Dots", "A", "a.b", root + "/Dots/A.x/a.b,c.d", "");
  s.StoreSong("NoExt", "A", "README", root + "/NoExt/A/README", "Pop");
  s.StoreSong("NoExt", "B", "x", root + "/NoExt/B.d/x", "");
  // A file outside the root is written as its absolute path, comma included.
  s.StoreSong("Other", "Outside", "b.mp3", "/elsewhere/b, c.mp3", "");
  // The reader turns the backslashes of a relative field into slashes, so a folder name holding a
  // backslash would not read back from the relative form.
  s.StoreSong("Back", "A", "a.mp3", root + "/Back\\slash/a.mp3", "");
  // root + "2" starts with the root's characters but names a sibling folder, not one below the
  // root.
  s.StoreSong("Prefix", "A", "x.mp3", root + "2/x.mp3", "");
  s.StoreSong("Windows", "A", "b.mp3", "E:\\Other\\b.mp3", "");
  s.StoreSong("Blank", "A", "t.mp3", root + "/Blank/A/ t.mp3 ", "");
  s.StoreSong("Quote", "A", "q.mp3", root + "/Quote/\"q\".mp3", "");
  s.StoreSong("Many", "A", "m.mp3", root + "/Many/A/m.mp3", "Rock,Jazz,Pop,New Thing");
  // A refused song makes StoreSong return 0 and post a message, which is why the message list is
  // cleared next.
  EXPECT_EQ(s.StoreSong("Nul\0Byte"s, "A", "n.mp3", root + "/Nul/n.mp3", ""), 0);  // no line may hold one
  ui.messages.clear();
  // Invalid UTF-8 bytes are accepted as they are, and the round trip below must keep them.
  s.StoreSong("Bytes \xff\xfe", "\xc3", "C\x80.mp3", root + "/\xff/\xc3.mp3", "");
  s.StoreSong("Nightfall Quartet", "Blue Harbour", "04 Tide.mp3",
              root + "/Nightfall Quartet/Blue Harbour/04 Tide.mp3", "");
  // This Dump taken before the save is what the reload must reproduce.
  const std::string before = Dump(s);
  s.SaveSongs();
  EXPECT_TRUE(ui.messages.empty()) << ui.messages[0];
  // No song list existed in the root folder, so the first save goes to the settings folder.
  EXPECT_EQ(s.SongListPath(), SettingsFile("SongList.txt"));

  const std::string text = ReadFileBytes(SettingsFile("SongList.txt"));
  EXPECT_TRUE(text.starts_with(
      "Nightfall Quartet, Blue Harbour, 03 Lanterns.mp3, \\Nightfall Quartet\\Blue Harbour\\03 Lanterns.mp3, "
      "Jazz,Easy Listening\r\n"
      "Caf\xc3\xa9  Noir, \xe6\x97\xa5\xe6\x9c\xac, 01  Intro.mp3, \\Cafe\\x\\01, Intro.mp3\r\n"
      // A field the extension rule would cut is quoted.
      "Vol, Vol. 1  Live, x.mp3, \"\\Vol\\Vol. 1, Live\\x.mp3\", Rock\r\n"))
      << text;
  EXPECT_NE(text.find("Other, Outside, b.mp3, /elsewhere/b, c.mp3\r\n"), std::string::npos);
  EXPECT_NE(text.find(", " + root + "/Back\\slash/a.mp3\r\n"), std::string::npos);  // stored absolute
  EXPECT_NE(text.find("Windows, A, b.mp3, E:\\Other\\b.mp3\r\n"), std::string::npos);
  EXPECT_NE(text.find("Many, A, m.mp3, \\Many\\A\\m.mp3, Rock,Jazz,Pop,New Thing\r\n"), std::string::npos);

  // Clearing the program-wide list makes the reload rebuild it from the saved lines alone. "New
  // Thing" appears only on a song line, so finding it at index 1 or above shows the reader adds
  // names it meets; index 0 holds the empty entry.
  AttributeNames.Clear();
  TSongs& again = Open();
  EXPECT_EQ(Dump(again), before);
  EXPECT_GE(AttributeNames.IndexOf("New Thing"), 1);
  EXPECT_TRUE(ui.messages.empty());
  // A second save of what was read writes the same bytes.
  again.SaveSongs();
  EXPECT_EQ(ReadFileBytes(SettingsFile("SongList.txt")), text);
}

// A file field is quoted only when its plain form would not read back unchanged; a path
// that merely begins with a quote keeps the plain format.
TEST_F(SongFiles, QuotesOnlyAFieldThatWouldNotReadBack) {
  // Each case holds the path given, its attributes, and the exact text expected after "Q, A,
  // x.mp3, ".
  struct Case { std::string file, attributes, written; };
  const Case cases[] = {
      {"\"x\".mp3", "", "\"x\".mp3"},
      {"\"x\".mp3", "Rock", "\"x\".mp3, Rock"},
      {"\"x, y\".mp3", "", "\"x, y\".mp3"},
      {"\"a.mp3\"", "", "\"\"\"a.mp3\"\"\""},             // would read as a.mp3
      {"\"a\",b.mp3", "Pop", "\"\"\"a\"\",b.mp3\", Pop"},  // would read as a
      {"\"a.mp3", "", "\"a.mp3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // Without this, the next store's constructor would load the previous case's line and SongCount
    // would be 2.
    fs::remove(SettingsFile("SongList.txt"));
    songs = std::make_unique<TSongs>("", ui);  // no root: every path is stored as it is
    songs->StoreSong("Q", "A", "x.mp3", c.file, c.attributes);
    songs->SaveSongs();
    EXPECT_EQ(ReadFileBytes(SettingsFile("SongList.txt")), "Q, A, x.mp3, " + c.written + "\r\n");
    // A fresh store reads the file just written, so the checks below test the reader against the
    // writer's quoting.
    songs = std::make_unique<TSongs>("", ui);
    ASSERT_EQ(songs->SongCount, 1);
    EXPECT_EQ(songs->Song(1).FileName, c.file);
    EXPECT_EQ(songs->Song(1).Attributes, c.attributes);
  }
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(SongFiles, WindowsSongListReadsAndWritesBackUnchanged) {
  // Both lines are in the CRLF layout. The second has a name with the double blank a written comma
  // leaves, and a drive path whose file name holds a comma.
  const std::string windows =
      "Nightfall Quartet, Blue Harbour, 03 Lanterns.mp3, \\Nightfall Quartet\\Blue Harbour\\03 Lanterns.mp3, "
      "Jazz,Easy Listening\r\n"
      "Nightfall Quartet, Live Rooms, 01 Dawn  Reprise.mp3, E:\\Other\\01 Dawn, Reprise.mp3\r\n";
  WriteSongList(windows);
  TSongs& s = Open();
  // A relative field becomes root plus slashes, while the drive path is kept untouched,
  // backslashes and comma included.
  EXPECT_EQ(Dump(s),
            "Nightfall Quartet | Blue Harbour | 03 Lanterns.mp3 | " + root +
                "/Nightfall Quartet/Blue Harbour/03 Lanterns.mp3 | Jazz,Easy Listening\n"
                "Nightfall Quartet | Live Rooms | 01 Dawn  Reprise.mp3 | E:\\Other\\01 Dawn, Reprise.mp3 | \n");
  // Two lines give one artist and two albums.
  EXPECT_EQ(s.ArtistCount, 1);
  EXPECT_EQ(s.AlbumCount, 2);
  s.SaveSongs();
  EXPECT_EQ(ReadFileBytes(RootFile("SongList.txt")), windows);
  // The backup is copied from the file before the save, and that file already held these same
  // bytes.
  EXPECT_EQ(ReadFileBytes(RootFile("SongList.bak")), windows);
}

// A library read on another thread, into a store with an attribute list of its own, leaves
// the program-wide list alone; the store that takes it over holds the same library, names
// and all, reads as unchanged on disk and saves the same bytes.
TEST_F(SongFiles, ALibraryReadElsewhereIsTakenOverWhole) {
  const std::string list =
      "Nightfall Quartet, Blue Harbour, 03 Lanterns.mp3, \\Nightfall Quartet\\Blue Harbour\\03 Lanterns.mp3, "
      "Jazz,Late Night\r\n"
      "Solo, Alone, e.mp3, \\Solo\\Alone\\e.mp3, Rock\r\n";
  WriteSongList(list);
  dir.write("Music/AttribFile.txt", "Jazz\r\nRock\r\n");
  TSongs& shown = Open();
  const std::string expected = Dump(shown);
  songs.reset();

  // This store is built with only a UI. It loads nothing and starts not loaded.
  TSongs window(ui);  // the window's store: empty, reads nothing
  EXPECT_FALSE(window.SongsLoaded());
  AttributeNames.Add("Shown");
  const std::vector<std::string> before = AttributeNames.Items();
  TAttributeList names;
  FakeModalUI loaderUI;
  std::unique_ptr<TSongs> loaded;
  // The loader store is built on its own thread with loaderUI and names, so its messages and
  // attribute names land there and not in ui or AttributeNames.
  std::thread([&] { loaded = std::make_unique<TSongs>(root, loaderUI, names); }).join();
  EXPECT_EQ(AttributeNames.Items(), before);
  // Entry 0 is the empty name. Jazz and Rock come from AttribFile.txt in file order, and Late
  // Night comes from the first song line because the file lacks it.
  EXPECT_EQ(names.Items(), (std::vector<std::string>{"", "Jazz", "Rock", "Late Night"}));

  // TakeLibrary moves the songs and names across: the source is left with no songs, and the
  // program-wide list now equals names.
  window.TakeLibrary(*loaded);
  EXPECT_EQ(Dump(window), expected);
  EXPECT_EQ(AttributeNames.Items(), names.Items());
  EXPECT_EQ(loaded->SongCount, 0);
  const std::vector<std::string> taken = names.Items();
  loaded.reset();
  EXPECT_EQ(AttributeNames.Items(), taken);  // the store given up clears its own list only
  // The emptied list keeps only its empty entry 0.
  EXPECT_EQ(names.Count(), 1);
  EXPECT_TRUE(window.SongsLoaded());
  // ChangedOnDisk reports false, as it would for a store that had read the files itself.
  EXPECT_FALSE(window.ChangedOnDisk());
  EXPECT_TRUE(window.SaveSongs());
  EXPECT_TRUE(window.SaveAttributes());
  EXPECT_EQ(ReadFileBytes(RootFile("SongList.txt")), list);
  // The attribute file gains Late Night at its end and leaves out the empty entry 0.
  EXPECT_EQ(ReadFileBytes(RootFile("AttribFile.txt")), "Jazz\r\nRock\r\nLate Night\r\n");
  EXPECT_TRUE(ui.messages.empty() && loaderUI.messages.empty());
}

// Lines repeat their attribute parts (the reader takes a part it met lately as it was read
// then): each song reads as its line read alone would give it, and a song on a second line
// still gathers that line's attributes.
TEST_F(SongFiles, RepeatedAttributePartsReadAsEachLineAlone) {
  // These are ten attribute tails, several repeated, one with blanks, an empty part and a
  // lower-case duplicate. Line i gets tail i.
  const std::vector<std::string> parts = {", Rock, Pop", ", Jazz", "", ", Rock, Pop", ",  Rock ,, rock,", ", Jazz",
                                          ",  Rock ,, rock,", ", New Age,Pop", ", Jazz", ", Rock, Pop"};
  std::string list;
  std::vector<std::string> alone;
  for (size_t i = 0; i < parts.size(); ++i) {
    const std::string line = "Band, Live, s" + std::to_string(i) + ".mp3, \\Band\\Live\\s" + std::to_string(i) +
                             ".mp3" + parts[i] + "\r\n";
    list += line;
    // Each line is first loaded alone, and the Attributes it gives become the reference for the
    // combined load.
    WriteSongList(line);
    TSongs& one = Open();
    ASSERT_EQ(one.SongCount, 1);
    alone.emplace_back(one.Song(1).Attributes);
  }
  // This eleventh line repeats s1's file. The count stays at ten, and Rock and Pop are merged
  // after s1's Jazz, giving "Jazz,Rock,Pop".
  list += "Band, Live, s1.mp3, \\Band\\Live\\s1.mp3, Rock, Pop\r\n";  // s1 had Jazz
  WriteSongList(list);
  TSongs& all = Open();
  ASSERT_EQ(all.SongCount, static_cast<int32_t>(parts.size()));
  for (size_t i = 0; i < parts.size(); ++i)
    EXPECT_EQ(all.Song(static_cast<int32_t>(i) + 1).Attributes, i == 1 ? "Jazz,Rock,Pop" : alone[i]) << parts[i];
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(SongFiles, LinesAsTheReaderSplitsThem) {
  // Each case pairs a file's text with the Dump it must give, with "~" standing for the root.
  // Fewer than four fields, or a file field not ending in an extension, gives no song. The file
  // field drops leading blanks but keeps trailing ones. A line naming the same artist, album and
  // song (here "c" against "C") adds no song: its file is not taken and only its new name Jazz
  // joins. A quote that does not close the field is read as plain text.
  struct Case { std::string line, dump; } cases[] = {
      {"A, B, C, \\A\\B\\01, Intro.mp3, Rock", "A | B | C | ~/A/B/01, Intro.mp3 | Rock\n"},
      {"A, B, C, \\A\\B\\01, Intro.mp3", "A | B | C | ~/A/B/01, Intro.mp3 | \n"},
      {"A, B, C", ""},
      {"A, B, C, \\A\\B\\Track", ""},
      {"A, B, C, \\A.x\\Track, Rock", ""},
      {"", ""},
      {"   ", ""},
      {"  A ,  B  ,C  ,   \\x.mp3  , Rock ,  Pop ", "A | B | C | ~/x.mp3   | Rock,Pop\n"},
      {"A, B, C, \\1.mp3, Rock\nA, B, c, \\2.mp3, Jazz,rock", "A | B | C | ~/1.mp3 | Rock,Jazz\n"},
      {"A, B, C, \\1.mp3, , Rock,,Jazz,", "A | B | C | ~/1.mp3 | Rock,Jazz\n"},
      {"A, B, C, \"\\A\\Vol. 1, Live\\x.mp3\", Rock", "A | B | C | ~/A/Vol. 1, Live/x.mp3 | Rock\n"},
      {"A, B, C, \"\\A\\say \"\"hi\"\".mp3\"", "A | B | C | ~/A/say \"hi\".mp3 | \n"},
      {"A, B, C, \"\\A\\no ext\"", "A | B | C | ~/A/no ext | \n"},
      {"A, B, C, \"\\x.mp3\" junk, Rock", "A | B | C | ~/\"/x.mp3\" junk | Rock\n"},  // not a quoted field
      {"A, B, C, /abs/x.mp3", "A | B | C | /abs/x.mp3 | \n"},
      {"A, B, C, C:\\x.mp3", "A | B | C | C:\\x.mp3 | \n"},
      {"A, B, C, x:y, z.mp3",  // a drive path
       "A | B | C | x:y, z.mp3 | \n"},
      {", , , \\x.mp3", " |  |  | ~/x.mp3 | \n"},
  };
  for (const auto& c : cases) {
    WriteSongList(c.line);
    TSongs& s = Open();
    std::string expected = c.dump;
    // Turns each "| ~" into "| " + root, so "| ~/x.mp3" becomes "| <root>/x.mp3".
    for (size_t p; (p = expected.find("| ~")) != std::string::npos;) expected.replace(p, 3, "| " + root);
    EXPECT_EQ(Dump(s), expected) << c.line;
    // A file that yields no song still counts as loaded, unlike one that cannot be read.
    EXPECT_TRUE(s.SongsLoaded());
  }
}

TEST_F(SongFiles, ALineCarriesAtMost600Attributes) {
  // This builds one line carrying n1 to n700, followed by an ordinary line.
  std::string line = "A, B, C, \\x.mp3";
  for (int i = 1; i <= 700; ++i) line += ", n" + std::to_string(i);
  WriteSongList(line + "\r\nA, B, D, \\y.mp3, Rock\r\n");
  TSongs& s = Open();
  ASSERT_EQ(s.SongCount, 2);
  const std::string_view attrs = s.Song(1).Attributes;
  // 599 commas mean 600 names, the first 600 in line order, so the last one is n600.
  EXPECT_EQ(std::count(attrs.begin(), attrs.end(), ','), 599);
  EXPECT_TRUE(attrs.ends_with(",n600"));
  // The cut on the first song does not reach the next line's song.
  EXPECT_EQ(s.Song(2).Attributes, "Rock");
  // What is left out is said.
  EXPECT_EQ(ui.messages, std::vector<std::string>{"Currently only 600 Attributes Supported on a song; 1 song(s) did not "
                                                  "get them all, the first: " + root + "/x.mp3"});
}

// Each line carries 400 names. File x passes 600 on its second line and y on its second line, and
// x overflows again on its third. That makes three overflowing lines but two songs, so the message
// says 2.
TEST_F(SongFiles, TheOverflowMessageCountsSongsNotLines) {
  auto line = [](const std::string& song, const std::string& prefix) {
    std::string r = "A, B, " + song + ", \\" + song;
    for (int i = 1; i <= 400; ++i) r += ", " + prefix + std::to_string(i);
    return r + "\r\n";
  };
  // x and y take turns, each over 600 attributes from its second line on.
  WriteSongList(line("x.mp3", "a") + line("y.mp3", "a") + line("x.mp3", "b") + line("y.mp3", "b") + line("x.mp3", "c"));
  Open();
  EXPECT_EQ(ui.messages, std::vector<std::string>{"Currently only 600 Attributes Supported on a song; 2 song(s) did not "
                                                  "get them all, the first: " + root + "/x.mp3"});
}

// Two root spellings times two field spellings give four loads. Each must yield root +
// "/Jazz/a.mp3" with exactly one slash, and RelativeSongPath must give back the leading-backslash
// form.
TEST_F(SongFiles, AFileFieldJoinsTheRootWithOneSeparator) {
  // A root written with a trailing "/" (params.ini edited by hand), a field without its
  // leading "\\": each way the file lies below the root.
  for (const std::string& given : {root, root + "/"})
    for (const char* field : {"\\Jazz\\a.mp3", "Jazz\\a.mp3"}) {
      WriteSongList(std::string("A, B, a.mp3, ") + field + "\r\n");
      // The store receives the root exactly as given, trailing slash included.
      TSongs s(given, ui);
      ASSERT_EQ(s.SongCount, 1) << given << " " << field;
      EXPECT_EQ(s.Song(1).FileName, root + "/Jazz/a.mp3") << given << " " << field;
      EXPECT_EQ(s.RelativeSongPath(s.Song(1).FileName), "\\Jazz\\a.mp3") << given << " " << field;
    }
}

TEST_F(SongFiles, ALineWithANulByteIsRefusedWithItsNumber) {
  using namespace std::string_literals;
  WriteSongList("A, B, a.mp3, \\a.mp3\r\nA, B, b.mp3, \\b\0x.mp3\r\nA, B, c.mp3, \\c.mp3\r\nA, B\0, d.mp3, \\d.mp3\r\n"s);
  TSongs& s = Open();
  ASSERT_EQ(s.SongCount, 2);
  EXPECT_EQ(s.Song(2).Name, "c.mp3");
  // The message names the first refused line and counts the rest, here one more.
  EXPECT_EQ(ui.messages, std::vector<std::string>{"Not read, a name or the file name holds a NUL byte: line 2 and 1 "
                                                  "more line(s) of " + RootFile("SongList.txt")});
  ui.messages.clear();
  EXPECT_EQ(s.StoreSong("A", "B", "e.mp3", root + "/e\0x.mp3"s, ""), 0);
  // The NUL shows in the message as the two characters "\0".
  EXPECT_EQ(ui.messages, std::vector<std::string>{"Not added, a name or the file name holds a NUL byte: " + root + "/e\\0x.mp3"});
}

TEST_F(SongFiles, AttributesAreKeptAsALoadGivesThem) {
  TSongs& s = Open();
  // Each case gives raw attributes and the form kept: blanks trimmed, empty parts dropped, and a
  // later spelling that differs only in case ("rock" after "Rock") dropped.
  struct Case { std::string given, kept; } cases[] = {
      {"Rock, Pop", "Rock,Pop"},
      {" Rock ,, Pop , rock ", "Rock,Pop"},
      {"Jazz", "Jazz"},
      {"", ""},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string file = root + "/" + std::to_string(++n) + ".mp3";
    const int32_t i = s.StoreSong("A", "B", std::to_string(n) + ".mp3", file, c.given);
    ASSERT_GT(i, 0);
    EXPECT_EQ(s.Song(i).Attributes, c.kept) << c.given;
    // SetSongAttributes must normalize the same way StoreSong does.
    s.SetSongAttributes(i, c.given);
    EXPECT_EQ(s.Song(i).Attributes, c.kept) << c.given;
  }
  // Song 1 holds "Rock,Pop", which matches Pop with no save in between.
  EXPECT_TRUE(AttributesMatch(s.Song(1).Attributes, "Pop", false, false));  // before any save
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(SongFiles, SaveWritesFourOrFiveFields) {
  TSongs& s = Open();
  s.StoreSong("A", "B", "C.mp3", root + "/A/B/C.mp3", "");
  s.StoreSong("A", "B", "D.mp3", root + "/A/B/D.mp3", "Rock,Jazz");
  s.SaveSongs();
  // The song without attributes gets four fields. The song with them gets a fifth, whose names
  // have no blanks after their commas.
  EXPECT_EQ(ReadFileBytes(SettingsFile("SongList.txt")),
            "A, B, C.mp3, \\A\\B\\C.mp3\r\nA, B, D.mp3, \\A\\B\\D.mp3, Rock,Jazz\r\n");
  EXPECT_FALSE(fs::exists(SettingsFile("SongList.bak")));  // nothing to back up yet
  s.SaveSongs();
  // The second save copies the first save's file to SongList.bak before writing.
  EXPECT_EQ(ReadFileBytes(SettingsFile("SongList.bak")), ReadFileBytes(SettingsFile("SongList.txt")));
}

TEST_F(SongFiles, EmptyLibrarySavesAnEmptyFile) {
  TSongs& s = Open();
  s.SaveSongs();
  EXPECT_TRUE(fs::exists(SettingsFile("SongList.txt")));
  // An empty library still creates the file, with no bytes in it.
  EXPECT_EQ(ReadFileBytes(SettingsFile("SongList.txt")), "");
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(SongFiles, TheRootFolderFileWinsAndGetsItsBackup) {
  const std::string old = "A, B, C, \\A\\B\\C.mp3\r\n";
  WriteSongList(old);
  // A different list is placed in the settings folder. The root folder's file must win.
  dir.write(fs::relative(SettingsFile("SongList.txt"), dir.path()).string(), "Z, Z, Z, \\z.mp3\r\n");
  TSongs& s = Open();
  EXPECT_EQ(s.SongListPath(), RootFile("SongList.txt"));
  ASSERT_EQ(s.SongCount, 1);
  EXPECT_EQ(s.Artist(1).Name, "A");
  s.StoreSong("A", "B", "D", root + "/A/B/D.mp3", "");
  s.SaveSongs();
  EXPECT_EQ(ReadFileBytes(RootFile("SongList.bak")), old);
  // The save writes where the list was read and backs up the root file. The settings copy stays as
  // it was and gets no backup.
  EXPECT_EQ(ReadFileBytes(RootFile("SongList.txt")), old + "A, B, D, \\A\\B\\D.mp3\r\n");
  EXPECT_EQ(ReadFileBytes(SettingsFile("SongList.txt")), "Z, Z, Z, \\z.mp3\r\n");
  EXPECT_FALSE(fs::exists(SettingsFile("SongList.bak")));
  // No temporary file is left behind.
  EXPECT_EQ(FolderEntries(root), (std::vector<std::string>{".SongList.lock", "SongList.bak", "SongList.txt"}));
}

TEST_F(SongFiles, LoadSongsFromAnotherRootUsesItsFiles) {
  WriteSongList("A, B, C, \\c.mp3\r\n");
  dir.write("Other/SongList.txt", "X, Y, Z, \\z.mp3\r\n");
  TSongs& s = Open();
  // LoadSongs switches the data folder, and relative file fields resolve against the new one.
  s.LoadSongs(dir.str() + "/Other");
  EXPECT_EQ(s.DataFolder(), dir.str() + "/Other");
  EXPECT_EQ(Dump(s), "X | Y | Z | " + dir.str() + "/Other/z.mp3 | \n");
  s.LoadSongs(dir.str() + "/Nowhere");  // no song list there nor in the settings folder
  EXPECT_EQ(s.SongCount, 0);
  // Finding no list is not a failure: the store is empty and counts as loaded.
  EXPECT_TRUE(s.SongsLoaded());
}

TEST_F(SongFiles, SymbolicLinkToTheSongListIsFollowed) {
  const std::string real = dir.write("Elsewhere/SongList.txt", "A, B, C, \\c.mp3\r\n");
  // SongList.txt in the root is a link to a file in another folder.
  fs::create_symlink(real, RootFile("SongList.txt"));
  TSongs& s = Open();
  ASSERT_EQ(s.SongCount, 1);
  s.StoreSong("A", "B", "D", root + "/d.mp3", "");
  s.SaveSongs();
  EXPECT_TRUE(fs::is_symlink(RootFile("SongList.txt")));
  // The link survives the save and the new text is in the file it points to, so the save writes
  // through the link.
  EXPECT_EQ(ReadFileBytes(real), "A, B, C, \\c.mp3\r\nA, B, D, \\d.mp3\r\n");
}

// name labels the case, line(i) builds line i, lines is how many to write, message is the single
// message the load must post, and songs is how many songs it keeps.
struct LimitCase { const char* name; std::function<std::string(int)> line; int lines; std::string message; int32_t songs; };

TEST_F(SongFiles, ALoadThatHitsALimitKeepsWhatItReadAndRefusesToSave) {
  const LimitCase cases[] = {
      {"songs", [](int i) { return "Artist " + std::to_string(i / 500) + ", Album " + std::to_string(i / 20 % 25) +
                                   ", Song " + std::to_string(i) + ", \\" + std::to_string(i) + ".mp3"; },
       MaxSongs + 5, "Max Songs Exceeded", MaxSongs},
      {"albums", [](int i) { return "A, Album " + std::to_string(i) + ", S, \\" + std::to_string(i) + ".mp3"; },
       MaxAlbumsPerArtist + 6, "Index out of bounds", MaxAlbumsPerArtist},
      {"album songs", [](int i) { return "A, B, S" + std::to_string(i) + ", \\" + std::to_string(i) + ".mp3"; },
       MaxSongsPerAlbum + 10, "Max Songs per Album: A B", MaxSongsPerAlbum},
  };
  for (const auto& c : cases) {
    std::string text;
    for (int i = 0; i < c.lines; ++i) text += c.line(i) + "\r\n";
    WriteSongList(text);
    ui.messages.clear();
    TSongs& s = Open();
    // The load posts one message at the limit and keeps the songs read up to it.
    EXPECT_EQ(ui.messages, std::vector<std::string>{c.message}) << c.name;
    EXPECT_EQ(s.SongCount, c.songs) << c.name;
    // A load that hit a limit leaves the store not loaded. The save must then refuse, so the file
    // keeps its bytes and no backup appears.
    EXPECT_FALSE(s.SongsLoaded());
    s.SaveSongs();
    EXPECT_EQ(ui.messages.back(), "Song Database not saved");
    EXPECT_EQ(ReadFileBytes(RootFile("SongList.txt")), text);
    EXPECT_FALSE(fs::exists(RootFile("SongList.bak")));
  }
}

TEST_F(SongFiles, ASongListThatCannotBeReadIsNeverWrittenOver) {
  // A folder named SongList.txt is there but cannot be opened as text.
  fs::create_directories(RootFile("SongList.txt"));  // there, but no text file
  TSongs& s = Open();
  // The open failure is reported as an error, not a message, and its text ends in sixteen blanks.
  EXPECT_EQ(ui.errors, std::vector<std::string>{"Unable to open file: " + RootFile("SongList.txt") + std::string(16, ' ')});
  EXPECT_EQ(s.SongCount, 0);
  EXPECT_FALSE(s.SongsLoaded());
  s.StoreSong("A", "B", "C", root + "/c.mp3", "");
  // The store holds a song added after the failed load, yet the save refuses, so the unread entry
  // is not replaced.
  s.SaveSongs();
  EXPECT_EQ(ui.messages, std::vector<std::string>{"Song Database not saved"});
  EXPECT_TRUE(fs::is_directory(RootFile("SongList.txt")));
}

TEST_F(SongFiles, ASongListThatFailsWhileReadingIsNeverWrittenOver) {
  fs::create_symlink("/proc/self/mem", RootFile("SongList.txt"));  // opens, then cannot be read
  TSongs& s = Open();
  EXPECT_EQ(ui.errors, std::vector<std::string>{"Unable to read file: " + RootFile("SongList.txt")});
  // The file opened but failed while being read, and that also leaves the store not loaded.
  EXPECT_FALSE(s.SongsLoaded());
  s.SaveSongs();
  EXPECT_EQ(ui.messages, std::vector<std::string>{"Song Database not saved"});
  EXPECT_TRUE(fs::is_symlink(RootFile("SongList.txt")));
  EXPECT_FALSE(fs::exists(RootFile("SongList.bak")));
}

TEST_F(SongFiles, AFailedSaveLeavesTheFormerFileUntouched) {
  const std::string old = "A, B, C, \\c.mp3\r\n";
  WriteSongList(old);
  TSongs& s = Open();
  // 300 extra songs make the new list larger than the 4 KiB limit set below.
  for (int i = 0; i < 300; ++i) s.StoreSong("Artist", "Album", "Song " + std::to_string(i), root + "/s" + std::to_string(i) + ".mp3", "");
  // Files may not grow beyond 4 KiB: the new song list cannot be written completely.
  std::signal(SIGXFSZ, SIG_IGN);
  // With SIGXFSZ ignored, a write past the limit fails with an error instead of ending the
  // process. The previous limit is kept and restored right after the save so that later steps can
  // write freely.
  rlimit saved;
  getrlimit(RLIMIT_FSIZE, &saved);
  rlimit small = saved;
  small.rlim_cur = 4096;
  setrlimit(RLIMIT_FSIZE, &small);
  s.SaveSongs();
  setrlimit(RLIMIT_FSIZE, &saved);
  // The failed save posts one message and leaves the old list byte for byte.
  EXPECT_EQ(ui.messages, std::vector<std::string>{"Unable to create database.  Backup file is: SongList.bak"});
  EXPECT_EQ(ReadFileBytes(RootFile("SongList.txt")), old);
  // No backup before, none now; the library's lock file stays.
  EXPECT_EQ(FolderEntries(root), (std::vector<std::string>{".SongList.lock", "SongList.txt"}));
  s.SaveSongs();  // room again
  // Only the first failure's message is there, so this save posted nothing.
  EXPECT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ReadFileBytes(RootFile("SongList.bak")), old);
  AttributeNames.Clear();
  // The one old song plus 300 new ones read back, and the old file became the backup.
  EXPECT_EQ(Open().SongCount, 301);
}

TEST_F(SongFiles, SaveFailsWhenTheSettingsFolderCannotHoldIt) {
  TSongs& s = Open();
  fs::remove_all(settings.folder());
  // A plain file now takes the settings folder's name. No song list was written in the root, so
  // the save has nowhere to create its file.
  settings.dir().write("Orvella", "a file where the folder should be");
  s.SaveSongs();
  EXPECT_EQ(ui.messages, std::vector<std::string>{"Unable to create database.  Backup file is: SongList.bak"});
}

TEST_F(SongFiles, BadInputLoadsWhatItCanAndReadsBackAfterASave) {
  // Three 1 MiB inputs are built: a 1 MiB name, over 1 MiB of attribute names, and a file field of
  // repeated "\a," that never ends in an extension.
  std::string big(1 << 20, 'x');
  std::string attrs;
  for (int i = 0; attrs.size() < (1u << 20); ++i) attrs += ",name" + std::to_string(i);
  std::string noExtension;
  while (noExtension.size() < (1u << 20)) noExtension += "\\a,";
  const std::string cut = "Currently only 600 Attributes Supported on a song; 1 song(s) did not get them all, the first: ";
  // message: what the load says (empty: nothing).
  struct Case { const char* name; std::string bytes; int32_t songs; std::string message = {}; } cases[] = {
      {"CR only", "A, B, C, \\1.mp3\rA, B, D, \\2.mp3\r", 2},
      {"Ctrl-Z", "A, B, C, \\1.mp3\r\n\x1A\r\nA, B, D, \\2.mp3\r\n", 1},
      {"NUL bytes", "A\0B, x\0, y, \\z\0.mp3\n\0\n, \0, \0, \0.\nA, B, C, \\1.mp3\n"s, 1,
       "Not read, a name or the file name holds a NUL byte: line 1 and 2 more line(s) of " + RootFile("SongList.txt")},
      {"invalid UTF-8", "\xff\xfe, \xc3, C\x80, \\\xff.mp3\r\n\xc3\x28, a, b, \\\xe2\x82.mp3\n", 2},
      {"blank and short lines", "\r\n\r\nA\r\nA, B\r\nA, B, C\r\n,,,\r\nA, B, C, \\c.mp3\r\n  \r\n", 1},
      {"1 MiB artist", big + ", B, C, \\c.mp3\nA, B, C, \\d.mp3\n", 2},
      {"1 MiB of attributes", "A, B, C, \\c.mp3" + attrs + "\nA, B, D, \\d.mp3\n", 2, cut + root + "/c.mp3"},
      {"1 MiB file field without extension", "A, B, C, " + noExtension + "\nA, B, D, \\d.mp3\n", 1},
  };
  for (const auto& c : cases) {
    WriteSongList(c.bytes);
    // The list is cleared each round so names from an earlier case cannot leak into this one.
    AttributeNames.Clear();
    ui.messages.clear();
    TSongs& s = Open();
    EXPECT_EQ(s.SongCount, c.songs) << c.name;
    EXPECT_TRUE(s.SongsLoaded()) << c.name;
    EXPECT_EQ(ui.messages, c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message}) << c.name;
    const std::string loaded = Dump(s);
    s.SaveSongs();
    AttributeNames.Clear();
    EXPECT_EQ(Dump(Open()), loaded) << c.name;
  }
}

TEST_F(SongFiles, TextThatWouldBreakItsLineNeverReachesTheSongList) {
  TSongs& s = Open();
  // This path holds a newline followed by a whole song line.
  const std::string evil = root + "/x\nEvil, Injected, Song, \\evil.mp3";
  struct Case { std::string artist, album, name, file, attributes; } cases[] = {
      {"Two\nLines", "B", "D.mp3", root + "/d.mp3", ""},
      {"A", "B\rC", "D.mp3", root + "/d.mp3", ""},
      {"A", "B", "x\nEvil", evil, ""},
      {"A", "B", "D.mp3", evil, ""},
      {"A", "B", "D.mp3", root + "/d.mp3", "Rock\nJazz"},
  };
  for (const auto& c : cases) {
    ui.messages.clear();
    // A CR or LF in any field, attributes included, makes StoreSong return 0 and post a message
    // naming the file.
    EXPECT_EQ(s.StoreSong(c.artist, c.album, c.name, c.file, c.attributes), 0) << c.file;
    EXPECT_EQ(ui.messages, std::vector<std::string>{"Not added, a name or the file name holds a line break: " + c.file});
  }
  EXPECT_EQ(s.SongCount, 0);
  s.StoreSong("A", "B", "C.mp3", root + "/c.mp3", "Rock");
  ui.messages.clear();
  // The same check guards SetSongAttributes, and the song keeps its old Rock.
  s.SetSongAttributes(1, "Rock\r\nEvil, Injected, Song, \\evil.mp3");
  EXPECT_EQ(ui.messages, std::vector<std::string>{"Not added, a name or the file name holds a line break: " + root + "/c.mp3"});
  EXPECT_EQ(s.Song(1).Attributes, "Rock");
  s.SaveSongs();
  // Only the one clean song reaches the file.
  EXPECT_EQ(ReadFileBytes(SettingsFile("SongList.txt")), "A, B, C.mp3, \\c.mp3, Rock\r\n");
}

TEST_F(SongFiles, ASongNeverGetsMoreAttributesThanItsLineCarries) {
  std::string first = "A, B, C, \\x.mp3", second = first;
  for (int i = 1; i <= 400; ++i) first += ", a" + std::to_string(i);
  for (int i = 1; i <= 400; ++i) second += ", b" + std::to_string(i);
  // These are two lines for the same file, with 400 distinct names each. They give one song, whose
  // 800 names are cut to 600.
  WriteSongList(first + "\r\n" + second + "\r\n");
  TSongs& s = Open();
  ASSERT_EQ(s.SongCount, 1);
  const std::string overflow = "Currently only 600 Attributes Supported on a song; 1 song(s) did not get them all, the first: " + root + "/x.mp3";
  EXPECT_EQ(ui.messages, std::vector<std::string>{overflow});
  EXPECT_EQ(AttributeFieldCount(s.Song(1).Attributes), 600);
  const std::string loaded = Dump(s);
  s.SaveSongs();
  AttributeNames.Clear();
  ui.messages.clear();
  EXPECT_EQ(Dump(Open()), loaded);  // everything it holds reads back
  // The saved line holds exactly 600 names, so reading it back posts no overflow.
  EXPECT_TRUE(ui.messages.empty());

  std::string many = "n0";
  // n0 to n600 is 601 names, one over the limit.
  for (int i = 1; i <= 600; ++i) many += ",n" + std::to_string(i);
  const std::string refused = "Currently only 600 Attributes Supported on a song; nothing stored for: " + root + "/x.mp3";
  // A list that is too long is refused whole: the song keeps its 600 names and the message says
  // nothing was stored.
  songs->SetSongAttributes(1, many);
  EXPECT_EQ(ui.messages, std::vector<std::string>{refused});
  EXPECT_EQ(Dump(*songs), loaded);
  ui.messages.clear();
  // StoreSong refuses the same 601 names and returns 0.
  EXPECT_EQ(songs->StoreSong("A", "B", "New.mp3", root + "/x.mp3", many), 0);
  EXPECT_EQ(ui.messages, std::vector<std::string>{refused});
}

TEST_F(SongFiles, AttributeFile) {
  std::string text;
  // This writes 605 names, each with a leading blank and a trailing tab. Before every 50th a blank
  // line and a blanks-only line are added, so i = 50 adds "\r\n  \r\n Name 50\t\r\n".
  for (int i = 1; i <= 605; ++i) text += (i % 50 == 0 ? "\r\n  \r\n" : "") + std::string(" Name ") + std::to_string(i) + "\t\r\n";
  dir.write("Music/AttribFile.txt", text);
  Open();
  // Blank lines are skipped and names trimmed. The first 600 are kept, and one message reports the
  // cut.
  EXPECT_EQ(AttributeCount(), 600);
  EXPECT_EQ(AttributeNames[1], "Name 1");
  EXPECT_EQ(AttributeNames[600], "Name 600");
  EXPECT_EQ(ui.messages, std::vector<std::string>{"Currently only 600 Attributes Supported"});

  dir.write("Music/AttribFile.txt", "\r\n   \r\n\t\r\n");
  ui.messages.clear();
  Open();
  // A file of only blank lines gives the seven default names after the empty entry.
  EXPECT_EQ(AttributeNames.Items(), (std::vector<std::string>{"", "Pop", "Rock", "Metal", "New Age", "Easy Listening",
                                                              "Classical", "Jazz"}));
  EXPECT_TRUE(ui.messages.empty());

  dir.write("Music/AttribFile.txt", "Rock\r\nrock\n  Pop  \n");
  WriteSongList("A, B, C, \\c.mp3, Funk,ROCK\r\n");
  TSongs& s = Open();
  // The attribute file keeps Rock and rock as two names and trims Pop. The song line adds Funk,
  // while its ROCK adds no name.
  EXPECT_EQ(AttributeNames.Items(), (std::vector<std::string>{"", "Rock", "rock", "Pop", "Funk"}));
  EXPECT_EQ(s.AttribFilePath(), RootFile("AttribFile.txt"));
  s.SaveAttributes();
  // The save writes the names in order with CRLF endings, trimmed, and without the empty entry.
  EXPECT_EQ(ReadFileBytes(RootFile("AttribFile.txt")), "Rock\r\nrock\r\nPop\r\nFunk\r\n");
}

TEST_F(SongFiles, DefaultAttributesAreSavedToTheSettingsFolder) {
  TSongs& s = Open();
  // With no attribute file in the root, the path falls in the settings folder, and the save writes
  // the seven defaults there.
  EXPECT_EQ(s.AttribFilePath(), SettingsFile("AttribFile.txt"));
  s.SaveAttributes();
  EXPECT_EQ(ReadFileBytes(SettingsFile("AttribFile.txt")),
            "Pop\r\nRock\r\nMetal\r\nNew Age\r\nEasy Listening\r\nClassical\r\nJazz\r\n");
}

TEST_F(SongFiles, AnAttributeFileThatCannotBeReadIsNotWrittenOver) {
  fs::create_directories(RootFile("AttribFile.txt"));
  TSongs& s = Open();
  // A folder in place of the attribute file gives one error and the seven defaults, and the save
  // that follows is refused.
  EXPECT_EQ(ui.errors.size(), 1u);
  EXPECT_EQ(AttributeCount(), 7);
  s.SaveAttributes();
  EXPECT_EQ(ui.messages, std::vector<std::string>{"Attributes not saved"});
}

TEST_F(SongFiles, ReloadReadsBothFilesAgain) {
  WriteSongList("A, B, C, \\c.mp3\r\n");
  TSongs& s = Open();
  EXPECT_EQ(s.SongCount, 1);
  WriteSongList("A, B, C, \\c.mp3\r\nA, B, D, \\d.mp3, Brand New\r\n");
  dir.write("Music/AttribFile.txt", "Only\r\n");
  s.Reload();
  EXPECT_EQ(s.SongCount, 2);
  // Reload rereads both files. The list is rebuilt from "Only" and then gains Brand New from the
  // new song line.
  EXPECT_EQ(AttributeNames.Items(), (std::vector<std::string>{"", "Only", "Brand New"}));
  // The new song is found by its full path as song 2.
  EXPECT_EQ(s.FindSongByPath(root + "/d.mp3"), 2);
}

}  // namespace
