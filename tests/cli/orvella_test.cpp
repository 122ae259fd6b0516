// The `orvella` program itself, run as a user runs it, over temporary libraries and folder
// trees with its own settings folder.
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QProcess>
#include <gtest/gtest.h>
#include <signal.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "support/FaultEnv.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
// posix_spawn is handed environ, so the child's setenv of XDG_CONFIG_HOME reaches the program.
extern char** environ;

namespace {

// One QCoreApplication for the whole test process. It is made on first use and never deleted, and
// the fixture calls this before any QProcess runs.
QCoreApplication& App() {
  static int argc = 1;
  static char name[] = "orvella-test";
  static char* argv[] = {name, nullptr};
  static auto* app = new QCoreApplication(argc, argv);
  return *app;
}

// code is -1 when the program did not exit normally.
struct TRun {
  int code = -1;
  std::string out, err;
};

// Splits text at each end character, and the last piece must be ended too, else the test fails.
// "a\nb\n" gives {"a","b"}, while "a\nb" gives {"a"} and a failure.
std::vector<std::string> Lines(const std::string& text, char end = '\n') {
  std::vector<std::string> lines;
  size_t from = 0;
  for (size_t at; (at = text.find(end, from)) != std::string::npos; from = at + 1)
    lines.push_back(text.substr(from, at - from));
  EXPECT_EQ(from, text.size()) << "output does not end with its separator";
  return lines;
}

// Compares outputs whose order does not matter while keeping duplicates.
std::multiset<std::string> Bag(const std::vector<std::string>& v) { return {v.begin(), v.end()}; }

// A root music folder with a library, a settings folder with params.ini, an export folder.
class OrvellaTest : public testing::Test {
protected:
  TempDir dir;
  std::string config = dir.str() + "/config";
  std::string settings = config + "/Orvella";
  std::string root = dir.str() + "/Music";
  std::string exportRoot = dir.str() + "/Export";

  // Each test gets a fresh tree. It holds a params.ini pointing at the music and export folders,
  // an attribute file, and a seven-song library of comma-separated CR LF lines with backslashed
  // paths relative to the root. Six of the seven song files are on disk.
  OrvellaTest() {
    App();
    fs::create_directories(settings);
    fs::create_directories(root);
    WriteParams(root, exportRoot);
    // Attribute "Live" is only carried by a song, not listed in AttribFile.txt.
    dir.write("Music/AttribFile.txt", "Pop\r\nRock\r\nJazz\r\nNew Age\r\n");
    dir.write("Music/SongList.txt",
              "Beatles, Abbey Road, Come Together.mp3, \\Beatles\\Abbey Road\\Come Together.mp3, Rock, Pop\r\n"
              "Beatles, Abbey Road, Something.mp3, \\Beatles\\Abbey Road\\Something.mp3, Pop\r\n"
              "Beatles, Let It Be, Get Back.mp3, \\Beatles\\Let It Be\\Get Back.mp3, Rock, Live\r\n"
              "Miles Davis, Kind of Blue, So What.mp3, \\Miles Davis\\Kind of Blue\\So What.mp3, Jazz\r\n"
              "Miles Davis, Kind of Blue, Blue in Green.mp3, \\Miles Davis\\Kind of Blue\\Blue in Green.mp3, Jazz, New Age\r\n"
              "Enya, Watermark, Orinoco Flow.mp3, \\Enya\\Watermark\\Orinoco Flow.mp3\r\n"
              "Enya, Abbey Road, Gone.mp3, \\Enya\\Abbey Road\\Gone.mp3, Pop\r\n");
    for (const char* f : {"Beatles/Abbey Road/Come Together.mp3", "Beatles/Abbey Road/Something.mp3",
                          "Beatles/Let It Be/Get Back.mp3", "Miles Davis/Kind of Blue/So What.mp3",
                          "Miles Davis/Kind of Blue/Blue in Green.mp3", "Enya/Watermark/Orinoco Flow.mp3"})
      dir.write(std::string("Music/") + f, std::string("bytes of ") + f);
    // Enya/Abbey Road/Gone.mp3 is missing on disk.
  }

  // The full path of a song file as the program prints it.
  std::string Song(const std::string& rel) const { return root + "/" + rel; }

  // Rewrites params.ini, so a test can point the program at another root or export folder, or at
  // "unassigned".
  void WriteParams(const std::string& music, const std::string& exported) {
    dir.write("config/Orvella/params.ini", "[System]\nRootMusicFolder=" + music +
                                               "\nRootExportFolder=" + exported + "\n\n[Form]\nDataViewWidth=300\n");
  }

  // lang: the desktop's language the program is started in (English unless given).
  TRun Run(const QStringList& args, const QString& lang = "en") {
    // LANGUAGE, XDG_CONFIG_HOME and HOME all point at this test's own tree or language, so the
    // program reads this params.ini and no other settings.
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("LANGUAGE", lang);
    env.insert("XDG_CONFIG_HOME", QString::fromStdString(config));
    env.insert("HOME", QString::fromStdString(dir.str()));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(ORVELLA_BIN), args);
    // A run that does not end within a minute fails the test, but what was read is still returned.
    EXPECT_TRUE(p.waitForFinished(60000)) << args.join(' ').toStdString();
    TRun r;
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput().toStdString();
    r.err = p.readAllStandardError().toStdString();
    return r;
  }

  // Checksums of every file below the root music folder and the settings folder, by path.
  std::map<std::string, QByteArray> Snapshot() const {
    // SHA-256 of each regular file keyed by its full path, so any changed, added or removed file
    // makes two snapshots differ.
    std::map<std::string, QByteArray> sums;
    for (const std::string& top : {root, settings})
      for (const auto& e : fs::recursive_directory_iterator(top))
        if (e.is_regular_file())
          sums[e.path().string()] = QCryptographicHash::hash(
              QByteArray::fromStdString(ReadFileBytes(e.path().string())), QCryptographicHash::Sha256);
    return sums;
  }
};

