// The main window and its dialogs in German and in French on a 1366x768 screen: every text
// the English window shows reads differently (none is left in English, but names and words
// the languages share), and the longer texts still fit their controls and the screen.
#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>
#include <QTest>
#include <QToolButton>
#include <fcntl.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "BuildInfo.h"
#include "controller/FAbout.h"
#include "controller/FHelp.h"
#include "controller/FProperties.h"
#include "controller/FSavedSelections.h"
#include "controller/MainWindowFixture.h"
#include "controller/MaintenanceCore.h"
#include "controller/ProgressWindow.h"
#include "players/PlayerThread.h"
#include "store/LibraryLock.h"
#include "store/SavedSelections.h"
#include "store/qt/FFieldName.h"
#include "store/qt/FSongSearch.h"
#include "store/qt/QtModalUI.h"
#include "support/FakeModalUI.h"
#include "support/WidgetWalk.h"
#include "support/SmallScreen.h"

namespace {

#define EXPECT_EQ_TEXT(a, b) EXPECT_EQ((a).toStdString(), std::string(b))

// Texts that read the same in English, German and French: names, and words the languages share.
bool SameInEveryLanguage(const QString& text) {
  static const QStringList same = {"Pause", "OK", "...", "Orvella", "Orvella VLC Edition", "Status", "Video", "Player", "Albums",
                                   "Jazz", "Calm", "Evening: Jazz"};  // the last: the user's data
  return same.contains(text) || text.startsWith("Version ");
}

class Translations : public MainWindowTest {
protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    ASSERT_EQ(QGuiApplication::primaryScreen()->geometry(), QRect(0, 0, 1366, 768));
    music.write("AttribFile.txt", "Jazz\r\nCalm\r\n");
    music.write("Selections.txt", "Evening: Jazz, all, Jazz, , \r\n");
    WriteParams(music.str());
  }
  void TearDown() override {
    UseLanguage("en");
    MainWindowTest::TearDown();
  }

  // The window's texts into texts (under its title), after checking that it fits the
  // screen and that no caption of a fixed-size control is cut or runs into another.
  void Look(QWidget* window, const QString& name) {
    QCoreApplication::processEvents();
    QList<QWidget*> elided;  // the now-playing button and the status panels cut their texts themselves
    if (form) elided << form->ButtonNowPlaying << form->StatusPanels[0] << form->StatusPanels[1]
                     << form->StatusPanels[2] << form->StatusPanels[3];
    for (const std::string& problem : FitProblems(window, elided)) ADD_FAILURE() << name.toStdString() << ": " << problem;
    const QMap<QString, QString> shown = ShownTexts(window);
    for (auto it = shown.begin(); it != shown.end(); ++it) texts[name + "|" + it.key()] = it.value();
  }

  // Opens the main window and each main dialog in the language, and looks at each.
  QMap<QString, QString> Walk(const QString& lang) {
    texts.clear();
    EXPECT_TRUE(UseLanguage(lang)) << lang.toStdString();
    Open();
    form->resize(767, 480);
    form->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    form->UpdateStatusBar();
    form->SavedSelections1Popup();
    Look(form.get(), "main");
    for (QMenu* menu : form->findChildren<QMenu*>()) {
      menu->ensurePolished();
      EXPECT_LE(menu->sizeHint().width(), 1366) << menu->objectName().toStdString();
    }

    LookAtDialogs();
    Close();
    return texts;
  }

  void LookAtDialogs() {
    TFormProperties properties(form.get());
    TProperties props;
    props.RootMusicFolder = music.str();
    props.RootExportFolder = music.str();
    props.MpdMusicFolder = std::string();  // the iTunes edition's third row too
    WhenModal<TFormProperties>([&](TFormProperties* d) {
      Look(d, "properties");
      d->reject();
    });
    properties.Execute(props);

    TFormAboutBox about("Orvella VLC Edition", kOrvellaAboutVersion, form.get());
    about.show();
    Look(&about, "about");

    TFormSavedSelections saved(form->Tasks(), form.get());
    saved.show();
    Look(&saved, "saved");

    const QString page = form->HelpPage();
    EXPECT_FALSE(page.isEmpty());
    TFormHelp help(page, QCoreApplication::translate("TFormMainCommon", "%1 Help").arg("Orvella VLC Edition"), form.get());
    help.show();
    Look(&help, "help");

    WhenModal<TFormFieldName>([&](TFormFieldName* d) {
      Look(d, "attributes");
      d->reject();
    });
    form->DefineAttributes1->trigger();

    WhenModal<TFormSongSearch>([&](TFormSongSearch* d) {
      Look(d, "chooser");
      d->reject();
    });
    form->SelectForPlayer->trigger();
  }

  QMap<QString, QString> texts;
};

