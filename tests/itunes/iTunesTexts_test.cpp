// The iTunes edition's tool windows in German and French: no text the English windows show
// is left in English, and the longer captions still fit their fixed places.
#include <QTest>
#include <memory>

#include "itunes/FImportiTunes.h"
#include "itunes/FPickDelimeters.h"
#include "itunes/FSetTags.h"
#include "support/FakeModalUI.h"
#include "support/QtTestApp.h"
#include "support/WidgetWalk.h"

namespace {

// The tool windows as they open, their texts by where they show.
QMap<QString, QString> Walk(const QString& lang) {
  EXPECT_TRUE(UseLanguage(lang)) << lang.toStdString();
  FakeModalUI ui;
  TFormPickDelimeters pick(ui);
  TFormImportiTunes import;
  TFormSetTags match;
  QMap<QString, QString> texts;
  for (QWidget* w : std::initializer_list<QWidget*>{&pick, &import, &match}) {
    w->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
    for (const std::string& problem : FitProblems(w)) ADD_FAILURE() << lang.toStdString() << ": " << problem;
    const QMap<QString, QString> shown = ShownTexts(w);
    for (auto it = shown.begin(); it != shown.end(); ++it) texts[it.key()] = it.value();
  }
  return texts;
}

TEST(iTunesTexts, GermanAndFrenchLeaveNoEnglishTextAndFit) {
  TestApp();
  const QMap<QString, QString> english = Walk("en");
  EXPECT_EQ(english.value("FormPickDelimeters:title").toStdString(), "Select Delimeters");
  EXPECT_EQ(english.value("FormImportiTunes/ButtonOk:text").toStdString(), "&Save Changes");
  for (const QString lang : {"de", "fr"}) {
    SCOPED_TRACE(lang.toStdString());
    const QMap<QString, QString> translated = Walk(lang);
    EXPECT_EQ(translated.keys(), english.keys());
    for (auto it = english.begin(); it != english.end(); ++it)
      EXPECT_NE(translated.value(it.key()).toStdString(), it.value().toStdString()) << it.key().toStdString();
  }
  UseLanguage("en");
}

}  // namespace
