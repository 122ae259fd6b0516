// Selections.txt: its lines both ways, damaged lines kept, and its one writing path.
#include "store/SavedSelections.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "StoreFixture.h"
#include "store/LibraryLock.h"
#include "support/FaultEnv.h"

namespace {

struct LineCase {
  const char* line;
  TSavedSelection selection;
};

const LineCase Lines[] = {
    {"Dinner, all, \"Jazz,Calm\", Live", {"Dinner", false, "Jazz,Calm", "Live", "", "", ""}},
    {"Everything, all, , ", {"Everything", false, "", "", "", "", ""}},
    {"Quartet workout, any, \"Rock,Workout\", Sad, Nightfall Quartet",
     {"Quartet workout", true, "Rock,Workout", "Sad", "Nightfall Quartet", "", ""}},
    {"One song, all, , , Nightfall Quartet, Blue Harbour, 01 Lanterns",
     {"One song", false, "", "", "Nightfall Quartet", "Blue Harbour", "01 Lanterns"}},
    // Names holding commas, quotes and outer blanks go quoted.
    {"\"Jazz, Calm, not \"\"Live\"\"\", all, Jazz, , \"Earth, Wind\"",
     {"Jazz, Calm, not \"Live\"", false, "Jazz", "", "Earth, Wind", "", ""}},
    {"\" padded \", any, New Age, , \" Odd \"", {" padded ", true, "New Age", "", " Odd ", "", ""}},
};

TEST(SavedSelectionLine, WritesAndReadsBack) {
  for (const LineCase& c : Lines) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(SavedSelectionLine(c.selection), c.line);
    TSavedSelection read;
    std::string why;
    ASSERT_TRUE(ParseSavedSelection(c.line, read, why)) << why;
    EXPECT_EQ(read, c.selection);
  }
}

TEST(SavedSelectionLine, ReadsHandWrittenLines) {
  // Blanks anywhere around fields and names, the match word in any case, a name twice.
  TSavedSelection s;
  std::string why;
  ASSERT_TRUE(ParseSavedSelection("  Dinner ,ALL,  \" Jazz , Calm,,jazz \" ,Live  ", s, why)) << why;
  EXPECT_EQ(s, (TSavedSelection{"Dinner", false, "Jazz,Calm", "Live", "", "", ""}));
}

TEST(SavedSelectionLine, RefusesDamagedLines) {
  const char* damaged[] = {
      "Dinner",                                  // too few fields
      "Dinner, all, Jazz",                       // still too few
      "Dinner, some, Jazz, Live",                // neither all nor any
      ", all, Jazz, Live",                       // no name
      "\"Dinner, all, Jazz, Live",               // quote never closed
      "\"Din\"ner, all, Jazz, Live",             // text after the closing quote
      "Dinner, all, Jazz, Live, , Blue Harbour",  // an album without its artist
      "Dinner, all, Jazz, Live, A, , Song",      // a song without its album
      "Dinner, all, Jazz, Live, A, B, C, D",     // too many fields
  };
  for (const char* line : damaged) {
    TSavedSelection s;
    std::string why;
    EXPECT_FALSE(ParseSavedSelection(line, s, why)) << line;
    EXPECT_FALSE(why.empty()) << line;
  }
}

class SavedSelectionsTest : public StoreTest {
protected:
  std::string path = RootFile(SelectionsFileName);

  std::vector<std::string> Names(const TSavedSelections& all) {
    std::vector<std::string> names;
    for (const TSavedSelection& s : all.Items()) names.push_back(s.Name);
    return names;
  }
  bool Change(const std::function<bool(TSavedSelections&, std::string&)>& change) {
    error.clear();
    return ChangeSavedSelections(path, change, error);
  }
  std::string error;
};

TEST_F(SavedSelectionsTest, LivesBesideTheSongList) {
  WriteSongList("");
  EXPECT_EQ(SelectionsFilePath(Open()), path);
  std::filesystem::remove(RootFile("SongList.txt"));
  EXPECT_EQ(SelectionsFilePath(Open()), SettingsFile(SelectionsFileName));
}

TEST_F(SavedSelectionsTest, DamagedLinesAreSkippedAndKept) {
  const std::string text =
      "Dinner, all, \"Jazz,Calm\", Live\r\n"
      "Broken line\r\n"
      "\r\n"
      "Workout, any, Rock, Sad\r\n"
      "dinner, all, Pop, \r\n";  // the name again, in other letters
  dir.write("Music/Selections.txt", text);
  const TSavedSelections all = TSavedSelections::Load(path);
  EXPECT_FALSE(all.Unreadable());
  EXPECT_EQ(Names(all), (std::vector<std::string>{"Dinner", "Workout"}));
  ASSERT_EQ(all.Damaged().size(), 2u);
  EXPECT_EQ(all.Damaged()[0].Line, 2);
  EXPECT_EQ(all.Damaged()[0].Text, "Broken line");
  EXPECT_EQ(all.Damaged()[1].Line, 5);
  ASSERT_NE(all.Find("WORKOUT"), nullptr);
  EXPECT_EQ(all.Find("WORKOUT")->Desired, "Rock");

  // A change keeps the damaged lines in their places, word for word.
  ASSERT_TRUE(Change([](TSavedSelections& s, std::string&) { return s.Remove("Dinner"); })) << error;
  EXPECT_EQ(ReadFileBytes(path), "Broken line\r\nWorkout, any, Rock, Sad\r\ndinner, all, Pop, \r\n");
}

