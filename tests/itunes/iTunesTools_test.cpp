// The iTunes edition's tools driven as a user would (offscreen), over a real private MPD.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QRegularExpression>
#include <QTimer>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <map>

#include <taglib/fileref.h>
#include <taglib/tag.h>

#include "FMain.h"
#include "controller/FProperties.h"
#include "itunes/FImportiTunes.h"
#include "itunes/FPickDelimeters.h"
#include "itunes/FSetTags.h"
#include "players/itunes/TagWriter.h"
#include "support/EncodedSongs.h"
#include "support/FakeModalUI.h"
#include "support/PrivateMpd.h"
#include "support/LibraryLoad.h"
#include "support/QtTestApp.h"
#include "support/TempDir.h"
#include "support/TestQtUI.h"
#include "support/WidgetWalk.h"

namespace {

// Each case gives a raw grouping, a delimiter set and the expected result, which is the fields
// rejoined with commas. With ",:" the text "Jazz, Rock : Pop,," splits into Jazz, Rock, Pop and
// two empty fields; blanks are trimmed and empty fields dropped, giving "Jazz,Rock,Pop". With " "
// alone, "Rock , Pop,," splits into "Rock", "," and "Pop,,", which rejoin as "Rock,,,Pop,,".
TEST(ParseGrouping, SplitsAtTheChosenDelimitersOnly) {
  struct Case {
    const char* raw;
    const char* delimiters;
    const char* result;
  };
  const Case cases[] = {
      {"Jazz,Late Night,xxxxx", ",:", "Jazz,Late Night,xxxxx"},
      {"Jazz, Rock : Pop,,", ",:", "Jazz,Rock,Pop"},
      {",,", ",:", ""},
      // Only whitespace: commas stay inside the fields, which are still read as a comma list.
      {"Rock,Late Night,xx", " ", "Rock,Late,Night,xx"},
      {"Rock , Pop,,", " ", "Rock,,,Pop,,"},
      {"a.b;c", ".;", "a,b,c"},
  };
  // The raw grouping is streamed with each failure so that the failing case is named.
  for (const Case& c : cases) EXPECT_EQ(ParseGrouping(c.raw, c.delimiters), c.result) << c.raw;
}

// Checks the English captions first, then runs Execute three times on the same dialog: an empty
// choice, whitespace only, and Cancel.
TEST(PickDelimeters, DefaultsEmptySetAndWhitespace) {
  TestApp();
  FakeModalUI ui;
  TFormPickDelimeters dialog(ui);
  EXPECT_EQ(dialog.windowTitle(), "Select Delimeters");
  EXPECT_EQ(dialog.CBComma->text(), "Comma  \",\"");
  EXPECT_EQ(dialog.CBColon->text(), "Colon  \":\"");
  EXPECT_EQ(dialog.CBPeriod->text(), "Period \".\"");
  EXPECT_EQ(dialog.CBSemicolon->text(), "Semicolon \";\"");
  EXPECT_EQ(dialog.Label1->text(), "Please select the delimeters you would like to parse within iTunes \"Grouping\"");

  // A sentinel value, so the test can see that Execute leaves the argument alone whenever it
  // returns 2.
  std::string set = "unchanged";
  // WhenModal registers a handler that runs once the dialog goes modal. The handler checks that
  // only Comma and Colon start checked, clears both and presses OK with nothing chosen.
  WhenModal<TFormPickDelimeters>([](TFormPickDelimeters* d) {
    EXPECT_TRUE(d->CBComma->isChecked() && d->CBColon->isChecked());
    EXPECT_FALSE(d->CBWhitespace->isChecked() || d->CBPeriod->isChecked() || d->CBSemicolon->isChecked());
    d->CBComma->setChecked(false);
    d->CBColon->setChecked(false);
    d->ButtonOk->click();
  });
  // An empty choice returns 2, the same code as Cancel. The refusal reaches the user as a message
  // through the fake UI, not as a change to the argument.
  EXPECT_EQ(dialog.Execute(set), 2);
  EXPECT_EQ(set, "unchanged");
  EXPECT_EQ(ui.messages, std::vector<std::string>{"You must specify at least one delimeter"});

  WhenModal<TFormPickDelimeters>([](TFormPickDelimeters* d) {
    EXPECT_TRUE(d->CBComma->isChecked());  // every run starts from the defaults
    d->CBComma->setChecked(false);
    d->CBColon->setChecked(false);
    d->CBWhitespace->setChecked(true);
    d->ButtonOk->click();
  });
  // A successful OK returns 1 and replaces the argument with the chosen characters; whitespace
  // alone yields a single space.
  EXPECT_EQ(dialog.Execute(set), 1);
  EXPECT_EQ(set, " ");
  // Cancel returns 2 and, as the earlier case shows, leaves the argument as it was.
  WhenModal<TFormPickDelimeters>([](TFormPickDelimeters* d) { d->ButtonCancel->click(); });
  EXPECT_EQ(dialog.Execute(set), 2);
}

// The iTunes edition's main window on root.
std::unique_ptr<TFormMain> OpenMainWindow(const TempSettings& settings, const std::string& root, TestQtUI& ui) {
  // The ini file is written and synced before the window is constructed, so the root folder is
  // already on disk when the window starts loading its library.
  std::filesystem::create_directories(settings.folder());
  QSettings ini(QString::fromStdString(settings.folder() + "params.ini"), QSettings::IniFormat);
  ini.setValue("System/RootMusicFolder", QString::fromStdString(root));
  ini.sync();
  auto form = std::make_unique<TFormMain>(ui);
  // The check is EXPECT rather than ASSERT, so a library that fails to load is reported but the
  // window is still returned.
  EXPECT_TRUE(WaitForLibrary(*form));
  // The parent widget is set only once the library has loaded; later dialogs and messages then
  // open over the main window.
  ui.SetParentWidget(form.get());
  return form;
}

// The library tree MPD holds and the program's library partly knows.
class ITunesToolsTest : public ::testing::Test {
protected:
  // Seven files are written before MPD starts, so its first scan lists all of them. Three are then
  // stored in the program's library with attributes of their own.
  void SetUp() override {
    TestApp();
    root = mpd.music();
    // The fourth and fifth entries both end up in a song's attributes, as "Rock,Loud" for the next
    // file shows in the import log.
    Write("Known Band/First/01 Has One.mp3", {"Has One", "Known Band", "First", "Jazz", "Late"});
    Write("Known Band/First/02 Has None.mp3", {"Has None", "Known Band", "First", "Rock", "Loud"});
    // This file and "02 Bare" carry no tags at all. "Loose" lies directly under its artist folder,
    // with no album folder between.
    Write("Known Band/First/03 No Tags Known.mp3", {});
    Write("New Band/Second/01 Tagged.mp3", {"Tagged", "Tag Artist", "Tag Album", "Pop", "Summer Hits"});
    Write("New Band/Second/02 Bare.mp3", {});
    Write("New Band/Loose.mp3", {"Loose", "", "", "", ""});
    Write("New Band/Second/03 Gone.mp3", {"Gone", "x", "y", "Pop", ""});
    mpd.Start();
    // The file is deleted after MPD's scan, so MPD still lists a track that can no longer be read.
    std::filesystem::remove(mpd.file("New Band/Second/03 Gone.mp3"));  // MPD still lists it
    // This is the only rated track; it is also the only added song whose attributes end in "xxxxx"
    // in the expected log.
    MpdClient(mpd.socket()).SetRating("New Band/Second/01 Tagged.mp3", "10");

    form = OpenMainWindow(settings, root, ui);
    TSongs& songs = form->Tasks().Songs();
    songs.StoreSong("Known Band", "First", "01 Has One.mp3", mpd.file("Known Band/First/01 Has One.mp3"), "Late,Blue");
    songs.StoreSong("Known Band", "First", "02 Has None.mp3", mpd.file("Known Band/First/02 Has None.mp3"), "Blue");
    songs.StoreSong("Known Band", "First", "03 No Tags Known.mp3", mpd.file("Known Band/First/03 No Tags Known.mp3"), "Blue");
    songs.SaveSongs();
    songs.SaveAttributes();
    // The saved song list is kept byte for byte, so later tests can prove that nothing was
    // written.
    savedList = ReadFileBytes(songs.SongListPath());
  }
  void TearDown() override {
    form.reset();
    // Objects queued with deleteLater, such as finished tool windows and timers, are destroyed now
    // instead of surviving into the next test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  void Write(const std::string& rel, const TestTags& tags) { WriteTaggedMp3(mpd.file(rel), tags); }

  // Runs the import from the menu; act is called with the window once its label reads waitFor.
  void Import(const std::function<void(TFormImportiTunes*)>& act, const char* waitFor = "Import Complete") {
    // The delimiter dialog is accepted with its defaults, Comma and Colon.
    WhenModal<TFormPickDelimeters>([](TFormPickDelimeters* d) { d->ButtonOk->click(); });
    // A zero-interval timer polls the top-level widgets. It must be started before the menu item
    // is triggered, because trigger returns only after act has run.
    auto* timer = new QTimer;
    timer->setInterval(0);  // runs whenever events do: between any two steps
    QObject::connect(timer, &QTimer::timeout, [timer, act, waitFor] {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* win = qobject_cast<TFormImportiTunes*>(w)) {
          // A finished window is passed over, as is one whose label does not yet read waitFor, so
          // act only ever sees a live run at the chosen step.
          if (win->Finished() || win->LabelProcessing->text() != waitFor) continue;
          // The timer is stopped and queued for deletion before act runs, so act is called once
          // even if it spins the event loop itself.
          timer->stop();
          timer->deleteLater();
          act(win);
          return;
        }
    });
    timer->start();
    form->ImportfromiTunes1->trigger();
  }
  std::string Attributes(const std::string& rel) {
    TSongs& songs = form->Tasks().Songs();
    const int32_t i = songs.FindSongByPath(mpd.file(rel));
    return std::string(i > 0 ? songs.Song(i).Attributes : "<none>");
  }

