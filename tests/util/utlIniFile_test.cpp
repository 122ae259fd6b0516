/*
 * Tests TutlIniFile against real files in a fresh temporary folder. It checks that values read
 * back exactly as written or as typed by hand, that missing entries give defaults, how integers
 * are parsed, and that names match without regard to case or blanks while the first entry wins. It
 * also checks that writes keep a person's own lines and line ends, that files in the former Qt INI
 * format read as meant, and that a failed write leaves the file alone. Each write is checked
 * against the file's text, and Others() shows that no temporary file is left behind.
 */
#include "util/utlIniFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <stdexcept>

#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// Values a folder name can hold that INI dialects like to take apart.
const char* const Values[] = {
    "/x/My Music, Old", "/x/Rock;Pop",   "/x/a#b",        "/x/a=b=c",       "/x/\"Best\" Of",
    "\"/x/a, b\"",      "/x/back\\slash", "/x/two\\\\ones", "/x/inner  blanks", "/x/Müsik ♫ 東京",
    " lead",            "trail ",        "@@at",          "[not a section]", "",
    "; not a comment",  "/x/tab\there",  "=",             "\\\"",           "unassigned"};

class IniFile : public ::testing::Test {
protected:
  // Each test gets its own TempDir, so no test sees another test's file.
  std::string Path() const { return dir.file("params.ini"); }
  std::string Text() const { return ReadFileBytes(Path()); }
  // Every file in the folder but the ini file itself.
  std::vector<std::string> Others() const {
    std::vector<std::string> out;
    // A write that left its temporary file beside params.ini would show up in this list.
    for (const auto& e : fs::directory_iterator(dir.path()))
      if (e.path().filename() != "params.ini") out.push_back(e.path().filename().string());
    return out;
  }
  TempDir dir;
};

TEST_F(IniFile, EveryValueReadsBackAfterASaveAndAfterAHandEdit) {
  TutlIniFile ini(Path());
  for (const char* v : Values) {
    SCOPED_TRACE(v);
    ini.WriteString("System", "RootMusicFolder", v);
    EXPECT_EQ(ini.Read("System", "RootMusicFolder"), v);
    // The file holds the value as it stands, on one plain line.
    EXPECT_NE(Text().find(std::string("\nRootMusicFolder=") + v + "\n"), std::string::npos) << Text();

    // A person types the value into the saved file by hand.
    dir.write("params.ini", std::string(TutlIniFile::PlainMark) + "\n[System]\nRootMusicFolder=" + v +
                                "\nRootExportFolder=/e\n");
    // The same object sees the file that was rewritten after its construction, so the file is read
    // again on each Read. The PlainMark on the first line makes the value count as literal text.
    EXPECT_EQ(ini.Read("System", "RootMusicFolder"), v);
    EXPECT_EQ(ini.Read("System", "RootExportFolder"), "/e");
  }
  EXPECT_TRUE(Others().empty());
}

TEST_F(IniFile, MissingFileSectionOrKeyGivesTheDefault) {
  TutlIniFile ini(Path());
  // Read gives std::nullopt, not "", when nothing is found; ReadString and ReadInteger fall back
  // to the default they are given.
  EXPECT_EQ(ini.Read("System", "RootMusicFolder"), std::nullopt);
  EXPECT_EQ(ini.ReadString("System", "RootMusicFolder", "unassigned"), "unassigned");
  EXPECT_EQ(ini.ReadInteger("Form", "DataViewWidth", 383), 383);
  dir.write("params.ini", "[System]\nRootExportFolder=/e\n[Form]\nOther=1\n");
  EXPECT_EQ(ini.ReadString("System", "RootMusicFolder", "unassigned"), "unassigned");
  EXPECT_EQ(ini.ReadInteger("Form", "DataViewWidth", 383), 383);
  // The key exists only under [System], so a lookup in another section does not find it.
  EXPECT_EQ(ini.Read("Other", "RootExportFolder"), std::nullopt);  // the key of another section
}