TEST_F(Translations, GermanAndFrenchLeaveNoEnglishTextAndFitTheScreen) {
  const QMap<QString, QString> english = Walk("en");
  ASSERT_GT(english.size(), 60);
  // The English texts are the program's own (a few of them, as the user knows them).
  EXPECT_EQ_TEXT(english.value("main|Song1:title"), "&File");
  EXPECT_EQ_TEXT(english.value("main|FormMain/StatusBar1/StatusPanelHost/StatusPanel0:text"), "0 Artists");
  EXPECT_EQ_TEXT(english.value("properties|FormProperties/Label1:text"), "Root Music Folder:");
  for (const QString lang : {"de", "fr"}) {
    SCOPED_TRACE(lang.toStdString());
    const QMap<QString, QString> translated = Walk(lang);
    EXPECT_EQ(translated.keys().join('\n').toStdString(), english.keys().join('\n').toStdString());
    for (auto it = english.begin(); it != english.end(); ++it) {
      if (SameInEveryLanguage(it.value())) continue;
      EXPECT_NE(translated.value(it.key()).toStdString(), it.value().toStdString()) << it.key().toStdString();
    }
  }
  const QMap<QString, QString> german = Walk("de");
  EXPECT_EQ_TEXT(german.value("main|Song1:title"), "&Datei");
  EXPECT_EQ_TEXT(german.value("main|FormMain/StatusBar1/StatusPanelHost/StatusPanel0:text"), "0 Interpreten");
}

// The fixed messages of the parts that know no Qt (the selection rules, the players) are shown
// in the language; a message made of a name or a reason reads as it was given.
TEST_F(Translations, FixedMessagesAreShownInTheLanguage) {
  ASSERT_TRUE(UseLanguage("de"));
  TQtModalUI shown;
  const std::pair<std::string, QString> cases[] = {
      {"No matching songs", "Keine passenden Titel"},
      {"MPD does not answer", "MPD antwortet nicht"},
      {"Not saved: Evening", "Not saved: Evening"},
  };
  for (const auto& [text, expected] : cases) {
    QString seen;
    WhenModal<QMessageBox>([&seen](QMessageBox* box) {
      seen = box->text();
      box->accept();
    });
    shown.ShowMessage(text);
    EXPECT_EQ(seen.toStdString(), expected.toStdString());
  }
}

// The text a message box shows for a message.
QString Boxed(const std::string& text) {
  TQtModalUI shown;
  QString seen;
  WhenModal<QMessageBox>([&seen](QMessageBox* box) {
    seen = box->text();
    box->accept();
  });
  shown.ShowMessage(text);
  return seen;
}