  TempSettings settings;
  PrivateMpd mpd;
  std::string root;
  TestQtUI ui;
  std::unique_ptr<TFormMain> form;
  std::string savedList;
};

TEST_F(ITunesToolsTest, AFullImportAddsAndMergesThenSaves) {
  QStringList log;
  // This single answer goes to the save question asked after OK.
  ui.confirmAnswers = {true};
  Import([&](TFormImportiTunes* w) {
    EXPECT_TRUE(w->ButtonOk->isEnabled());
    EXPECT_EQ(w->ButtonCancel->text(), "Discard Changes");
    EXPECT_FALSE(w->ProgressBar1->isVisible());
    EXPECT_TRUE(w->LabelITunesLocation->text().isEmpty());
    log = w->MemoAction->toPlainText().split('\n');
    w->ButtonOk->click();
  });
  const std::string f = root + "/";
  EXPECT_EQ(log, QStringList({
                     QString::fromStdString("Updating " + f + "Known Band/First/02 Has None.mp3 Attributes with Rock,Loud"),
                     QString::fromStdString("Adding Loc=" + f + "New Band/Loose.mp3 Artist=New Band, Album=Unknown, Name=Loose Attr="),
                     QString::fromStdString("Adding Loc=" + f + "New Band/Second/01 Tagged.mp3 Artist=Tag Artist, Album=Tag Album, Name=Tagged Attr=Pop,Summer Hits,xxxxx"),
                     QString::fromStdString("Adding Loc=" + f + "New Band/Second/02 Bare.mp3 Artist=New Band, Album=Second, Name=02 Bare Attr="),
                 }));
  // The library ends with six songs: the three known ones plus Loose, Tagged and Bare. Gone is
  // absent because its file could not be read, and "03 No Tags Known" gets nothing because it has
  // no tags.
  EXPECT_EQ(Attributes("Known Band/First/01 Has One.mp3"), "Late,Blue");  // holds one name: unchanged
  EXPECT_EQ(Attributes("Known Band/First/02 Has None.mp3"), "Blue,Rock,Loud");
  EXPECT_EQ(Attributes("New Band/Second/03 Gone.mp3"), "<none>");
  EXPECT_EQ(form->Tasks().Songs().SongCount, 6);
  // Saved: a fresh store reads the same.
  TSongs reread(root, ui);
  EXPECT_EQ(reread.SongCount, 6);
  EXPECT_GT(reread.FindSongByPath(f + "New Band/Second/01 Tagged.mp3"), 0);
  // The new attribute name is in the shared name list and in the attribute file.
  EXPECT_GT(AttributeNames.IndexOf("Summer Hits"), 0);
  EXPECT_NE(ReadFileBytes(form->Tasks().Songs().AttribFilePath()).find("Summer Hits"), std::string::npos);
}

// The import's log in the language: its words translated, the paths, names and attributes as they are.
TEST_F(ITunesToolsTest, TheImportsLogFollowsTheLanguage) {
  // The label to wait for is itself translated, so Import is given the German text to match.
  ASSERT_TRUE(UseLanguage("de"));
  QStringList log;
  ui.confirmAnswers = {false};  // keeps nothing
  Import(
      [&](TFormImportiTunes* w) {
        log = w->MemoAction->toPlainText().split('\n');
        w->ButtonOk->click();
      },
      "Import abgeschlossen");
  // English is restored before the checks, so a failing check cannot leave the language set to
  // German for later tests.
  UseLanguage("en");
  const std::string f = root + "/";
  EXPECT_EQ(log, QStringList({
                     QString::fromStdString("Attribute von " + f + "Known Band/First/02 Has None.mp3 werden ergänzt um Rock,Loud"),
                     QString::fromStdString("Hinzufügen Ort=" + f + "New Band/Loose.mp3 Interpret=New Band, Album=Unknown, Name=Loose Attr="),
                     QString::fromStdString("Hinzufügen Ort=" + f + "New Band/Second/01 Tagged.mp3 Interpret=Tag Artist, Album=Tag Album, Name=Tagged Attr=Pop,Summer Hits,xxxxx"),
                     QString::fromStdString("Hinzufügen Ort=" + f + "New Band/Second/02 Bare.mp3 Interpret=New Band, Album=Second, Name=02 Bare Attr="),
                 }));
}

TEST_F(ITunesToolsTest, SaveAnsweredWithCancelKeepsTheChangesUnsaved) {
  // Answering no to the save question keeps the six songs in memory while the song list on disk
  // stays exactly as SetUp saved it.
  ui.confirmAnswers = {false};
  Import([](TFormImportiTunes* w) { w->ButtonOk->click(); });
  EXPECT_EQ(form->Tasks().Songs().SongCount, 6);
  EXPECT_EQ(ReadFileBytes(form->Tasks().Songs().SongListPath()), savedList);
}

TEST_F(ITunesToolsTest, DiscardAndCancelReadTheFilesAgain) {
  // Cancel asks the first question, and the answer keeps the window open. Closing the window asks
  // the second question, and the answer discards the import.
  ui.confirmAnswers = {false, true};  // "Discard Imported Information?": first no, then yes
  Import([](TFormImportiTunes* w) {
    w->ButtonCancel->click();
    EXPECT_FALSE(w->Finished());
    w->close();  // the close box is the Discard button
    EXPECT_TRUE(w->Finished());
  });
  // Discarding reloads the library from its files, so the three stored songs and their original
  // attributes come back.
  EXPECT_EQ(form->Tasks().Songs().SongCount, 3);
  EXPECT_EQ(Attributes("Known Band/First/02 Has None.mp3"), "Blue");

  // Cancel while tracks are still read: at once, no question. By track 4 the second song
  // has been merged and a new one added in memory; both go with the reload.
  Import(
      [this](TFormImportiTunes* w) {
        EXPECT_EQ(form->Tasks().Songs().SongCount, 4);
        EXPECT_EQ(Attributes("Known Band/First/02 Has None.mp3"), "Blue,Rock,Loud");
        w->ButtonCancel->click();
      },
      "Processing Track 4 of 7");
  EXPECT_EQ(form->Tasks().Songs().SongCount, 3);
  EXPECT_EQ(Attributes("Known Band/First/02 Has None.mp3"), "Blue");
  EXPECT_EQ(Attributes("New Band/Loose.mp3"), "<none>");
  // Both answers were used up by the first run, which shows that cancelling mid-run asked nothing.
  EXPECT_TRUE(ui.confirmAnswers.empty());
}

// A full store: each new track's error goes to the log and the run goes on to the end.
TEST_F(ITunesToolsTest, AFullStoreLogsAnErrorForEachNewTrackAndGoesOn) {
  TSongs& songs = form->Tasks().Songs();
  // The store is filled to one place below MaxSongs, spreading the fillers 300 to an artist. None
  // of the fillers exist on disk.
  for (int32_t i = 0; songs.SongCount < MaxSongs - 1; ++i)
    songs.StoreSong("Filler " + std::to_string(i / 300), "F", "s" + std::to_string(i) + ".mp3",
                    "/nowhere/s" + std::to_string(i) + ".mp3", "");
  QStringList log;
  ui.confirmAnswers = {false};  // keep nothing
  Import([&](TFormImportiTunes* w) {
    log = w->MemoAction->toPlainText().split('\n');
    w->ButtonOk->click();
  });
  const std::string f = root + "/";
  EXPECT_EQ(log, QStringList({
                     QString::fromStdString("Updating " + f + "Known Band/First/02 Has None.mp3 Attributes with Rock,Loud"),
                     "Error: Max Songs Exceeded",  // the last place would give a library that does not load
                     "Error: Max Songs Exceeded",
                     "Error: Max Songs Exceeded",
                 }));
  // The store stays at MaxSongs - 1, yet the merge into an existing song still takes place.
  EXPECT_EQ(songs.SongCount, MaxSongs - 1);
  EXPECT_EQ(Attributes("Known Band/First/02 Has None.mp3"), "Blue,Rock,Loud");
}

TEST_F(ITunesToolsTest, MatchTagsWritesTheFolderNamesWhereTheyDiffer) {
  TSongs& songs = form->Tasks().Songs();
  // Tagged and Loose are added to the library, bringing it to five songs. Only library songs are
  // matched, so Bare, Gone and the rest are left alone.
  songs.StoreSong("New Band", "Second", "01 Tagged.mp3", mpd.file("New Band/Second/01 Tagged.mp3"), "");
  songs.StoreSong("New Band", "Unknown", "Loose.mp3", mpd.file("New Band/Loose.mp3"), "");
  // These tags differ from the folder names only in case. MPD is told to rescan so that it reads
  // them before the run.
  Write("Known Band/First/01 Has One.mp3", {"Has One", "KNOWN band", "first", "", ""});  // case only
  MpdClient client(mpd.socket());
  client.UpdateAndWait();

  QStringList log;
  auto* timer = new QTimer;
  timer->setInterval(0);
  QObject::connect(timer, &QTimer::timeout, [&, timer] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* win = qobject_cast<TFormSetTags*>(w))
        if (win->LabelProcessing->text() == "Verification Complete" && !win->Finished()) {
          timer->stop();
          timer->deleteLater();
          EXPECT_EQ(win->ButtonCancel->text(), "Exit");
          log = win->MemoAction->toPlainText().split('\n');
          win->ButtonCancel->click();
        }
  });
  timer->start();
  form->VerifyTags1->trigger();

  // Only songs whose tags differ are listed. The case-only difference counts as already right: the
  // summary gives three written and two right out of five, and MPD keeps the mixed-case names.
  EXPECT_EQ(log, QStringList({
                     "Artist=, MyArtist=Known Band, Album=, MyAlbum=First, Name=03 No Tags Known",
                     "Artist=, MyArtist=New Band, Album=, MyAlbum=Unknown, Name=Loose",
                     "Artist=Tag Artist, MyArtist=New Band, Album=Tag Album, MyAlbum=Second, Name=Tagged",
                     "3 written, 2 already right, 0 passed over",
                 }));
  // MPD reports the folder names after the run; TagLib confirms that the file itself holds them.
  EXPECT_EQ(client.ArtistAlbum("New Band/Second/01 Tagged.mp3"), std::make_pair(std::string("New Band"), std::string("Second")));
  EXPECT_EQ(client.ArtistAlbum("New Band/Loose.mp3"), std::make_pair(std::string("New Band"), std::string("Unknown")));
  EXPECT_EQ(client.ArtistAlbum("Known Band/First/01 Has One.mp3"), std::make_pair(std::string("KNOWN band"), std::string("first")));
  TagLib::FileRef f(mpd.file("New Band/Second/01 Tagged.mp3").c_str());
  EXPECT_EQ(f.tag()->artist().to8Bit(true), "New Band");
  EXPECT_EQ(songs.SongCount, 5);  // the library itself is not changed
}

