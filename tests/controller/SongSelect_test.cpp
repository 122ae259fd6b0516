// The selection's rules without any window: scope, desired and unwanted attributes,
// the random draw and the drop block.
#include "controller/SongSelect.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <map>
#include <set>

#include "support/FakeModalUI.h"
#include "support/FaultEnv.h"
#include "support/TempDir.h"

namespace {

struct SongRow { const char* artist; const char* album; const char* name; const char* attrs; };

class SelectionTest : public ::testing::Test {
protected:
  void SetUp() override {
    songs = std::make_unique<TSongs>(music.str(), ui);
    const SongRow rows[] = {
        {"Band", "Live", "a.mp3", "Pop,Rock,Live"},  // 1
        {"Band", "Live", "b.mp3", "Rock"},           // 2
        {"Band", "Studio", "c.mp3", ""},             // 3
        {"Solo", "First", "d.mp3", "Jazz"},          // 4
        {"Solo", "First", "e.mp3", "Pop,Rock"},      // 5
    };
    for (const auto& r : rows)
      songs->StoreSong(r.artist, r.album, r.name, music.str() + "/" + r.artist + "/" + r.album + "/" + r.name,
                       r.attrs);
  }
  // Runs a selection and returns the names handed over, sorted.
  std::vector<std::string> Run(TSongScope scope) {
    std::vector<std::string> names;
    TSelectionSteps steps;
    steps.Handle = [&](int32_t, const TSong& s) { names.push_back(s.Name); };
    RunSongSelection(*songs, ui, scope, steps, rng);
    std::sort(names.begin(), names.end());
    return names;
  }
  TempSettings settings;
  TempDir music;
  FakeModalUI ui;
  std::unique_ptr<TSongs> songs;
  std::mt19937 rng{42};
};

using Names = std::vector<std::string>;

TEST_F(SelectionTest, DesiredAndUnwantedAttributes) {
  struct Case { const char* desired; const char* unwanted; Names expected; };
  const Case cases[] = {
      {"", "", {"a.mp3", "b.mp3", "c.mp3", "d.mp3", "e.mp3"}},  // blank takes every song
      {"Rock,Pop", "", {"a.mp3", "e.mp3"}},                     // all desired names needed
      {"Rock,Pop", "Live", {"e.mp3"}},                          // any unwanted name excludes
      {"", "Rock", {"c.mp3", "d.mp3"}},                         // no attributes: never excluded
      {"rock", "jazz,live", {"b.mp3", "e.mp3"}},                // names fold ASCII case
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.desired) + " / " + c.unwanted);
    ui = FakeModalUI();
    ui.chooserAnswers = {{1, c.desired}, {1, c.unwanted}};
    EXPECT_EQ(Run({}), c.expected);
    EXPECT_TRUE(ui.messages.empty());
    ASSERT_EQ(ui.chooserCalls.size(), 2u);
    EXPECT_EQ(ui.chooserCalls[0].caption, "Select Desired Attributes (leave blank for ALL)");
    EXPECT_EQ(ui.chooserCalls[0].mode, 0);
    EXPECT_EQ(ui.chooserCalls[1].caption, "Select Unwanted Attributes");
    EXPECT_EQ(ui.chooserCalls[1].mode, 1);
  }
}

TEST_F(SelectionTest, UnwantedDialogOffersTheAttributesOfTheMatchingSongs) {
  ui.chooserAnswers = {{1, "Rock"}, {2, ""}};
  EXPECT_TRUE(Run({}).empty());
  ASSERT_EQ(ui.chooserCalls.size(), 2u);
  EXPECT_EQ(ui.chooserCalls[1].selection, "Pop,Rock,Live");
  EXPECT_TRUE(ui.messages.empty());  // a cancelled dialog says nothing
}

