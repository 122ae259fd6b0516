// The library controller through the real main window, offscreen: a user sets the root
// music folder, adds artist folders, reads the tree in both views, tags songs, albums
// and artists, renames a song in the tree, configures attributes and selects songs for
// the VLC player.
#include "controller/CommonTasks.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTableWidget>
#include <QTest>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

#include "MainWindowFixture.h"
#include "controller/FProperties.h"
#include "controller/ProgressWindow.h"
#include "store/qt/FFieldName.h"
#include "store/qt/FSongSearch.h"

namespace {

using Strings = std::vector<std::string>;

Strings Sorted(Strings v) {
  std::sort(v.begin(), v.end());
  return v;
}

class LibraryFlowTest : public MainWindowTest {
protected:
  // Band/Live/{b.mp3, a.mp3, notes.txt}, Band/Studio/c.wav, Band/d.WMA, Band/Live/CD1/x.mp3,
  // Solo/Alone/e.mp3
  void MakeTree() {
    paths = {Song("Band/Live/b.mp3"), Song("Band/Live/a.mp3"), Song("Band/Studio/c.wav"),
             Song("Band/d.WMA"), Song("Solo/Alone/e.mp3")};
    music.write("Band/Live/notes.txt", "x");
    Song("Band/Live/CD1/x.mp3");
  }
  // Adds one artist folder with the given attributes, answering the dialogs.
  void AddFolder(const std::string& artist, const std::string& attributes) {
    ui.folderAnswers.push_back(music.str() + "/" + artist);
    ui.Choose(attributes);
    form->AddbyArtistFolder1->trigger();
  }
  // The window on screen with the music tree's Band folder added (attribute Rock).
  void OpenShownWithBand() {
    MakeTree();
    WriteParams(music.str());
    Open();
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    AddFolder("Band", "Rock");
  }
  // Every song's attribute text by name, read back from the saved song list.
  std::string SavedList() { return ReadFileBytes(form->Tasks().Songs().SongListPath()); }
  const TSongView& StoredSong(const std::string& artist, const std::string& album, const std::string& name) {
    TSongs& s = form->Tasks().Songs();
    return s.Song(s.FindSongByNames(artist, album, name));
  }
  Strings paths;
};

TEST_F(LibraryFlowTest, SetRootThenAddArtistFolderAndReadTheTree) {
  MakeTree();
  Open();
  // No root music folder yet: the command asks for it with the Properties dialog and stops.
  WhenModal<TFormProperties>([&](TFormProperties* d) {
    d->EditRootMusic()->setText(QString::fromStdString(music.str() + "/"));
    d->ButtonOk()->click();
  });
  form->AddbyArtistFolder1->trigger();
  EXPECT_EQ(ui.messages, Strings{"Please set the root music folder"});
  EXPECT_TRUE(ui.folderCaptions.empty());
  EXPECT_EQ(form->Tasks().RootMusicFolder(), music.str());
  QSettings params(QString::fromStdString(settings.folder() + "params.ini"), QSettings::IniFormat);
  EXPECT_EQ(params.value("System/RootMusicFolder").toString().toStdString(), music.str());

  // The artist folder, with two attributes ticked in the real chooser.
  ui.Clear();
  ui.folderAnswers.push_back(music.str() + "/Band");
  int chooserMode = -1;
  QString chooserTitle;
  WhenModal<TFormSongSearch>([&](TFormSongSearch* d) {
    chooserTitle = d->windowTitle();
    for (int i = 1; i <= d->BoxCount(); ++i) {
      if (d->Box(i)->text() == "Rock" || d->Box(i)->text() == "Jazz") d->Box(i)->setChecked(true);
      if (d->Box(i)->isChecked() && d->Box(i)->text() != "Rock" && d->Box(i)->text() != "Jazz") chooserMode = 99;
    }
    d->ButtonOk()->click();
  });
  form->AddbyArtistFolder1->trigger();
  EXPECT_EQ(ui.folderCaptions, Strings{"Select the Artist Folder"});
  EXPECT_EQ(ui.folderStarts, Strings{music.str()});  // the picker opens where the music is
  EXPECT_EQ(chooserTitle, "Select Attributes of Songs");
  EXPECT_NE(chooserMode, 99);  // mode 0: nothing ticked beforehand
  EXPECT_EQ(ui.messages, Strings{"Unexpected Folder in Album: CD1"});

  // a.mp3, b.mp3 in Live, c.wav in Studio, d.WMA in "Unknown"; notes.txt and CD1 left out.
  TSongs& s = form->Tasks().Songs();
  EXPECT_EQ(s.SongCount, 4);
  EXPECT_EQ(StoredSong("Band", "Unknown", "d.WMA").FileName, music.str() + "/Band/d.WMA");
  EXPECT_EQ(StoredSong("Band", "Live", "a.mp3").Attributes, "Rock,Jazz");
  EXPECT_NE(SavedList().find("a.mp3"), std::string::npos);  // saved at once
  EXPECT_EQ(form->StatusPanels[0]->text(), "1 Artists");
  EXPECT_EQ(form->StatusPanels[1]->text(), "3 Albums");
  EXPECT_EQ(form->StatusPanels[2]->text(), "4 Songs");

  // By Artist: artist / album / song, each level sorted.
  EXPECT_TRUE(form->ByArtist1->isChecked());
  EXPECT_EQ(Captions(), QStringList{"Band"});
  EXPECT_EQ(Captions(Node({"Band"})), (QStringList{"Live", "Studio", "Unknown"}));
  EXPECT_EQ(Captions(Node({"Band", "Live"})), (QStringList{"a.mp3", "b.mp3"}));

  // Running it again adds nothing and keeps the first attributes.
  ui.Clear();
  AddFolder("Band", "Pop");
  EXPECT_EQ(s.SongCount, 4);
  EXPECT_EQ(StoredSong("Band", "Live", "a.mp3").Attributes, "Rock,Jazz");

  AddFolder("Solo", "");
  EXPECT_EQ(StoredSong("Solo", "Alone", "e.mp3").Attributes, "");

  // By Album: album / its one artist / song.
  form->ByAlbum1->trigger();
  EXPECT_TRUE(form->ByAlbum1->isChecked());
  EXPECT_FALSE(form->ByArtist1->isChecked());
  EXPECT_EQ(Captions(), (QStringList{"Alone", "Live", "Studio", "Unknown"}));
  for (int i = 0; i < form->TreeModel1->rowCount(); ++i)
    EXPECT_EQ(Captions(form->TreeModel1->index(i, 0)), QStringList{i == 0 ? "Solo" : "Band"});
  EXPECT_EQ(Captions(Node({"Live", "Band"})), (QStringList{"a.mp3", "b.mp3"}));
}

// Replaces the value of the first "key=" line of an ini file, as a person does in an editor.
void HandEdit(const std::string& file, const std::string& key, const std::string& value) {
  std::string text = ReadFileBytes(file);
  const size_t at = text.find("\n" + key + "=");
  ASSERT_NE(at, std::string::npos) << text;
  const size_t end = text.find('\n', at + 1);
  text.replace(at + 1, end - at - 1, key + "=" + value);
  std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

// Folder names hold what INI dialects like to take apart; params.ini keeps each exactly
// through the program's own save, a hand edit of the file and the next start.
TEST_F(LibraryFlowTest, SettingsValuesSurviveSaveHandEditAndRestart) {
  const std::string params = settings.folder() + "params.ini";
  const std::string values[] = {"/x/My Music, Old", "/x/Rock;Pop",    "/x/a#b",        "/x/a=b",
                                "/x/\"Best\" Of",   "/x/back\\slash", "/x/two  blanks", "/x/Müsik ♫ 東京",
                                "\"/x/quoted\"",    " /x/lead",        ""};
  for (const std::string& v : values) {
    SCOPED_TRACE(v);
    Open();
    form->Tasks().SetRootFolders(v, v + "/export");
    Close();
    EXPECT_NE(ReadFileBytes(params).find("\nRootMusicFolder=" + v + "\n"), std::string::npos)
        << ReadFileBytes(params);
    Open();
    EXPECT_EQ(form->Tasks().RootMusicFolder(), v);
    EXPECT_EQ(form->Tasks().RootExportFolder(), v + "/export");
    Close();

    HandEdit(params, "RootExportFolder", v + ", (2)");
    Open();
    EXPECT_EQ(form->Tasks().RootMusicFolder(), v);
    EXPECT_EQ(form->Tasks().RootExportFolder(), v + ", (2)");
    Close();  // and writes both back unchanged
    EXPECT_NE(ReadFileBytes(params).find("\nRootExportFolder=" + v + ", (2)\n"), std::string::npos)
        << ReadFileBytes(params);
  }

  // A folder whose name holds a comma counts as set: adding asks for the artist folder.
  WriteParams("/x/My Music, Old");
  Open();
  ui.Clear();
  form->AddbyArtistFolder1->trigger();
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_EQ(ui.folderCaptions, Strings{"Select the Artist Folder"});
}

TEST_F(LibraryFlowTest, AddCommandRefusals) {
  MakeTree();
  WriteParams(music.str());
  Open();
  struct Case { std::string folder; Strings messages; bool chooser; };
  const Case cases[] = {
      {"", {}, false},                                            // picker cancelled
      {music.str(), {"You must select the folder"}, false},       // the root itself
      {music.str() + "/", {"You must select the folder"}, false},
      {music.str() + "/Band", {}, true},                          // chooser cancelled below
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder);
    ui.Clear();
    ui.folderAnswers = {c.folder};
    ui.CancelChooser();
    form->AddbyArtistFolder1->trigger();
    ui.chooserAnswers.clear();
    EXPECT_EQ(ui.messages, c.messages);
    EXPECT_EQ(ui.chooserCalls.size(), c.chooser ? 1u : 0u);
    EXPECT_EQ(form->Tasks().Songs().SongCount, 0);
  }
}

TEST_F(LibraryFlowTest, AFileNameThatWouldBreakTheSongListIsRefusedByTheFolderWalk) {
  const std::string evil = music.write("Band/Live/x\nEvil, Injected, Song, \\evil.mp3", "x");
  const std::string good = Song("Band/Live/a.mp3");
  WriteParams(music.str());
  Open();
  AddFolder("Band", "");
  EXPECT_EQ(ui.messages, Strings{"Not added, a name or the file name holds a line break: " + evil});
  TSongs& s = form->Tasks().Songs();
  ASSERT_EQ(s.SongCount, 1);
  EXPECT_EQ(s.Song(1).FileName, good);
  // What was saved reads back as that one song.
  ui.Clear();
  s.Reload();
  ASSERT_EQ(s.SongCount, 1);
  EXPECT_EQ(s.Song(1).FileName, good);
  EXPECT_EQ(SavedList().find("Evil"), std::string::npos);
}

// The store's limit for one album ends that album folder silently: the songs read before
// stay, and the album folders listed after it are still read, saved and shown.
TEST_F(LibraryFlowTest, AlbumLimitEndsOnlyThatAlbumFolder) {
  WriteParams(music.str());
  for (int i = 0; i <= MaxSongsPerAlbum; ++i) music.write("Big/Huge/" + std::to_string(i) + ".mp3", "");
  // Small albums until at least one comes after Huge in the folder's listing.
  Strings later;
  for (int i = 0; later.empty() && i < 30; ++i) {
    music.write("Big/S" + std::to_string(i) + "/s.mp3", "");
    bool afterHuge = false;
    for (const auto& e : std::filesystem::directory_iterator(music.str() + "/Big")) {
      if (afterHuge) later.push_back(e.path().filename().string());
      afterHuge = afterHuge || e.path().filename() == "Huge";
    }
  }
  ASSERT_FALSE(later.empty());
  Open();
  AddFolder("Big", "Rock");
  TSongs& s = form->Tasks().Songs();
  const int32_t artist = s.FindArtist("Big");
  ASSERT_GT(artist, 0);
  EXPECT_EQ(s.Album(s.FindAlbum(artist, "Huge")).SongCount(), MaxSongsPerAlbum);
  for (const std::string& album : later) {
    EXPECT_NE(s.FindSongByNames("Big", album, "s.mp3"), 0) << album;
    EXPECT_NE(SavedList().find("\\Big\\" + album + "\\s.mp3"), std::string::npos) << album;
  }
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_TRUE(Captions(Node({"Big"})).contains("Huge"));
  EXPECT_TRUE(Captions(Node({"Big"})).contains(QString::fromStdString(later.back())));
}

// After the Properties dialog the song list is read again from the root music folder when
// the folder changed, letter case included, and only then; a failed save reads nothing.
TEST_F(LibraryFlowTest, PropertiesReloadTheLibraryOnlyWhenTheFolderChanged) {
  const std::string lower = music.str() + "/lib", upper = music.str() + "/LIB";
  music.write("lib/SongList.txt", "A, B, lower.mp3, \\A\\B\\lower.mp3\r\n");
  music.write("LIB/SongList.txt", "A, B, upper.mp3, \\A\\B\\upper.mp3\r\n");
  WriteParams(lower);
  Open();
  auto confirm = [this](const std::string& folder) {
    WhenModal<TFormProperties>([folder](TFormProperties* d) {
      d->EditRootMusic()->setText(QString::fromStdString(folder));
      d->ButtonOk()->click();
    });
    form->Properties1->trigger();
  };
  TSongs& s = form->Tasks().Songs();
  ASSERT_NE(s.FindSongByNames("A", "B", "lower.mp3"), 0);
  // Unchanged: a song held only in memory shows that nothing was read again.
  s.StoreSong("Mem", "Only", "m.mp3", lower + "/m.mp3", "");
  confirm(lower);
  EXPECT_NE(s.FindSongByNames("Mem", "Only", "m.mp3"), 0);
  EXPECT_NE(ReadFileBytes(settings.folder() + "params.ini").find("\nRootMusicFolder=" + lower + "\n"),
            std::string::npos);

  confirm(upper);  // another folder by letter case alone
  EXPECT_NE(s.FindSongByNames("A", "B", "upper.mp3"), 0);
  EXPECT_EQ(s.FindSongByNames("Mem", "Only", "m.mp3"), 0);
  EXPECT_EQ(s.SongCount, 1);

  // The settings cannot be written: the error is shown and the song list stays.
  std::filesystem::remove(settings.folder() + "params.ini");
  std::filesystem::create_directories(settings.folder() + "params.ini");
  confirm(lower);
  EXPECT_EQ(ui.errors.size(), 1u);
  EXPECT_NE(s.FindSongByNames("A", "B", "upper.mp3"), 0);
  EXPECT_EQ(s.FindSongByNames("A", "B", "lower.mp3"), 0);
  std::filesystem::remove(settings.folder() + "params.ini");
}

TEST_F(LibraryFlowTest, MusicExtensions) {
  struct Case { const char* name; bool music; };
  const Case cases[] = {{"a.mp3", true},  {"a.MP3", true},   {"b.wma", true},  {"c.midi", true},
                        {"d.aac", true},  {"e.m4p", true},   {"f.ogg", true},  {"g.flac", true},  {"h.opus", true}, {"i.oga", true}, {"j.ogv", false},
                        {"noext", false}, {"dir.mp3/x", false}, {".mp3", true}};
  for (const auto& c : cases) EXPECT_EQ(TCommonTasks::IsMusicFile(c.name), c.music) << c.name;
}

TEST_F(LibraryFlowTest, AttributePromptsOfSongAlbumAndArtist) {
  MakeTree();
  WriteParams(music.str());
  Open();
  AddFolder("Band", "Rock");
  ui.Clear();
  struct Case { QStringList node; bool byAlbum; const char* caption; int mode; const char* selection; };
  const Case cases[] = {
      {{"Band", "Live", "a.mp3"}, false, "Band Live a.mp3 Attributes", 2, "Rock"},
      {{"Band", "Live"}, false, "Select Attributes of Album", 0, ""},
      {{"Band"}, false, "Select Attributes of Artist", 0, ""},
      {{"Live"}, true, "Select Attributes of Album", 0, ""},
      {{"Live", "Band"}, true, "Select Attributes of Artist", 0, ""},
      {{"Live", "Band", "b.mp3"}, true, "Band Live b.mp3 Attributes", 2, "Rock"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    c.byAlbum ? form->ByAlbum1Click() : form->ByArtist1Click();
    Select(c.node);
    ui.CancelChooser();
    form->TreeView1DblClick();
    ASSERT_EQ(ui.chooserCalls.size(), 1u);
    EXPECT_EQ(ui.chooserCalls[0].caption, c.caption);
    EXPECT_EQ(ui.chooserCalls[0].mode, c.mode);
    EXPECT_EQ(ui.chooserCalls[0].selection, c.selection);
    ui.Clear();
  }

  // OK on the song prompt replaces the song's names; album and artist prompts add.
  form->ByArtist1Click();
  Select({"Band", "Live", "a.mp3"});
  ui.Choose("Jazz");
  form->Attributes1->trigger();
  EXPECT_EQ(StoredSong("Band", "Live", "a.mp3").Attributes, "Jazz");
  Select({"Band", "Live"});
  ui.Choose("Pop");
  form->Attributes1->trigger();
  EXPECT_EQ(StoredSong("Band", "Live", "a.mp3").Attributes, "Jazz,Pop");
  EXPECT_EQ(StoredSong("Band", "Live", "b.mp3").Attributes, "Rock,Pop");
  EXPECT_EQ(StoredSong("Band", "Studio", "c.wav").Attributes, "Rock");
  Select({"Band"});
  ui.Choose("Metal");
  form->Attributes1->trigger();
  EXPECT_EQ(StoredSong("Band", "Studio", "c.wav").Attributes, "Rock,Metal");
  EXPECT_NE(SavedList().find("Rock,Metal"), std::string::npos);

  // No node selected: nothing opens.
  form->TreeView1->clearSelection();
  ui.Clear();
  form->TreeView1DblClick();
  EXPECT_TRUE(ui.chooserCalls.empty());
}

// A double click as the mouse delivers it: press, release, double click, release.
void DoubleClick(QWidget* w, const QPoint& at) {
  QTest::mousePress(w, Qt::LeftButton, {}, at);
  QTest::mouseRelease(w, Qt::LeftButton, {}, at);
  QTest::mouseDClick(w, Qt::LeftButton, {}, at);
  QTest::mouseRelease(w, Qt::LeftButton, {}, at);
}

// The double click as the tree receives it from the mouse: on a node, and on the empty
// space below the nodes, where it opens the prompt of the node already selected.
TEST_F(LibraryFlowTest, RealDoubleClicksOnTheTree) {
  OpenShownWithBand();
  QWidget* viewport = form->TreeView1->viewport();
  const QPoint below(viewport->width() / 2, viewport->height() - 5);
  ASSERT_FALSE(form->TreeView1->indexAt(below).isValid());

  struct Case { QStringList selected; QStringList clicked; const char* caption; };
  const Case cases[] = {
      {{}, {"Band"}, "Select Attributes of Artist"},                              // on a node
      {{"Band", "Live", "b.mp3"}, {}, "Band Live b.mp3 Attributes"},              // empty space
      {{"Band", "Studio"}, {}, "Select Attributes of Album"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    form->TreeView1->clearSelection();
    if (!c.selected.isEmpty()) Select(c.selected);
    QPoint at = below;
    if (!c.clicked.isEmpty()) at = form->TreeView1->visualRect(Node(c.clicked)).center();
    ui.Clear();
    ui.CancelChooser();
    DoubleClick(viewport, at);
    ASSERT_EQ(ui.chooserCalls.size(), 1u);
    EXPECT_EQ(ui.chooserCalls[0].caption, c.caption);
    ui.chooserAnswers.clear();
  }
  // The selection survives the clicks on empty space.
  EXPECT_EQ(form->TreeView1->selectionModel()->selectedIndexes(), QModelIndexList{Node({"Band", "Studio"})});

  // Nothing selected: a double click on empty space opens nothing.
  form->TreeView1->clearSelection();
  ui.Clear();
  DoubleClick(viewport, below);
  EXPECT_TRUE(ui.chooserCalls.empty());
}

TEST_F(LibraryFlowTest, NowPlayingButtonOpensTheSongPrompt) {
  MakeTree();
  WriteParams(music.str());
  Open();
  AddFolder("Band", "Rock");
  ui.Clear();
  form->ButtonNowPlaying->setText("VLC");  // not a library path: nothing happens
  form->ButtonNowPlaying->click();
  EXPECT_TRUE(ui.chooserCalls.empty());
  form->ButtonNowPlaying->setText(QString::fromStdString(music.str() + "/Band/Live/b.mp3"));
  ui.Choose("Pop");
  form->ButtonNowPlaying->click();
  ASSERT_EQ(ui.chooserCalls.size(), 1u);
  EXPECT_EQ(ui.chooserCalls[0].caption, "Band Live b.mp3 Attributes");
  EXPECT_EQ(ui.chooserCalls[0].mode, 2);
  EXPECT_EQ(StoredSong("Band", "Live", "b.mp3").Attributes, "Pop");
}

// A library read again because it changed on disk keeps the user's place in the tree:
// the opened branches, the selected node and the top row, where their songs still exist.
TEST_F(LibraryFlowTest, AReloadKeepsTheOpenedBranchesAndTheSelection) {
  OpenShownWithBand();
  QTreeView* tree = form->TreeView1;
  TSongs& s = form->Tasks().Songs();
  const std::string list = SavedList();
  struct Case { const char* gone; QStringList selected; bool selectionKept; };
  const Case cases[] = {
      {"a.mp3", {"Band", "Live", "b.mp3"}, true},    // another song of the album went
      {"c.wav", {"Band", "Studio", "c.wav"}, false},  // the selected song went, and its album
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gone);
    music.write("SongList.txt", list);
    form->Tasks().Songs().Change([](IModalUI&) { return TSongs::SaveNothing; });
    QCoreApplication::processEvents();
    tree->collapseAll();
    tree->expand(Node({"Band"}));
    tree->expand(Node({"Band", "Live"}));
    tree->expand(Node({"Band", "Studio"}));
    Select(c.selected);
    // Edited by hand: one line less, and an artist more that sorts first.
    std::string edited;
    std::istringstream lines(list);
    for (std::string line; std::getline(lines, line);)
      if (line.find(c.gone) == std::string::npos) edited += line + "\n";
    edited += "Aardvark, Early, x.mp3, \\Aardvark\\Early\\x.mp3\r\n";
    music.write("SongList.txt", edited);
    ASSERT_FALSE(s.Change([](IModalUI&) { return TSongs::SaveNothing; }));
    QCoreApplication::processEvents();  // the tree is built anew once the change is over
    ASSERT_EQ(Captions(), (QStringList{"Aardvark", "Band"}));
    EXPECT_FALSE(tree->isExpanded(Node({"Aardvark"})));
    EXPECT_TRUE(tree->isExpanded(Node({"Band"})));
    EXPECT_TRUE(tree->isExpanded(Node({"Band", "Live"})));
    EXPECT_EQ(tree->isExpanded(Node({"Band", "Studio"})), c.selectionKept);  // gone with its song
    const QModelIndexList selected = tree->selectionModel()->selectedIndexes();
    if (c.selectionKept)
      EXPECT_EQ(selected, QModelIndexList{Node(c.selected)});
    else
      EXPECT_TRUE(selected.isEmpty());
  }
  EXPECT_EQ(form->StatusPanels[3]->toolTip(), "Library reloaded: it was changed on disk");
}

// The top row shown stays the top row when a reload puts new nodes before it.
TEST_F(LibraryFlowTest, AReloadKeepsTheTopRowShown) {
  WriteParams(music.str());
  Open();
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  TSongs& s = form->Tasks().Songs();
  for (int i = 100; i < 300; ++i) s.StoreSong("A" + std::to_string(i), "B", "c.mp3", music.str() + "/c.mp3", "");
  ASSERT_TRUE(s.SaveSongs());
  form->RefreshTree();
  QTreeView* tree = form->TreeView1;
  tree->scrollTo(Node({"A250"}), QAbstractItemView::PositionAtTop);
  QCoreApplication::processEvents();
  ASSERT_EQ(tree->indexAt(QPoint(1, 1)).data().toString(), "A250");
  // Edited by hand: ten artists more, all sorting before it.
  std::string list = ReadFileBytes(s.SongListPath());
  for (int i = 0; i < 10; ++i) list += "A0" + std::to_string(i) + ", B, c.mp3, \\c.mp3\r\n";
  music.write("SongList.txt", list);
  s.Change([](IModalUI&) { return TSongs::SaveNothing; });
  QCoreApplication::processEvents();
  ASSERT_EQ(form->TreeModel1->rowCount(), 210);
  EXPECT_EQ(tree->indexAt(QPoint(1, 1)).data().toString(), "A250");
}

// Edits a node in place as a user does: the editor opens, the text is typed, Enter.
bool EditInPlace(QTreeView* tree, const QModelIndex& node, const QString& text) {
  tree->setCurrentIndex(node);
  tree->edit(node);
  auto* editor = tree->viewport()->findChild<QLineEdit*>();
  if (!editor) return false;
  editor->setText(text);
  QTest::keyClick(editor, Qt::Key_Return);
  // The editor commits, then the rename runs, each from the event queue.
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  return true;
}

TEST_F(LibraryFlowTest, RenameASongInTheTree) {
  MakeTree();
  WriteParams(music.str());
  Open();
  form->show();
  AddFolder("Band", "Rock");
  ui.Clear();

  // Only song nodes can be edited, in either view.
  EXPECT_FALSE(EditInPlace(form->TreeView1, Node({"Band"}), "X"));
  EXPECT_FALSE(EditInPlace(form->TreeView1, Node({"Band", "Live"}), "X"));

  ASSERT_TRUE(EditInPlace(form->TreeView1, Node({"Band", "Live", "a.mp3"}), "Opening"));
  const std::string renamed = music.str() + "/Band/Live/Opening.mp3";
  EXPECT_EQ(ui.messages, Strings{"a.mp3 -> Opening.mp3 Filename: " + renamed});
  EXPECT_TRUE(std::filesystem::exists(renamed));
  EXPECT_FALSE(std::filesystem::exists(music.str() + "/Band/Live/a.mp3"));
  // The level is in order again, the renamed node still selected.
  EXPECT_EQ(Captions(Node({"Band", "Live"})), (QStringList{"b.mp3", "Opening.mp3"}));
  EXPECT_EQ(form->TreeView1->currentIndex(), Node({"Band", "Live", "Opening.mp3"}));
  EXPECT_EQ(StoredSong("Band", "Live", "Opening.mp3").FileName, renamed);
  EXPECT_NE(SavedList().find("Opening.mp3"), std::string::npos);

  struct Case { const char* typed; std::string message; };
  const Case failures[] = {
      {"../Escape", "Name edit failed!  Unable to rename the file"},  // would leave its folder
      {"b", "Name edit failed!  Unable to rename the file"},          // another song's name
  };
  for (const auto& c : failures) {
    ui.Clear();
    ASSERT_TRUE(EditInPlace(form->TreeView1, Node({"Band", "Live", "Opening.mp3"}), c.typed));
    EXPECT_EQ(ui.messages, Strings{c.message}) << c.typed;
    EXPECT_TRUE(Node({"Band", "Live", "Opening.mp3"}).isValid()) << c.typed;
    EXPECT_TRUE(std::filesystem::exists(renamed));
  }
  EXPECT_TRUE(std::filesystem::exists(music.str() + "/Band/Live/b.mp3"));

  // The file is gone: the node keeps its name.
  ui.Clear();
  std::filesystem::remove(renamed);
  form->ByAlbum1Click();
  ASSERT_TRUE(EditInPlace(form->TreeView1, Node({"Live", "Band", "Opening.mp3"}), "Intro"));
  EXPECT_EQ(ui.messages, Strings{"Name edit failed!  File does not exist"});
  EXPECT_TRUE(Node({"Live", "Band", "Opening.mp3"}).isValid());
}

// F2 and typing, as a user renames a song: only a song node opens an editor.
TEST_F(LibraryFlowTest, RenameWithF2AndTheKeyboard) {
  OpenShownWithBand();
  ui.Clear();
  QTreeView* tree = form->TreeView1;
  tree->setFocus();

  Select({"Band", "Live"});
  QTest::keyClick(tree, Qt::Key_F2);
  EXPECT_EQ(tree->viewport()->findChild<QLineEdit*>(), nullptr);

  tree->expandAll();
  Select({"Band", "Live", "b.mp3"});
  QTest::keyClick(tree, Qt::Key_F2);
  auto* editor = tree->viewport()->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->text(), "b.mp3");
  editor->selectAll();
  QTest::keyClicks(editor, "Closing Time");
  QTest::keyClick(editor, Qt::Key_Return);
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();

  const std::string renamed = music.str() + "/Band/Live/Closing Time.mp3";
  EXPECT_EQ(ui.messages, Strings{"b.mp3 -> Closing Time.mp3 Filename: " + renamed});
  EXPECT_TRUE(std::filesystem::exists(renamed));
  EXPECT_TRUE(Node({"Band", "Live", "Closing Time.mp3"}).isValid());
  EXPECT_EQ(StoredSong("Band", "Live", "Closing Time.mp3").FileName, renamed);
}

TEST_F(LibraryFlowTest, RenameNamesTheEditedNode) {
  MakeTree();
  WriteParams(music.str());
  Open();
  AddFolder("Band", "Rock");
  ui.Clear();
  // The click that ends an edit may select another node before the rename runs: the
  // edited node's song is renamed all the same.
  const QPersistentModelIndex b = Node({"Band", "Live", "b.mp3"});
  ASSERT_TRUE(form->TreeView1Editing(b));
  Select({"Band", "Studio", "c.wav"});
  form->TreeView1Edited(b, "Closing");
  EXPECT_EQ(ui.messages, Strings{"b.mp3 -> Closing.mp3 Filename: " + music.str() + "/Band/Live/Closing.mp3"});
  EXPECT_EQ(b.data().toString(), "Closing.mp3");
  EXPECT_TRUE(std::filesystem::exists(music.str() + "/Band/Studio/c.wav"));

}

TEST_F(LibraryFlowTest, CancelledEditLeavesNoNameBehind) {
  WriteParams(music.str());
  Open();
  const std::string b = Song("B/Y/b.mp3");
  form->Tasks().Songs().StoreSong("A", "X", "a.mp3", music.str() + "/A/X/a.mp3", "");
  form->Tasks().Songs().StoreSong("B", "Y", "b.mp3", b, "");
  form->RefreshTree();
  // An edit of a.mp3 begins and is cancelled; the tree is rebuilt (its nodes are new ones,
  // possibly where the old ones lay in memory); then b.mp3 is renamed.
  ASSERT_TRUE(form->TreeView1Editing(Node({"A", "X", "a.mp3"})));
  form->ByAlbum1Click();
  form->ByArtist1Click();
  const QPersistentModelIndex node = Node({"B", "Y", "b.mp3"});
  Select({"B", "Y", "b.mp3"});
  ASSERT_TRUE(form->TreeView1Editing(node));
  form->TreeView1Edited(node, "Renamed");
  EXPECT_EQ(ui.messages, Strings{"b.mp3 -> Renamed.mp3 Filename: " + music.str() + "/B/Y/Renamed.mp3"});
  EXPECT_EQ(node.data().toString(), "Renamed.mp3");
}

TEST_F(LibraryFlowTest, ConfigureSongAttributes) {
  WriteParams(music.str());
  Open();
  WhenModal<TFormFieldName>([](TFormFieldName* d) {
    QTableWidget* g = d->Grid();
    for (int r = 0; r < g->rowCount(); ++r)
      if (g->item(r, 0) && g->item(r, 0)->text().isEmpty()) {
        g->item(r, 0)->setText("Dance Floor");
        break;
      }
    d->ButtonOk()->click();
  });
  form->DefineAttributes1->trigger();
  EXPECT_GT(AttributeNames.IndexOf("Dance Floor"), 0);
  EXPECT_NE(ReadFileBytes(form->Tasks().Songs().AttribFilePath()).find("Dance Floor"), std::string::npos);
}

TEST_F(LibraryFlowTest, SelectForPlayerSendsEachExistingFileOnce) {
  MakeTree();
  WriteParams(music.str());
  Open();
  AddFolder("Band", "Rock");
  AddFolder("Solo", "Jazz");
  std::filesystem::remove(music.str() + "/Band/Studio/c.wav");  // missing: neither sent nor listed
  ui.Clear();

  ui.Choose("");
  ui.Choose("");
  form->SelectForPlayer->trigger();  // Ctrl+F
  ASSERT_EQ(ui.chooserCalls.size(), 2u);
  EXPECT_EQ(ui.chooserCalls[0].caption, "Select Desired Attributes (leave blank for ALL)");
  EXPECT_EQ(ui.chooserCalls[0].mode, 0);
  EXPECT_EQ(ui.chooserCalls[1].selection, "Rock,Jazz");
  const Strings existing{music.str() + "/Band/Live/a.mp3", music.str() + "/Band/Live/b.mp3",
                         music.str() + "/Band/d.WMA", music.str() + "/Solo/Alone/e.mp3"};
  EXPECT_EQ(Sorted(sent), existing);
  Strings listed;
  for (const QString& l : PaneLines()) listed.push_back(l.toStdString());
  EXPECT_EQ(listed, sent);  // the pane lists exactly what was sent, in that order
  auto* player = dynamic_cast<TVLCAPIObj*>(form->Tasks().Player());
  ASSERT_NE(player, nullptr);
  EXPECT_EQ(player->CurrentWindow()->ItemCount(), 4);

  // The tool button does the same and appends; unwanted Jazz leaves the Band songs.
  ui.Choose("");
  ui.Choose("Jazz");
  form->ToolButtonSelect->trigger();
  EXPECT_EQ(PaneLines().size(), 7);
  EXPECT_EQ(Sorted(Strings(sent.begin() + 4, sent.end())),
            (Strings{existing[0], existing[1], existing[2]}));
}

TEST_F(LibraryFlowTest, PopupSelectionScopes) {
  MakeTree();
  WriteParams(music.str());
  Open();
  AddFolder("Band", "Rock");
  AddFolder("Solo", "Jazz");
  Select({"Band", "Live", "a.mp3"});
  form->ByArtist1Click();  // rebuilds: nothing selected
  const std::string a = music.str() + "/Band/Live/a.mp3", b = music.str() + "/Band/Live/b.mp3";
  struct Case { QStringList node; bool byAlbum; Strings expected; };
  const Case cases[] = {
      {{"Band", "Live", "a.mp3"}, false, {a}},
      {{"Band", "Live"}, false, {a, b}},
      {{"Live"}, true, {a, b}},
      {{"Solo"}, false, {music.str() + "/Solo/Alone/e.mp3"}},
      {{"Live", "Band"}, true,
       {a, b, music.str() + "/Band/Studio/c.wav", music.str() + "/Band/d.WMA"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.node.join("/").toStdString());
    c.byAlbum ? form->ByAlbum1Click() : form->ByArtist1Click();
    Select(c.node);
    ui.Clear();
    ui.Choose("");
    ui.Choose("");
    form->SelectionPane->addItem("kept");
    calls.clear();
    form->Playnow1->trigger();  // empties the pane and the player, selects, plays
    // The player is cleared first, gets the songs, and is told to play last.
    ASSERT_EQ(calls.size(), c.expected.size() + 2);
    EXPECT_EQ(calls.front(), "ClearSongs");
    EXPECT_EQ(calls.back(), "Play");
    ASSERT_EQ(ui.chooserCalls.size(), 2u);
    EXPECT_EQ(ui.chooserCalls[0].mode, 1);  // only the scope's attributes offered
    EXPECT_EQ(ui.chooserCalls[0].selection, c.node.first() == "Solo" ? "Jazz" : "Rock");
    EXPECT_EQ(Sorted(sent), Sorted(c.expected));
    EXPECT_EQ(PaneLines().size(), static_cast<int>(c.expected.size()));
    EXPECT_FALSE(PaneLines().contains("kept"));
  }

  // "Select for Player" appends to what the pane holds.
  form->ByArtist1Click();
  Select({"Band", "Live", "b.mp3"});
  ui.Clear();
  ui.Choose("");
  ui.Choose("");
  form->SelectiveAddtoPlaylist1->trigger();
  EXPECT_EQ(PaneLines().size(), 5);
  EXPECT_EQ(PaneLines().last().toStdString(), b);
}

TEST_F(LibraryFlowTest, SelectForExportCopiesTheChosenSongs) {
  MakeTree();
  TempDir exportRoot;
  settings.dir().write("Orvella/params.ini", "[System]\nRootMusicFolder=" + music.str() +
                                                 "\nRootExportFolder=" + exportRoot.str() + "\n");
  Open();
  AddFolder("Band", "Rock");
  AddFolder("Solo", "Jazz");
  Select({"Band", "Live"});
  ui.Clear();
  ui.Choose("");
  ui.Choose("");
  form->SelectiveExport1->trigger();  // the album's songs only
  EXPECT_EQ(ui.chooserCalls.size(), 2u);
  EXPECT_EQ(ui.chooserCalls[0].mode, 1);
  EXPECT_TRUE(PaneLines().isEmpty());  // an export lists nothing in the pane
  EXPECT_TRUE(sent.empty());
  const std::string a = exportRoot.str() + "/Band/Live/a.mp3", b = exportRoot.str() + "/Band/Live/b.mp3";
  for (int i = 0; i < 500 && !(std::filesystem::exists(a) && std::filesystem::exists(b)); ++i) QTest::qWait(10);
  EXPECT_TRUE(std::filesystem::exists(a));
  EXPECT_TRUE(std::filesystem::exists(b));
  EXPECT_FALSE(std::filesystem::exists(exportRoot.str() + "/Solo"));
  // Once the copies are done the "Completed" report ends with the total, as the command line's.
  for (int i = 0; i < 500 && form->Tasks().PendingFileCount() > 0; ++i) QTest::qWait(10);
  form->Tasks().ReportExports();
  TProgressWindow& report = form->Tasks().ProgressWindow();
  ASSERT_NE(report.Form(), nullptr);
  EXPECT_EQ(report.Form()->windowTitle(), "Completed");
  EXPECT_EQ(report.Memo()->toPlainText().split('\n').last(), "2 copied, 0 skipped");
  // The play list travels with the songs, by their paths below the export folder.
  const std::string list = ReadFileBytes(exportRoot.str() + "/Orvella Export.m3u8");
  EXPECT_NE(list.find("\nBand/Live/a.mp3\n"), std::string::npos) << list;
  EXPECT_NE(list.find("\nBand/Live/b.mp3\n"), std::string::npos) << list;
  form->Tasks().ProgressWindow().FinishProgressWindow();
}

}  // namespace