TEST_F(ITunesToolsTest, StopEndsMatchTagsAtTheNextStep) {
  auto* timer = new QTimer;
  timer->setInterval(0);
  bool stopped = false, done = false;
  QObject::connect(timer, &QTimer::timeout, [&, timer] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* win = qobject_cast<TFormSetTags*>(w)) {
        // The stop is sent at the first track; "stopped" makes sure it is sent only once.
        if (!stopped && win->LabelProcessing->text() == "Processing Track 1 of 7") {
          win->ButtonCancel->click();
          stopped = true;
        } else if (stopped && win->LabelProcessing->text() == "Verification Complete") {
          timer->stop();
          timer->deleteLater();
          done = true;
          win->close();  // the close box is the button: "Exit"
        }
      }
  });
  timer->start();
  form->VerifyTags1->trigger();
  EXPECT_TRUE(stopped);
  EXPECT_TRUE(done);
  // Stopped after the first track: the third, whose tags differ from its folders, kept its own.
  EXPECT_EQ(MpdClient(mpd.socket()).ArtistAlbum("Known Band/First/03 No Tags Known.mp3"),
            std::make_pair(std::string(), std::string()));
}

// A collection each test writes itself, all of it in the library unless said otherwise.
class ITunesCollectionTest : public ::testing::Test {
protected:
  // Holds what a run showed when its label ended in "Complete": the log lines, the final label,
  // and whether Undo was visible.
  struct TRun {
    QStringList log;
    QString label;
    bool undoShown = false;
  };
  // MPD is not started here, so each test can write its files first and let MPD's first scan find
  // them.
  void SetUp() override {
    TestApp();
    root = mpd.music();
  }
  void TearDown() override {
    form.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  void Write(const std::string& rel, const TestTags& tags, double seconds = 0.05) {
    WriteTaggedMp3(mpd.file(rel), tags, seconds);
    written.push_back(rel);
  }
  void Begin(bool inLibrary = true) {
    // A pid of zero or below means MPD has not been started, so a test that starts it with its own
    // settings is left as it is.
    if (mpd.pid() <= 0) mpd.Start();
    form = OpenMainWindow(settings, root, ui);
    if (!inLibrary) return;
    TSongs& songs = form->Tasks().Songs();
    for (const std::string& rel : written)
      songs.StoreSong("Some Artist", "Some Album", rel.substr(rel.rfind('/') + 1), mpd.file(rel), "");
  }
  // Runs a tool from its menu item until its label ends in "Complete"; atEnd sees the
  // window then, and the window is closed unless atEnd finished it.
  template <class W>
  TRun RunTool(QAction* item, const std::function<void(W*)>& atEnd = {}) {
    TRun run;
    auto* timer = new QTimer;
    timer->setInterval(0);
    // The lambda fills run by reference; this works because trigger returns only after the tool's
    // window is done.
    QObject::connect(timer, &QTimer::timeout, [&, timer] {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* win = qobject_cast<W*>(w))
          if (!win->Finished() && win->LabelProcessing->text().endsWith("Complete")) {
            timer->stop();
            timer->deleteLater();
            run.label = win->LabelProcessing->text();
            // Only TFormSetTags has an Undo button, so its visibility is read at compile-time
            // choice, and before atEnd can change it.
            if constexpr (std::is_same_v<W, TFormSetTags>) run.undoShown = win->ButtonUndo->isVisible();
            if (atEnd) atEnd(win);
            // The log is read after atEnd, so it also includes lines that atEnd produced, such as
            // "Undone:".
            run.log = win->MemoAction->toPlainText().split('\n', Qt::SkipEmptyParts);
            if (!win->Finished()) win->close();
          }
    });
    timer->start();
    item->trigger();
    return run;
  }
  TRun MatchTags(const std::function<void(TFormSetTags*)>& atEnd = {}) {
    // atEnd is wrapped, so RunTool always receives a callable. The wrapper captures atEnd by
    // reference, which is valid because RunTool returns before MatchTags does.
    return RunTool<TFormSetTags>(form->VerifyTags1, [&](TFormSetTags* w) {
      if (atEnd) atEnd(w);
    });
  }
  TRun Import(bool save) {
    WhenModal<TFormPickDelimeters>([](TFormPickDelimeters* d) { d->ButtonOk->click(); });
    // This single answer goes to the save question after OK. Save is pressed only when the window
    // enables it.
    ui.confirmAnswers = {save};
    return RunTool<TFormImportiTunes>(form->ImportfromiTunes1, [](TFormImportiTunes* w) {
      if (w->ButtonOk->isEnabled()) w->ButtonOk->click();
    });
  }
  // Reads the file's tags through TagLib, not through MPD, and reports "<unreadable>" when TagLib
  // cannot open the file.
  std::pair<std::string, std::string> FileTags(const std::string& rel) {
    TagLib::FileRef f(mpd.file(rel).c_str());
    if (f.isNull() || !f.tag()) return {"<unreadable>", ""};
    return {f.tag()->artist().to8Bit(true), f.tag()->album().to8Bit(true)};
  }
  QString L(const std::string& s) { return QString::fromStdString(s); }