TEST_F(SelectionTest, NoMatchingSongs) {
  // Nothing matches the desired names: the message comes before any unwanted dialog.
  ui.chooserAnswers = {{1, "Jazz,Rock"}};
  EXPECT_TRUE(Run({}).empty());
  EXPECT_EQ(ui.chooserCalls.size(), 1u);
  EXPECT_EQ(ui.messages, Names{"No matching songs"});

  // Every match carries an unwanted name: the message comes after the unwanted dialog.
  ui = FakeModalUI();
  ui.chooserAnswers = {{1, "Jazz"}, {1, "Jazz"}};
  EXPECT_TRUE(Run({}).empty());
  EXPECT_EQ(ui.chooserCalls.size(), 2u);
  EXPECT_EQ(ui.messages, Names{"No matching songs"});

  // The desired dialog cancelled: silence.
  ui = FakeModalUI();
  ui.chooserAnswers = {{2, ""}};
  EXPECT_TRUE(Run({}).empty());
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(SelectionTest, ScopePresetsTheDesiredDialog) {
  const int32_t band = songs->FindArtist("Band");
  const int32_t live = songs->FindAlbum(band, "Live");
  const int32_t b = songs->FindSong(band, live, "b.mp3");
  struct Case { TSongScope scope; const char* preset; Names expected; };
  const Case cases[] = {
      {{band, -1, -1}, "Pop,Rock,Live", {"a.mp3", "b.mp3", "c.mp3"}},
      {{band, live, -1}, "Pop,Rock,Live", {"a.mp3", "b.mp3"}},
      {{band, live, b}, "Rock", {"b.mp3"}},
  };
  for (const auto& c : cases) {
    ui = FakeModalUI();
    ui.chooserAnswers = {{1, ""}, {1, ""}};
    EXPECT_EQ(Run(c.scope), c.expected);
    ASSERT_FALSE(ui.chooserCalls.empty());
    EXPECT_EQ(ui.chooserCalls[0].selection, c.preset);
    EXPECT_EQ(ui.chooserCalls[0].mode, 1);
  }
  // A name the store no longer knows gives index 0: nothing is in scope.
  ui = FakeModalUI();
  ui.chooserAnswers = {{1, ""}, {1, ""}};
  EXPECT_TRUE(Run({0, -1, -1}).empty());
  EXPECT_EQ(ui.chooserCalls[0].mode, 0);
  EXPECT_EQ(ui.messages, Names{"No matching songs"});
}

TEST_F(SelectionTest, StepsRunAroundTheCollectingPass) {
  ui.chooserAnswers = {{1, ""}, {1, ""}};
  std::vector<std::string> order;
  int collected = 0;
  TSelectionSteps steps;
  steps.Begin = [&] { order.push_back("begin"); };
  steps.Collected = [&] { ++collected; return collected == 2; };  // stop after two
  steps.Handle = [&](int32_t, const TSong& s) { order.push_back(s.Name); };
  EXPECT_EQ(RunSongSelection(*songs, ui, {}, steps, rng), 2);
  ASSERT_EQ(order.size(), 3u);
  EXPECT_EQ(order[0], "begin");
  EXPECT_EQ(std::set<std::string>(order.begin() + 1, order.end()), (std::set<std::string>{"a.mp3", "b.mp3"}));
}

TEST(RandomDraw, EveryIndexOnceInVaryingOrder) {
  std::vector<int32_t> indices(1200);  // more than the bag's first 500 slots
  for (size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<int32_t>(i + 1);
  std::mt19937 rng(7);
  std::vector<int32_t> first, second;
  DrawInRandomOrder(indices, rng, [&](int32_t i) { first.push_back(i); });
  DrawInRandomOrder(indices, rng, [&](int32_t i) { second.push_back(i); });
  EXPECT_NE(first, indices);
  EXPECT_NE(first, second);
  std::sort(first.begin(), first.end());
  EXPECT_EQ(first, indices);
  // Each index lands in the first position about equally often.
  std::map<int32_t, int> firstDrawn;
  const std::vector<int32_t> four{1, 2, 3, 4};
  for (int run = 0; run < 4000; ++run) {
    bool taken = false;
    DrawInRandomOrder(four, rng, [&](int32_t i) { if (!taken) { ++firstDrawn[i]; taken = true; } });
  }
  for (int32_t i : four) EXPECT_NEAR(firstDrawn[i], 1000, 150) << i;
}

TEST(DropBlock, LayoutByteForByte) {
  struct Case { std::vector<std::string> lines; std::vector<uint8_t> tail; };
  const Case cases[] = {
      {{"a", "bc"}, {'a', 0, 'b', 'c', 0, 0}},
      {{}, {0}},
      {{"/m/x y.mp3"}, {'/', 'm', '/', 'x', ' ', 'y', '.', 'm', 'p', '3', 0, 0}},
  };
  for (const auto& c : cases) {
    const auto block = BuildDropBlock(c.lines);
    ASSERT_TRUE(block.has_value());
    ASSERT_EQ(block->size(), 24 + c.tail.size());
    std::vector<uint8_t> header(24, 0);
    header[0] = 24;
    EXPECT_EQ(std::vector<uint8_t>(block->begin(), block->begin() + 24), header);
    EXPECT_EQ(std::vector<uint8_t>(block->begin() + 24, block->end()), c.tail);
  }
}

}  // namespace

namespace {

TEST(FilesExist, FilesOnlyLinksFollowed) {
  TempDir dir;
  std::vector<std::string> paths;
  std::vector<char> expected;
  auto add = [&](const std::string& p, bool exists) { paths.push_back(p); expected.push_back(exists); };
  // Enough files in one folder that it is listed rather than asked file by file.
  for (int i = 0; i < 6; ++i) add(dir.write("a/" + std::to_string(i) + ".mp3", "x"), true);
  std::filesystem::create_directories(dir.file("a/folder.mp3"));
  add(dir.file("a/folder.mp3"), false);
  std::filesystem::create_symlink(dir.file("a/0.mp3"), dir.file("a/link.mp3"));
  add(dir.file("a/link.mp3"), true);
  std::filesystem::create_symlink(dir.file("a/gone.mp3"), dir.file("a/dangling.mp3"));
  add(dir.file("a/dangling.mp3"), false);
  add(dir.file("a/missing.mp3"), false);
  ASSERT_EQ(::mkfifo(dir.file("a/pipe.mp3").c_str(), 0600), 0);  // no song file, as for Show Missing
  add(dir.file("a/pipe.mp3"), false);
  add(dir.file("a/0.MP3"), false);  // names compare exactly
  add(dir.file("a/3.mp3"), true);  // the same path twice
  add(dir.write("b/one.mp3", "x"), true);  // a folder with one file
  add(dir.file("nofolder/x.mp3"), false);
  add("relative.mp3", false);
  // A folder with many songs asked, their order mixed, some missing, one asked twice.
  for (int i = 40; i-- > 0;) {
    const std::string name = "big/" + std::to_string(i) + ".ogg";
    add(i % 5 ? dir.write(name, "x") : dir.file(name), i % 5 != 0);
  }
  add(dir.file("big/7.ogg"), true);
  std::filesystem::create_symlink(dir.file("big/1.ogg"), dir.file("big/link.ogg"));
  add(dir.file("big/link.ogg"), true);
  add(dir.file("a/5.mp3"), true);  // a folder asked again after another
  EXPECT_EQ(FilesExist({paths.begin(), paths.end()}), expected);
}

// Whole artists' folders gone: none of their files exists, and an artist whose name begins
// like a gone one's, a folder holding a file where a folder was asked, and the songs of
// folders further on are still found.
TEST(FilesExist, FoldersThatAreGone) {
  TempDir dir;
  std::vector<std::string> paths;
  std::vector<char> expected;
  auto add = [&](const std::string& p, bool exists) { paths.push_back(p); expected.push_back(exists); };
  for (const char* artist : {"Gone", "Gone Too/deeper"})
    for (int album = 0; album < 3; ++album)
      for (int i = 0; i < 4; ++i) add(dir.file(std::string(artist) + "/" + std::to_string(album) + "/" + std::to_string(i) + ".mp3"), false);
  for (int i = 0; i < 4; ++i) add(dir.write("Gone2/album/" + std::to_string(i) + ".mp3", "x"), i != 3);
  std::filesystem::remove(dir.file("Gone2/album/3.mp3"));
  dir.write("plain.mp3", "x");
  for (int i = 0; i < 4; ++i) add(dir.file("plain.mp3/" + std::to_string(i) + ".mp3"), false);
  for (int i = 0; i < 4; ++i) add(dir.write("Here/album/" + std::to_string(i) + ".mp3", "x"), true);
  add(dir.file("Gone/0/0.mp3"), false);  // a gone folder asked again after others
  EXPECT_EQ(FilesExist({paths.begin(), paths.end()}), expected);
}

// A folder that may be searched but not listed still holds files that can be played.
TEST(FilesExist, FolderThatCannotBeListed) {
  TempDir dir;
  std::vector<std::string> paths;
  for (int i = 0; i < 5; ++i) paths.push_back(dir.write("locked/" + std::to_string(i) + ".flac", "x"));
  paths.push_back(dir.file("locked/gone.flac"));
  InChild([&] {
    BecomeUnprivileged({dir.file("locked")});
    ASSERT_EQ(::chmod(dir.file("locked").c_str(), 0311), 0);
    EXPECT_EQ(FilesExist({paths.begin(), paths.end()}), (std::vector<char>{1, 1, 1, 1, 1, 0}));
  });
}

}  // namespace

namespace {

// A saved selection in the library as it is now: its scope by index, its names as the
// attribute list spells them, or what is missing.
TEST_F(SelectionTest, SavedSelectionsResolveAgainstTheLibraryAsItIsNow) {
  RegisterAttributeNames("Pop,Rock,Live,Jazz");
  struct Case {
    TSavedSelection saved;
    bool runs;
    TSongScope scope;
    const char* desired;
    const char* unwanted;
    const char* why;
  };
  const Case cases[] = {
      {{"a", false, "rock, POP", "live", "", "", ""}, true, {}, "Rock,Pop", "Live", ""},
      {{"b", false, "", "", "solo", "FIRST", ""}, true, {2, 3, -1}, "", "", ""},
      {{"c", true, "Jazz", "", "Band", "Live", "b.mp3"}, true, {1, 1, 2}, "Jazz", "", ""},
      {{"d", false, "Jazz,Blues", "", "", "", ""}, false, {}, "", "",
       "the attribute \"Blues\" is no longer in the attribute list (AttribFile.txt)"},
      {{"e", false, "", "Sad", "", "", ""}, false, {}, "", "",
       "the attribute \"Sad\" is no longer in the attribute list (AttribFile.txt)"},
      {{"f", false, "", "", "Band", "Demo", ""}, false, {}, "", "", "the album \"Demo\" is no longer in the library"},
      {{"g", false, "", "", "Band", "Live", "z.mp3"}, false, {}, "", "",
       "the song \"z.mp3\" is no longer in the library"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.saved.Name);
    TSongScope scope;
    std::string desired, unwanted, why;
    ASSERT_EQ(ResolveSavedSelection(*songs, c.saved, scope, desired, unwanted, why), c.runs);
    EXPECT_EQ(why, c.why);
    if (!c.runs) continue;
    EXPECT_EQ(std::tie(scope.Artist, scope.Album, scope.Song), std::tie(c.scope.Artist, c.scope.Album, c.scope.Song));
    EXPECT_EQ(desired, c.desired);
    EXPECT_EQ(unwanted, c.unwanted);
  }
}

// The two dialogs answered from a preset are never shown; shown ones have their answers kept.
TEST_F(SelectionTest, ChoosingUIAnswersOrKeepsTheTwoDialogs) {
  TChoosingUI preset(ui);
  preset.Preset("Rock", "Live");
  std::vector<std::string> names;
  TSelectionSteps steps;
  steps.Handle = [&](int32_t, const TSong& s) { names.push_back(s.Name); };
  RunSongSelection(*songs, preset, {}, steps, rng);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (Names{"b.mp3", "e.mp3"}));
  EXPECT_TRUE(ui.chooserCalls.empty());
  EXPECT_TRUE(preset.Chosen());

  TChoosingUI kept(ui);
  ui.chooserAnswers = {{1, "Pop"}, {2, ""}};
  RunSongSelection(*songs, kept, {}, steps, rng);
  EXPECT_EQ(ui.chooserCalls.size(), 2u);
  EXPECT_FALSE(kept.Chosen());  // the unwanted dialog was cancelled
  ui.chooserAnswers = {{1, "Pop"}, {1, "Jazz"}};
  RunSongSelection(*songs, kept, {}, steps, rng);
  EXPECT_TRUE(kept.Chosen());
  EXPECT_EQ(kept.Desired(), "Pop");
  EXPECT_EQ(kept.Unwanted(), "Jazz");
}

}  // namespace
