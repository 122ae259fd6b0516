// Two programs change one song at once, as separate processes on real files: one opens its
// dialog, the other saves while it is open, then the first saves. The library then holds
// both changes, or the first says why its change was not saved.
#include <QProcess>
#include <gtest/gtest.h>

#include <filesystem>

#include "store/Songs.h"
#include "support/FakeModalUI.h"
#include "support/TempDir.h"

namespace {

// One scenario: the command and argument given to each of the two programs, then what the library
// must hold and what the slow program printed once both have ended.
struct TCase {
  const char* name;
  const char* slowCommand;
  const char* slowArgument;
  const char* quickCommand;
  const char* quickArgument;
  const char* song;        // "name: attributes" of the song afterwards
  const char* attributes;  // AttribFile.txt afterwards, names joined by ","
  const char* said;        // what the slow program showed ("" for nothing; %s: the root)
};

// Every row starts from one song, s.mp3, carrying Rock. In "remove vs add", for example, the slow
// program clears the attributes while the quick one sets Rock,Jazz, and the song ends with Jazz
// alone. The slow save removed Rock without dropping the Jazz added in the meantime.
const TCase Cases[] = {
    {"add vs add", "song", "Rock,Live", "song", "Rock,Jazz", "s.mp3: Rock,Live,Jazz", "Pop,Rock,Jazz,Live", ""},
    {"remove vs add", "song", "", "song", "Rock,Jazz", "s.mp3: Jazz", "Pop,Rock,Jazz,Live", ""},
    {"album vs song", "album", "Live", "song", "Rock,Jazz", "s.mp3: Rock,Jazz,Live", "Pop,Rock,Jazz,Live", ""},
    {"attribute edit vs rename", "song", "Rock,Live", "rename", "t", "t.mp3: Rock", "Pop,Rock,Jazz,Live",
     "The attributes were not saved: the song s.mp3 of Band / Album was renamed or removed by another program\n"},
    {"rename vs attribute edit", "rename", "t", "song", "Rock,Jazz", "t.mp3: Rock,Jazz", "Pop,Rock,Jazz,Live",
     "s.mp3 -> t.mp3 Filename: %s/Band/Album/t.mp3\n"},
    {"attribute name deleted vs used", "song", "Rock,Jazz", "unlist", "Jazz", "s.mp3: Rock", "Pop,Rock,Live",
     "The attributes were not saved: the attribute Jazz was deleted by another program\n"},
    {"attribute name deleted vs names added", "configure", "Funk", "unlist", "Jazz", "s.mp3: Rock",
     "Pop,Rock,Live,Funk", ""},
};

TEST(ConcurrentEdit, TwoProgramsOnOneSongKeepBothChangesOrSayWhyNot) {
  for (const TCase& c : Cases) {
    SCOPED_TRACE(c.name);
    // A fresh folder for each case, so no case sees files written by an earlier one.
    TempDir dir;
    const std::string root = dir.str() + "/Music", sync = dir.str() + "/sync";
    std::filesystem::create_directories(sync);
    dir.write("Music/Band/Album/s.mp3", "x");
    dir.write("Music/SongList.txt", "Band, Album, s.mp3, \\Band\\Album\\s.mp3, Rock\r\n");
    dir.write("Music/AttribFile.txt", "Pop\r\nRock\r\nJazz\r\nLive\r\n");
    // XDG_CONFIG_HOME below points at dir/config, so both child programs read this file and take
    // the temporary Music folder as their root.
    dir.write("config/Orvella/params.ini", "[System]\nRootMusicFolder=" + root + "\nRootExportFolder=unassigned\n");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", QString::fromStdString(dir.str() + "/config"));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    QProcess slow, quick;
    const auto start = [&](QProcess& p, const char* role, const char* command, const char* argument) {
      p.setProcessEnvironment(env);
      // Both programs get the same root and the same sync folder; only the role, command and
      // argument differ.
      p.start(CONCURRENT_EDIT_PROGRAM, {role, QString::fromStdString(root), QString::fromStdString(sync), command, argument});
    };
    start(slow, "slow", c.slowCommand, c.slowArgument);
    start(quick, "quick", c.quickCommand, c.quickArgument);
    // Waits for quick first. A program still running after 120 seconds is killed and given 5 more
    // seconds to end before the assertion stops the test.
    for (QProcess* p : {&quick, &slow}) {
      const bool ended = p->waitForFinished(120000);
      if (!ended) {
        p->kill();
        p->waitForFinished(5000);
      }
      ASSERT_TRUE(ended);
      EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
    }
    std::string said = c.said;
    // Only the first %s is replaced: with a root of /tmp/x/Music, "%s/Band/Album/t.mp3" becomes
    // /tmp/x/Music/Band/Album/t.mp3.
    if (const size_t at = said.find("%s"); at != std::string::npos) said.replace(at, 2, root);
    EXPECT_EQ(slow.readAllStandardOutput().toStdString(), said);

    TempSettings settings;
    FakeModalUI ui;
    TSongs library(root, ui);
    // A fresh read in this process after both programs have ended; even after a rename there must
    // be exactly one song.
    ASSERT_EQ(library.SongCount, 1);
    EXPECT_EQ(std::string(library.Song(1).Name) + ": " + std::string(library.Song(1).Attributes), c.song);
    std::string names;
    // Attribute names are numbered from 1 to AttributeCount(); joined with commas, they are
    // compared with the expected contents of AttribFile.txt.
    for (int32_t i = 1; i <= AttributeCount(); ++i) names += (i > 1 ? "," : "") + AttributeNames[i];
    EXPECT_EQ(names, c.attributes);
  }
}

}  // namespace