  TempSettings settings;
  PrivateMpd mpd;
  std::string root;
  TestQtUI ui;
  std::unique_ptr<TFormMain> form;
  std::vector<std::string> written;
};

using Tags = std::pair<std::string, std::string>;

TEST_F(ITunesCollectionTest, FolderNamesOfEveryKindAndASecondRunWritesNothing) {
  Write("Bj\xf6rk/Homog\xe9nic/01 Joga.mp3", {"Joga", "", "", "", ""});     // Latin-1 folder names
  // Artist and album come from the first two folders below the root, so a CD2 level is ignored.
  Write("Band/Album/CD2/01 Deep.mp3", {"Deep", "Wrong", "Wrong", "", ""});   // deeper than an album
  Write("Blank Band /Album\t1/01 Odd.mp3", {"Odd", "", "", "", ""});         // names MPD normalises
  Write("01 At The Root.mp3", {"Root", "Mine", "Kept", "", ""});
  Begin();
  const TRun first = MatchTags();
  EXPECT_EQ(first.label, "Verification Complete");
  EXPECT_TRUE(first.undoShown);
  // A song with no artist or album folder is passed over, and its own tags are kept.
  EXPECT_TRUE(first.log.contains(L("Passed over, it lies directly in the root music folder: " + mpd.file("01 At The Root.mp3"))))
      << first.log.join("\n").toStdString();
  EXPECT_TRUE(first.log.contains("Artist=, MyArtist=Bj\u00f6rk, Album=, MyAlbum=Homog\u00e9nic, Name=Joga"));
  EXPECT_TRUE(first.log.contains("Artist=Wrong, MyArtist=Band, Album=Wrong, MyAlbum=Album, Name=Deep"));
  MpdClient client(mpd.socket());
  // MPD and the file both hold the UTF-8 form of the folder names.
  EXPECT_EQ(client.ArtistAlbum("Bj\xf6rk/Homog\xe9nic/01 Joga.mp3"), Tags("Bj\xc3\xb6rk", "Homog\xc3\xa9nic"));
  EXPECT_EQ(FileTags("Bj\xf6rk/Homog\xe9nic/01 Joga.mp3"), Tags("Bj\xc3\xb6rk", "Homog\xc3\xa9nic"));
  EXPECT_EQ(client.ArtistAlbum("Band/Album/CD2/01 Deep.mp3"), Tags("Band", "Album"));
  // The expected values are MPD's own normalised forms: the trailing blank is dropped and the tab
  // becomes a space.
  EXPECT_EQ(client.ArtistAlbum("Blank Band /Album\t1/01 Odd.mp3"), Tags("Blank Band", "Album 1"));
  EXPECT_EQ(FileTags("01 At The Root.mp3"), Tags("Mine", "Kept"));

  // Straight after: nothing differs, nothing is written.
  std::vector<ino_t> inodes;
  for (const std::string& rel : written) {
    struct stat st;
    ::stat(mpd.file(rel).c_str(), &st);
    inodes.push_back(st.st_ino);
  }
  const TRun second = MatchTags();
  EXPECT_EQ(second.log, QStringList({L("Passed over, it lies directly in the root music folder: " + mpd.file("01 At The Root.mp3")),
                                     "0 written, 3 already right, 1 passed over"}));
  EXPECT_FALSE(second.undoShown);
  for (size_t i = 0; i < written.size(); ++i) {
    struct stat st;
    ::stat(mpd.file(written[i]).c_str(), &st);
    EXPECT_EQ(st.st_ino, inodes[i]) << written[i];
  }
}

