// What a screen reader and a keyboard user get from the main window and its dialogs: every
// control Qt's accessibility tree lists has a name (the tool bar's icon buttons by their
// commands), and Tab visits each control that takes the focus once, round to the first.
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include "BuildInfo.h"
#include "controller/FAbout.h"
#include "controller/FHelp.h"
#include "controller/FProperties.h"
#include "controller/FSavedSelections.h"
#include "controller/MainWindowFixture.h"
#include "store/qt/FFieldName.h"
#include "store/qt/FSongSearch.h"
#include "support/WidgetWalk.h"

namespace {

class Accessibility : public MainWindowTest {
protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    music.write("AttribFile.txt", "Jazz\r\nCalm\r\n");
    music.write("Selections.txt", "Evening: Jazz, all, Jazz, , \r\n");
    WriteParams(music.str());
  }

  // Every control a user can work (buttons, edits, lists, trees) has a name.
  static void ExpectNamed(QWidget* window) {
    for (QWidget* w : window->findChildren<QWidget*>()) {
      if (!w->isVisibleTo(window) || w->window() != window) continue;
      QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
      ASSERT_NE(a, nullptr) << ObjectPath(w).toStdString();
      const QAccessible::Role role = a->role();
      const bool interactive = (w->focusPolicy() & Qt::TabFocus) || qobject_cast<QAbstractButton*>(w) ||
                               role == QAccessible::StatusBar || w->objectName().contains(QRegularExpression("^StatusPanel\\d$"));
      if (!interactive || qobject_cast<QScrollBar*>(w)) continue;
      EXPECT_FALSE(a->text(QAccessible::Name).trimmed().isEmpty())
          << ObjectPath(w).toStdString() << " (" << w->metaObject()->className() << ") has no accessible name";
    }
  }

  // Tab from the first control round to it again: each control that takes the focus once.
  static void ExpectTabWalk(QWidget* window) {
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    const QList<QWidget*> controls = TabControls(window);
    ASSERT_FALSE(controls.isEmpty());
    QWidget* first = controls.first();
    first->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), first) << ObjectPath(first).toStdString();
    QList<QWidget*> visited{first};
    for (int step = 0; step <= controls.size(); ++step) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      QWidget* now = QApplication::focusWidget();
      if (now == first) break;
      ASSERT_FALSE(visited.contains(now)) << ObjectPath(now).toStdString() << " visited twice";
      visited << now;
    }
    QStringList missed;
    for (QWidget* w : controls)
      if (!visited.contains(w)) missed << ObjectPath(w);
    EXPECT_TRUE(missed.isEmpty()) << "not reached by Tab: " << missed.join(", ").toStdString();
    EXPECT_EQ(visited.size(), controls.size());
  }
};

TEST_F(Accessibility, TheMainWindowsControlsAreNamedAndReachedByTab) {
  Song("Nightfall Quartet/Blue Hour/Late Train.mp3");
  Open();
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  EXPECT_EQ(QApplication::focusWidget(), form->TreeView1);  // the window opens on the tree
  // The tool bar's icon buttons are named by the command each runs.
  const std::pair<QAction*, const char*> buttons[] = {
      {form->ToolButtonAdd, "Add by Artist Folder"}, {form->ToolButtonSelect, "Select For Player"},
      {form->ToolButtonPlay, "Play"},                {form->ToolButtonStop, "Stop"},
      {form->ToolButtonPause, "Pause"},              {form->ToolButtonClear, "Clear Songs"},
  };
  for (auto [action, name] : buttons)
    EXPECT_EQ(AccessibleName(form->ToolBar1->widgetForAction(action)), name) << action->objectName().toStdString();
  EXPECT_EQ(AccessibleName(form->TreeView1), "Library");
  EXPECT_EQ(AccessibleName(form->SelectionPane), "Songs for the player");
  EXPECT_EQ(AccessibleName(form->StatusPanels[0]), "Artists");
  ExpectNamed(form.get());

  // The now-playing button, once the player tells something, is reached too and says it.
  auto* player = dynamic_cast<RecordingVLC*>(form->Tasks().Player());
  ASSERT_NE(player, nullptr);
  player->nowPlayingError = "Late Train";
  form->Timer1Timer();
  player->nowPlayingError.clear();
  ASSERT_TRUE(form->ButtonNowPlaying->isVisible());
  const QList<QWidget*> reached = TabControls(form.get());
  for (QWidget* w : {form->ToolBar1->widgetForAction(form->ToolButtonAdd),
                     form->ToolBar1->widgetForAction(form->ToolButtonClear), static_cast<QWidget*>(form->ButtonNowPlaying),
                     static_cast<QWidget*>(form->TreeView1), static_cast<QWidget*>(form->SelectionPane)})
    EXPECT_TRUE(reached.contains(w)) << ObjectPath(w).toStdString();
  ExpectTabWalk(form.get());
  EXPECT_EQ(AccessibleName(form->ButtonNowPlaying).toStdString(), "Unknown: Late Train");
}

TEST_F(Accessibility, TheDialogsControlsAreNamedAndReachedByTab) {
  Open();
  TFormProperties properties(form.get());
  TProperties props;
  props.RootMusicFolder = music.str();
  props.MpdMusicFolder = std::string();
  WhenModal<TFormProperties>([&](TFormProperties* d) {
    ExpectNamed(d);
    ExpectTabWalk(d);
    for (auto* edit : d->findChildren<QLineEdit*>()) EXPECT_FALSE(AccessibleName(edit).isEmpty());
    d->reject();
  });
  properties.Execute(props);

  TFormAboutBox about("Orvella VLC Edition", kOrvellaAboutVersion, form.get());
  about.show();
  ExpectNamed(&about);
  ExpectTabWalk(&about);

  TFormSavedSelections saved(form->Tasks(), form.get());
  saved.show();
  ExpectNamed(&saved);
  ExpectTabWalk(&saved);

  TFormHelp help(form->HelpPage(), "Orvella VLC Edition Help", form.get());
  help.show();
  ExpectNamed(&help);
  ExpectTabWalk(&help);

  // The attribute chooser: its boxes (named by the attributes) and buttons, in order.
  WhenModal<TFormSongSearch>([&](TFormSongSearch* d) {
    ExpectNamed(d);
    ExpectTabWalk(d);
    d->reject();
  });
  form->SelectForPlayer->trigger();

  // Configure Song Attributes: the grid is named; Tab moves between its cells (as in a
  // spreadsheet), Ctrl+Tab leaves it.
  WhenModal<TFormFieldName>([&](TFormFieldName* d) {
    ExpectNamed(d);
    auto* grid = d->findChild<QTableWidget*>();
    ASSERT_NE(grid, nullptr);
    d->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(d));
    grid->setFocus(Qt::TabFocusReason);
    QTest::keyClick(grid, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_NE(QApplication::focusWidget(), grid);
    EXPECT_EQ(QApplication::focusWidget() ? QApplication::focusWidget()->window() : nullptr, d);
    d->reject();
  });
  form->DefineAttributes1->trigger();
}

}  // namespace
