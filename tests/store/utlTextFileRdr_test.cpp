/*
 * Tests TutlTextFileRdr: splitting text into fields, reading lines, and the settings-folder path
 * helpers. NextField and FieldByNumber split on any of the given separator characters using
 * 1-based positions. ReadLine returns lines for several line-end forms and leaves its argument
 * untouched once the file ends or could not be opened. SettingsFolder and ExeRelativePath are
 * checked against HOME and XDG_CONFIG_HOME.
 */
#include "store/utlTextFileRdr.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "support/FakeModalUI.h"
#include "support/TempDir.h"

namespace {

// start is 1-based, and end comes back at the last separator or blank consumed, so the next field
// begins at end + 1. For example, "ab, cd" from 1 gives "ab" with end 4.
std::vector<std::string> Fields(const std::string& s, const std::string& seps) {
  std::vector<std::string> r;
  int32_t start = 1, end = 0;
  std::string f;
  while (TutlTextFileRdr::NextField(s, start, seps, end, f)) {
    r.push_back(f);
    start = end + 1;
  }
  return r;
}

using V = std::vector<std::string>;

TEST(NextField, Cases) {
  struct Case { std::string s, seps; V fields; } cases[] = {
      {"", ",", {}},
      {"a,,b", ",", {"a", "", "b"}},
      {"a, b", ",", {"a", "b"}},
      {"a ,b", ",", {"a ", "b"}},
      {"a,", ",", {"a"}},
      {"a, ", ",", {"a", " "}},          // the last character is never skipped
      {" a,b", ",", {" a", "b"}},        // leading blank of the first field stays
      {",a", ",", {"", "a"}},
      {"a,\tb", ",", {"a", "\tb"}},      // only blanks are skipped
      {"a,   b,  c", ",", {"a", "b", "c"}},
      {"x|y|z", "|", {"x", "y", "z"}},
      {"a;b,c", ",;", {"a", "b", "c"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Fields(c.s, c.seps), c.fields) << "'" << c.s << "'";
}

// With start past the text, NextField returns false, clears the field and sets end to start.
TEST(NextField, EndPosAndStartBeyondTheText) {
  int32_t end = -1;
  std::string f = "old";
  EXPECT_FALSE(TutlTextFileRdr::NextField("ab", 3, ",", end, f));
  EXPECT_EQ(f, "");
  EXPECT_EQ(end, 3);
  EXPECT_TRUE(TutlTextFileRdr::NextField("ab, cd", 1, ",", end, f));
  EXPECT_EQ(f, "ab");
  EXPECT_EQ(end, 4);  // the comma and the blank after it
  EXPECT_TRUE(TutlTextFileRdr::NextField("ab, cd", 5, ",", end, f));
  EXPECT_EQ(f, "cd");
  EXPECT_EQ(end, 6);
}

// FieldByNumber counts from 1 and treats an empty field as missing: in "x||z", field 2 fails with
// "" while field 3 is still "z".
TEST(FieldByNumber, Cases) {
  struct Case { std::string s; int32_t n; std::string seps; bool ok; std::string field; } cases[] = {
      {"x|y|z", 2, "|", true, "y"},
      {"x|y|z", 1, "|", true, "x"},
      {"x|y|z", 3, "|", true, "z"},
      {"x||z", 2, "|", false, ""},
      {"x||z", 3, "|", true, "z"},
      {"x", 3, "|", false, ""},
      {"", 1, "|", false, ""},
      {"a  b", 2, " ", true, "b"},
      {"CopyFile|/a b/c.mp3|/x/c.mp3", 3, "|", true, "/x/c.mp3"},
  };
  for (const auto& c : cases) {
    std::string f = "old";
    EXPECT_EQ(TutlTextFileRdr::FieldByNumber(c.s, c.n, c.seps, f), c.ok) << c.s << " #" << c.n;
    EXPECT_EQ(f, c.field) << c.s << " #" << c.n;
  }
}

// Also checks that ReadLine after the end returns false and leaves its argument as it was.
V ReadAll(const std::string& path) {
  TutlTextFileRdr r(path, true);
  V lines;
  std::string line;
  while (r.ReadLine(line)) lines.push_back(line);
  std::string unchanged = "unchanged";
  EXPECT_FALSE(r.ReadLine(unchanged));
  EXPECT_EQ(unchanged, "unchanged");
  return lines;
}

TEST(TextFileRdr, LineEnds) {
  TempDir dir;
  using namespace std::string_literals;
  struct Case { std::string bytes; V lines; } cases[] = {
      {"", {}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\nb", {"a", "b"}},                     // last line without a line end
      {"a\n\nb\n", {"a", "", "b"}},             // empty line in the middle
      {"\n", {""}},
      {"a\rb\r\nc", {"ab", "c"}},               // a lone CR is dropped
      {"a\r\r\nb", {"a", "b"}},
      {"a\nb\n\x1A\nc\n", {"a", "b"}},          // Ctrl-Z at a line start ends the file
      {"a\x1A" "b\n", {"a\x1A" "b"}},           // elsewhere it is a byte like any other
      {"\x1A", {}},
      {"a\0b\n\0\n"s, {"a\0b"s, "\0"s}},        // NUL bytes are kept
      {"caf\xc3\xa9 \xff\xfe\n", {"caf\xc3\xa9 \xff\xfe"}},
      // No LF anywhere: a file whose lines end at CR.
      {"a\rb\rc", {"a", "b", "c"}},
      {"a\rb\r", {"a", "b"}},
      {"a\r\rb\r\x1A\rc", {"a", "", "b"}},
  };
  int i = 0;
  for (const auto& c : cases) {
    // Each case is written to its own file so the cases cannot affect each other.
    const std::string path = dir.write("f" + std::to_string(i++), c.bytes);
    EXPECT_EQ(ReadAll(path), c.lines) << testing::PrintToString(c.bytes);
  }
}

// 3000 lines of up to 299 bytes, plus one line of 1 MiB at index 1500, with both CRLF and LF ends,
// so lines cross block boundaries.
TEST(TextFileRdr, LongLinesAndBlockBoundaries) {
  TempDir dir;
  std::mt19937 rnd(7);
  std::string bytes;
  V expected;
  for (int i = 0; i < 3000; ++i) {
    const size_t len = i == 1500 ? (1u << 20) : rnd() % 300;
    std::string line(len, 'x');
    for (char& ch : line) ch = static_cast<char>('a' + rnd() % 26);
    expected.push_back(line);
    bytes += line;
    bytes += (i % 3 == 0) ? "\r\n" : "\n";
  }
  EXPECT_EQ(ReadAll(dir.write("big.txt", bytes)), expected);
}

// With the quiet flag set, nothing is reported. Otherwise each failed open sends one error to the
// UI, with the trailing blanks kept; a folder also fails to open, and without a UI nothing is
// shown.
TEST(TextFileRdr, FileThatCannotBeOpened) {
  TempDir dir;
  FakeModalUI ui;
  {
    TutlTextFileRdr quiet(dir.file("missing.txt"), true, &ui);
    EXPECT_FALSE(quiet.Opened());
    std::string line = "x";
    EXPECT_FALSE(quiet.ReadLine(line));
    EXPECT_EQ(line, "x");
  }
  EXPECT_TRUE(ui.errors.empty());
  TutlTextFileRdr loud(dir.file("missing.txt"), false, &ui);
  ASSERT_EQ(ui.errors.size(), 1u);
  EXPECT_EQ(ui.errors[0], "Unable to open file: " + dir.file("missing.txt") + "                ");
  TutlTextFileRdr folder(dir.str(), false, &ui);  // a folder is not a text file
  EXPECT_FALSE(folder.Opened());
  EXPECT_EQ(ui.errors.size(), 2u);
  TutlTextFileRdr noUI(dir.file("missing.txt"), false);  // nobody to tell
  EXPECT_FALSE(noUI.Opened());
}

TEST(TextFileRdr, AReadErrorAfterOpeningIsRaised) {
  TutlTextFileRdr r("/proc/self/mem", false);  // opens, but reading at offset 0 fails
  ASSERT_TRUE(r.Opened());
  std::string line;
  // A read failure after a successful open is thrown as std::runtime_error, and ReadLine does not
  // return normally.
  try {
    r.ReadLine(line);
    FAIL() << "nothing raised";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Unable to read file: /proc/self/mem");
  }
}

// The folder follows the XDG_CONFIG_HOME that TempSettings provides and is created if missing.
// ExeRelativePath places a name without "/" in it and returns a path containing "/" unchanged
// unless the second argument is true.
TEST(SettingsFolder, FollowsXdgConfigHomeAndIsCreated) {
  TempSettings settings;
  std::filesystem::remove_all(settings.folder());
  EXPECT_EQ(SettingsFolder(), settings.folder());
  EXPECT_TRUE(std::filesystem::is_directory(settings.folder()));
  EXPECT_EQ(ExeRelativePath("SongList.txt"), settings.folder() + "SongList.txt");
  EXPECT_EQ(ExeRelativePath("C:\\x.ini"), settings.folder() + "C:\\x.ini");  // no "/": bare
  EXPECT_EQ(ExeRelativePath("/music/SongList.txt"), "/music/SongList.txt");
  EXPECT_EQ(ExeRelativePath("sub/x.ini"), "sub/x.ini");
  EXPECT_EQ(ExeRelativePath("sub/x.ini", true), settings.folder() + "sub/x.ini");
}

TEST(SettingsFolder, DefaultsToDotConfigInHome) {
  TempDir home;
  // HOME and XDG_CONFIG_HOME are saved so they can be restored at the end for the tests that
  // follow.
  const std::string oldHome = getenv("HOME") ? getenv("HOME") : "";
  const char* oldXdg = getenv("XDG_CONFIG_HOME");
  const std::string savedXdg = oldXdg ? oldXdg : "";
  setenv("HOME", home.str().c_str(), 1);
  unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(SettingsFolder(), home.str() + "/.config/Orvella/");
  EXPECT_TRUE(std::filesystem::is_directory(home.str() + "/.config/Orvella"));
  setenv("XDG_CONFIG_HOME", "relative/ignored", 1);  // only absolute values count
  EXPECT_EQ(SettingsFolder(), home.str() + "/.config/Orvella/");
  setenv("HOME", oldHome.c_str(), 1);
  if (oldXdg) setenv("XDG_CONFIG_HOME", savedXdg.c_str(), 1);
  else unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