TEST_F(ITunesCollectionTest, UndoWritesTheOldTagsBack) {
  // The trailing blank and the quotes must come back exactly as they were when undone.
  Write("Right Band/Right Album/01 a.mp3", {"a", "Bj\xc3\xb6rk ", "Old \"Album\"", "Jazz", ""});
  Write("Right Band/Right Album/02 b.mp3", {"b", "", "", "", ""});
  // This file is already right, so the first two files are the ones written and the ones undone.
  Write("Right Band/Right Album/03 c.mp3", {"c", "Right Band", "Right Album", "", ""});
  Begin();
  const Tags before1 = FileTags("Right Band/Right Album/01 a.mp3"), before2 = FileTags("Right Band/Right Album/02 b.mp3");
  QStringList undoLog;
  const TRun run = MatchTags([&](TFormSetTags* w) {
    EXPECT_TRUE(w->ButtonUndo->isVisible());
    EXPECT_EQ(w->ButtonCancel->text(), "Exit");
    EXPECT_EQ(FileTags("Right Band/Right Album/01 a.mp3"), Tags("Right Band", "Right Album"));
    QTest::mouseClick(w->ButtonUndo, Qt::LeftButton);
    // While the undo thread writes, both Undo and Exit are disabled; closing the window is
    // refused, so it stays visible.
    EXPECT_FALSE(w->ButtonUndo->isEnabled());
    // Written back on a thread: Exit (and the close box) wait for it.
    EXPECT_FALSE(w->ButtonCancel->isEnabled());
    w->close();
    EXPECT_TRUE(w->isVisible());
    // Waits up to ten seconds for the undo thread to finish and Exit to become enabled again.
    EXPECT_TRUE(QTest::qWaitFor([&] { return w->ButtonCancel->isEnabled(); }, 10000));
    undoLog = w->MemoAction->toPlainText().split('\n');
  });
  EXPECT_TRUE(undoLog.contains(L("Undone: " + mpd.file("Right Band/Right Album/01 a.mp3"))));
  EXPECT_TRUE(undoLog.contains(L("Undone: " + mpd.file("Right Band/Right Album/02 b.mp3"))));
  EXPECT_EQ(FileTags("Right Band/Right Album/01 a.mp3"), before1);
  EXPECT_EQ(FileTags("Right Band/Right Album/02 b.mp3"), before2);
  // MPD is told on the program's own time (a rescan told while another is under way follows it).
  EXPECT_TRUE(QTest::qWaitFor([&] {
    return MpdClient(mpd.socket()).ArtistAlbum("Right Band/Right Album/01 a.mp3") == Tags("Bj\xc3\xb6rk", "Old \"Album\"");
  }, 5000));
}

