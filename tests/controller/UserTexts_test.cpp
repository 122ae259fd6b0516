// A walk through the main window, its menus and dialogs on a 1366x768 screen, with a library
// whose names hold "&", accents and apostrophes: every text from the user's data reads as
// written where Qt shows it (read back as Qt's accessibility layer reads it), dialogs fit
// the screen, and the selection pane keeps the file names in sight.
#include <QAccessible>
#include <QCheckBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <fstream>

#include "controller/FProperties.h"
#include "store/qt/FSongSearch.h"
#include "controller/MainWindowFixture.h"
#include "support/SmallScreen.h"

namespace {

// What Qt shows for a button's, check box's or menu item's caption.
QString Shown(QObject* widget) {
  QAccessibleInterface* a = QAccessible::queryAccessibleInterface(widget);
  return a ? a->text(QAccessible::Name) : QString("<no accessible>");
}
QStringList ShownItems(QMenu* menu) {
  QStringList out;
  QAccessibleInterface* a = QAccessible::queryAccessibleInterface(menu);
  for (int i = 0; a && i < a->childCount(); ++i)
    if (!menu->actions().at(i)->isSeparator() && menu->actions().at(i)->isVisible())
      out << a->child(i)->text(QAccessible::Name);
  return out;
}

const char* const kCecilia = "Simon & Garfunkel/Bridge Over Troubled Water/Cecilia & Mrs. Robinson.mp3";
const char* const kNothing = "Sinéad O'Connor/I Do Not Want What I Haven't Got/Nothing Compares 2 U.mp3";

class UserTexts : public MainWindowTest {
protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    ASSERT_EQ(QGuiApplication::primaryScreen()->geometry(), QRect(0, 0, 1366, 768));
    Song(kCecilia);
    Song(kNothing);
    music.write("AttribFile.txt", "R&B\r\nCafé & Rain\r\nCalm\r\nRock'n'Roll\r\n");
    music.write("SongList.txt",
                "Simon & Garfunkel, Bridge Over Troubled Water, Cecilia & Mrs. Robinson.mp3, "
                "\\Simon & Garfunkel\\Bridge Over Troubled Water\\Cecilia & Mrs. Robinson.mp3, R&B\r\n"
                "Sinéad O'Connor, I Do Not Want What I Haven't Got, Nothing Compares 2 U.mp3, "
                "\\Sinéad O'Connor\\I Do Not Want What I Haven't Got\\Nothing Compares 2 U.mp3, Calm\r\n");
    music.write("Selections.txt", "Simon & Garfunkel: R&B, all, R&B, , Simon & Garfunkel\r\n");
    WriteParams(music.str());
  }
};

TEST_F(UserTexts, NamesWithAmpersandsAccentsAndApostrophesShowAsWritten) {
  Open();
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  EXPECT_EQ(Captions(), (QStringList{"Simon & Garfunkel", "Sinéad O'Connor"}));

  // The saved selections' menu items, to play and to export.
  form->SavedSelections1Popup();
  EXPECT_EQ(ShownItems(form->SavedSelections1).first(), "Simon & Garfunkel: R&B");
  EXPECT_EQ(ShownItems(form->ExportSaved1), QStringList{"Simon & Garfunkel: R&B"});

  // The attribute chooser's check boxes.
  QStringList boxes;
  WhenModal<TFormSongSearch>([&](TFormSongSearch* chooser) {
    for (int i = 1; i <= chooser->BoxCount(); ++i) {
      boxes << Shown(chooser->Box(i));
      if (chooser->Box(i)->text().startsWith("R&")) chooser->Box(i)->setChecked(true);
    }
    ui.Choose("");  // the second chooser: nothing unwanted
    chooser->ButtonOk()->click();
  });
  form->SelectForPlayer->trigger();
  EXPECT_EQ(boxes, (QStringList{"R&B", "Café & Rain", "Calm", "Rock'n'Roll"}));
  const std::string cecilia = music.str() + "/" + kCecilia;
  ASSERT_EQ(PaneLines(), QStringList{QString::fromStdString(cecilia)});

  // The now-playing button while the song with "&" in its name plays (the VLC edition
  // shows its title: the file name); its line in the pane is marked.
  EXPECT_FALSE(form->SelectionPane->IsPlaying(0));
  form->Tasks().Play();
  QTRY_COMPARE_WITH_TIMEOUT(form->Tasks().Player()->NowPlayingFile(), cecilia, 10000);
  QTRY_VERIFY_WITH_TIMEOUT(form->Tasks().NowPlaying().rfind("Cecilia & Mrs. Robinson", 0) == 0, 10000);
  form->Timer1Timer();
  const QString playing = QString::fromStdString(form->Tasks().NowPlaying());
  EXPECT_EQ(Shown(form->ButtonNowPlaying), playing);
  EXPECT_EQ(form->NowPlayingCaption(), playing);
  EXPECT_TRUE(form->SelectionPane->IsPlaying(0));
  EXPECT_TRUE(form->SelectionPane->item(0)->font().bold());
  form->Tasks().Stop();
}