TEST_F(OrvellaTest, ListPrintsEverySongInScopeWithItsFields) {
  const TRun all = Run({"list"});
  ASSERT_EQ(all.code, 0) << all.err;
  const std::vector<std::string> lines = Lines(all.out);
  // All seven songs are listed, Gone.mp3 too, whose file is missing. Fields are tab-separated, and
  // the attributes are joined by commas.
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[0], "Beatles\tAbbey Road\tCome Together.mp3\t" + Song("Beatles/Abbey Road/Come Together.mp3") +
                          "\tRock,Pop");
  // A song without attributes still ends in a tab, leaving an empty last field.
  EXPECT_EQ(lines[5], "Enya\tWatermark\tOrinoco Flow.mp3\t" + Song("Enya/Watermark/Orinoco Flow.mp3") + "\t");

  struct Case {
    QStringList args;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {{"list", "--artist", "miles davis"}, {"So What.mp3", "Blue in Green.mp3"}},
      {{"list", "--artist", "Beatles", "--album", "Abbey Road"}, {"Come Together.mp3", "Something.mp3"}},
      // An album name alone takes that album of every artist.
      {{"list", "--album", "abbey road"}, {"Come Together.mp3", "Something.mp3", "Gone.mp3"}},
  };
  for (const Case& c : cases) {
    const TRun r = Run(c.args);
    ASSERT_EQ(r.code, 0) << r.err;
    std::vector<std::string> names;
    // The added tab lets Lines end the last field too; field 2 is the file name.
    for (const std::string& l : Lines(r.out)) names.push_back(Lines(l + "\t", '\t').at(2));
    EXPECT_EQ(names, c.names) << c.args.join(' ').toStdString();
  }
}

TEST_F(OrvellaTest, SelectPrintsTheExistingFilesOfTheMatchingSongs) {
  struct Case {
    QStringList args;
    std::vector<std::string> files;
  };
  const std::string together = Song("Beatles/Abbey Road/Come Together.mp3"),
                    something = Song("Beatles/Abbey Road/Something.mp3"),
                    getBack = Song("Beatles/Let It Be/Get Back.mp3"), soWhat = Song("Miles Davis/Kind of Blue/So What.mp3"),
                    blue = Song("Miles Davis/Kind of Blue/Blue in Green.mp3"),
                    orinoco = Song("Enya/Watermark/Orinoco Flow.mp3");
  const Case cases[] = {
      // Nothing desired: every song whose file exists (Gone.mp3 is missing).
      {{"select"}, {together, something, getBack, soWhat, blue, orinoco}},
      // Every desired attribute is needed, names in any case and with blanks around them.
      {{"select", "--want", "rock, POP"}, {together}},
      {{"select", "--want", "Rock", "--not", "live"}, {together}},
      {{"select", "--want", "Pop,Jazz", "--any"}, {together, something, soWhat, blue}},
      {{"select", "--want", "Jazz", "--want", "New Age"}, {blue}},
      // A song without attributes is never excluded by unwanted ones.
      {{"select", "--not", "Pop,Rock,Jazz"}, {orinoco}},
      {{"select", "--artist", "Beatles", "--not", "Live"}, {together, something}},
      {{"select", "--artist", "Beatles", "--album", "Abbey Road"}, {together, something}},
  };
  for (const Case& c : cases) {
    const TRun r = Run(c.args);
    ASSERT_EQ(r.code, 0) << c.args.join(' ').toStdString() << r.err;
    EXPECT_EQ(Bag(Lines(r.out)), Bag(c.files)) << c.args.join(' ').toStdString();
  }
  // With -0 each path ends in a zero byte instead of a newline.
  const TRun zero = Run({"select", "--want", "Jazz", "-0"});
  ASSERT_EQ(zero.code, 0) << zero.err;
  EXPECT_EQ(Bag(Lines(zero.out, '\0')), Bag({soWhat, blue}));
}

TEST_F(OrvellaTest, SelectDrawsInRandomOrder) {
  std::string list;
  std::set<std::string> expected;
  for (int i = 0; i < 40; ++i) {
    const std::string name = "Track " + std::to_string(i) + ".mp3";
    list += "Band, Album, " + name + ", \\Band\\Album\\" + name + ", Rock\r\n";
    // dir.write returns the full path it wrote, which is what select prints.
    expected.insert(dir.write("Music/Band/Album/" + name, "x"));
  }
  dir.write("Music/SongList.txt", list);
  // Only a's exit code is checked; b's lines must match a's as a bag.
  const TRun a = Run({"select"}), b = Run({"select"});
  ASSERT_EQ(a.code, 0) << a.err;
  const std::vector<std::string> first = Lines(a.out), second = Lines(b.out);
  EXPECT_EQ(std::set<std::string>(first.begin(), first.end()), expected);
  EXPECT_EQ(first.size(), expected.size());
  EXPECT_EQ(Bag(first), Bag(second));
  // Two draws of 40 songs in the same order, or in the library's order, are as good as impossible.
  EXPECT_NE(first, second);
  // Not in library order either, judged by track number: stoi reads the number after the last
  // blank and stops at ".mp3", so "Track 9" sorts before "Track 10".
  EXPECT_FALSE(std::is_sorted(first.begin(), first.end(), [](const std::string& x, const std::string& y) {
    return std::stoi(x.substr(x.rfind(' ') + 1)) < std::stoi(y.substr(y.rfind(' ') + 1));
  }));
}