TEST_F(IniFile, Integers) {
  struct Case { const char* text; int value; };
  // Blanks around an integer are trimmed and a leading "-" is accepted. A "+" sign, trailing text,
  // a fraction, an empty value or a number past int range all give the default, -1 here.
  const Case cases[] = {{"300", 300}, {" 42 ", 42}, {"-7", -7}, {"0", 0}, {"abc", -1}, {"", -1},
                        {"12px", -1}, {"1.5", -1}, {"99999999999", -1}, {"+3", -1}};
  TutlIniFile ini(Path());
  for (const Case& c : cases) {
    dir.write("params.ini", std::string("[Form]\nDataViewWidth=") + c.text + "\n");
    EXPECT_EQ(ini.ReadInteger("Form", "DataViewWidth", -1), c.value) << c.text;
  }
  ini.WriteInteger("Form", "DataViewWidth", -12);
  EXPECT_EQ(ini.ReadInteger("Form", "DataViewWidth", 0), -12);
}

TEST_F(IniFile, NamesIgnoreCaseAndBlanksAndTheFirstEntryWins) {
  dir.write("params.ini",
            "[system]\n  rootmusicfolder = /a b \nRootMusicFolder=/second\n[ Form ]\nDATAVIEWWIDTH=5\n"
            "[System]\nRootExportFolder=/later\n");
  TutlIniFile ini(Path());
  // Section and key names match without regard to case or surrounding blanks, but the value keeps
  // every blank after "=", both leading and trailing.
  EXPECT_EQ(ini.Read("System", "RootMusicFolder"), " /a b ");  // the value as it stands
  EXPECT_EQ(ini.ReadInteger("Form", "DataViewWidth", 0), 5);
  ini.WriteString("SYSTEM", "RootMusicFolder", "/new");
  EXPECT_EQ(ini.Read("System", "RootMusicFolder"), "/new");
  // The write replaces only the value of the first matching line and keeps that line's key text as
  // it stood; the later duplicate line stays untouched.
  EXPECT_NE(Text().find("\n  rootmusicfolder =/new\n"), std::string::npos) << Text();
  EXPECT_NE(Text().find("\nRootMusicFolder=/second\n"), std::string::npos) << Text();
}

TEST_F(IniFile, AWriteKeepsWhatAPersonAddedAndPlacesNewKeysInTheirSection) {
  // The file holds a comment line, text after ";" inside a value, a blank line, a line without
  // "=", and a key that is commented out.
  const std::string added = "# my notes\n[Form]\nDataViewWidth=200\nColour=blue ; not a comment\n\n"
                            "[Mine]\nfree text without equals\n; Key=commented out\n";
  dir.write("params.ini", added);
  TutlIniFile ini(Path());
  ini.WriteInteger("Form", "DataViewWidth", 250);
  ini.WriteString("Form", "Extra", "x");
  ini.WriteString("System", "RootMusicFolder", "/m");
  // The mark is added as the first line and DataViewWidth is changed in place. The new key Extra
  // goes at the end of [Form], before its blank line, and the missing [System] section is added at
  // the end after a blank line.
  EXPECT_EQ(Text(), std::string(TutlIniFile::PlainMark) + "\n" +
                        "# my notes\n[Form]\nDataViewWidth=250\nColour=blue ; not a comment\nExtra=x\n\n"
                        "[Mine]\nfree text without equals\n; Key=commented out\n\n[System]\nRootMusicFolder=/m\n");
  EXPECT_EQ(ini.Read("Form", "Colour"), "blue ; not a comment");
  EXPECT_EQ(ini.Read("Mine", "Key"), std::nullopt);
}

TEST_F(IniFile, WindowsLineEndsStayWindowsLineEnds) {
  dir.write("params.ini", "[System]\r\nRootMusicFolder=/a\r\n");
  TutlIniFile ini(Path());
  EXPECT_EQ(ini.Read("System", "RootMusicFolder"), "/a");
  ini.WriteString("System", "RootExportFolder", "/e");
  // The mark and the new key take the file's "\r\n" line ends.
  EXPECT_EQ(Text(), std::string(TutlIniFile::PlainMark) +
                        "\r\n[System]\r\nRootMusicFolder=/a\r\nRootExportFolder=/e\r\n");
}

