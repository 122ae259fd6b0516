/*
 * Tests TSongs, the in-memory store of artists, albums and songs that link to each other by
 * 1-based record indices, along with the name helpers it uses. Names match with only ASCII letters
 * case-folded. The Find methods return 0 for no match, and StoreSong returns the existing song
 * when artist, album and song name all match. The limit tests check which records are created or
 * linked before ELibraryLimit is raised, and that WhyNoRoomForSong reports a limit one step
 * earlier. Most tests open a fresh store through the StoreTest fixture over an empty temporary
 * music folder.
 */
#include "store/Songs.h"

#include <gtest/gtest.h>

#include <random>

#include "StoreFixture.h"

namespace {

// Runs f and returns the message of the ELibraryLimit it throws, so tests can compare the text;
// any other exception reaches the test unchanged.
std::string LimitMessage(const std::function<void()>& f) {
  try {
    f();
  } catch (const ELibraryLimit& e) {
    return e.what();
  }
  return "(nothing raised)";
}

TEST(Names, FoldOnlyAsciiLetters) {
  EXPECT_TRUE(SameName("Blue Harbour", "BLUE harbour"));
  // Bytes above 127 are compared exactly, so names that differ in those bytes stay apart even when
  // their ASCII letters fold.
  EXPECT_FALSE(SameName("Caf\xc3\xa9", "CAF\xc3\x89"));
  EXPECT_TRUE(SameName("Caf\xc3\xa9", "CAF\xc3\xa9"));
  EXPECT_FALSE(SameName("ab", "ab "));
  EXPECT_FALSE(SameName("[", "{"));  // '[' + 32 is '{': not a letter
  // Only A to Z are lowered; '@', '[' and bytes above 127 pass through unchanged.
  EXPECT_EQ(AsciiLower("AbC \xc3\x89Z@["), "abc \xc3\x89z@[");
}

// CleanName edits in place: it trims surrounding blanks, tabs, CR and LF, and then turns each
// comma into a blank, so the commas of ",x," become blanks that stay.
TEST(Names, CleanName) {
  struct Case { std::string in, out; } cases[] = {
      {"  Stone, River ", "Stone  River"},
      {"\t a,b,c \r\n", "a b c"},
      {",x,", " x "},  // trimmed first, not again
      {"", ""},
      {"Caf\xc3\xa9", "Caf\xc3\xa9"},
  };
  // c is a copy, so CleanName changes only the copy that is compared below.
  for (auto c : cases) {
    CleanName(c.in);
    EXPECT_EQ(c.in, c.out);
  }
}

// Entry 0, the empty name, is always present. Add keeps names that differ only in case, IndexOf
// returns the first case-insensitive match or -1, and Clear leaves only entry 0.
TEST(AttributeList, CaseInsensitiveWithDuplicatesAndEntryZero) {
  TAttributeList l;
  EXPECT_EQ(l.Count(), 1);
  EXPECT_EQ(l[0], "");
  EXPECT_EQ(l.IndexOf(""), 0);
  l.Add("Rock");
  l.Add("Pop");
  l.Add("ROCK");
  EXPECT_EQ(l.Count(), 4);
  EXPECT_EQ(l.IndexOf("rock"), 1);
  EXPECT_EQ(l.IndexOf("pOP"), 2);
  EXPECT_EQ(l.IndexOf("Jazz"), -1);
  EXPECT_EQ(l[3], "ROCK");
  l.Clear();
  EXPECT_EQ(l.Count(), 1);
  EXPECT_EQ(l.IndexOf("Rock"), -1);
}

using SongsStore = StoreTest;

TEST_F(SongsStore, NewStoreWithoutFilesIsEmptyWithDefaultAttributes) {
  TSongs& s = Open();
  EXPECT_EQ(s.SongCount, 0);
  EXPECT_EQ(s.ArtistCount, 0);
  EXPECT_EQ(s.AlbumCount, 0);
  EXPECT_TRUE(s.SongsLoaded());
  EXPECT_EQ(s.DataFolder(), root);
  EXPECT_EQ(AttributeCount(), 7);
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_TRUE(ui.errors.empty());
}

TEST_F(SongsStore, ArtistNamesFoldAsciiCaseOnly) {
  TSongs& s = Open();
  // "X" and "x" fold to the same album of the one artist, so a single album record is made.
  const int32_t a = s.StoreSong("Blue Harbour", "X", "1.mp3", root + "/1.mp3", "");
  const int32_t b = s.StoreSong("BLUE harbour", "x", "2.mp3", root + "/2.mp3", "");
  EXPECT_EQ(s.ArtistCount, 1);
  EXPECT_EQ(s.AlbumCount, 1);
  EXPECT_EQ(s.Song(a).Artist, s.Song(b).Artist);
  EXPECT_EQ(s.Artist(1).Name, "Blue Harbour");
  // The two names here differ only in bytes above 127, so they make two new artists, three in all.
  s.StoreSong("Caf\xc3\xa9", "X", "1.mp3", root + "/3.mp3", "");
  s.StoreSong("CAF\xc3\x89", "X", "1.mp3", root + "/4.mp3", "");
  EXPECT_EQ(s.ArtistCount, 3);
  EXPECT_EQ(s.FindArtist("blue HARBOUR"), 1);
  EXPECT_EQ(s.FindArtist("Blue Harbour "), 0);  // no trimming at lookup
}

// Albums are keyed by artist and name, so "Greatest Hits" of A and of B become records 1 and 2.
// AlbumIndices and SongIndices list records in the order they were added, and lookups with artist
// or album 0 return 0.
TEST_F(SongsStore, AlbumsBelongToOneArtistAndSongsToOneAlbum) {
  TSongs& s = Open();
  s.StoreSong("A", "Greatest Hits", "01.mp3", root + "/a1.mp3", "");
  s.StoreSong("B", "Greatest Hits", "01.mp3", root + "/b1.mp3", "");
  s.StoreSong("B", "Live", "01.mp3", root + "/b2.mp3", "");
  EXPECT_EQ(s.ArtistCount, 2);
  EXPECT_EQ(s.AlbumCount, 3);
  EXPECT_EQ(s.SongCount, 3);
  EXPECT_EQ(s.Artist(2).AlbumIndices, (std::vector<int32_t>{2, 3}));
  EXPECT_EQ(s.Album(3).Artist, 2);
  EXPECT_EQ(s.Album(3).SongIndices, (std::vector<int32_t>{3}));
  EXPECT_EQ(s.FindAlbum(1, "greatest hits"), 1);
  EXPECT_EQ(s.FindAlbum(2, "Greatest Hits"), 2);
  EXPECT_EQ(s.FindSong(2, 3, "01.MP3"), 3);
  EXPECT_EQ(s.FindSongByNames("b", "LIVE", "01.mp3"), 3);
  EXPECT_EQ(s.FindAlbum(0, "Live"), 0);
  EXPECT_EQ(s.FindSong(0, 3, "01.mp3"), 0);
  EXPECT_EQ(s.FindSong(2, 0, "01.mp3"), 0);
  EXPECT_EQ(s.FindSongByNames("Nobody", "Live", "01.mp3"), 0);
}

TEST_F(SongsStore, StoreSongCleansNamesButNotFileOrAttributes) {
  TSongs& s = Open();
  // Artist, album and song names are cleaned as CleanName does, while the file name keeps its
  // comma and blank exactly.
  const int32_t i = s.StoreSong("  Stone, River ", " Album,1", "\t03 Lanterns.mp3 ", root + "/x, y.mp3", "Rock, Funky");
  EXPECT_EQ(s.Artist(1).Name, "Stone  River");
  EXPECT_EQ(s.Album(1).Name, "Album 1");
  EXPECT_EQ(s.Song(i).Name, "03 Lanterns.mp3");
  EXPECT_EQ(s.Song(i).FileName, root + "/x, y.mp3");
  EXPECT_EQ(s.Song(i).Attributes, "Rock,Funky");  // as a load gives it; its new names are registered
  // The attribute count goes from the 7 of a new store to 8, so only one of the two names was new.
  EXPECT_EQ(AttributeNames.IndexOf("Funky"), 8);
  EXPECT_EQ(AttributeCount(), 8);
}

// A second StoreSong whose names fold equal returns the first record. Its path and attributes are
// neither stored, registered nor indexed by path.
TEST_F(SongsStore, StoringASongAgainChangesNothing) {
  TSongs& s = Open();
  const int32_t i = s.StoreSong("A", "B", "C.mp3", root + "/first.mp3", "Rock");
  const int32_t j = s.StoreSong("a", "b", "c.MP3", root + "/second.mp3", "Jazz,Funky");
  EXPECT_EQ(i, j);
  EXPECT_EQ(s.SongCount, 1);
  EXPECT_EQ(s.Song(i).FileName, root + "/first.mp3");
  EXPECT_EQ(s.Song(i).Attributes, "Rock");
  EXPECT_EQ(AttributeNames.IndexOf("Funky"), -1);
  EXPECT_EQ(s.FindSongByPath(root + "/second.mp3"), 0);
}

TEST_F(SongsStore, StoreSongTakesTextsOfAStoredSong) {
  TSongs& s = Open();
  s.StoreSong("A", "B", "C", "/x/c.mp3", "Rock,Jazz");  // short texts: held inside the record
  for (int i = 0; i < 300; ++i) {
    // The arguments are texts of record 1 itself, and each of the 300 new songs must still receive
    // exactly those texts.
    const int32_t k = s.StoreSong("A", "B", std::to_string(i), s.Song(1).FileName, s.Song(1).Attributes);
    ASSERT_EQ(s.Song(k).FileName, s.Song(1).FileName) << i;
    ASSERT_EQ(s.Song(k).Attributes, "Rock,Jazz") << i;
  }
}

// The songs' texts fill several blocks of the text storage; texts changed meanwhile, a
// save and a load into the same store (which fills the blocks again) keep every text.
TEST_F(SongsStore, TextsStayWholeAcrossBlocksEditsAndLoads) {
  TSongs& s = Open();
  const std::string longPart(200, 'x');
  auto name = [&](int i) { return "Song " + std::to_string(i) + " " + longPart + ".mp3"; };
  // Each name is about 215 bytes and is held twice (as name and inside the path), so the texts
  // span several blocks.
  constexpr int Count = 12000;  // about 5 MiB of texts
  for (int i = 0; i < Count; ++i)
    s.StoreSong("Artist " + std::to_string(i / 100), "Album", name(i), root + "/" + name(i), i % 2 ? "Rock" : "");
  // Every seventh record, starting at record 1 (loop index 0), gets new attributes, which is why
  // check expects them where i % 7 == 0.
  for (int i = 1; i <= Count; i += 7) s.SetSongAttributes(i, "Jazz,Pop " + std::to_string(i));
  auto check = [&](const char* when) {
    ASSERT_EQ(s.SongCount, Count) << when;
    for (int i = 0; i < Count; ++i) {
      const TSongView& song = s.Song(i + 1);
      ASSERT_EQ(song.Name, name(i)) << when;
      ASSERT_EQ(song.FileName, root + "/" + name(i)) << when;
      const std::string attributes = i % 7 == 0 ? "Jazz,Pop " + std::to_string(i + 1) : i % 2 ? "Rock" : "";
      ASSERT_EQ(song.Attributes, attributes) << when << " " << i;
    }
  };
  check("stored");
  ASSERT_TRUE(s.SaveSongs());
  // Loading again replaces the store's records with the saved ones, so the count stays at Count.
  // The second load refills blocks that are already in use.
  s.LoadSongs(root);
  check("loaded again");
  s.LoadSongs(root);
  check("loaded a second time");
}

TEST_F(SongsStore, AddersTakeNamesOfStoredRecords) {
  TSongs& s = Open();
  s.AddAlbum("Live", s.AddArtist("A"));
  for (int i = 0; i < 300; ++i) {
    // The new artist name is built from record 1's stored name, and AddAlbum is handed record 1's
    // album name while it adds records.
    const int32_t a = s.AddArtist(s.Artist(1).Name + std::to_string(i));
    ASSERT_EQ(s.Album(s.AddAlbum(s.Album(1).Name, a)).Name, "Live") << i;
  }
}

TEST_F(SongsStore, AnArtistTakesMaxAlbumsPerArtist) {
  TSongs& s = Open();
  const int n = MaxAlbumsPerArtist;
  const auto album = [](int k) { return "Album " + std::to_string(k); };
  for (int k = 1; k <= n; ++k) ASSERT_EQ(s.StoreSong("A", album(k), "s.mp3", root + "/" + std::to_string(k), ""), k);
  EXPECT_EQ(s.Artist(1).AlbumCount(), n);
  // At the limit, StoreSong creates the album record but cannot link it to the artist and raises
  // "Index out of bounds"; the song is not stored.
  EXPECT_EQ(LimitMessage([&] { s.StoreSong("A", album(n + 1), "s.mp3", root + "/x", ""); }), "Index out of bounds");
  EXPECT_EQ(s.AlbumCount, n + 1);  // the record stays, unlinked
  EXPECT_EQ(s.Album(n + 1).Name, album(n + 1));
  EXPECT_EQ(s.Artist(1).AlbumCount(), n);
  EXPECT_EQ(s.SongCount, n);  // no song stored
  // This name folds equal to the unlinked album. It raises again and adds no album record.
  EXPECT_EQ(LimitMessage([&] { s.StoreSong("A", "a" + album(n + 1).substr(1), "t.mp3", root + "/y", ""); }),
            "Index out of bounds");
  EXPECT_EQ(s.AlbumCount, n + 1);
  // An existing song is found by its names, so the empty path is never used.
  EXPECT_EQ(s.StoreSong("A", "Album 7", "s.mp3", "", ""), 7);  // known songs are still found
  // A new album for A is reported as over the limit in advance, while another artist has room.
  EXPECT_EQ(s.WhyNoRoomForSong("A", album(n + 2), "s.mp3"), "Max Albums per Artist: A");
  EXPECT_EQ(s.WhyNoRoomForSong("B", album(n + 2), "s.mp3"), "");
}

TEST_F(SongsStore, AnAlbumTakesMaxSongsPerAlbum) {
  TSongs& s = Open();
  const int n = MaxSongsPerAlbum;
  const auto song = [](int k) { return std::to_string(k); };
  for (int k = 1; k < n; ++k) s.StoreSong("Ar", "Al", song(k), root + "/" + song(k), "");
  EXPECT_EQ(s.WhyNoRoomForSong("Ar", "Al", song(n)), "Max Songs per Album: Ar Al");  // the import stops one short
  EXPECT_EQ(s.WhyNoRoomForSong("Ar", "Al", song(n - 1)), "");
  // With n-1 songs linked, the n-th is still stored and linked, and then the limit is raised.
  EXPECT_EQ(LimitMessage([&] { s.StoreSong("Ar", "Al", song(n), root + "/" + song(n), ""); }), "Max Songs per Album: Ar Al");
  EXPECT_EQ(s.Album(1).SongCount(), n);  // the last place is linked
  EXPECT_EQ(s.Album(1).SongIndices.back(), n);
  // With the album full, the next song is stored with Album 1 but is left out of SongIndices. The
  // message uses the stored names, not the differently cased ones passed here.
  EXPECT_EQ(LimitMessage([&] { s.StoreSong("ar", "al", song(n + 1), root + "/" + song(n + 1), ""); }),
            "Max Songs per Album: Ar Al");
  EXPECT_EQ(s.SongCount, n + 1);  // stored, not linked
  EXPECT_EQ(s.Album(1).SongCount(), n);
  EXPECT_EQ(s.Song(n + 1).Album, 1);
  // The linked n-th song is simply returned. The unlinked n+1-th is not treated as found, so it
  // raises again without adding a record.
  EXPECT_EQ(s.StoreSong("Ar", "Al", song(n), "", ""), n);  // a linked song is simply found
  EXPECT_EQ(LimitMessage([&] { s.StoreSong("Ar", "Al", song(n + 1), "", ""); }), "Max Songs per Album: Ar Al");
  EXPECT_EQ(s.SongCount, n + 1);
}

TEST_F(SongsStore, TheStoreTakesMaxSongs) {
  TSongs& s = Open();
  // 2,000 artists of 25 albums of 20 songs at the limit: every limit of an artist and an
  // album stays far off.
  auto store = [&](int i) {
    return s.StoreSong("Artist " + std::to_string(i / 500), "Album " + std::to_string(i / 20 % 25),
                       "Song " + std::to_string(i), root + "/" + std::to_string(i) + ".mp3", "");
  };
  // Songs are numbered 1 onward in store order, which store(123) returning 124 depends on below.
  for (int i = 0; i < MaxSongs - 1; ++i) ASSERT_EQ(store(i), i + 1);
  EXPECT_EQ(s.WhyNoRoomForSong("Artist 1", "Album 1", "new"), "Max Songs Exceeded");  // the import stops one short
  EXPECT_EQ(LimitMessage([&] { store(MaxSongs - 1); }), "Max Songs Exceeded");
  EXPECT_EQ(s.SongCount, MaxSongs);  // the last is stored ...
  const TSongView& last = s.Song(MaxSongs);
  EXPECT_EQ(s.Album(last.Album).SongCount(), 19);  // ... but not linked
  EXPECT_EQ(LimitMessage([&] { store(MaxSongs); }), "Max Songs Exceeded");
  EXPECT_EQ(s.SongCount, MaxSongs);
  EXPECT_EQ(store(123), 124);  // a known song is still returned
  // Even though it is unlinked, the last song is found again by its names and by its path.
  EXPECT_EQ(store(MaxSongs - 1), MaxSongs);
  EXPECT_EQ(s.FindSongByPath(root + "/" + std::to_string(MaxSongs - 1) + ".mp3"), MaxSongs);
}

// Adders return the existing record for a name that folds equal, and the link methods do not add
// an index twice. AddAlbum with artist 0 raises without creating a record.
TEST_F(SongsStore, AddersLinkOnce) {
  TSongs& s = Open();
  const int32_t a = s.AddArtist("A");
  EXPECT_EQ(s.AddArtist("a"), a);
  const int32_t b = s.AddAlbum("B", a);
  EXPECT_EQ(s.AddAlbum("b", a), b);
  s.AddAlbumToArtist(b, a);
  EXPECT_EQ(s.Artist(a).AlbumIndices, std::vector<int32_t>{b});
  const int32_t song = s.StoreSong("A", "B", "C", root + "/c.mp3", "");
  s.AddSongToAlbum(b, song);
  EXPECT_EQ(s.Album(b).SongIndices, std::vector<int32_t>{song});
  EXPECT_THROW(s.AddAlbum("X", 0), ELibraryLimit);
  EXPECT_EQ(s.AlbumCount, 1);
}

// GetSong, GetArtist and GetAlbum fill the caller's record, so changes to it do not reach the
// store. Index 0, negative indices and indices past the count raise ELibraryLimit.
TEST_F(SongsStore, RecordsAreCopiedOut) {
  TSongs& s = Open();
  s.StoreSong("A", "B", "C", root + "/c.mp3", "Rock");
  TSong song;
  s.GetSong(1, song);
  song.Name = "changed";
  EXPECT_EQ(s.Song(1).Name, "C");
  TArtist artist;
  s.GetArtist(1, artist);
  EXPECT_EQ(artist.Name, "A");
  TAlbum album;
  s.GetAlbum(1, album);
  EXPECT_EQ(album.SongIndices, std::vector<int32_t>{1});
  EXPECT_EQ(LimitMessage([&] { s.Song(2); }), "Index out of bounds");
  EXPECT_THROW(s.Artist(0), ELibraryLimit);
  EXPECT_THROW(s.GetAlbum(-1, album), ELibraryLimit);
}

// Paths are compared byte for byte with no case folding, and an empty path finds nothing.
TEST_F(SongsStore, PathsAreFoundExactly) {
  TSongs& s = Open();
  s.StoreSong("A", "B", "C", root + "/A/B/c.mp3", "");
  s.StoreSong("A", "B", "D", root + "/A/B/C.mp3", "");
  EXPECT_EQ(s.FindSongByPath(root + "/A/B/c.mp3"), 1);
  EXPECT_EQ(s.FindSongByPath(root + "/A/B/C.mp3"), 2);
  EXPECT_EQ(s.FindSongByPath(root + "/a/b/c.mp3"), 0);
  EXPECT_EQ(s.FindSongByPath(""), 0);
}

// Paths relative to the data folder are stored with backslashes. ExpandSongPath joins them to the
// folder using slashes, and RelativeSongPath reverses this only for a path below the folder,
// matched with case, that can round-trip; any other path, and every path when the folder is empty,
// is kept as it is.
TEST_F(SongsStore, ExpandAndRelativeSongPath) {
  TSongs& s = Open();
  struct Case { std::string folder, stored, full; bool roundTrip; } cases[] = {
      {"/home/u/Music", "\\Jazz\\a.mp3", "/home/u/Music/Jazz/a.mp3", true},
      {"/home/u/Music/", "\\Jazz\\a.mp3", "/home/u/Music/Jazz/a.mp3", true},
      {"/home/u/Music", "/home/u/music/x.mp3", "/home/u/music/x.mp3", true},  // absolute: as it is
      {"/home/u/Music", "/home/u/Music2/x.mp3", "/home/u/Music2/x.mp3", true},  // not below it
      {"/home/u/Music", "/home/u/Music/A\\B/x.mp3", "/home/u/Music/A\\B/x.mp3", true},
      {"/home/u/Music", "/home/u/Music//A/x.mp3", "/home/u/Music//A/x.mp3", true},
      {"/home/u/Music", "E:\\Other\\b.mp3", "E:\\Other\\b.mp3", true},  // from Windows
      {"/home/u/Music", "\\\\server\\share\\b.mp3", "\\\\server\\share\\b.mp3", true},
      {"/home/u/Music", "Jazz\\a.mp3", "/home/u/Music/Jazz/a.mp3", false},  // written by hand
      {"/home/u/Music/", "Jazz\\a.mp3", "/home/u/Music/Jazz/a.mp3", false},
      {"/", "\\a\\b.mp3", "/a/b.mp3", true},
      {"", "\\a\\b.mp3", "\\a\\b.mp3", true},
      {"", "/a/b.mp3", "/a/b.mp3", true},
  };
  for (const auto& c : cases) {
    s.SetDataFolder(c.folder);
    EXPECT_EQ(s.ExpandSongPath(c.stored), c.full) << c.folder << " " << c.stored;
    if (c.roundTrip) {
      EXPECT_EQ(s.RelativeSongPath(c.full), c.stored) << c.folder << " " << c.full;
    }
  }
  s.SetDataFolder("/home/u/Music");
  // The folder prefix is matched with case, so MUSIC is not below Music.
  EXPECT_EQ(s.RelativeSongPath("/home/u/MUSIC/Jazz/a.mp3"), "/home/u/MUSIC/Jazz/a.mp3");
  EXPECT_EQ(s.ExpandSongPath("/home/u/Music/Jazz/a.mp3"), "/home/u/Music/Jazz/a.mp3");
}

// The hash indices find what a scan from index 1 finds.
TEST_F(SongsStore, LookupsAgreeWithAScan) {
  // Names are built from 8 parts, giving 64 combinations with many pairs that fold equal and some
  // with a leading blank.
  TSongs& s = Open();
  std::mt19937 rnd(11);
  const char* parts[] = {"a", "B", "ab", "Ab", "aB", "c\xc3\xa9", "C\xc3\x89", " d"};
  auto name = [&] { return std::string(parts[rnd() % 8]) + parts[rnd() % 8]; };
  for (int i = 0; i < 3000; ++i) {
    try {
      // Limit errors are ignored. Only 500 path suffixes are used, so paths repeat.
      s.StoreSong(name(), name(), name(), root + "/" + name() + std::to_string(i % 500), "");
    } catch (const ELibraryLimit&) {
    }
  }
  for (int i = 0; i < 2000; ++i) {
    // Lookups use 700 suffixes, so some paths were never stored.
    const std::string an = name(), bn = name(), sn = name(), path = root + "/" + name() + std::to_string(i % 700);
    int32_t a = 0, b = 0, song = 0, p = 0;
    // The scans run from the highest index down, so the value left is the lowest matching index.
    // If no artist matches, a stays 0, and the album and song scans then compare against 0, just
    // as Find is called with 0.
    for (int32_t k = s.ArtistCount; k >= 1; --k) if (SameName(s.Artist(k).Name, an)) a = k;
    for (int32_t k = s.AlbumCount; k >= 1; --k) if (s.Album(k).Artist == a && SameName(s.Album(k).Name, bn)) b = k;
    for (int32_t k = s.SongCount; k >= 1; --k) {
      const TSongView& x = s.Song(k);
      if (x.Artist == a && x.Album == b && SameName(x.Name, sn)) song = k;
      if (x.FileName == path) p = k;
    }
    ASSERT_EQ(s.FindArtist(an), a) << an;
    ASSERT_EQ(s.FindAlbum(a, bn), b);
    ASSERT_EQ(s.FindSong(a, b, sn), song);
    ASSERT_EQ(s.FindSongByPath(path), p);
  }
}

}  // namespace