// Songs of every kind the edition lists, some misnamed, made by real encoders: the first run
// writes the folder names into each one TagLib can write (read back by ffmpeg, the decoded
// audio unchanged), every song is accounted for; the second run replaces no file.
TEST_F(ITunesCollectionTest, EverySongKindTwiceThroughMatchTags) {
  // The encoders make a real file of each kind, so without them the test is skipped rather than
  // failed.
  if (!EncodersInstalled()) GTEST_SKIP() << "sox, lame, flac, oggenc, opusenc and ffmpeg (scripts/deps.sh) are needed";
  std::map<std::string, std::string> audio;
  for (const EncodedSong& kind : EncodedSongKinds()) {
    const std::string rel = std::string("Folder Band/Folder Album/") + kind.name;
    ASSERT_TRUE(MakeEncodedSong(kind, mpd.file(rel))) << kind.name;
    // The decoded audio's checksum is taken before the run, so any change to the sound is caught
    // afterwards.
    audio[rel] = DecodedAudioMd5(mpd.file(rel));
    written.push_back(rel);
  }
  Write("Folder Band/Folder Album/not audio.mp3", {});
  {
    // The file is listed through Write and then overwritten with plain text, so it is still
    // counted among the written files.
    std::ofstream(mpd.file("Folder Band/Folder Album/not audio.mp3"), std::ios::trunc) << "no song at all";
  }
  Begin();
  // Parses the last log line into written, already right and passed over. It returns an empty
  // vector when the line does not match, which the size check then reports.
  const auto counts = [](const QStringList& log) {
    const QRegularExpressionMatch m =
        QRegularExpression("^(\\d+) written, (\\d+) already right, (\\d+) passed over$").match(log.value(log.size() - 1));
    return m.hasMatch() ? std::vector<int>{m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt()}
                        : std::vector<int>{};
  };
  const TRun first = MatchTags();
  const std::string log = first.log.join("\n").toStdString();
  EXPECT_EQ(first.label, "Verification Complete");
  const std::vector<int> c1 = counts(first.log);
  ASSERT_EQ(c1.size(), 3u) << log;
  // Every written file, including the text file, falls into exactly one of the three counts.
  EXPECT_EQ(c1[0] + c1[1] + c1[2], static_cast<int>(written.size())) << log;
  int writable = 0;
  for (const EncodedSong& kind : EncodedSongKinds()) {
    const std::string rel = std::string("Folder Band/Folder Album/") + kind.name;
    SCOPED_TRACE(rel);
    const std::string stem = std::filesystem::path(kind.name).stem().string();
    // A song is accounted for either by its path or by its "Name=" line. The "\n" anchors the stem
    // at the end of a log line.
    EXPECT_TRUE(log.find(mpd.file(rel)) != std::string::npos || log.find("Name=" + stem + "\n") != std::string::npos) << log;
    EXPECT_EQ(DecodedAudioMd5(mpd.file(rel)), audio[rel]);
    // A song MPD did not list (no decoder of its own for .mpa, .m4p) is named, not written.
    const bool unlisted = first.log.contains(L("  " + mpd.file(rel)));
    if (kind.writable && !unlisted) {
      ++writable;
      EXPECT_EQ(FfprobeArtistAlbum(mpd.file(rel)), Tags("Folder Band", "Folder Album"));
    }
  }
  EXPECT_EQ(c1[0], writable) << log;
  EXPECT_NE(log.find(mpd.file("Folder Band/Folder Album/not audio.mp3")), std::string::npos) << log;

  std::vector<struct stat> before;
  for (const std::string& rel : written) {
    struct stat st{};
    ::stat(mpd.file(rel).c_str(), &st);
    before.push_back(st);
  }
  const TRun second = MatchTags();
  const std::vector<int> c2 = counts(second.log);
  ASSERT_EQ(c2.size(), 3u) << second.log.join("\n").toStdString();
  EXPECT_EQ(c2[0], 0) << second.log.join("\n").toStdString();
  // On the second run, everything the first run wrote now counts as already right.
  EXPECT_EQ(c2[1], c1[1] + c1[0]);
  EXPECT_FALSE(second.undoShown);
  for (size_t i = 0; i < written.size(); ++i) {
    struct stat st{};
    ::stat(mpd.file(written[i]).c_str(), &st);
    EXPECT_EQ(st.st_ino, before[i].st_ino) << written[i];
    // Seconds and nanoseconds of the modification time are both compared, so even an in-place
    // rewrite would show.
    EXPECT_EQ(st.st_mtim.tv_sec, before[i].st_mtim.tv_sec) << written[i];
    EXPECT_EQ(st.st_mtim.tv_nsec, before[i].st_mtim.tv_nsec) << written[i];
  }
}

