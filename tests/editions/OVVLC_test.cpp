// The VLC edition's main window: its own menu item, caption and start-up check, with a
// real libvlc player behind it.
#include "FMain.h"

#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <filesystem>

#include "support/LibraryLoad.h"
#include "support/QtTestApp.h"
#include "support/TempDir.h"
#include "support/FakeModalUI.h"
#include "players/vlc/FVlc.h"
#include "players/vlc/VLCAPIObj.h"

namespace {

const std::vector<std::string> kQuiet = {"--aout=dummy", "--no-video", "--quiet"};

int VisiblePlayerWindows() {
  int n = 0;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (qobject_cast<TFormVLC*>(w) && w->isVisible()) ++n;
  return n;
}

TEST(OVVLCMainWindow, NewPlayerCaptionAndStartUpCheck) {
  TestApp();
  TempSettings settings;
  FakeModalUI ui;
  {
    TFormMain form(ui, kQuiet);
    ASSERT_TRUE(WaitForLibrary(form));
    form.show();
    EXPECT_EQ(form.windowTitle(), "Orvella VLC Edition");
    EXPECT_TRUE(form.VLCInstalled());
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();

    // "New Player" heads the File menu with Ctrl+N.
    ASSERT_FALSE(form.Song1->actions().isEmpty());
    EXPECT_EQ(form.Song1->actions().front(), form.NewPlayer);
    EXPECT_EQ(form.NewPlayer->text(), "New Player");
    EXPECT_EQ(form.NewPlayer->shortcut(), QKeySequence("Ctrl+N"));

    auto* player = dynamic_cast<TVLCAPIObj*>(form.Tasks().Player());
    ASSERT_NE(player, nullptr);
    TFormVLC* first = player->CurrentWindow();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(VisiblePlayerWindows(), 1);

    // Triggered the way the menu and its shortcut do: a further window becomes current.
    form.NewPlayer->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(VisiblePlayerWindows(), 2, 5000);
    EXPECT_NE(player->CurrentWindow(), first);
    EXPECT_NE(player->CurrentWindow(), nullptr);
    EXPECT_EQ(form.Tasks().NowPlaying(), "VLC");
  }
  // Closing the program takes every player window with it.
  QTRY_COMPARE_WITH_TIMEOUT(VisiblePlayerWindows(), 0, 5000);
}

// The now-playing button shows the player's caption (the title tag here), yet a click
// opens the attributes of the library song playing, as in the other editions.
TEST(OVVLCMainWindow, NowPlayingClickOpensThePlayingSongsAttributes) {
  TestApp();
  TempSettings settings;
  TempDir music;
  const std::string song = music.file("Nightfall Quartet/Blue Harbour/01 Lanterns.ogg");
  std::filesystem::create_directories(std::filesystem::path(song).parent_path());
  ASSERT_EQ(QProcess::execute("sox", {"-n", "-r", "8000", "-c", "1", "--comment", "TITLE=Lanterns",
                                      QString::fromStdString(song), "synth", "30", "sine", "440"}),
            0);
  music.write("SongList.txt", "Nightfall Quartet, Blue Harbour, 01 Lanterns.ogg, "
                              "\\Nightfall Quartet\\Blue Harbour\\01 Lanterns.ogg, Rock\r\n");
  settings.dir().write("Orvella/params.ini", "[System]\nRootMusicFolder=" + music.str() + "\n");
  FakeModalUI ui;
  TFormMain form(ui, kQuiet);
  ASSERT_TRUE(WaitForLibrary(form));
  ASSERT_EQ(form.Tasks().Songs().SongCount, 1);
  form.Tasks().Player()->AddSong(song);
  form.Tasks().Play();
  auto* player = dynamic_cast<TVLCAPIObj*>(form.Tasks().Player());
  ASSERT_NE(player, nullptr);
  QTRY_COMPARE_WITH_TIMEOUT(player->NowPlaying(), std::string("Lanterns"), 10000);
  form.Timer1Timer();
  EXPECT_EQ(form.ButtonNowPlaying->text(), "Lanterns");
  form.ButtonNowPlaying->click();
  ASSERT_EQ(ui.chooserCalls.size(), 1u);
  EXPECT_EQ(ui.chooserCalls[0].caption, "Nightfall Quartet Blue Harbour 01 Lanterns.ogg Attributes");
  EXPECT_EQ(ui.chooserCalls[0].selection, "Rock");
  form.Tasks().Stop();
}

}  // namespace
