// The main window offscreen: menus, tool bar, status bar, timer, geometry and settings,
// the selection pane's drag and drop, and the commands that only touch the window.
#include "controller/FMainCommon.h"

#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QSettings>
#include <QStatusBar>
#include <QTimer>
#include <QTest>
#include <QTextBrowser>
#include <QToolBar>

#include <sys/mount.h>
#include <sched.h>

#include <atomic>
#include <thread>

#include "MainWindowFixture.h"
#include "controller/FAbout.h"
#include "util/utlThreadedFile.h"

namespace {

// Flattens a menu into comparable lines. A separator becomes "-", and any other action becomes its
// text as written, mnemonic ampersands kept, followed by " [shortcut]" when one is set. Exit with
// Ctrl+Q therefore reads "E&xit [Ctrl+Q]".
QStringList MenuItems(QMenu* menu) {
  QStringList out;
  for (QAction* a : menu->actions()) {
    QString s = a->isSeparator() ? "-" : a->text();
    if (!a->shortcut().isEmpty()) s += " [" + a->shortcut().toString() + "]";
    out << s;
  }
  return out;
}

TEST_F(MainWindowTest, MenusCaptionsAndShortcuts) {
  Open();
  QStringList bar;
  // Top-level captions are compared exactly, mnemonic ampersands included.
  for (QAction* a : form->menuBar()->actions()) bar << a->text();
  EXPECT_EQ(bar, (QStringList{"&File", "&View", "Player", "Advanced", "Help"}));
  EXPECT_EQ(MenuItems(form->Song1),
            (QStringList{"Select For Player [Ctrl+F]", "Select for Export", "Save Selection as Play List...",
                         "Saved Selections", "-",
                         "Add to Library by Artist Folder [Ctrl+I]", "Configure Song Attributes", "-",
                         "Show New Songs (file exists, but not in library)",
                         "Show Missing Songs (in library, but missing file)", "Copy Missing Songs From...", "-",
                         "Properties [Ctrl+Alt+S]", "E&xit [Ctrl+Q]"}));
  EXPECT_EQ(form->FindNewSongs1->toolTip(), "Shows files that exist, but are not in the library");
  EXPECT_EQ(form->FindMissingSongs1->toolTip(), "Shows songs that are missing the song file");
  EXPECT_EQ(MenuItems(form->View1), (QStringList{"By Artist", "By Album"}));
  EXPECT_EQ(MenuItems(form->Player1), (QStringList{"Play", "Pause", "Stop", "Clear Songs"}));
  EXPECT_EQ(MenuItems(form->Advanced1),
            (QStringList{"Edit Database File (Songlist.txt)", "Edit Attribute File (AttribFile.txt)"}));
  EXPECT_EQ(MenuItems(form->Help1), (QStringList{"Help [F1]", "About"}));
  EXPECT_EQ(MenuItems(form->PopupMenu1),
            (QStringList{"Set Attributes", "Select for Player", "Clear,Add,Play now", "-", "Select for Export"}));
  EXPECT_EQ(MenuItems(form->SavedSelections1),
            (QStringList{"(none saved yet)", "Export", "-", "Save this selection as...", "Manage..."}));
  EXPECT_EQ(MenuItems(form->PopupMenuSelection),
            (QStringList{"Save Selection as Play List...", "Save this selection as..."}));
}

// An edition that names no message (the VLC edition names one: ErrorCreatingThePlayer) lets
// a failure to make its player reach the caller.
TEST_F(MainWindowTest, PlayerCreationFailureUncaughtWithoutAMessage) {
  TFormMainCommon::TEdition e = Edition(ui, sent, calls);
  e.MakePlayer = []() -> std::unique_ptr<TPlayerAPIObj> { throw std::runtime_error("no player"); };
  e.PlayerCreationError.clear();
  EXPECT_THROW(TFormMainCommon(ui, e), std::runtime_error);
  // Nothing was shown before the exception left the constructor.
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(MainWindowTest, ToolBarHintsAndIcons) {
  Open();
  const std::pair<QAction*, const char*> buttons[] = {
      {form->ToolButtonAdd, "Add songs by Artist Folder"}, {form->ToolButtonSelect, "Select Songs to Play"},
      {form->ToolButtonPlay, "Play"}, {form->ToolButtonStop, "Stop"}, {form->ToolButtonPause, ""},
      {form->ToolButtonClear, "Clear Songs from Player"}};
  // The Pause button's expected hint is empty, yet like every other button it must have an icon.
  for (const auto& [action, hint] : buttons) {
    EXPECT_EQ(action->toolTip(), hint) << action->objectName().toStdString();
    // A hint never takes over the status bar's count panels.
    EXPECT_TRUE(action->statusTip().isEmpty()) << action->objectName().toStdString();
    EXPECT_FALSE(action->icon().isNull()) << action->objectName().toStdString();
  }
  EXPECT_EQ(form->ButtonNowPlaying->toolTip(), "Click to set the attributes for currently playing song");
}

TEST_F(MainWindowTest, FirstStartDefaultsAndWhatClosingWrites) {
  Open();
  EXPECT_EQ(form->windowTitle(), QString());  // the edition sets its caption
  // With no settings stored, the window starts at 767 by 480 and the tree takes half its width:
  // 767 / 2 = 383 by integer division.
  EXPECT_EQ(form->geometry().size(), QSize(767, 480));
  EXPECT_EQ(form->Tasks().RootMusicFolder(), "unassigned");
  EXPECT_EQ(form->Tasks().RootExportFolder(), "unassigned");
  EXPECT_EQ(form->TreeWidth(), 767 / 2);
  EXPECT_TRUE(form->ByArtist1->isChecked());
  EXPECT_FALSE(form->ByAlbum1->isChecked());
  EXPECT_FALSE(form->ButtonNowPlaying->isVisibleTo(form.get()));
  EXPECT_FALSE(form->LabelThreadedFile->isVisibleTo(form.get()));
  EXPECT_FALSE(form->Timer1->isActive());
  EXPECT_EQ(form->Timer1->interval(), 1500);
  const QStringList panels{"0 Artists", "0 Albums", "0 Songs", "Orvella"};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(form->StatusPanels[i]->text(), panels[i]);

  // Closing writes the folders and the tree width of 300 to params.ini, and the window size to a
  // second ini file in the same settings folder.
  form->show();
  form->SetTreeWidth(300);
  Close();
  QSettings params(QString::fromStdString(settings.folder() + "params.ini"), QSettings::IniFormat);
  EXPECT_EQ(params.value("System/RootMusicFolder").toString(), "unassigned");
  EXPECT_EQ(params.value("System/RootExportFolder").toString(), "unassigned");
  EXPECT_EQ(params.value("Form/DataViewWidth").toInt(), 300);
  QSettings geometry(QString::fromStdString(settings.folder() + "VLCForms.ini"), QSettings::IniFormat);
  EXPECT_EQ(geometry.value("FormMain/Width").toInt(), 767);
  EXPECT_EQ(geometry.value("FormMain/Height").toInt(), 480);

  // The next start takes both back.
  Open();
  // Reopening restores the stored tree width rather than half the window width.
  EXPECT_EQ(form->TreeWidth(), 300);
  EXPECT_EQ(form->geometry().size(), QSize(767, 480));
}

TEST_F(MainWindowTest, ResizeRules) {
  Open();
  form->show();
  // At 401 wide, each panel is 401 / 4 = 100 pixels, placed at x 0, 100, 200 and 300, leaving the
  // last pixel uncovered.
  for (const QSize size : {QSize(767, 480), QSize(600, 500), QSize(401, 300)}) {
    form->resize(size);
    // Lets the resize event be handled before the widths are read.
    QCoreApplication::processEvents();
    ASSERT_EQ(form->width(), size.width());
    // Each status panel a quarter of the client width (integer division), side by side.
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(form->StatusPanels[i]->width(), size.width() / 4) << i;
      EXPECT_EQ(form->StatusPanels[i]->x(), i * (size.width() / 4)) << i;
    }
    // The button sits 4 pixels in from each side of its panel.
    EXPECT_EQ(form->ButtonNowPlaying->width(), form->PanelNowPlaying->width() - 2 * 4);
    // Laying out the tool bar again does not bring the hidden files label back.
    EXPECT_FALSE(form->LabelThreadedFile->isVisible());
  }
}

TEST_F(MainWindowTest, UnwritableSettingsAreReportedAtClose) {
  Open();
  // A folder in place of params.ini makes writing the settings fail at close.
  std::filesystem::create_directories(settings.folder() + "params.ini");  // a folder, not a file
  Close();
  // Exactly one message, with its trailing spaces kept as they are.
  EXPECT_EQ(ui.messages, std::vector<std::string>{"Error Freeing Common Tasks                     "});
  // The geometry is still stored.
  EXPECT_TRUE(std::filesystem::exists(settings.folder() + "VLCForms.ini"));
}

TEST_F(MainWindowTest, TimerShowsNowPlayingAndFilesToCopy) {
  Open();
  // Called directly, so the test does not wait on the 1500 ms interval.
  form->Timer1Timer();
  // Before any medium opens the player names itself.
  EXPECT_EQ(form->ButtonNowPlaying->text(), "VLC");
  EXPECT_TRUE(form->ButtonNowPlaying->isVisibleTo(form.get()));
  EXPECT_FALSE(form->LabelThreadedFile->isVisibleTo(form.get()));
  // An error of the player: the button shows it.
  auto* player = dynamic_cast<RecordingVLC*>(form->Tasks().Player());
  ASSERT_NE(player, nullptr);
  player->nowPlayingError = "no medium";
  form->Timer1Timer();
  EXPECT_EQ(form->ButtonNowPlaying->text(), "Unknown: no medium");
  EXPECT_TRUE(form->ButtonNowPlaying->isVisibleTo(form.get()));
  // Cleared so the error does not carry into the later ticks.
  player->nowPlayingError.clear();

  // Three failing copies, the worker held on the first: three files wait.
  TutlThreadedFile& worker = form->Tasks().FileWorker();
  // Atomics, because the error handler runs on the worker's thread while the test thread polls
  // them.
  std::atomic<bool> held{false}, release{false};
  // The handler blocks on the first failure until released, so the label counts that copy and the
  // two behind it: 3.
  worker.SetOnError([&](const std::string&) {
    held = true;
    while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  });
  for (int i = 0; i < 3; ++i)
    worker.QueueLine("CopyFile|" + music.str() + "/none" + std::to_string(i) + "|" + music.str() + "/x|0|0");
  // Polls for up to about 5 seconds, 1 ms at a time, until the worker sits in the handler.
  for (int i = 0; i < 5000 && !held; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  form->Timer1Timer();
  EXPECT_EQ(form->LabelThreadedFile->text(), "3 Files to Copy");
  EXPECT_TRUE(form->LabelThreadedFile->isVisibleTo(form.get()));

  // The queue empties: the next tick hides the label.
  release = true;
  // After the release, the two remaining copies fail too; the poll ends once nothing is pending.
  for (int i = 0; i < 5000 && worker.PendingCount() > 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  form->Timer1Timer();
  EXPECT_FALSE(form->LabelThreadedFile->isVisibleTo(form.get()));
}

TEST_F(MainWindowTest, CopyingStoppedByAReadOnlyDiskIsReportedOnceWithTheReason) {
  // The export folder is a read-only disk: a tmpfs in a mount namespace of this process's
  // own, taken before the worker's threads start so that they see it too.
  TempDir disk;
  // Marking / as recursive and private keeps the tmpfs mount inside this namespace. If unsharing
  // or either mount fails, the test is skipped rather than failed.
  if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
      ::mount("tmpfs", disk.str().c_str(), "tmpfs", MS_RDONLY, "size=1m") != 0)
    GTEST_SKIP() << "no file system can be mounted here";
  Open();
  TutlThreadedFile& worker = form->Tasks().FileWorker();
  const std::string song = music.write("Band/Album/a.mp3", "song");
  {
    // Queued as an export queues them: a stop while they are queued counts them all.
    TutlThreadedFile::TQueuingRun run(worker);
    // Each target lies in Band/Album on the empty read-only disk, so the attempt fails with the
    // disk's read-only error.
    for (int i = 0; i < 3; ++i) worker.QueueCopy(song, disk.str() + "/Band/Album/" + std::to_string(i) + ".mp3", false, nullptr, 0);
  }
  for (int i = 0; i < 5000 && worker.PendingCount() > 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // There are two ticks, yet the expected list holds one error: the stop is reported once, naming
  // all 3 uncopied files.
  form->Timer1Timer();
  form->Timer1Timer();
  ::umount2(disk.str().c_str(), MNT_DETACH);
  EXPECT_FALSE(form->LabelThreadedFile->isVisibleTo(form.get()));
  EXPECT_EQ(ui.errors, std::vector<std::string>{"ERROR! Copy " + song +
                                                " failed: Read-only file system. Copying stopped, 3 files not copied."});
}

TEST_F(MainWindowTest, FirstActivationStartsTheTimer) {
  Open();
  form->show();
  form->activateWindow();
  // Polls up to 300 times at 10 ms each, 3 seconds in all, because activation arrives through the
  // event loop.
  for (int i = 0; i < 300 && !form->Timer1->isActive(); ++i) QTest::qWait(10);
  EXPECT_TRUE(form->Timer1->isActive());
}

TEST_F(MainWindowTest, StatusBarClickRecounts) {
  WriteParams(music.str());
  Open();
  form->Tasks().Songs().StoreSong("A", "B", "c.mp3", music.str() + "/A/B/c.mp3", "");
  // Storing a song does not refresh the panels; the click on the first panel recounts both the
  // artist and the song panels.
  EXPECT_EQ(form->StatusPanels[2]->text(), "0 Songs");
  QTest::mouseClick(form->StatusPanels[0], Qt::LeftButton);
  EXPECT_EQ(form->StatusPanels[0]->text(), "1 Artists");
  EXPECT_EQ(form->StatusPanels[2]->text(), "1 Songs");
}

TEST_F(MainWindowTest, PaneDropsTreeCaptionsAndDragsItsLines) {
  WriteParams(music.str());
  const std::string song = Song("Band/Live/a.mp3");
  Open();
  form->Tasks().Songs().StoreSong("Band", "Live", "a.mp3", song, "");
  form->RefreshTree();
  // The pane starts with one line, the song's path, so each drop can be checked by the line count.
  form->SelectionPane->addItem(QString::fromStdString(song));

  // Only a tree with a selected node adds anything: its caption, not a path.
  form->SelectionPaneDragDrop(form->TreeView1);
  EXPECT_EQ(PaneLines().size(), 1);
  Select({"Band", "Live"});
  form->SelectionPaneDragDrop(form->TreeView1);
  // Drops from the pane itself and from no source add nothing either.
  form->SelectionPaneDragDrop(form->SelectionPane);
  form->SelectionPaneDragDrop(nullptr);
  EXPECT_EQ(PaneLines(), (QStringList{QString::fromStdString(song), "Live"}));

  // Each pane line becomes a URL; the first is the song file as a local path.
  std::unique_ptr<QMimeData> data(TSelectionPane::DragData(PaneLines()));
  ASSERT_EQ(data->urls().size(), 2);
  EXPECT_EQ(data->urls()[0].toLocalFile().toStdString(), song);
  const QByteArray block = data->data(TSelectionPane::DropBlockMime);
  // The expected block is a 24-byte prefix (one byte of value 24, then 23 zeros), then each line
  // followed by a NUL, then a second NUL after the last line.
  const QByteArray expected = QByteArray(1, 24) + QByteArray(23, 0) + QByteArray::fromStdString(song) +
                              QByteArray(1, 0) + "Live" + QByteArray(2, 0);
  EXPECT_EQ(block, expected);
}

TEST_F(MainWindowTest, ClearCommands) {
  WriteParams(music.str());
  const std::string song = Song("A/B/a.mp3");
  Open();
  auto* player = dynamic_cast<RecordingVLC*>(form->Tasks().Player());
  ASSERT_NE(player, nullptr);
  struct Case { QAction* action; bool paneEmptied; };
  // The menu's Clear Songs empties only the player's list; the tool bar's Clear also empties the
  // selection pane.
  const Case cases[] = {{form->ClearSongs1, false}, {form->ToolButtonClear, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action->objectName().toStdString());
    // Refilled each round, since the previous round cleared it.
    player->AddSong(song);
    ASSERT_EQ(player->CurrentWindow()->ItemCount(), 1);
    form->SelectionPane->clear();
    form->SelectionPane->addItems({"x", "y"});
    // Cleared so that only this trigger's calls are compared.
    calls.clear();
    c.action->trigger();
    EXPECT_EQ(calls, std::vector<std::string>{"ClearSongs"});
    EXPECT_EQ(player->CurrentWindow()->ItemCount(), 0);  // the player's list is empty
    EXPECT_EQ(PaneLines().isEmpty(), c.paneEmptied);
  }
}

// Every player command of the menu and the tool bar reaches the player, once.
TEST_F(MainWindowTest, PlayerCommandsReachThePlayer) {
  Open();
  const std::pair<QAction*, const char*> cases[] = {
      {form->Play1, "Play"},          {form->Pause1, "Pause"},          {form->Stop1, "Stop"},
      {form->ToolButtonPlay, "Play"}, {form->ToolButtonPause, "Pause"}, {form->ToolButtonStop, "Stop"}};
  for (const auto& [action, call] : cases) {
    calls.clear();
    action->trigger();
    EXPECT_EQ(calls, std::vector<std::string>{call}) << action->objectName().toStdString();
  }
}

// A player that cannot be made: the message, and a window whose player commands do nothing.
TEST_F(MainWindowTest, ErrorCreatingThePlayer) {
  TFormMainCommon::TEdition edition = Edition(ui, sent, calls);
  edition.MakePlayer = []() -> std::unique_ptr<TPlayerAPIObj> { throw std::runtime_error("no libvlc"); };
  // The edition names a message, so the failure is shown instead of escaping the constructor.
  edition.PlayerCreationError = "Error Creating VLC Object             ";
  form = std::make_unique<TFormMainCommon>(ui, edition);
  ASSERT_TRUE(WaitForLibrary(*form));
  EXPECT_EQ(ui.messages, std::vector<std::string>{"Error Creating VLC Object             "});
  EXPECT_EQ(form->Tasks().Player(), nullptr);
  // With no player, each of these commands and the timer tick below must do nothing: no error and
  // no second message.
  for (QAction* a : {form->Play1, form->Pause1, form->Stop1, form->ClearSongs1, form->ToolButtonClear})
    a->trigger();
  form->Timer1Timer();
  EXPECT_FALSE(form->ButtonNowPlaying->isVisibleTo(form.get()));
  EXPECT_TRUE(ui.errors.empty());
  EXPECT_EQ(ui.messages.size(), 1u);
  Close();
  // Settings are still written at close without a player.
  EXPECT_TRUE(std::filesystem::exists(settings.folder() + "params.ini"));
}

TEST_F(MainWindowTest, LibraryFilesOpenInTheUsersProgram) {
  WriteParams(music.str());
  music.write("SongList.txt", "");
  Open();
  QStringList opened;
  // Replaced so the paths are recorded instead of opened.
  form->OpenDocument = [&](const QString& p) { opened << p; };
  form->EditDatabaseFile1->trigger();
  form->EditAttributeFile1->trigger();
  ASSERT_EQ(opened.size(), 2);
  EXPECT_EQ(opened[0].toStdString(), music.str() + "/SongList.txt");
  EXPECT_EQ(opened[1].toStdString(), form->Tasks().Songs().AttribFilePath());
  // With SongList.txt gone from the music folder, the database command opens the one in the
  // settings folder instead.
  std::filesystem::remove(music.str() + "/SongList.txt");
  form->EditDatabaseFile1->trigger();
  EXPECT_EQ(opened[2].toStdString(), settings.folder() + "SongList.txt");
}

TEST_F(MainWindowTest, AboutBoxNamesTheEdition) {
  Open();
  QString product, version;
  // Armed before the trigger, since the about box runs modally and the trigger returns only after
  // OK closes it.
  WhenModal<TFormAboutBox>([&](TFormAboutBox* about) {
    product = about->LabelProductName()->text();
    version = about->LabelVersion()->text();
    about->OKButton()->click();
  });
  form->About1->trigger();
  EXPECT_EQ(product, "Orvella VLC Edition");
  EXPECT_EQ(version, "Version 6.00");
}

}  // namespace

// Help shows the edition's page in a window of the program's own, rendered (no browser
// needed); "Open in browser" hands the same page on. A second Help brings the same window.
TEST_F(MainWindowTest, HelpOpensTheEditionsPageInItsOwnWindow) {
  Open();
  form->show();
  QStringList opened;
  // Recorded, so the test can show that Help itself hands nothing on.
  form->OpenDocument = [&](const QString& p) { opened << p; };
  form->Help2->trigger();
  TFormHelp* help = form->HelpWindow();
  ASSERT_NE(help, nullptr);
  EXPECT_TRUE(help->isVisible());
  EXPECT_TRUE(opened.isEmpty());
  EXPECT_TRUE(help->Page().endsWith("/OVVLC.html")) << help->Page().toStdString();
  EXPECT_EQ(help->Browser()->source(), QUrl::fromLocalFile(help->Page()));
  // Rendered, not shown as HTML source.
  const QString text = help->Browser()->toPlainText();
  EXPECT_TRUE(text.startsWith("Orvella VLC Edition")) << text.left(80).toStdString();
  EXPECT_FALSE(text.contains("<h1>"));
  EXPECT_TRUE(text.contains("First steps"));
  EXPECT_EQ(help->windowTitle(), "Orvella VLC Edition Help");
  form->Help2->trigger();
  EXPECT_EQ(form->HelpWindow(), help);

  QTest::mouseClick(help->ButtonOpenInBrowser(), Qt::LeftButton);
  ASSERT_EQ(opened.size(), 1);
  EXPECT_EQ(opened[0], help->Page());
  EXPECT_TRUE(QFileInfo::exists(opened[0]));
  EXPECT_TRUE(ui.messages.empty());

  QTest::mouseClick(help->ButtonClose(), Qt::LeftButton);
  // Closing leaves the window to a deferred delete; flushing that delete lets HelpWindow() report
  // nullptr.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(form->HelpWindow(), nullptr);
}

TEST_F(MainWindowTest, CtrlQQuitsAndF1OpensHelp) {
  Open();
  QStringList opened;
  form->OpenDocument = [&](const QString& p) { opened << p; };
  form->show();
  // The window must be active for F1 and Ctrl+Q to reach its shortcuts.
  QApplication::setActiveWindow(form.get());
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  QTest::keyClick(form.get(), Qt::Key_F1);
  ASSERT_NE(form->HelpWindow(), nullptr);
  EXPECT_TRUE(form->HelpWindow()->Page().endsWith("/OVVLC.html")) << form->HelpWindow()->Page().toStdString();
  EXPECT_TRUE(opened.isEmpty());
  // The help window may now be the active one, so the main window is activated again before
  // Ctrl+Q.
  form->HelpWindow()->close();
  QApplication::setActiveWindow(form.get());
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  QTest::keyClick(form.get(), Qt::Key_Q, Qt::ControlModifier);
  EXPECT_FALSE(form->isVisible());
}

// An empty library says what to do first, over the tree; songs in it take the text away.
TEST_F(MainWindowTest, FirstStartTellsWhatToDoFirst) {
  // Without a root music folder, then with one but no song yet.
  for (const bool rootSet : {false, true}) {
    SCOPED_TRACE(rootSet);
    if (rootSet) {
      // Closed first, so the next Open reads the new song file and the root now stored.
      Close();
      Song("Band/Live/a.mp3");
      WriteParams(music.str());
    }
    Open();
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    ASSERT_TRUE(form->LabelFirstSteps->isVisible());
    const QString text = form->LabelFirstSteps->text();
    EXPECT_EQ(text, TFormMainCommon::FirstStepsText(rootSet));
    EXPECT_EQ(text.contains("File > Properties"), !rootSet);
    EXPECT_TRUE(text.contains("Add to Library by Artist Folder"));
    // The hint is wider than half of the tree's visible area.
    EXPECT_GT(form->LabelFirstSteps->width(), form->TreeView1->viewport()->width() / 2);
  }
  // The queued folder answer is used by Add to Library, which then finds the one song under Band.
  ui.folderAnswers.push_back(music.str() + "/Band");
  ui.Choose("");
  form->AddbyArtistFolder1->trigger();
  ASSERT_EQ(form->Tasks().Songs().SongCount, 1);
  EXPECT_FALSE(form->LabelFirstSteps->isVisible());
}

// The window is up before its library is read (on a thread of its own): meanwhile the tree
// and the status bar say so, the commands that use the library are disabled and the player's
// are not; then the library shows, the commands come back and what the reading had to say
// is said once.
TEST_F(MainWindowTest, TheLibraryIsReadWhileTheWindowShows) {
  // Three lines: a song with Rock, a song whose path holds a NUL byte, and a song with no
  // attributes.
  music.write("SongList.txt", "Band, Live, a.mp3, \\Band\\Live\\a.mp3, Rock\r\n"
                              "Band, Live, n.mp3, \\Band\\Live\\n" + std::string(1, '\0') + ".mp3\r\n"
                              "Solo, Alone, e.mp3, \\Solo\\Alone\\e.mp3\r\n");
  WriteParams(music.str());
  // Built here and shown at once, so the checks below run while the library is still being read.
  form = std::make_unique<TFormMainCommon>(ui, Edition(ui, sent, calls));
  ui.SetParentWidget(form.get());
  form->show();
  // ASSERT, because the checks below only mean something while reading is still under way.
  ASSERT_TRUE(form->Tasks().LibraryLoading());
  EXPECT_EQ(form->TreeModel1->rowCount(), 0);
  EXPECT_TRUE(form->LabelFirstSteps->isVisibleTo(form.get()));
  EXPECT_EQ(form->LabelFirstSteps->text(), TFormMainCommon::LoadingText());
  EXPECT_EQ(form->StatusPanels[3]->text(), TFormMainCommon::LoadingText());
  EXPECT_EQ(form->StatusPanels[2]->text(), "");
  const std::vector<QAction*> library = {form->SelectForPlayer, form->SelectforExport1, form->AddbyArtistFolder1,
                                         form->DefineAttributes1, form->FindNewSongs1, form->FindMissingSongs1,
                                         form->CopyMissingSongs1, form->Properties1, form->EditDatabaseFile1,
                                         form->Attributes1, form->SelectiveAddtoPlaylist1, form->Playnow1,
                                         form->SelectiveExport1, form->ToolButtonAdd, form->ToolButtonSelect,
                                         form->SavedSelections1->menuAction()};
  for (QAction* a : library) EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
  for (QAction* a : {form->Play1, form->Stop1, form->Help2, form->About1, form->Exit1})
    EXPECT_TRUE(a->isEnabled()) << a->objectName().toStdString();
  form->AddbyArtistFolder1->trigger();  // refused: nothing asked
  EXPECT_TRUE(ui.folderCaptions.empty());
  EXPECT_TRUE(ui.messages.empty());

  ASSERT_TRUE(WaitForLibrary(*form));
  // The NUL line is skipped, so Band and Solo remain with 2 songs.
  EXPECT_EQ(Captions(), (QStringList{"Band", "Solo"}));
  EXPECT_FALSE(form->LabelFirstSteps->isVisibleTo(form.get()));
  EXPECT_EQ(form->StatusPanels[2]->text(), "2 Songs");
  EXPECT_EQ(form->StatusPanels[3]->text(), "Orvella");
  for (QAction* a : library) EXPECT_TRUE(a->isEnabled()) << a->objectName().toStdString();
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_TRUE(ui.messages[0].starts_with("Not read, a name or the file name holds a NUL byte: line 2")) << ui.messages[0];
  // Pending events are run to show that the message is not repeated later.
  QCoreApplication::processEvents();
  EXPECT_EQ(ui.messages.size(), 1u);
  // Attribute indexes start at 1, so Rock, read from the first line, is known.
  EXPECT_GE(AttributeNames.IndexOf("Rock"), 1);
}