TEST_F(SavedSelectionsTest, PutRenameRemove) {
  auto put = [](TSavedSelection s) {
    return [s](TSavedSelections& all, std::string&) {
      all.Put(s);
      return true;
    };
  };
  ASSERT_TRUE(Change(put({"Dinner", false, "Jazz", "Live", "", "", ""}))) << error;
  ASSERT_TRUE(Change(put({"Workout", true, "Rock,Pop", "", "", "", ""}))) << error;
  // The same name (any letter case) replaces the selection in its place.
  ASSERT_TRUE(Change(put({"DINNER", false, "Jazz,Calm", "Live", "", "", ""}))) << error;
  EXPECT_EQ(ReadFileBytes(path), "DINNER, all, \"Jazz,Calm\", Live\r\nWorkout, any, \"Rock,Pop\", \r\n");

  ASSERT_TRUE(Change([](TSavedSelections& s, std::string&) { return s.Rename("workout", "Run"); })) << error;
  EXPECT_EQ(Names(TSavedSelections::Load(path)), (std::vector<std::string>{"DINNER", "Run"}));
  ASSERT_TRUE(Change([](TSavedSelections& s, std::string&) { return s.Remove("dinner"); })) << error;
  EXPECT_EQ(ReadFileBytes(path), "Run, any, \"Rock,Pop\", \r\n");

  // A change that declines leaves the file as it was, and says nothing.
  EXPECT_FALSE(Change([](TSavedSelections& s, std::string&) { return s.Remove("Nothing"); }));
  EXPECT_TRUE(error.empty());
  EXPECT_EQ(ReadFileBytes(path), "Run, any, \"Rock,Pop\", \r\n");
}

TEST_F(SavedSelectionsTest, AFileThatCannotBeReadIsNeverWrittenOver) {
  dir.write("Music/Selections.txt", "Dinner, all, Jazz, Live\r\n");
  ::chmod(path.c_str(), 0200);
  InChild([&] {
    BecomeUnprivileged({dir.str()});
    const TSavedSelections all = TSavedSelections::Load(path);
    EXPECT_TRUE(all.Unreadable());
    EXPECT_FALSE(Change([](TSavedSelections& s, std::string&) {
      s.Put({"New", false, "", "", "", "", ""});
      return true;
    }));
    EXPECT_EQ(error, "Unable to open file: " + path);
  });
  ::chmod(path.c_str(), 0600);
  EXPECT_EQ(ReadFileBytes(path), "Dinner, all, Jazz, Live\r\n");
}

// Selections.txt is changed under the library's lock, as the library files are: a change
// waits while another program holds it, and holds it while it reads and writes.
TEST_F(SavedSelectionsTest, ChangedUnderTheLibraryLock) {
  const std::string lockPath = RootFile(".SongList.lock");
  auto lockIsFree = [&] {
    const int fd = ::open(lockPath.c_str(), O_RDONLY | O_CLOEXEC);
    const bool free = fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    if (fd >= 0) ::close(fd);
    return free;
  };
  int toChild[2], fromChild[2];
  ASSERT_EQ(::pipe(toChild), 0);
  ASSERT_EQ(::pipe(fromChild), 0);
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {  // another program holding the lock until told to let go
    TLibraryLock held(lockPath);
    char c = held ? 'y' : 'n';
    if (::write(fromChild[1], &c, 1) != 1) ::_exit(1);
    (void)::read(toChild[0], &c, 1);
    ::_exit(0);
  }
  char c = 0;
  ASSERT_EQ(::read(fromChild[0], &c, 1), 1);
  ASSERT_EQ(c, 'y');
  const auto start = std::chrono::steady_clock::now();
  std::thread letGo([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(std::filesystem::exists(path));  // nothing written while the other holds it
    (void)::write(toChild[1], "x", 1);
  });
  EXPECT_TRUE(Change([&](TSavedSelections& s, std::string&) {
    EXPECT_FALSE(lockIsFree());
    s.Put({"Dinner", false, "Jazz", "", "", "", ""});
    return true;
  })) << error;
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200));
  letGo.join();
  int status;
  ::waitpid(child, &status, 0);
  for (int fd : {toChild[0], toChild[1], fromChild[0], fromChild[1]}) ::close(fd);
  EXPECT_EQ(ReadFileBytes(path), "Dinner, all, Jazz, \r\n");
  EXPECT_TRUE(lockIsFree());
}

TEST_F(SavedSelectionsTest, AFailedWriteSaysWhyAndLeavesTheFile) {
  const std::string missing = dir.str() + "/no such folder/Selections.txt";
  std::string why;
  EXPECT_FALSE(ChangeSavedSelections(missing, [](TSavedSelections& s, std::string&) {
    s.Put({"New", false, "", "", "", "", ""});
    return true;
  }, why));
  EXPECT_EQ(why, "Unable to write " + missing + ": No such file or directory");
}

}  // namespace