// One Match Tags at a time: the menu item brings the open window forward. Undo of a run
// writes back that run's songs only, not an earlier run's.
TEST_F(ITunesCollectionTest, OneWindowAtATimeAndUndoOfItsOwnRun) {
  Write("Band/Album/01 a.mp3", {"a", "Old A", "Old", "", ""});
  Write("Band/Album/02 b.mp3", {"b", "Old B", "Old", "", ""});
  // Only the first file is in the library, so the first run writes that file alone.
  Begin(false);
  TSongs& songs = form->Tasks().Songs();
  songs.StoreSong("Band", "Album", "01 a.mp3", mpd.file("Band/Album/01 a.mp3"), "");
  int windows = 0;
  const TRun first = MatchTags([&](TFormSetTags* w) {
    // A second trigger while the window is open must not open another window or start a run inside
    // this one.
    form->VerifyTags1->trigger();  // returns at once: no second window, no run inside this one
    for (QWidget* top : QApplication::topLevelWidgets())
      if (qobject_cast<TFormSetTags*>(top) && top->isVisible()) ++windows;
    EXPECT_FALSE(w->Finished());
  });
  EXPECT_EQ(windows, 1);
  EXPECT_EQ(FileTags("Band/Album/01 a.mp3"), Tags("Band", "Album"));

  // The second run's only differing song is "02 b"; its Undo must leave "01 a" with the first
  // run's tags.
  songs.StoreSong("Band", "Album", "02 b.mp3", mpd.file("Band/Album/02 b.mp3"), "");
  QStringList undoLog;
  MatchTags([&](TFormSetTags* w) {
    ASSERT_TRUE(w->ButtonUndo->isVisible());
    w->ButtonUndo->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return w->ButtonCancel->isEnabled(); }, 10000));
    undoLog = w->MemoAction->toPlainText().split('\n');
  });
  EXPECT_TRUE(undoLog.contains(L("Undone: " + mpd.file("Band/Album/02 b.mp3")))) << undoLog.join("\n").toStdString();
  EXPECT_FALSE(undoLog.contains(L("Undone: " + mpd.file("Band/Album/01 a.mp3"))));
  EXPECT_EQ(FileTags("Band/Album/02 b.mp3"), Tags("Old B", "Old"));
  EXPECT_EQ(FileTags("Band/Album/01 a.mp3"), Tags("Band", "Album"));
}

// A run that cannot keep its journal writes nothing and does not end "Complete".
TEST_F(ITunesCollectionTest, ARunWithoutAJournalEndsNotComplete) {
  Write("Band/Album/01 a.mp3", {"a", "Old", "Old", "", ""});
  Begin();
  // A folder at the journal's place keeps the journal from being written.
  std::filesystem::create_directories(TTagJournal::DefaultPath() + "/in the way");  // a folder where the journal goes
  const TRun run = MatchTags();
  EXPECT_EQ(run.label, "Verification Not Complete");
  EXPECT_EQ(FileTags("Band/Album/01 a.mp3"), Tags("Old", "Old"));
  EXPECT_FALSE(run.undoShown);
  // The journal folder is removed, so later tests can write their journals again.
  std::filesystem::remove_all(TTagJournal::DefaultPath());
}

TEST_F(ITunesCollectionTest, ATrackMpdCannotGiveIsPassedOver) {
  Write("Band/Album/01 Fine.mp3", {"Fine", "Band", "Album", "", ""});
  // The 5000-character artist is more than MPD gives back, so only this track is passed over.
  Write("Band/Album/02 Huge Tag.mp3", {"Huge", std::string(5000, 'x'), "Album", "", ""});
  Write("Band/Album/03 Also Fine.mp3", {"Also", "Band", "Album", "", ""});
  Begin(false);
  const TRun run = Import(true);
  EXPECT_EQ(run.label, "Import Complete");
  EXPECT_TRUE(run.log.contains(L("Passed over, MPD cannot give its tags: " + mpd.file("Band/Album/02 Huge Tag.mp3"))))
      << run.log.join("\n").toStdString();
  EXPECT_GT(form->Tasks().Songs().FindSongByPath(mpd.file("Band/Album/01 Fine.mp3")), 0);
  EXPECT_GT(form->Tasks().Songs().FindSongByPath(mpd.file("Band/Album/03 Also Fine.mp3")), 0);
  // The other two tracks are added to an empty library, making two songs.
  EXPECT_EQ(form->Tasks().Songs().SongCount, 2);
}

TEST_F(ITunesCollectionTest, ALostMpdEndsTheRunIncomplete) {
  Write("Band/Album/01 a.mp3", {"a", "", "", "", ""});
  Begin(false);
  // MPD is stopped after the window has loaded, so the lost connection shows up only within the
  // runs.
  mpd.Stop();
  const TRun import = Import(false);
  EXPECT_EQ(import.label, "Import Not Complete");
  ASSERT_FALSE(ui.messages.empty());
  EXPECT_TRUE(ui.messages.back().starts_with("MPD cannot be reached: ")) << ui.messages.back();
  const TRun tags = MatchTags();
  EXPECT_EQ(tags.label, "Verification Not Complete");
}