TEST_F(OrvellaTest, SelectWritesAnM3U8PlayListInTheDrawnOrder) {
  const std::string list = dir.str() + "/lists/jazz.m3u8";
  fs::create_directories(dir.str() + "/lists");
  const TRun r = Run({"select", "--want", "Jazz", "--m3u", QString::fromStdString(list)});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "");
  const std::vector<std::string> lines = Lines(ReadFileBytes(list));
  // The header, then an EXTINF line and a path for each of the two Jazz songs.
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], "#EXTM3U");
  // The order of the two songs is drawn, so the EXTINF and path pairs are compared as a set.
  const std::set<std::pair<std::string, std::string>> entries{{lines[1], lines[2]}, {lines[3], lines[4]}};
  EXPECT_EQ(entries, (std::set<std::pair<std::string, std::string>>{
                         {"#EXTINF:-1,Miles Davis - So What.mp3", Song("Miles Davis/Kind of Blue/So What.mp3")},
                         {"#EXTINF:-1,Miles Davis - Blue in Green.mp3", Song("Miles Davis/Kind of Blue/Blue in Green.mp3")}}));

  // A list that cannot be written is reported and the old one stays whole; a library file's
  // name is refused.
  fs::permissions(dir.str() + "/lists", fs::perms::owner_write, fs::perm_options::remove);
  if (::access((dir.str() + "/lists").c_str(), W_OK) != 0) {  // not when the tests run as root
    // The list's bytes before the refused run, to show it stays whole.
    const std::string before = ReadFileBytes(list);
    const TRun denied = Run({"select", "--m3u", QString::fromStdString(list)});
    EXPECT_EQ(denied.code, 4);
    EXPECT_NE(denied.err.find("cannot write " + list), std::string::npos) << denied.err;
    EXPECT_EQ(ReadFileBytes(list), before);
  }
  // Write permission is given back so the next runs can write into the folder.
  fs::permissions(dir.str() + "/lists", fs::perms::owner_write, fs::perm_options::add);
  // A list in a folder that does not exist fails with exit code 4, as a denied write does.
  const TRun missingFolder = Run({"select", "--m3u", QString::fromStdString(dir.str() + "/nowhere/x.m3u8")});
  EXPECT_EQ(missingFolder.code, 4) << missingFolder.err;
  // Exit code 2: the library's own file name is refused before anything is written, so no such
  // file appears.
  const TRun library = Run({"select", "--m3u", QString::fromStdString(dir.str() + "/lists/SongList.txt")});
  EXPECT_EQ(library.code, 2);
  EXPECT_FALSE(fs::exists(dir.str() + "/lists/SongList.txt"));
}

TEST_F(OrvellaTest, SelectWritesThePlayListToStandardOutputForADash) {
  const TRun r = Run({"select", "--want", "Jazz", "--m3u", "-"});
  ASSERT_EQ(r.code, 0) << r.err;
  // A dash means standard output, so no file named "-" is made.
  EXPECT_FALSE(fs::exists("-"));
  const std::vector<std::string> lines = Lines(r.out);
  ASSERT_EQ(lines.size(), 5u) << r.out;
  EXPECT_EQ(lines[0], "#EXTM3U");
  EXPECT_EQ(Bag({lines[2], lines[4]}), Bag({Song("Miles Davis/Kind of Blue/So What.mp3"),
                                           Song("Miles Davis/Kind of Blue/Blue in Green.mp3")}));
  // Only the prefix of the first entry is checked, since the order of the two songs is drawn.
  EXPECT_EQ(lines[1].rfind("#EXTINF:-1,Miles Davis - ", 0), 0u) << lines[1];
}

TEST_F(OrvellaTest, ExportCopiesTheSelectionAndWaitsForTheCopies) {
  dir.write("Export/Beatles/Abbey Road/Something.mp3", "kept");  // a target already there stays
  // Beatles without Live leaves Come Together.mp3 and Something.mp3.
  const TRun r = Run({"export", "--artist", "Beatles", "--not", "Live"});
  ASSERT_EQ(r.code, 0) << r.err;
  const std::string target = exportRoot + "/Beatles/Abbey Road/Come Together.mp3";
  // Exactly one Copy line, with the source and the target separated by two blanks; Something.mp3
  // is skipped because its target exists.
  EXPECT_EQ(Lines(r.out), std::vector<std::string>{"Copy " + Song("Beatles/Abbey Road/Come Together.mp3") + "  " + target});
  // The process ended only once the copy was done.
  EXPECT_EQ(ReadFileBytes(target), "bytes of Beatles/Abbey Road/Come Together.mp3");
  EXPECT_EQ(ReadFileBytes(exportRoot + "/Beatles/Abbey Road/Something.mp3"), "kept");
  // Get Back.mp3 carries Live, so its album folder is never made.
  EXPECT_FALSE(fs::exists(exportRoot + "/Beatles/Let It Be"));
  // The summary is the whole of standard error.
  EXPECT_EQ(r.err, "orvella: 1 copied, 1 skipped\n");

  const TRun all = Run({"export"});
  ASSERT_EQ(all.code, 0) << all.err;
  EXPECT_EQ(Lines(all.out).size(), 4u);  // the rest but the missing Gone.mp3
  EXPECT_EQ(all.err, "orvella: 4 copied, 3 skipped\n");  // two already there, one missing
  EXPECT_EQ(ReadFileBytes(exportRoot + "/Enya/Watermark/Orinoco Flow.mp3"), "bytes of Enya/Watermark/Orinoco Flow.mp3");

  // The value "unassigned" counts as no export folder, giving exit code 3.
  WriteParams(root, "unassigned");
  const TRun unset = Run({"export"});
  EXPECT_EQ(unset.code, 3);
  EXPECT_NE(unset.err.find("Please set the export folder"), std::string::npos) << unset.err;

  // An export folder that is a file: no copy can be made, and each failure is reported.
  const std::string blocked = dir.write("blocked", "a file");
  WriteParams(root, blocked);
  // --want Jazz selects the two Miles Davis songs, and both fail.
  const TRun failed = Run({"export", "--want", "Jazz"});
  EXPECT_EQ(failed.code, 4);
  // The reason is the system's text for ENOTDIR.
  EXPECT_NE(failed.err.find("ERROR! Copy " + Song("Miles Davis/Kind of Blue/So What.mp3") + " failed: Not a directory."),
            std::string::npos) << failed.err;
  EXPECT_NE(failed.err.find("orvella: 0 copied, 0 skipped, 2 failed\n"), std::string::npos) << failed.err;
  // The file standing in the way is left as it was.
  EXPECT_EQ(ReadFileBytes(blocked), "a file");
}