// The messages the library, its rules and the file worker compose, made by the code itself:
// English exactly as ever, in German with the names, paths and the system's reasons as they are.
TEST_F(Translations, ComposedMessagesAreShownInTheLanguage) {
  // A lock file held by another open file, and one that cannot be opened (a link to itself).
  const std::string held = music.write("held/.SongList.lock", "");
  const int fd = ::open(held.c_str(), O_RDWR);
  ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
  const TLibraryLock busy(held, std::chrono::milliseconds(0));
  ::close(fd);
  std::filesystem::create_directories(music.file("loop"));
  const std::string loop = music.file("loop/.SongList.lock");
  std::filesystem::create_symlink(".SongList.lock", loop);
  const TLibraryLock unopenable(loop, std::chrono::milliseconds(0));
  // A line of Selections.txt with two fields, and a saved selection whose artist is gone.
  music.write("broken/Selections.txt", "Broken, all\r\n");
  const TSavedSelections broken = TSavedSelections::Load(music.file("broken/Selections.txt"));
  ASSERT_EQ(broken.Damaged().size(), 1u);
  FakeModalUI told;
  TSongs songs(music.str(), told);
  TSongScope scope;
  std::string desired, unwanted, why;
  EXPECT_FALSE(ResolveSavedSelection(songs, {"Evening", false, "", "", "Nobody"}, scope, desired, unwanted, why));
  // A copy whose source is gone, and the total of an export that copied nothing.
  std::string failure;
  {
    TutlThreadedFile worker(true);
    worker.SetOnError([&failure](const std::string& m) { failure = m; });
    worker.Start();
    worker.QueueCopy(music.file("gone.mp3"), music.file("out/gone.mp3"), false, nullptr, 0);
    for (int i = 0; i < 5000 && worker.PendingCount() > 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  const std::string gone = music.file("gone.mp3");
  TExportRun run;
  run.Skipped = 2;
  TutlThreadedFile::TCopyTally tally;
  tally.Copied = 5;
  tally.Failed = 1;

  const struct {
    std::string made, english, german;
  } cases[] = {
      {busy.Error(), "The library is in use by another program; nothing was changed. Lock file: " + held,
       "Die Bibliothek wird von einem anderen Programm benutzt; nichts wurde geändert. Sperrdatei: " + held},
      {unopenable.Error(),
       "The library can only be read here; nothing was changed. Its lock file " + loop +
           " cannot be opened: Too many levels of symbolic links",
       "Die Bibliothek kann hier nur gelesen werden; nichts wurde geändert. Ihre Sperrdatei " + loop +
           " lässt sich nicht öffnen: Too many levels of symbolic links"},
      {SavedSelectionNameProblem("  "), "a saved selection needs a name", "eine gespeicherte Auswahl braucht einen Namen"},
      {broken.Damaged()[0].Why, "it has 2 fields, not 4 to 7", "sie hat 2 Felder, nicht 4 bis 7"},
      {SavedSelectionNotRunText("Evening", why),
       "The saved selection \"Evening\" was not run: the artist \"Nobody\" is no longer in the library",
       "Die gespeicherte Auswahl „Evening“ wurde nicht ausgeführt: der Interpret „Nobody“ ist nicht mehr in der Bibliothek"},
      {failure, "ERROR! Copy " + gone + " failed: No such file or directory.",
       "FEHLER! Kopieren von " + gone + " fehlgeschlagen: No such file or directory."},
      {ExportTotal(run, tally), "5 copied, 2 skipped, 1 failed", "5 kopiert, 2 übersprungen, 1 fehlgeschlagen"},
      {FilesToCopyText(1), "1 Files to Copy", "1 Datei zu kopieren"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.made, c.english);
    ASSERT_TRUE(UseLanguage("en"));
    EXPECT_EQ(Boxed(c.made).toStdString(), c.english);
    ASSERT_TRUE(UseLanguage("de"));
    EXPECT_EQ(Boxed(c.made).toStdString(), c.german);
  }

  // A player's messages are made in the language.
  ASSERT_TRUE(UseLanguage("de"));
  EXPECT_EQ(RefusedSongsMessage({{"/a.wma", "Skipped File /a.wma"}, {"/b.mp3", "Error on /b.mp3: No such song"}}),
            "2 Titel wurden nicht zum Player hinzugefügt:\nSkipped File /a.wma\nError on /b.mp3: No such song");
  EXPECT_EQ(SongsNotSentMessage("MPD does not answer", 1), "MPD antwortet nicht: 1 Titel wurde womöglich nicht zum Player hinzugefügt");

  // The reports' lines in the progress window: the fixed part in the language, the path as it is.
  const std::string fresh = music.write("Band/Album/new.mp3", "x");
  Open();
  form->FindNewSongs1->trigger();
  form->FindMissingSongs1->trigger();  // into the same window
  TProgressWindow& progress = form->Tasks().ProgressWindow();
  ASSERT_NE(progress.Memo(), nullptr);
  EXPECT_EQ(progress.Memo()->toPlainText().toStdString(), fresh + " NICHT gefunden\nKeine fehlenden Titel");
}

// A copy stopped by a read-only disk says so once, in the language, with the number of copies
// not made in its plural.
TEST_F(Translations, AStopOfTheCopyingIsToldInTheLanguage) {
  // A tmpfs in a mount namespace of this process's own, made before the worker's thread starts.
  TempDir disk;
  if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
      ::mount("tmpfs", disk.str().c_str(), "tmpfs", MS_RDONLY, "size=1m") != 0)
    GTEST_SKIP() << "no tmpfs can be mounted here";
  const std::string song = music.write("Band/Album/a.mp3", "song");
  std::string stopped;
  {
    TutlThreadedFile worker(true);
    worker.Start();
    {
      TutlThreadedFile::TQueuingRun queuing(worker);
      for (int i = 0; i < 3; ++i) worker.QueueCopy(song, disk.file(std::to_string(i) + ".mp3"), false, nullptr, 0);
    }
    for (int i = 0; i < 5000 && worker.PendingCount() > 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    stopped = worker.TakeStopMessage();
  }
  ::umount2(disk.str().c_str(), MNT_DETACH);
  ASSERT_EQ(stopped, "ERROR! Copy " + song + " failed: Read-only file system. Copying stopped, 3 files not copied.");
  ASSERT_TRUE(UseLanguage("de"));
  EXPECT_EQ(Boxed(stopped).toStdString(),
            "FEHLER! Kopieren von " + song + " fehlgeschlagen: Read-only file system. Kopieren angehalten, 3 Dateien nicht kopiert.");
  ASSERT_TRUE(UseLanguage("fr"));
  EXPECT_EQ(Boxed(stopped).toStdString(),
            "ERREUR ! La copie de " + song + " a échoué : Read-only file system. Copie arrêtée, 3 fichiers non copiés.");
}

// Qt's own dialogs and buttons come in the language too (qtbase_<lang>.qm).
TEST_F(Translations, QtsOwnTextsFollow) {
  ASSERT_TRUE(UseLanguage("de"));
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Abbrechen");
  ASSERT_TRUE(UseLanguage("fr"));
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Annuler");
  ASSERT_TRUE(UseLanguage("en"));
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Cancel");
}

// The desktop's list of languages chooses: the first one Orvella speaks, by language only.
TEST_F(Translations, TheFirstLanguageOrvellaSpeaksIsChosen) {
  struct Case {
    QStringList desktop;
    QString chosen;
  } cases[] = {
      {{"de-DE"}, "de"},        {{"fr-CA", "de"}, "fr"}, {{"it-IT", "de-AT"}, "de"},
      {{"en-GB", "de"}, ""},    {{"it"}, ""},            {{}, ""},
  };
  for (const Case& c : cases) {
    UseLanguage("en");
    EXPECT_EQ(InstallTranslations(c.desktop), c.chosen) << c.desktop.join(',').toStdString();
  }
}

}  // namespace
