// The main window and its dialogs in German and in French on a 1366x768 screen: every text
// the English window shows reads differently (none is left in English, but names and words
// the languages share), and the longer texts still fit their controls and the screen.
#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>
#include <QTest>
#include <QToolButton>
#include <fstream>

#include "BuildInfo.h"
#include "controller/FAbout.h"
#include "controller/FHelp.h"
#include "controller/FProperties.h"
#include "controller/FSavedSelections.h"
#include "controller/MainWindowFixture.h"
#include "store/qt/FFieldName.h"
#include "store/qt/FSongSearch.h"
#include "store/qt/QtModalUI.h"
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