TEST_F(OrvellaTest, AnExportWritesItsPlayListInTheSelectionsOrderUnlessTurnedOff) {
  // A saved selection names its list; the paths are relative to the export folder and in the
  // order the songs were handed over (the order of the "Copy" lines).
  dir.write("Music/Selections.txt", "Abbey Road, all, Pop, , Beatles, Abbey Road\r\n");
  // A saved selection's name matches without regard to case.
  const TRun saved = Run({"export", "--saved", "abbey road"});
  ASSERT_EQ(saved.code, 0) << saved.err;
  const std::string list = ReadFileBytes(exportRoot + "/Abbey Road.m3u8");
  std::vector<std::string> order;
  // The target of each Copy line relative to the export folder, in the order the lines were
  // printed.
  for (const std::string& line : Lines(saved.out)) order.push_back(line.substr(line.rfind(exportRoot + "/") + exportRoot.size() + 1));
  ASSERT_EQ(order.size(), 2u);
  // Each entry is an EXTINF line with the artist and the file name, then the relative path, each
  // ended by LF.
  EXPECT_EQ(list, "#EXTM3U\n#EXTINF:-1,Beatles - " + fs::path(order[0]).filename().string() + "\n" + order[0] + "\n" +
                      "#EXTINF:-1,Beatles - " + fs::path(order[1]).filename().string() + "\n" + order[1] + "\n");
  // A saved selection's list is named after it, so the default list is not written.
  EXPECT_FALSE(fs::exists(exportRoot + "/Orvella Export.m3u8"));

  // Without a saved selection: "Orvella Export.m3u8", also listing the songs already there.
  const TRun plain = Run({"export", "--artist", "Beatles"});
  ASSERT_EQ(plain.code, 0) << plain.err;
  // Two of the three Beatles songs came over in the saved export, so Get Back.mp3 is the one new
  // copy.
  EXPECT_EQ(plain.err, "orvella: 1 copied, 2 skipped\n");
  const std::string all = ReadFileBytes(exportRoot + "/Orvella Export.m3u8");
  for (const char* song : {"Beatles/Abbey Road/Come Together.mp3", "Beatles/Abbey Road/Something.mp3", "Beatles/Let It Be/Get Back.mp3"})
    EXPECT_NE(all.find(std::string("\n") + song + "\n"), std::string::npos) << song;

  // Turned off in Properties: no list is written.
  fs::remove(exportRoot + "/Orvella Export.m3u8");
  // ExportPlayList=0 turns the list off.
  dir.write("config/Orvella/params.ini", "[System]\nRootMusicFolder=" + root + "\nRootExportFolder=" + exportRoot +
                                             "\nExportPlayList=0\n");
  ASSERT_EQ(Run({"export"}).code, 0);
  EXPECT_FALSE(fs::exists(exportRoot + "/Orvella Export.m3u8"));
}

TEST_F(OrvellaTest, AnInterruptedExportStopsAfterTheCopyInHandAndLeavesNoPartOfAFile) {
  constexpr int Songs = 16;
  // Each song is 8 MiB, so the interrupt lands while the copies are still running.
  constexpr uintmax_t Size = 8 << 20;
  std::string list;
  for (int i = 0; i < Songs; ++i) {
    const std::string name = "Track " + std::to_string(i) + ".mp3";
    list += "Band, Album, " + name + ", \\Band\\Album\\" + name + ", Rock\r\n";
    // resize_file makes each song 8 MiB without writing its bytes one by one.
    fs::resize_file(dir.write("Music/Band/Album/" + name, "x"), Size);
  }
  dir.write("Music/SongList.txt", list);
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("XDG_CONFIG_HOME", QString::fromStdString(config));
  // Unlike Run, only XDG_CONFIG_HOME is set here.
  p.setProcessEnvironment(env);
  p.start(QStringLiteral(ORVELLA_BIN), {"export"});
  ASSERT_TRUE(p.waitForReadyRead(30000));  // the copies are queued and the first has begun
  // SIGINT goes straight to the program, as a Ctrl-C would send it.
  ASSERT_EQ(::kill(static_cast<pid_t>(p.processId()), SIGINT), 0);
  ASSERT_TRUE(p.waitForFinished(60000));
  // 130 is the usual status for an end by SIGINT: 128 plus signal 2.
  EXPECT_EQ(p.exitCode(), 130);
  EXPECT_NE(p.readAllStandardError().toStdString().find("interrupted"), std::string::npos);
  int whole = 0;
  for (const auto& e : fs::recursive_directory_iterator(exportRoot)) {
    if (!e.is_regular_file()) continue;
    EXPECT_EQ(e.file_size(), Size) << e.path();  // no partial copy, no temporary file left
    ++whole;
  }
  // Fewer than all songs arrived, so the interrupt stopped the export before its end.
  EXPECT_LT(whole, Songs);
}

