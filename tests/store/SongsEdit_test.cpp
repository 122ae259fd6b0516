// Attribute texts, the attribute prompts and the rename of a song.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "StoreFixture.h"
#include "store/Songs.h"

namespace fs = std::filesystem;

namespace {

// Expected positions are one-based within the trimmed text, and zero means no whole item matches.
// For example, "Pop" in "Synthpop,Pop" skips the nine characters of "Synthpop," and lands at 10,
// while "Rock" inside "Hard Rock" is not a whole item. Case is folded for ASCII letters only, so
// "CAF\xc3\x89" does not match "Caf\xc3\xa9".
TEST(AttributeText, AttributePos) {
  struct Case { std::string name, text; int32_t pos; } cases[] = {
      {"rock", "Pop,Rock", 5},
      {"Rock", "Hard Rock,Pop", 0},
      {"Pop", "Synthpop,Pop", 10},
      {"", "Pop,Rock", 0},
      {"Rock", "Rock ,Pop", 0},     // blanks inside are not trimmed per item
      {"Rock", "  Rock\t", 1},      // but the text is trimmed
      {"Pop", "Pop", 1},
      {"Pop", "", 0},
      {"a,b", "x,A,B,c", 3},        // a whole-item occurrence, whatever it holds
      {"Caf\xc3\xa9", "CAF\xc3\x89", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(AttributePos(c.name, c.text), c.pos) << c.name << " in " << c.text;
}

TEST(AttributeText, MergeAttributes) {
  // AttributeNames is shared global state, so the test clears it before and after. A cleared list
  // still holds one empty entry at index zero, as the expected items below show.
  AttributeNames.Clear();
  AttributeNames.Add("Rock");
  // Merging trims blanks, drops empty items and skips any name already present in another letter
  // case. So "Rock" plus "rock" stays "Rock", and "Pop,Rock" plus "POP,Jazz,jazz" gains only
  // "Jazz".
  struct Case { std::string text, add, result; } cases[] = {
      {"", "Rock, Pop", "Rock,Pop"},
      {"Rock", "rock", "Rock"},
      {"Rock", "Funk", "Rock,Funk"},
      {"Rock", "", "Rock"},
      {"", "Rock,,Pop,", "Rock,Pop"},
      {"Pop,Rock", "POP,Jazz,jazz", "Pop,Rock,Jazz"},
  };
  // Each case is taken by value so that MergeAttributes can change c.text in place.
  for (auto c : cases) {
    MergeAttributes(c.text, c.add);
    EXPECT_EQ(c.text, c.result);
  }
  // Each new name is registered once, in the order it first appeared; "Rock" was added by hand
  // above.
  EXPECT_EQ(AttributeNames.Items(), (std::vector<std::string>{"", "Rock", "Pop", "Funk", "Jazz"}));
  std::string self = "A,B";
  // Both arguments are the same string, so the text is merged with itself and must come out
  // unchanged.
  MergeAttributes(self, self);
  EXPECT_EQ(self, "A,B");
  AttributeNames.Clear();
}

TEST(AttributeText, AttributesMatch) {
  // An empty wanted text matches only when emptyMatches is set. With all set, every wanted item
  // must be present ("Rock,Jazz" fails on "Rock,Pop"); without it, one is enough. Blanks and case
  // in the wanted text are ignored, as "pop, rock" shows.
  struct Case { std::string text, wanted; bool emptyMatches, all, result; } cases[] = {
      {"Rock,Pop", "", true, true, true},
      {"Rock,Pop", "", false, true, false},
      {"Rock,Pop", "", true, false, true},
      {"Rock,Pop", "Rock,Jazz", false, true, false},
      {"Rock,Pop", "Rock,Jazz", false, false, true},
      {"Rock,Pop", "pop, rock", true, true, true},
      {"", "Rock", true, true, false},
      {"", "Rock", false, false, false},
      {"Rock,Pop", "Jazz,Funk", false, false, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(AttributesMatch(c.text, c.wanted, c.emptyMatches, c.all), c.result)
        << c.text << " / " << c.wanted << " " << c.emptyMatches << c.all;
}

TEST(AttributeText, RegisterAttributeNames) {
  AttributeNames.Clear();
  // Registering an empty text adds nothing, so only the standing empty entry is counted.
  RegisterAttributeNames("");
  EXPECT_EQ(AttributeNames.Count(), 1);
  RegisterAttributeNames("Rock, Pop,rock,,Jazz");
  // Blanks are trimmed, the empty item is skipped and "rock" counts as "Rock" already there.
  EXPECT_EQ(AttributeNames.Items(), (std::vector<std::string>{"", "Rock", "Pop", "Jazz"}));
  // An entry holding commas (a hand-edited attribute file) registered from the list itself,
  // with enough new names to make the list grow while its text is being read.
  AttributeNames.Clear();
  std::string many = "Folk";
  for (int i = 0; i < 64; ++i) many += ",n" + std::to_string(i);
  AttributeNames.Add(many);
  // The argument is a reference into AttributeNames itself, while 65 new names are appended behind
  // it. The text must still read whole while the list grows: 2 entries plus "Folk" and n0 to n63
  // make 67, with "n63" at 2 + 64 = 66.
  RegisterAttributeNames(AttributeNames[1]);
  ASSERT_EQ(AttributeNames.Count(), 2 + 65);
  EXPECT_EQ(AttributeNames[2], "Folk");
  EXPECT_EQ(AttributeNames[66], "n63");
  AttributeNames.Clear();
}

class SongEdits : public StoreTest {
protected:
  // Two albums of one artist with real files under the root.
  void SetUp() override {
    for (const char* f : {"Quartet/Harbour/03 Lanterns.mp3", "Quartet/Harbour/04 Tide.mp3", "Quartet/Live/01 Dawn.mp3"})
      MakeFile(f);
    // Each line holds artist, album, song name, the file's path below the root with backslashes,
    // and optional attributes, ended by CRLF. The fourth song repeats the album name "Harbour" and
    // the song name "01 Dawn.mp3" under another artist.
    WriteSongList(
        "Quartet, Harbour, 03 Lanterns.mp3, \\Quartet\\Harbour\\03 Lanterns.mp3, Jazz\r\n"
        "Quartet, Harbour, 04 Tide.mp3, \\Quartet\\Harbour\\04 Tide.mp3\r\n"
        "Quartet, Live, 01 Dawn.mp3, \\Quartet\\Live\\01 Dawn.mp3, Rock\r\n"
        "Other, Harbour, 01 Dawn.mp3, \\Other\\Harbour\\01 Dawn.mp3\r\n");
    // Open loads the list into the library that the tests reach through songs.
    Open();
  }
  std::string SongList() { return ReadFileBytes(RootFile("SongList.txt")); }
};

TEST_F(SongEdits, SongPromptReplacesTheAttributesOnOk) {
  // The first field of a chooser answer is the button: 1 accepts the selection given with it, 2
  // cancels.
  ui.chooserAnswers.push_back({1, "Pop,Jazz"});
  // Artist, album and song are matched regardless of case. The caption joins the names as passed
  // with the stored song name, and the prompt opens with the song's current attributes in mode 2.
  songs->EditSongAttributes("quartet", "HARBOUR", "03 lanterns.mp3");
  ASSERT_EQ(ui.chooserCalls.size(), 1u);
  EXPECT_EQ(ui.chooserCalls[0].caption, "quartet HARBOUR 03 Lanterns.mp3 Attributes");
  EXPECT_EQ(ui.chooserCalls[0].selection, "Jazz");
  EXPECT_EQ(ui.chooserCalls[0].mode, 2);
  EXPECT_EQ(songs->Song(1).Attributes, "Pop,Jazz");
  // Accepting replaces the text outright and saves the list, with the new text after the path.
  EXPECT_TRUE(SongList().starts_with("Quartet, Harbour, 03 Lanterns.mp3, \\Quartet\\Harbour\\03 Lanterns.mp3, Pop,Jazz\r\n"));
}

TEST_F(SongEdits, SongPromptCancelChangesAndSavesNothing) {
  const std::string before = SongList();
  ui.chooserAnswers.push_back({2, "Pop"});
  songs->EditSongAttributesAt(1, "Quartet", "Harbour");
  EXPECT_EQ(songs->Song(1).Attributes, "Jazz");
  EXPECT_EQ(SongList(), before);
  // A cancelled prompt writes nothing, so not even a backup of the list appears.
  EXPECT_FALSE(fs::exists(RootFile("SongList.bak")));
  // Neither an unknown song name nor an index past the table opens a prompt, so the call count
  // stays at one.
  songs->EditSongAttributes("Quartet", "Harbour", "No Such Song");
  songs->EditSongAttributesAt(99, "Quartet", "Harbour");
  EXPECT_EQ(ui.chooserCalls.size(), 1u);
}

TEST_F(SongEdits, SongPromptWithEveryBoxClearedEmptiesTheText) {
  ui.chooserAnswers.push_back({1, ""});
  // Accepting with nothing selected clears the text, and the saved line then ends right after the
  // path.
  songs->EditSongAttributesAt(1, "Quartet", "Harbour");
  EXPECT_EQ(songs->Song(1).Attributes, "");
  EXPECT_TRUE(SongList().starts_with("Quartet, Harbour, 03 Lanterns.mp3, \\Quartet\\Harbour\\03 Lanterns.mp3\r\n"));
}

TEST_F(SongEdits, AlbumPromptAddsToEverySongOfTheAlbum) {
  ui.chooserAnswers.push_back({1, "Pop,Jazz"});
  // The album prompt starts empty in mode 0 and merges the choice into each song of that artist's
  // album. Song 1 already has "Jazz", so it becomes "Jazz,Pop", while song 2 takes "Pop,Jazz" as
  // chosen.
  songs->EditAlbumAttributes("Quartet", "harbour");
  ASSERT_EQ(ui.chooserCalls.size(), 1u);
  EXPECT_EQ(ui.chooserCalls[0].caption, "Select Attributes of Album");
  EXPECT_EQ(ui.chooserCalls[0].selection, "");
  EXPECT_EQ(ui.chooserCalls[0].mode, 0);
  EXPECT_EQ(songs->Song(1).Attributes, "Jazz,Pop");
  EXPECT_EQ(songs->Song(2).Attributes, "Pop,Jazz");
  EXPECT_EQ(songs->Song(3).Attributes, "Rock");  // another album
  EXPECT_EQ(songs->Song(4).Attributes, "");      // the same album name of another artist
  EXPECT_TRUE(fs::exists(RootFile("SongList.bak")));
}

TEST_F(SongEdits, AlbumPromptWithNothingCheckedStillSaves) {
  ui.chooserAnswers.push_back({1, ""});
  // Accepting still saves, which leaves a backup of the list even though no text changed.
  songs->EditAlbumAttributes("Quartet", "Harbour");
  EXPECT_EQ(songs->Song(1).Attributes, "Jazz");
  EXPECT_TRUE(fs::exists(RootFile("SongList.bak")));
}

TEST_F(SongEdits, ArtistPromptAddsToEverySongOfTheArtist) {
  ui.chooserAnswers.push_back({1, "Metal"});
  // The artist is matched regardless of case, and the choice reaches both of its albums but not
  // the other artist's song.
  songs->EditArtistAttributes("QUARTET");
  EXPECT_EQ(ui.chooserCalls[0].caption, "Select Attributes of Artist");
  EXPECT_EQ(ui.chooserCalls[0].mode, 0);
  EXPECT_EQ(songs->Song(1).Attributes, "Jazz,Metal");
  EXPECT_EQ(songs->Song(2).Attributes, "Metal");
  EXPECT_EQ(songs->Song(3).Attributes, "Rock,Metal");
  EXPECT_EQ(songs->Song(4).Attributes, "");
  // Cancelling the artist prompt leaves every text as it was.
  ui.chooserAnswers.push_back({2, "Pop"});
  songs->EditArtistAttributes("Quartet");
  EXPECT_EQ(songs->Song(2).Attributes, "Metal");
}

TEST_F(SongEdits, SetSongAttributesTakesTheTextAsItIs) {
  const std::string before = SongList();
  // The text is stored as given, without registering its names and without saving the list.
  songs->SetSongAttributes(2, "Brand,New");
  EXPECT_EQ(songs->Song(2).Attributes, "Brand,New");
  EXPECT_EQ(AttributeNames.IndexOf("Brand"), -1);
  EXPECT_EQ(SongList(), before);
}

TEST_F(SongEdits, RenameRenamesTheFileAndSaves) {
  std::string result;
  // The typed name takes the old extension. The file is moved, and the song's name, path and both
  // lookups follow, so the old path and old name now give 0 and the saved line shows the new name.
  songs->RenameSong("Quartet", "Harbour", "03 Lanterns.mp3", "Lanterns", result);
  const std::string newPath = root + "/Quartet/Harbour/Lanterns.mp3";
  EXPECT_EQ(result, "Lanterns.mp3");
  EXPECT_EQ(ui.messages, std::vector<std::string>{"03 Lanterns.mp3 -> Lanterns.mp3 Filename: " + newPath});
  EXPECT_TRUE(fs::exists(newPath));
  EXPECT_FALSE(fs::exists(root + "/Quartet/Harbour/03 Lanterns.mp3"));
  EXPECT_EQ(songs->Song(1).Name, "Lanterns.mp3");
  EXPECT_EQ(songs->Song(1).FileName, newPath);
  EXPECT_EQ(songs->FindSongByPath(newPath), 1);
  EXPECT_EQ(songs->FindSongByPath(root + "/Quartet/Harbour/03 Lanterns.mp3"), 0);
  EXPECT_EQ(songs->FindSongByNames("Quartet", "Harbour", "lanterns.MP3"), 1);
  EXPECT_EQ(songs->FindSongByNames("Quartet", "Harbour", "03 Lanterns.mp3"), 0);
  EXPECT_TRUE(SongList().starts_with("Quartet, Harbour, Lanterns.mp3, \\Quartet\\Harbour\\Lanterns.mp3, Jazz\r\n"));
  // And back again.
  songs->RenameSong("Quartet", "Harbour", "Lanterns.mp3", "03 Lanterns.wav", result);
  EXPECT_EQ(result, "03 Lanterns.mp3");
  EXPECT_EQ(songs->FindSongByPath(root + "/Quartet/Harbour/03 Lanterns.mp3"), 1);
}

TEST_F(SongEdits, RenameIntoTheVariableHoldingTheOldName) {
  std::string name = "03 Lanterns.mp3";
  // The old name and the result are one variable; the message still shows the old name, so it is
  // read before the result is written.
  songs->RenameSong("Quartet", "Harbour", name, "Lanterns", name);
  EXPECT_EQ(name, "Lanterns.mp3");
  EXPECT_EQ(ui.messages, std::vector<std::string>{"03 Lanterns.mp3 -> Lanterns.mp3 Filename: " + root +
                                                  "/Quartet/Harbour/Lanterns.mp3"});
}

TEST_F(SongEdits, RenameKeepsTheOldExtension) {
  struct Case { std::string typed, result; } cases[] = {
      {"Lanterns", "Lanterns.mp3"},
      {"Lanterns.wav", "Lanterns.mp3"},
      {" Lanterns, Reprise ", "Lanterns  Reprise.mp3"},  // commas become blanks
      {"v1.2 Lanterns.x", "v1.2 Lanterns.mp3"},
  };
  for (const auto& c : cases) {
    // Each case starts from the name the previous case left, so the renames follow one another.
    std::string current(songs->Song(1).Name), result;
    songs->RenameSong("Quartet", "Harbour", current, c.typed, result);
    EXPECT_EQ(result, c.result) << c.typed;
    EXPECT_TRUE(fs::exists(root + "/Quartet/Harbour/" + c.result)) << c.typed;
  }
}

TEST_F(SongEdits, RenameFailures) {
  MakeFile("Quartet/Harbour/Taken.mp3", "another file");
  struct Case { std::string old, typed, message; } cases[] = {
      {"No Such.mp3", "x", "Name edit failed!  Name not found"},
      {"03 Lanterns.mp3", "Taken", "Name edit failed!  Unable to rename the file"},      // would replace a file
      {"03 Lanterns.mp3", "04 TIDE", "Name edit failed!  Unable to rename the file"},    // another song's name
      {"03 Lanterns.mp3", "../Lanterns", "Name edit failed!  Unable to rename the file"},
      {"03 Lanterns.mp3", "sub/Lanterns", "Name edit failed!  Unable to rename the file"},
      {"03 Lanterns.mp3", "", "Name edit failed!  Unable to rename the file"},
      {"03 Lanterns.mp3", ".", "Name edit failed!  Unable to rename the file"},  // only ".mp3" is left
      {"03 Lanterns.mp3", "Two\nLines", "Name edit failed!  Unable to rename the file"},
      {"03 Lanterns.mp3", "a|b", "Name edit failed!  Unable to rename the file"},  // no export could carry it
      {"03 Lanterns.mp3", "..", "Name edit failed!  Unable to rename the file"},   // would be "..mp3"
      {"03 Lanterns.mp3", "..mp3", "Name edit failed!  Unable to rename the file"},
  };
  const std::string before = SongList();
  // On every failure the result is set back to the old name, exactly one message is shown, and
  // neither the files nor the saved list change.
  for (const auto& c : cases) {
    ui.messages.clear();
    std::string result = "unset";
    songs->RenameSong("Quartet", "Harbour", c.old, c.typed, result);
    EXPECT_EQ(result, c.old) << c.typed;
    EXPECT_EQ(ui.messages, std::vector<std::string>{c.message}) << c.typed;
  }
  EXPECT_EQ(ReadFileBytes(root + "/Quartet/Harbour/Taken.mp3"), "another file");
  EXPECT_TRUE(fs::exists(root + "/Quartet/Harbour/03 Lanterns.mp3"));
  EXPECT_EQ(songs->Song(1).Name, "03 Lanterns.mp3");
  EXPECT_EQ(SongList(), before);

  // With the song's file gone from disk, the rename is refused before anything is touched.
  fs::remove(root + "/Quartet/Harbour/04 Tide.mp3");
  ui.messages.clear();
  std::string result;
  songs->RenameSong("Quartet", "Harbour", "04 Tide.mp3", "Tide", result);
  EXPECT_EQ(result, "04 Tide.mp3");
  EXPECT_EQ(ui.messages, std::vector<std::string>{"Name edit failed!  File does not exist"});
  EXPECT_EQ(songs->Song(2).Name, "04 Tide.mp3");  // nothing changes
  EXPECT_EQ(songs->Song(2).FileName, root + "/Quartet/Harbour/04 Tide.mp3");
  EXPECT_FALSE(fs::exists(root + "/Quartet/Harbour/Tide.mp3"));
  EXPECT_EQ(SongList(), before);
}

TEST_F(SongEdits, RenameWithoutAnyExtensionRefusesDotNames) {
  // A song file without any extension leaves nothing to append, so names of dots alone, separators
  // and control characters are refused as they are typed.
  const std::string file = MakeFile("Tagged/Song/track07");
  songs->StoreSong("Tagged", "Song", "Seventh Track", file, "");
  for (const std::string typed : {".", "..", "...", "a/b", "x\x01y"}) {
    ui.messages.clear();
    std::string result;
    songs->RenameSong("Tagged", "Song", "Seventh Track", typed, result);
    EXPECT_EQ(result, "Seventh Track") << typed;
    EXPECT_EQ(ui.messages, std::vector<std::string>{"Name edit failed!  Unable to rename the file"}) << typed;
  }
  EXPECT_TRUE(fs::exists(file));
  EXPECT_EQ(songs->Song(songs->SongCount).FileName, file);
}

// The chooser runs an event loop; the song table may grow while it is open.
TEST_F(SongEdits, SongPromptSurvivesTheTableGrowingWhileOpen) {
  // The chooser runs the given action before it answers, like an event loop that stores songs
  // while the prompt is open.
  struct GrowingUI : FakeModalUI {
    std::function<void()> during;
    int ChooseAttributes(const std::string& caption, const TAttributeList& names, std::string& selection,
                         int mode) override {
      if (during) during();
      return FakeModalUI::ChooseAttributes(caption, names, selection, mode);
    }
  } gui;
  // The fixture's library is dropped so that only s, built with the growing UI, works on the root.
  songs.reset();
  TSongs s(root, gui);
  gui.during = [&] {
    // The 5000 new songs make the table grow while song 1's prompt is still open.
    for (int i = 0; i < 5000; ++i) s.StoreSong("Grow", "G" + std::to_string(i / 300), std::to_string(i), root + "/g" + std::to_string(i), "");
  };
  gui.chooserAnswers.push_back({1, "Pop"});
  // The answer must still reach song 1 and be saved after the growth.
  s.EditSongAttributesAt(1, "Quartet", "Harbour");
  EXPECT_EQ(s.Song(1).Attributes, "Pop");
  EXPECT_TRUE(SongList().starts_with("Quartet, Harbour, 03 Lanterns.mp3, \\Quartet\\Harbour\\03 Lanterns.mp3, Pop\r\n"));
}

TEST_F(SongEdits, RenameToTheSameNameOrOnlyItsCase) {
  std::string result;
  // A rename to the very same name keeps it and shows one message.
  songs->RenameSong("Quartet", "Harbour", "03 Lanterns.mp3", "03 Lanterns", result);
  EXPECT_EQ(result, "03 Lanterns.mp3");
  EXPECT_EQ(ui.messages.size(), 1u);
  // A change of letter case alone does rename the file on disk.
  songs->RenameSong("Quartet", "Harbour", "03 Lanterns.mp3", "03 LANTERNS", result);
  EXPECT_EQ(result, "03 LANTERNS.mp3");
  EXPECT_TRUE(fs::exists(root + "/Quartet/Harbour/03 LANTERNS.mp3"));
  EXPECT_FALSE(fs::exists(root + "/Quartet/Harbour/03 Lanterns.mp3"));
}

TEST_F(SongEdits, ASongNamedWithoutExtensionKeepsItsFilesExtension) {
  const std::string file = MakeFile("Tagged/Song/track07.ogg");
  songs->StoreSong("Tagged", "Song", "Seventh Track", file, "");
  std::string result;
  // The song name has no extension, so the typed ".mp3" is dropped from it, while the file keeps
  // its own ".ogg".
  songs->RenameSong("Tagged", "Song", "Seventh Track", "Finale.mp3", result);
  EXPECT_EQ(result, "Finale");
  EXPECT_EQ(songs->Song(songs->SongCount).FileName, root + "/Tagged/Song/Finale.ogg");
  EXPECT_TRUE(fs::exists(root + "/Tagged/Song/Finale.ogg"));
}

}  // namespace
