// The VLC edition in German and French: its own menu item and its player windows' menus
// read in the language, besides the shared window's texts (Translations_test).
#include "FMain.h"

#include <QMenuBar>
#include <QTest>

#include "players/vlc/FVlc.h"
#include "players/vlc/VLCAPIObj.h"
#include "support/FakeModalUI.h"
#include "support/LibraryLoad.h"
#include "support/QtTestApp.h"
#include "support/TempDir.h"
#include "support/WidgetWalk.h"

namespace {

// The edition's window and its first player window, their texts by where they show.
QMap<QString, QString> Walk(const QString& lang) {
  EXPECT_TRUE(UseLanguage(lang));
  TempSettings settings;
  FakeModalUI ui;
  QMap<QString, QString> texts;
  {
    TFormMain form(ui, {"--aout=dummy", "--no-video", "--quiet"});
    EXPECT_TRUE(WaitForLibrary(form));
    form.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
    texts = ShownTexts(&form);
    auto* player = dynamic_cast<TVLCAPIObj*>(form.Tasks().Player());
    EXPECT_NE(player, nullptr);
    if (player && player->CurrentWindow()) {
      const QMap<QString, QString> window = ShownTexts(player->CurrentWindow());
      for (auto it = window.begin(); it != window.end(); ++it) texts["player|" + it.key()] = it.value();
    }
  }
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  return texts;
}

TEST(OVVLCTexts, TheEditionsOwnTextsFollowTheLanguage) {
  TestApp();
  const QMap<QString, QString> english = Walk("en");
  EXPECT_EQ(english.value("FormMain/NewPlayer:text").toStdString(), "New Player");
  EXPECT_EQ(english.value("player|FormVLC/QMenuBar#0/Play1:text").toStdString(), "Play");
  const struct {
    QString lang;
    const char* newPlayer;
    const char* play;
  } cases[] = {{"de", "Neuer Player", "Abspielen"}, {"fr", "Nouveau lecteur", "Lire"}};
  for (const auto& c : cases) {
    const QMap<QString, QString> texts = Walk(c.lang);
    EXPECT_EQ(texts.value("FormMain/NewPlayer:text").toStdString(), c.newPlayer);
    EXPECT_EQ(texts.value("player|FormVLC/QMenuBar#0/Play1:text").toStdString(), c.play);
    // The window's title is the edition's name in every language.
    EXPECT_EQ(texts.value("FormMain:title").toStdString(), "Orvella VLC Edition");
  }
  UseLanguage("en");
}

}  // namespace