TEST_F(OrvellaTest, AnExportOntoAFullOrReadOnlyDiskStopsWithTheReason) {
  constexpr int Songs = 12;
  constexpr size_t Size = 64 * 1024;
  std::string list;
  // Each song is filled with its own letter 'a' + i, so a file that holds another song's bytes
  // would show.
  for (int i = 0; i < Songs; ++i) {
    const std::string name = "Track " + std::to_string(i) + ".mp3";
    list += "Band, Album, " + name + ", \\Band\\Album\\" + name + ", Rock\r\n";
    dir.write("Music/Band/Album/" + name, std::string(Size, char('a' + i)));
  }
  dir.write("Music/SongList.txt", list);
  fs::create_directories(exportRoot);  // the mount point
  // Where no tmpfs can be mounted, the test is skipped rather than failed.
  if (!CanMountPrivateTmpfs()) GTEST_SKIP() << "no tmpfs can be mounted here: the full and read-only disks are left out";
  struct Case {
    const char* name;
    std::function<bool()> make;
    const char* reason;
  } cases[] = {
      {"full disk", [&] { return MakeDiskFull(exportRoot, 4 * Size, [] {}) == "tmpfs"; }, "No space left on device"},
      {"read-only file system", [&] { return MakeReadOnlyDisk(exportRoot, [] {}); }, "Read-only file system"},
  };
  // InChild runs each case in a child process, so the mounts made for one disk stay out of this
  // test process and out of the next case.
  for (const Case& c : cases) {
    InChild([&] {
      ASSERT_TRUE(c.make()) << c.name << ": no file system could be mounted";
      // The program runs in this child's mount namespace, where the export folder is the disk.
      ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
      posix_spawn_file_actions_t files;
      posix_spawn_file_actions_init(&files);
      // The program's standard output and error go to files outside the export folder, read back
      // after it exits.
      posix_spawn_file_actions_addopen(&files, 1, dir.file("out.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      posix_spawn_file_actions_addopen(&files, 2, dir.file("err.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      char program[] = ORVELLA_BIN, command[] = "export";
      char* argv[] = {program, command, nullptr};
      pid_t pid = 0;
      // environ carries the XDG_CONFIG_HOME set just above into the program.
      ASSERT_EQ(posix_spawn(&pid, program, &files, nullptr, argv, environ), 0);
      posix_spawn_file_actions_destroy(&files);
      int status = 0;
      ASSERT_EQ(::waitpid(pid, &status, 0), pid);
      // Both a full and a read-only disk end the export with code 4.
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 4) << c.name << ": status " << status;
      // One message with the reason and the number of songs not copied.
      const std::string err = ReadFileBytes(dir.file("err.txt"));
      // The count of songs not copied follows this text right away; stoi reads it up to the next
      // non-digit.
      const std::string stopped = std::string(" failed: ") + c.reason + ". Copying stopped, ";
      const size_t at = err.find(stopped);
      ASSERT_NE(at, std::string::npos) << err;
      // The first and last ERROR! are at the same place, so exactly one error was reported.
      EXPECT_EQ(err.find("ERROR!"), err.rfind("ERROR!")) << err;
      const int notCopied = std::stoi(err.substr(at + stopped.size()));
      int copied = 0;
      for (int i = 0; i < Songs; ++i) {
        const std::string target = exportRoot + "/Band/Album/Track " + std::to_string(i) + ".mp3";
        if (!fs::exists(target)) continue;
        ++copied;
        // A song that is on the disk must hold all of its own bytes.
        EXPECT_EQ(ReadFileBytes(target), std::string(Size, char('a' + i))) << target;
      }
      // Every song is either whole on the disk or counted as not copied.
      EXPECT_EQ(copied + notCopied, Songs) << err;
      // The total counts what is on the disk: copied are the files there, not copied the rest.
      EXPECT_NE(err.find("orvella: " + std::to_string(copied) + " copied, 0 skipped, " + std::to_string(Songs - copied) +
                         " not copied\n"),
                std::string::npos)
          << err;
    });
  }
}

TEST_F(OrvellaTest, NewAndMissingPrintTheReports) {
  dir.write("Music/Enya/Watermark/Storms in Africa.mp3", "x");
  dir.write("Music/Enya/Watermark/cover.jpg", "x");
  const TRun fresh = Run({"new"});
  ASSERT_EQ(fresh.code, 0) << fresh.err;
  // A song file not in the library is reported with " NOT found"; cover.jpg, which is not a song,
  // is not reported.
  EXPECT_EQ(Lines(fresh.out), std::vector<std::string>{Song("Enya/Watermark/Storms in Africa.mp3") + " NOT found"});
  const TRun missing = Run({"missing"});
  ASSERT_EQ(missing.code, 0) << missing.err;
  EXPECT_EQ(Lines(missing.out), std::vector<std::string>{Song("Enya/Abbey Road/Gone.mp3") + " Missing"});

  // Bare paths for other programs: one a line, or each ended by a zero byte.
  const TRun bare = Run({"new", "--paths"});
  ASSERT_EQ(bare.code, 0) << bare.err;
  // --paths prints the bare path, one to a line.
  EXPECT_EQ(bare.out, Song("Enya/Watermark/Storms in Africa.mp3") + "\n");
  const TRun zero = Run({"missing", "-0"});
  ASSERT_EQ(zero.code, 0) << zero.err;
  EXPECT_EQ(zero.out, Song("Enya/Abbey Road/Gone.mp3") + std::string(1, '\0'));
  // A newline inside a file name: only zero-byte endings keep such a path in one piece.
  dir.write("Music/Enya/Watermark/Line\nBreak.mp3", "x");
  // --null gives zero-byte endings as -0 does.
  const TRun both = Run({"new", "--null"});
  EXPECT_EQ(Bag(Lines(both.out, '\0')), Bag({Song("Enya/Watermark/Storms in Africa.mp3"),
                                             Song("Enya/Watermark/Line\nBreak.mp3")}));
  // Removed so the later new run has nothing to report.
  fs::remove(Song("Enya/Watermark/Line\nBreak.mp3"));

  // Nothing found: said on standard error, standard output stays empty.
  dir.write("Music/Enya/Abbey Road/Gone.mp3", "x");
  fs::remove(Song("Enya/Watermark/Storms in Africa.mp3"));
  // Nothing to report still exits 0.
  for (const auto& [command, note] : {std::pair{"new", "No new songs"}, std::pair{"missing", "No missing songs"}}) {
    const TRun none = Run({command});
    EXPECT_EQ(none.code, 0) << command;
    EXPECT_EQ(none.out, "") << command;
    EXPECT_EQ(none.err, std::string("orvella: ") + note + "\n") << command;
  }
}

// Songs whose full path is just under or just over the longest the system takes, 1, 2, 3
// and 5 to a folder (a folder of several is listed rather than asked file by file): the
// selection and the missing report give one answer for each file.
TEST_F(OrvellaTest, SelectAndMissingAgreeOnPathsAroundTheSystemLimit) {
  // Each file name is 100 bytes, so the folder's length decides whether a full path is PATH_MAX -
  // 1 or PATH_MAX bytes.
  constexpr size_t NameLength = 100;
  std::string list;
  std::vector<std::string> present, gone;
  for (const bool over : {false, true})
    for (const int count : {1, 2, 3, 5}) {
      // The tag names each folder, e.g. "3u" for three files under the limit, and makes each
      // artist's name, e.g. A3u.
      const std::string tag = std::to_string(count) + (over ? "o" : "u");
      // A folder whose files' full paths are PATH_MAX - 1 bytes long, or PATH_MAX.
      const size_t folderLength = PATH_MAX - 1 - 1 - NameLength + (over ? 1 : 0);
      std::string folder = root + "/" + tag;
      while (folder.size() < folderLength) {
        const size_t left = folderLength - folder.size() - 1;  // after the "/"
        // Folder parts are at most 250 bytes. When exactly one byte would be left after a 250-byte
        // part, that one byte could only be a slash, so a 200-byte part is taken instead. For
        // example, left 251 gives a part of 200 and then one of 50.
        const size_t part = left > 250 ? (left - 250 < 2 ? 200 : 250) : left;
        folder += "/" + std::string(part, 'd');
      }
      ASSERT_EQ(folder.size(), folderLength);
      fs::create_directories(folder);
      // The files are made with openat relative to this open folder, so their full paths are never
      // handed to open.
      const int at = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      ASSERT_GE(at, 0);
      for (int i = 0; i < count; ++i) {
        std::string name = "s" + std::to_string(i) + ".mp3";
        // Pads the name after "s<i>" with x's to exactly 100 bytes, e.g. "s0", 94 x's, ".mp3".
        name.insert(2, NameLength - name.size(), 'x');
        const std::string path = folder + "/" + name;
        ASSERT_EQ(path.size(), over ? size_t(PATH_MAX) : size_t(PATH_MAX - 1));
        const int fd = ::openat(at, name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0);
        ::close(fd);
        // The library keeps the path relative to the root with backslashes, as the fixture's
        // library does.
        std::string stored = path.substr(root.size());
        std::replace(stored.begin(), stored.end(), '/', '\\');
        list += "A" + tag + ", Album, " + name + ", " + stored + "\r\n";
        (over ? gone : present).push_back(path);
      }
      ::close(at);
    }
  dir.write("Music/SongList.txt", list);

  const TRun selected = Run({"select"});
  ASSERT_EQ(selected.code, 0) << selected.err;
  // Only files whose paths are under the limit are selected.
  EXPECT_EQ(Bag(Lines(selected.out)), Bag(present));
  const TRun missing = Run({"missing", "--paths"});
  ASSERT_EQ(missing.code, 0) << missing.err;
  // Files whose paths reach PATH_MAX count as missing although they exist, so the two commands
  // split every file the same way.
  EXPECT_EQ(Bag(Lines(missing.out)), Bag(gone));
}

TEST_F(OrvellaTest, AttributesListsTheFileNamesThenThoseOnlySongsCarry) {
  const TRun r = Run({"attributes"});
  ASSERT_EQ(r.code, 0) << r.err;
  // Names from AttribFile.txt come first in file order, then Live, which only a song carries.
  EXPECT_EQ(Lines(r.out), (std::vector<std::string>{"Pop", "Rock", "Jazz", "New Age", "Live"}));
}

TEST_F(OrvellaTest, SavedSelectionsRunAsTheSameChoicesGivenByHand) {
  // A quoted field keeps its comma, so "pop,JAZZ" is one field.
  dir.write("Music/Selections.txt",
            "Beatles not live, all, , Live, Beatles\r\n"
            "this line is damaged\r\n"
            "Pop or jazz, any, \"pop,JAZZ\", \r\n"
            "Abbey Road, all, Pop, , Beatles, Abbey Road\r\n"
            "Gone blues, all, Blues, \r\n");
  const TRun listed = Run({"saved"});
  ASSERT_EQ(listed.code, 0) << listed.err;
  // Each saved selection is printed as seven tab-separated fields, empty ones included.
  EXPECT_EQ(Lines(listed.out), (std::vector<std::string>{"Beatles not live\tall\t\tLive\tBeatles\t\t",
                                                          "Pop or jazz\tany\tpop,JAZZ\t\t\t\t",
                                                          "Abbey Road\tall\tPop\t\tBeatles\tAbbey Road\t",
                                                          "Gone blues\tall\tBlues\t\t\t\t"}));
  // The damaged line is named on standard error and left out of the list.
  EXPECT_NE(listed.err.find("Selections.txt line 2 skipped"), std::string::npos) << listed.err;

  struct Case {
    QStringList saved, byHand;
  };
  const Case cases[] = {
      {{"--saved", "beatles NOT live"}, {"--artist", "Beatles", "--not", "Live"}},
      {{"--saved", "Pop or jazz"}, {"--want", "Pop,Jazz", "--any"}},
      {{"--saved", "Abbey Road"}, {"--artist", "Beatles", "--album", "Abbey Road", "--want", "Pop"}},
  };
  for (const Case& c : cases) {
    // Both runs draw in random order, so only the bags of lines are compared.
    const TRun saved = Run(QStringList{"select"} + c.saved), byHand = Run(QStringList{"select"} + c.byHand);
    ASSERT_EQ(saved.code, 0) << saved.err;
    ASSERT_EQ(byHand.code, 0) << byHand.err;
    // An empty result on both sides would also pass the bag check, so the saved run must print
    // something.
    EXPECT_FALSE(saved.out.empty());
    EXPECT_EQ(Bag(Lines(saved.out)), Bag(Lines(byHand.out))) << c.saved.join(' ').toStdString();
  }

  const TRun exported = Run({"export", "--saved", "Abbey Road"});
  ASSERT_EQ(exported.code, 0) << exported.err;
  EXPECT_EQ(Lines(exported.out).size(), 2u);
  EXPECT_TRUE(fs::exists(exportRoot + "/Beatles/Abbey Road/Something.mp3"));
  // The saved selection keeps the export to Abbey Road.
  EXPECT_FALSE(fs::exists(exportRoot + "/Beatles/Let It Be"));

  // A name the attribute list no longer holds: said, and nothing run.
  for (const char* command : {"select", "export"}) {
    // Both select and export refuse, with code 2 and nothing on standard output.
    const TRun gone = Run({command, "--saved", "Gone blues"});
    EXPECT_EQ(gone.code, 2);
    EXPECT_EQ(gone.out, "");
    EXPECT_NE(gone.err.find("The saved selection \"Gone blues\" was not run: the attribute \"Blues\" is no longer"),
              std::string::npos) << gone.err;
  }
  const TRun unknown = Run({"select", "--saved", "Nothing"});
  EXPECT_EQ(unknown.code, 2);
  EXPECT_NE(unknown.err.find("no saved selection \"Nothing\""), std::string::npos) << unknown.err;
  // --saved given together with --want is refused.
  const TRun both = Run({"select", "--saved", "Pop or jazz", "--want", "Rock"});
  EXPECT_EQ(both.code, 2);
  EXPECT_NE(both.err.find("--saved takes the place of --want"), std::string::npos) << both.err;
}

TEST_F(OrvellaTest, EveryCommandHasItsHelp) {
  // Each command's help begins with its usage line and exits 0.
  for (const char* command : {"list", "select", "export", "new", "missing", "attributes", "saved"}) {
    const TRun r = Run({command, "--help"});
    EXPECT_EQ(r.code, 0) << command;
    EXPECT_EQ(r.out.rfind(std::string("Usage: orvella ") + command, 0), 0u) << r.out;
  }
  const TRun version = Run({"--version"});
  EXPECT_EQ(version.code, 0);
  EXPECT_EQ(version.out.rfind("orvella ", 0), 0u) << version.out;
  const TRun overview = Run({"--help"});
  EXPECT_EQ(overview.code, 0);
  EXPECT_NE(overview.out.find("attributes"), std::string::npos);
}

TEST_F(OrvellaTest, ErrorsGiveAMessageAndTheirExitStatus) {
  struct Case {
    QStringList args;
    int code;
    std::string message;
  };
  // Code 2 is for wrong arguments or names, and code 1 is for no matching song or only missing
  // files. Standard output is checked to be empty except for code 1. select refuses an album that
  // two artists share unless the artist is given, though list takes such an album alone.
  const Case cases[] = {
      {{}, 2, "Usage: orvella"},
      {{"play"}, 2, "unknown command \"play\""},
      {{"select", "--shuffle"}, 2, "shuffle"},
      {{"list", "extra"}, 2, "unexpected argument \"extra\""},
      {{"select", "--want", "Rock,Blues"}, 2, "unknown attribute name \"Blues\""},
      {{"export", "--not", "Blues"}, 2, "unknown attribute name \"Blues\""},
      {{"select", "--artist", "Nobody"}, 2, "no artist \"Nobody\""},
      {{"select", "--album", "Abbey Road"}, 2, "several artists have an album \"Abbey Road\""},
      {{"list", "--artist", "Enya", "--album", "Let It Be"}, 2, "no album \"Let It Be\""},
      {{"select", "--want", "Rock,Jazz"}, 1, "No matching songs"},
      {{"select", "--want", "Pop", "--not", "Pop"}, 1, "No matching songs"},
      {{"select", "--artist", "Enya", "--album", "Abbey Road"}, 1, "the files of all 1 matching songs are missing"},
  };
  for (const Case& c : cases) {
    const TRun r = Run(c.args);
    EXPECT_EQ(r.code, c.code) << c.args.join(' ').toStdString();
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args.join(' ').toStdString() << ": " << r.err;
    if (c.code != 1) {
      EXPECT_EQ(r.out, "") << c.args.join(' ').toStdString();
    }
  }
}

TEST_F(OrvellaTest, ReadsTheRootFolderAsTheProgramsSaveIt) {
  // Values stand as written after "=": commas, semicolons and blanks are part of the name.
  const std::string other = dir.str() + "/Songs, old; best ";
  dir.write("Songs, old; best /SongList.txt", "Band, Album, Track.mp3, \\Band\\Album\\Track.mp3, Rock\r\n");
  dir.write("Songs, old; best /Band/Album/Track.mp3", "x");
  // A comment line ahead of the section is passed over.
  dir.write("config/Orvella/params.ini", "; Values stand exactly as written after \"=\" (UTF-8).\n[System]\n"
                                         "RootMusicFolder=" + other + "\nRootExportFolder=unassigned\n");
  const TRun r = Run({"select"});
  ASSERT_EQ(r.code, 0) << r.err;
  // The folder name is used whole, its trailing blank included.
  EXPECT_EQ(r.out, other + "/Band/Album/Track.mp3\n");
}

TEST_F(OrvellaTest, NoRootFolderOrAnUnreadableLibraryIsAnError) {
  const QStringList commands[] = {{"list"}, {"select"}, {"export"}, {"new"}, {"missing"}, {"attributes"}};
  // With the root unassigned, every command stops with code 3.
  WriteParams("unassigned", exportRoot);
  for (const QStringList& c : commands) {
    const TRun r = Run(c);
    EXPECT_EQ(r.code, 3) << c.join(' ').toStdString();
    EXPECT_NE(r.err.find("no root music folder is set"), std::string::npos) << r.err;
  }
  fs::remove(settings + "/params.ini");  // never written: the programs' defaults
  // With no params.ini at all, the result is the same code 3.
  EXPECT_EQ(Run({"list"}).code, 3);

  WriteParams(root, exportRoot);
  fs::remove(root + "/SongList.txt");
  fs::create_directory(root + "/SongList.txt");  // there, and cannot be read as a file
  // SongList.txt is a folder: every command exits 3 and prints nothing on standard output.
  for (const QStringList& c : commands) {
    const TRun r = Run(c);
    EXPECT_EQ(r.code, 3) << c.join(' ').toStdString();
    EXPECT_NE(r.err.find("the library cannot be read"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
  }

  // A root music folder that is gone: every command says so, none reads a library elsewhere.
  dir.write("config/Orvella/SongList.txt", "A, B, c.mp3, /x/c.mp3\r\n");
  WriteParams(dir.str() + "/gone", exportRoot);
  for (const QStringList& c : commands) {
    const TRun r = Run(c);
    EXPECT_EQ(r.code, 3) << c.join(' ').toStdString();
    EXPECT_NE(r.err.find("the root music folder " + dir.str() + "/gone cannot be read"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "") << c.join(' ').toStdString();
  }
}

TEST_F(OrvellaTest, ALibraryFileThatIsNotTextGivesAWarning) {
  // A library that starts with bytes that are not text draws a warning.
  dir.write("Music/SongList.txt", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\x01\0", 20) + ", x, y\r\n");
  const TRun r = Run({"list"});
  EXPECT_NE(r.err.find("orvella: warning: " + root + "/SongList.txt is not a text file"), std::string::npos) << r.err;
  const TRun text = Run({"attributes"});
  // attributes still succeeds with that library in place.
  EXPECT_EQ(text.code, 0);
  dir.write("Music/SongList.txt", "Beatles, Abbey Road, Something.mp3, \\Beatles\\Abbey Road\\Something.mp3, Pop\r\n");
  const TRun fine = Run({"list"});
  EXPECT_EQ(fine.code, 0);
  // A proper text library gives no warning at all.
  EXPECT_EQ(fine.err, "");
}

TEST_F(OrvellaTest, NoCommandWritesTheLibraryOrTheSettings) {
  // Checksums and the settings folder's names are taken before the runs, and both must be the same
  // afterwards.
  const auto before = Snapshot();
  const std::vector<std::string> settingsBefore = [&] {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(settings)) names.push_back(e.path().filename().string());
    return names;
  }();
  // Runs that succeed, that find no match, that refuse an unknown name, and an export; none may
  // write the library or the settings.
  const QStringList runs[] = {
      {"list"}, {"attributes"}, {"new"}, {"missing"},
      {"select", "--want", "Live"},  // only a song carries it
      {"select", "--artist", "Beatles", "--album", "Let It Be"},
      {"select", "--want", "Blues"},
      {"export", "--want", "Jazz"},
  };
  // Exit codes are ignored here; only the files matter.
  for (const QStringList& args : runs) Run(args);
  EXPECT_EQ(Snapshot(), before);
  std::vector<std::string> settingsAfter;
  for (const auto& e : fs::directory_iterator(settings)) settingsAfter.push_back(e.path().filename().string());
  // The name list also catches a new folder in the settings folder, which Snapshot leaves out.
  EXPECT_EQ(settingsAfter, settingsBefore);
}

// The desktop's language chooses the command line's texts too: help, refusals and errors;
// what other programs read (the songs' lines, the paths) stays as it is.
TEST_F(OrvellaTest, SpeaksTheDesktopsLanguage) {
  struct Case {
    QString lang;
    const char* usage;
    const char* unknownAttribute;
  } cases[] = {
      {"en", "Usage: orvella list [--artist A] [--album B]", "orvella: unknown attribute name \"Nope\" (orvella attributes lists them)"},
      {"de", "Aufruf: orvella list [--artist A] [--album B]", "orvella: unbekannter Attributname \"Nope\" (orvella attributes listet sie)"},
      {"fr:de", "Utilisation : orvella list [--artist A] [--album B]", "orvella: nom d'attribut inconnu \"Nope\" (orvella attributes les liste)"},
  };
  // The English list output is the reference that each language must match.
  const std::string songs = Run({"list"}).out;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lang.toStdString());
    // "fr:de" is a LANGUAGE list, and French, the first, is the one expected.
    const TRun help = Run({"list", "--help"}, c.lang);
    EXPECT_EQ(help.code, 0);
    // Only the first line of the help is compared.
    EXPECT_EQ(help.out.substr(0, help.out.find('\n')), c.usage);
    const TRun refused = Run({"select", "--want", "Nope"}, c.lang);
    EXPECT_EQ(refused.code, 2);
    // The whole of standard error is the one translated line.
    EXPECT_EQ(refused.err, std::string(c.unknownAttribute) + "\n");
    // The songs' lines are the same in every language.
    EXPECT_EQ(Run({"list"}, c.lang).out, songs);
  }
}

// The messages made from parts at run time follow the language too, English as ever; the
// report lines other programs read stay English.
TEST_F(OrvellaTest, ComposedMessagesFollowTheLanguage) {
  // "Gone" names an artist not in the library, and "Broken" has only two fields.
  const std::string selections = dir.write("Music/Selections.txt", "Gone, all, Rock, , Nobody\r\nBroken, all\r\n");
  struct Case {
    QStringList args;
    int code;
    std::string english, german;
  } cases[] = {
      {{"saved"}, 0, "orvella: " + selections + " line 2 skipped: it has 2 fields, not 4 to 7\n",
       "orvella: " + selections + " Zeile 2 übersprungen: sie hat 2 Felder, nicht 4 bis 7\n"},
      {{"select", "--saved", "Gone"}, 2,
       "orvella: The saved selection \"Gone\" was not run: the artist \"Nobody\" is no longer in the library\n",
       "orvella: Die gespeicherte Auswahl „Gone“ wurde nicht ausgeführt: der Interpret „Nobody“ ist nicht mehr in der "
       "Bibliothek\n"},
      {{"new"}, 0, "orvella: No new songs\n", "orvella: Keine neuen Titel\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.join(' ').toStdString());
    // The same run in English and in German gives the same codes and the same standard output,
    // with the messages translated.
    const TRun english = Run(c.args), german = Run(c.args, "de");
    EXPECT_EQ(english.code, c.code);
    EXPECT_EQ(english.err, c.english);
    EXPECT_EQ(german.code, c.code);
    EXPECT_EQ(german.err, c.german);
    EXPECT_EQ(german.out, english.out);
  }
  const TRun missing = Run({"missing"}, "de");
  // The missing report keeps its English word "Missing" under German.
  EXPECT_EQ(missing.out, Song("Enya/Abbey Road/Gone.mp3") + " Missing\n");
}

}  // namespace
