// The iTunes edition's tools driven as a user would (offscreen), over a real private MPD.
#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QRegularExpression>
#include <QTimer>

#include <taglib/fileref.h>
#include <taglib/tag.h>

#include "FMain.h"
#include "itunes/FImportiTunes.h"
#include "itunes/FPickDelimeters.h"
#include "itunes/FSetTags.h"
#include "support/FakeModalUI.h"
#include "support/PrivateMpd.h"
#include "support/QtTestApp.h"
#include "support/TempDir.h"
#include "support/TestQtUI.h"

namespace {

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
  for (const Case& c : cases) EXPECT_EQ(ParseGrouping(c.raw, c.delimiters), c.result) << c.raw;
}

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

  std::string set = "unchanged";
  WhenModal<TFormPickDelimeters>([](TFormPickDelimeters* d) {
    EXPECT_TRUE(d->CBComma->isChecked() && d->CBColon->isChecked());
    EXPECT_FALSE(d->CBWhitespace->isChecked() || d->CBPeriod->isChecked() || d->CBSemicolon->isChecked());
    d->CBComma->setChecked(false);
    d->CBColon->setChecked(false);
    d->ButtonOk->click();
  });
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
  EXPECT_EQ(dialog.Execute(set), 1);
  EXPECT_EQ(set, " ");
  WhenModal<TFormPickDelimeters>([](TFormPickDelimeters* d) { d->ButtonCancel->click(); });
  EXPECT_EQ(dialog.Execute(set), 2);
}