// Files written by the program's former INI code (Qt's INI format) read as they were meant,
// and the first write turns them into plain files that read the same.
TEST_F(IniFile, FormerlyWrittenFilesReadAsMeant) {
  dir.write("params.ini",
            "[Form]\nDataViewWidth=300\n\n[System]\nK0=\"/x/My Music, Old\"\nK1=\"/x/Rock;Pop\"\n"
            "K2=/x/a#b\nK3=\"/x/a=b\"\nK4=/x/\\\"q\\\"\nK5=/x/back\\\\slash\nK6=\" lead\"\nK7=\"trail \"\n"
            "K8=/x/Müsik ♫\nK9=/x/tab\\tx\nK10=@@ByteArray(x)\nK11=\nK12=/x/a  b\n");
  const std::pair<const char*, const char*> meant[] = {
      {"K0", "/x/My Music, Old"}, {"K1", "/x/Rock;Pop"}, {"K2", "/x/a#b"},       {"K3", "/x/a=b"},
      {"K4", "/x/\"q\""},         {"K5", "/x/back\\slash"}, {"K6", " lead"},     {"K7", "trail "},
      {"K8", "/x/Müsik ♫"},       {"K9", "/x/tab\tx"},    {"K10", "@ByteArray(x)"}, {"K11", ""},
      {"K12", "/x/a  b"}};
  TutlIniFile ini(Path());
  for (const auto& [key, value] : meant) EXPECT_EQ(ini.Read("System", key), value) << key;
  EXPECT_EQ(ini.ReadInteger("Form", "DataViewWidth", 0), 300);

  ini.WriteInteger("Form", "DataViewWidth", 310);
  for (const auto& [key, value] : meant) EXPECT_EQ(ini.Read("System", key), value) << key;
  // rfind with position 0 tests whether the text starts with the mark.
  EXPECT_EQ(Text().rfind(TutlIniFile::PlainMark, 0), 0u) << Text();
  // After the conversion, values are stored unquoted and unescaped: K0 has no quotes and K5 has
  // one backslash, yet both read the same as before.
  EXPECT_NE(Text().find("\nK0=/x/My Music, Old\n"), std::string::npos) << Text();
  EXPECT_NE(Text().find("\nK5=/x/back\\slash\n"), std::string::npos) << Text();
}

TEST_F(IniFile, AFailedWriteLeavesTheFileAndNothingElse) {
  dir.write("params.ini", "[System]\nRootMusicFolder=/keep\n");
  const std::string before = Text();
  TutlIniFile ini(Path());
  // A line break could not read back: refused before anything is written.
  EXPECT_THROW(ini.WriteString("System", "RootMusicFolder", "/a\nInjected=1"), std::runtime_error);
  EXPECT_THROW(ini.WriteString("System", "RootMusicFolder", "/a\r"), std::runtime_error);
  EXPECT_EQ(Text(), before);

  // The name is taken by a folder: the rename fails, the temporary goes.
  TutlIniFile folder(dir.file("taken"));
  fs::create_directories(dir.file("taken/inside"));
  try {
    folder.WriteString("System", "RootMusicFolder", "/m");
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find(dir.file("taken")), std::string::npos) << e.what();
  }
  EXPECT_EQ(Others(), std::vector<std::string>{"taken"});
  // A write into a folder that does not exist throws; the folder is not created.
  EXPECT_THROW(TutlIniFile(dir.file("no/such/folder.ini")).WriteInteger("Form", "X", 1), std::runtime_error);
}

TEST_F(IniFile, AWriteKeepsTheFilesPermissions) {
  dir.write("params.ini", "[System]\n");
  ::chmod(Path().c_str(), 0640);
  TutlIniFile(Path()).WriteString("System", "RootMusicFolder", "/m");
  EXPECT_EQ(fs::status(Path()).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

}  // namespace
