// The VLC edition's main window: its own menu item, caption and start-up check, with a
// real libvlc player behind it.
#include "FMain.h"

#include <QMenu>
#include <QTest>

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

}  // namespace