// The library tree MPD holds and the program's library partly knows.
class ITunesToolsTest : public ::testing::Test {
protected:
  void SetUp() override {
    TestApp();
    root = mpd.music();
    Write("Known Band/First/01 Has One.mp3", {"Has One", "Known Band", "First", "Jazz", "Late"});
    Write("Known Band/First/02 Has None.mp3", {"Has None", "Known Band", "First", "Rock", "Loud"});
    Write("Known Band/First/03 No Tags Known.mp3", {});
    Write("New Band/Second/01 Tagged.mp3", {"Tagged", "Tag Artist", "Tag Album", "Pop", "Summer Hits"});
    Write("New Band/Second/02 Bare.mp3", {});
    Write("New Band/Loose.mp3", {"Loose", "", "", "", ""});
    Write("New Band/Second/03 Gone.mp3", {"Gone", "x", "y", "Pop", ""});
    mpd.Start();
    std::filesystem::remove(mpd.file("New Band/Second/03 Gone.mp3"));  // MPD still lists it
    MpdClient(mpd.socket()).SetRating("New Band/Second/01 Tagged.mp3", "10");

    std::filesystem::create_directories(settings.folder());
    QSettings ini(QString::fromStdString(settings.folder() + "params.ini"), QSettings::IniFormat);
    ini.setValue("System/RootMusicFolder", QString::fromStdString(root));
    ini.sync();
    form = std::make_unique<TFormMain>(ui);
    ui.SetParentWidget(form.get());
    TSongs& songs = form->Tasks().Songs();
    songs.StoreSong("Known Band", "First", "01 Has One.mp3", mpd.file("Known Band/First/01 Has One.mp3"), "Late,Blue");
    songs.StoreSong("Known Band", "First", "02 Has None.mp3", mpd.file("Known Band/First/02 Has None.mp3"), "Blue");
    songs.StoreSong("Known Band", "First", "03 No Tags Known.mp3", mpd.file("Known Band/First/03 No Tags Known.mp3"), "Blue");
    songs.SaveSongs();
    songs.SaveAttributes();
    savedList = ReadFileBytes(songs.SongListPath());
  }
  void TearDown() override {
    form.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  void Write(const std::string& rel, const TestTags& tags) { WriteTaggedMp3(mpd.file(rel), tags); }

  // Runs the import from the menu; act is called with the window once its label reads waitFor.
  void Import(const std::function<void(TFormImportiTunes*)>& act, const char* waitFor = "Import Complete") {
    WhenModal<TFormPickDelimeters>([](TFormPickDelimeters* d) { d->ButtonOk->click(); });
    auto* timer = new QTimer;
    timer->setInterval(0);  // runs whenever events do: between any two steps
    QObject::connect(timer, &QTimer::timeout, [timer, act, waitFor] {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* win = qobject_cast<TFormImportiTunes*>(w)) {
          if (win->Finished() || win->LabelProcessing->text() != waitFor) continue;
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
    return i > 0 ? songs.Song(i).Attributes : "<none>";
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
  EXPECT_EQ(Attributes("Known Band/First/01 Has One.mp3"), "Late,Blue");  // holds one name: unchanged
  EXPECT_EQ(Attributes("Known Band/First/02 Has None.mp3"), "Blue,Rock,Loud");
  EXPECT_EQ(Attributes("New Band/Second/03 Gone.mp3"), "<none>");
  EXPECT_EQ(form->Tasks().Songs().SongCount, 6);
  // Saved: a fresh store reads the same.
  TSongs reread(root, ui);
  EXPECT_EQ(reread.SongCount, 6);
  EXPECT_GT(reread.FindSongByPath(f + "New Band/Second/01 Tagged.mp3"), 0);
  EXPECT_GT(AttributeNames.IndexOf("Summer Hits"), 0);
  EXPECT_NE(ReadFileBytes(form->Tasks().Songs().AttribFilePath()).find("Summer Hits"), std::string::npos);
}

TEST_F(ITunesToolsTest, SaveAnsweredWithCancelKeepsTheChangesUnsaved) {
  ui.confirmAnswers = {false};
  Import([](TFormImportiTunes* w) { w->ButtonOk->click(); });
  EXPECT_EQ(form->Tasks().Songs().SongCount, 6);
  EXPECT_EQ(ReadFileBytes(form->Tasks().Songs().SongListPath()), savedList);
}

TEST_F(ITunesToolsTest, DiscardAndCancelReadTheFilesAgain) {
  ui.confirmAnswers = {false, true};  // "Discard Imported Information?": first no, then yes
  Import([](TFormImportiTunes* w) {
    w->ButtonCancel->click();
    EXPECT_FALSE(w->Finished());
    w->close();  // the close box is the Discard button
    EXPECT_TRUE(w->Finished());
  });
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
  EXPECT_TRUE(ui.confirmAnswers.empty());
}

// A full store: each new track's error goes to the log and the run goes on to the end.
TEST_F(ITunesToolsTest, AFullStoreLogsAnErrorForEachNewTrackAndGoesOn) {
  TSongs& songs = form->Tasks().Songs();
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
                     "Error: Max Songs Exceeded",  // the last free place is taken, then the store is full
                     "Error: Max Songs Exceeded",
                     "Error: Max Songs Exceeded",
                 }));
  EXPECT_EQ(songs.SongCount, MaxSongs);
  EXPECT_EQ(Attributes("Known Band/First/02 Has None.mp3"), "Blue,Rock,Loud");
}

TEST_F(ITunesToolsTest, MatchTagsWritesTheFolderNamesWhereTheyDiffer) {
  TSongs& songs = form->Tasks().Songs();
  songs.StoreSong("New Band", "Second", "01 Tagged.mp3", mpd.file("New Band/Second/01 Tagged.mp3"), "");
  songs.StoreSong("New Band", "Unknown", "Loose.mp3", mpd.file("New Band/Loose.mp3"), "");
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

  EXPECT_EQ(log, QStringList({
                     "Artist=, MyArtist=Known Band, Album=, MyAlbum=First, Name=03 No Tags Known",
                     "Artist=, MyArtist=New Band, Album=, MyAlbum=Unknown, Name=Loose",
                     "Artist=Tag Artist, MyArtist=New Band, Album=Tag Album, MyAlbum=Second, Name=Tagged",
                 }));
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

}  // namespace