// A now-playing text too long for its button (here a player's failure) is cut in its
// middle: its start and its end show; the whole text stays the window's.
TEST_F(UserTexts, ALongNowPlayingTextShowsItsStartAndEnd) {
  Open();
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  auto* player = dynamic_cast<RecordingVLC*>(form->Tasks().Player());
  ASSERT_NE(player, nullptr);
  player->nowPlayingError = "Failed to enable output \"Rain & Roses\"; " + std::string(200, 'x') + " status=17";
  form->Timer1Timer();
  const QString whole = QString::fromStdString("Unknown: " + player->nowPlayingError);
  const QString shown = Shown(form->ButtonNowPlaying);
  EXPECT_TRUE(shown.startsWith("Unknown: Failed to enable output \"Rain & Roses\"")) << shown.toStdString();
  EXPECT_TRUE(shown.endsWith("x status=17")) << shown.toStdString();
  EXPECT_LT(form->ButtonNowPlaying->fontMetrics().horizontalAdvance(shown), form->ButtonNowPlaying->width());
  EXPECT_EQ(form->NowPlayingCaption(), whole);
  // A wider window shows more of it.
  form->resize(1300, form->height());
  QCoreApplication::processEvents();
  EXPECT_GT(Shown(form->ButtonNowPlaying).size(), shown.size());
  player->nowPlayingError.clear();
}

// The selection pane at the window's first size: each line is cut in its middle, so the
// file name shows; the whole path is its tooltip; the drag still carries the full paths.
TEST_F(UserTexts, TheSelectionPaneKeepsFileNamesInSight) {
  Open();
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  ui.Choose("");
  ui.Choose("");
  form->SelectForPlayer->trigger();
  ASSERT_EQ(PaneLines().size(), 2);
  TSelectionPane* pane = form->SelectionPane;
  EXPECT_EQ(pane->textElideMode(), Qt::ElideMiddle);
  for (int row = 0; row < pane->count(); ++row) {
    QListWidgetItem* line = pane->item(row);
    EXPECT_EQ(line->toolTip(), line->text());
    EXPECT_TRUE(line->text().startsWith(QString::fromStdString(music.str())));
    const QRect shown = pane->visualItemRect(line);
    EXPECT_LE(shown.right(), pane->viewport()->width()) << line->text().toStdString();
    // Too long for the pane: the view cuts it, keeping the end (the file name).
    const QString elided = pane->fontMetrics().elidedText(line->text(), Qt::ElideMiddle, shown.width() - 8);
    EXPECT_TRUE(elided.endsWith(QFileInfo(line->text()).fileName())) << elided.toStdString();
  }
  EXPECT_FALSE(pane->horizontalScrollBar()->isVisible());
  std::unique_ptr<QMimeData> drag(TSelectionPane::DragData(pane->Lines()));
  EXPECT_EQ(drag->urls().size(), 2);
  EXPECT_EQ(drag->urls()[0].toLocalFile(), pane->item(0)->text());
}

// The name dialogs are as wide as their title and their suggested text need, within the
// screen.
TEST_F(UserTexts, NameDialogsFitTheirTitleAndSuggestedName) {
  Open();
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  struct Seen {
    QString title, text;
    int width = 0, editRoom = 0, textWidth = 0, titleWidth = 0;
    QRect frame;
  };
  auto look = [](Seen& seen) {
    WhenModal<QInputDialog>([&seen](QInputDialog* d) {
      auto* edit = d->findChild<QLineEdit*>();
      seen.title = d->windowTitle();
      seen.text = d->textValue();
      seen.width = d->width();
      seen.frame = d->frameGeometry();
      seen.editRoom = edit ? edit->contentsRect().width() : 0;
      seen.textWidth = edit ? edit->fontMetrics().horizontalAdvance(seen.text) : 0;
      seen.titleWidth = QFontMetrics(d->font()).horizontalAdvance(seen.title);
      d->reject();
    });
  };
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();

  // A selection on the artist: "Sinéad O'Connor: Calm, not Café & Rain" is suggested.
  Select({"Sinéad O'Connor"});
  ui.Choose("Calm");
  ui.Choose("Café & Rain");
  form->SelectiveAddtoPlaylist1->trigger();
  ASSERT_TRUE(form->Tasks().HasLastSelection());
  Seen save;
  look(save);
  form->SaveSelectionAs1->trigger();
  EXPECT_EQ(save.title, "Save this selection as...");
  EXPECT_EQ(save.text, "Sinéad O'Connor: Calm, not Café & Rain");
  EXPECT_GT(save.editRoom, save.textWidth + 4);
  EXPECT_GT(save.width, save.titleWidth + 100);
  EXPECT_TRUE(screen.contains(save.frame)) << save.frame.x() << "," << save.frame.width();

  // Rename, with a name longer than the screen is wide: the dialog stops at the screen.
  const std::string longName = "Simon & Garfunkel: " + std::string(300, 'x');
  Seen rename;
  look(rename);
  form->Tasks().RenameSavedSelection(longName);
  EXPECT_EQ(rename.title, "Rename Saved Selection");
  EXPECT_EQ(rename.text.toStdString(), longName);
  EXPECT_GT(rename.width, 1000);
  EXPECT_LE(rename.frame.width(), screen.width());
  EXPECT_TRUE(screen.contains(rename.frame)) << rename.frame.x() << "," << rename.frame.width();
}

// The iTunes edition's third Properties row is labelled as the others are, with a colon.
TEST_F(UserTexts, TheMpdMusicFolderLabelEndsWithAColon) {
  Open();
  TFormProperties dialog(form.get());
  TProperties props{music.str(), "unassigned", std::string()};
  QStringList labels;
  WhenModal<TFormProperties>([&](TFormProperties* d) {
    for (const char* name : {"Label1", "Label2", "Label3"})
      if (auto* l = d->findChild<QLabel*>(name)) labels << l->text();
    d->reject();
  });
  dialog.Execute(props);
  EXPECT_EQ(labels, (QStringList{"Root Music Folder:", "Root Export Folder:", "MPD music folder:"}));
}

}  // namespace
