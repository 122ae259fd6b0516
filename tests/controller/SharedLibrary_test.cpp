// Two programs on one library at once, as separate processes on real files: every change
// of each is kept, and each shows the other's changes after its own next change.
#include <QProcess>
#include <gtest/gtest.h>

#include <filesystem>

#include "store/Songs.h"
#include "support/FakeModalUI.h"
#include "support/TempDir.h"

namespace {

TEST(SharedLibrary, TwoProgramsKeepEveryChangeOfBoth) {
  constexpr int Changes = 200;  // each: 100 songs added, 100 attribute prompts answered
  TempDir dir;
  const std::string root = dir.str() + "/Music", progress = dir.str() + "/progress";
  std::filesystem::create_directories(progress);
  dir.write("Music/SongList.txt", "");  // the library lives beside the music
  dir.write("config/Orvella/params.ini", "[System]\nRootMusicFolder=" + root + "\nRootExportFolder=unassigned\n");
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("XDG_CONFIG_HOME", QString::fromStdString(dir.str() + "/config"));
  env.insert("QT_QPA_PLATFORM", "offscreen");
  QProcess programs[2];
  for (int p = 0; p < 2; ++p) {
    programs[p].setProcessEnvironment(env);
    programs[p].setProcessChannelMode(QProcess::ForwardedChannels);
    programs[p].start(SHARED_LIBRARY_PROGRAM,
                      {QString::number(p + 1), QString::number(2 - p), QString::fromStdString(root),
                       QString::number(Changes), QString::fromStdString(progress)});
  }
  for (QProcess& p : programs) {
    const bool ended = p.waitForFinished(120000);
    if (!ended) {
      p.kill();
      p.waitForFinished(5000);
    }
    ASSERT_TRUE(ended);
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0);
  }
  TempSettings settings;
  FakeModalUI ui;
  TSongs library(root, ui);
  ASSERT_EQ(library.SongCount, Changes);
  int tagged[3] = {};
  for (int32_t i = 1; i <= library.SongCount; ++i) {
    const std::string& artist = library.Artist(library.Song(i).Artist).Name;
    const int p = artist[1] - '0';
    ASSERT_TRUE(p == 1 || p == 2) << artist;
    EXPECT_EQ(library.Song(i).Attributes, "Tag" + std::to_string(p)) << artist;
    ++tagged[p];
  }
  EXPECT_EQ(tagged[1], Changes / 2);
  EXPECT_EQ(tagged[2], Changes / 2);
  EXPECT_TRUE(ui.messages.empty());
}

}  // namespace