TEST_F(ITunesCollectionTest, ABigAlbumAndManyNamesStillGiveALibraryThatLoads) {
  // Seven hundred files go into one album, along with one song whose two attribute names are both
  // new.
  for (int i = 0; i < 700; ++i) Write("Big/Album/" + std::to_string(1000 + i) + ".mp3", {});
  Write("Other/Album/01 Genre.mp3", {"g", "", "", "One Name Too Many", "Fits"});
  Begin(false);
  // The album holds all but 400 of its places already, from songs the collection does not list.
  TSongs& songs = form->Tasks().Songs();
  // Worked example: with before = MaxSongsPerAlbum - 400, the album has MaxSongsPerAlbum - 1 -
  // before = 399 usable places. So 399 of the 700 files are added, 301 are logged as errors, and
  // the total becomes before + 399 + 1 = MaxSongsPerAlbum.
  const int32_t before = MaxSongsPerAlbum - 400;
  for (int32_t i = 0; i < before; ++i)
    songs.StoreSong("Big", "Album", "p" + std::to_string(i) + ".mp3", mpd.file("Big/Album/p" + std::to_string(i) + ".mp3"), "");
  ASSERT_TRUE(songs.SaveSongs());
  // The attribute list full but for one.
  for (int i = 0; AttributeCount() < MaxAttributes - 1; ++i) AttributeNames.Add("Filler " + std::to_string(i));
  const TRun run = Import(true);
  EXPECT_EQ(run.label, "Import Complete");
  const QStringList errors = run.log.filter("Error: ");
  EXPECT_EQ(errors.size(), 700 - (MaxSongsPerAlbum - 1 - before));
  EXPECT_EQ(errors.value(0), "Error: Max Songs per Album: Big Album");
  EXPECT_TRUE(run.log.contains(L("Attribute not added, only 600 are supported: Fits")) ||
              run.log.contains(L("Attribute not added, only 600 are supported: One Name Too Many")));
  EXPECT_EQ(songs.SongCount, MaxSongsPerAlbum);  // all but one place of the album and the other song
  ui.messages.clear();
  // Reloading the saved files must produce no message, and it must give back the same counts.
  songs.Reload();
  EXPECT_EQ(songs.SongCount, MaxSongsPerAlbum);
  EXPECT_EQ(AttributeCount(), MaxAttributes);
  EXPECT_EQ(ui.messages, std::vector<std::string>{});
  songs.SaveSongs();
  songs.SaveAttributes();
  EXPECT_EQ(ui.messages, std::vector<std::string>{});
}

// A free TCP port of the loopback interface.
int FreePort() {
  // The port is left at zero, so bind lets the system choose one. getsockname reads the chosen
  // port, and the socket is closed so MPD can bind that port.
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t n = sizeof a;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
  ::close(fd);
  return ntohs(a.sin_port);
}

// MPD reached over TCP, which does not tell its music folder, and seen here under another
// path (as a mount): the root music folder stands in, or the "MPD music folder" setting.
TEST_F(ITunesCollectionTest, OverTcpTheRootMusicFolderStandsInForMpds) {
  Write("Band/Album/01 a.mp3", {"a", "", "", "Jazz", ""});
  // This song lasts 30 seconds, so it is still playing when NowPlaying is asked.
  Write("Band/Album/02 b.mp3", {"b", "Band", "Album", "", ""}, 30);  // still playing when looked at
  TempDir here;
  // The root is a symlink to MPD's music folder, so paths seen by the program differ from MPD's
  // own.
  root = here.file("mnt-music");
  std::filesystem::create_directory_symlink(mpd.music(), root);
  const int port = FreePort();
  mpd.Start("bind_to_address \"127.0.0.1\"\nport \"" + std::to_string(port) + "\"\n");
  // The caller's MPD_PORT is kept so it can be restored at the end.
  const char* oldPort = std::getenv("MPD_PORT");
  const std::string keptPort = oldPort ? oldPort : "";
  setenv("MPD_PORT", std::to_string(port).c_str(), 1);
  const std::string socket = mpd.socket();
  setenv("MPD_HOST", "127.0.0.1", 1);
  Begin(false);
  TiTunesAPI* player = form->iTunes();
  ASSERT_TRUE(player && player->Connected());
  // Over TCP, the player's music folder is the root music folder.
  EXPECT_EQ(player->MusicFolder(), root);

  const TRun import = Import(true);
  EXPECT_EQ(import.label, "Import Complete");
  TSongs& songs = form->Tasks().Songs();
  EXPECT_EQ(songs.SongCount, 2);
  EXPECT_GT(songs.FindSongByPath(root + "/Band/Album/01 a.mp3"), 0);

  const TRun tags = MatchTags();
  // "01 a" is written and "02 b", already tagged with its folders, counts as right.
  EXPECT_EQ(tags.log, QStringList({"Artist=, MyArtist=Band, Album=, MyAlbum=Album, Name=a", "1 written, 1 already right, 0 passed over"}));
  EXPECT_EQ(MpdClient(socket).ArtistAlbum("Band/Album/01 a.mp3"), Tags("Band", "Album"));

  // Select For Player, now playing and its song.
  player->ClearSongs();
  player->AddSong(root + "/Band/Album/02 b.mp3");
  player->Play();
  EXPECT_EQ(MpdClient(socket).CurrentUri(), "Band/Album/02 b.mp3");
  const std::string playing = player->NowPlaying();
  // NowPlaying maps MPD's URI back under the root, so the path matches the library's.
  EXPECT_EQ(playing, root + "/Band/Album/02 b.mp3");
  EXPECT_GT(songs.FindSongByPath(playing), 0);
  player->Stop();

  // The setting maps MPD's folder where the root music folder does not.
  const std::string other = here.file("other-mount");
  std::filesystem::create_directory_symlink(mpd.music(), other);
  WhenModal<TFormProperties>([&](TFormProperties* d) {
    EXPECT_TRUE(d->EditMpdMusic()->isVisible());
    // The trailing slash is entered on purpose; the saved setting and the player's folder come
    // back without it.
    d->EditMpdMusic()->setText(QString::fromStdString(other + "/"));
    d->ButtonOk()->click();
  });
  form->Properties1->trigger();
  EXPECT_EQ(SavedMpdMusicFolder(), other);
  EXPECT_EQ(player->MusicFolder(), other);
  std::string artist, album, name, location, attributes;
  ASSERT_TRUE(player->GetTrackInfo(1, artist, album, name, location, attributes));
  // Track locations now map under the setting's folder instead of the root.
  EXPECT_EQ(location, other + "/Band/Album/01 a.mp3");
  if (oldPort) setenv("MPD_PORT", keptPort.c_str(), 1);
  else unsetenv("MPD_PORT");
}

}  // namespace
