/*
 * Checks the about dialog built from an edition name and a version: its two labels, its fixed
 * layout, and that clicking OK, pressing Escape or pressing Return each make exec() return 1, with
 * the dialog 298 by 213 and centred on the primary screen.
 */
#include "controller/FAbout.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include "support/QtTestApp.h"

namespace {

class About : public ::testing::Test {
protected:
  void SetUp() override { TestApp(); }
};

TEST_F(About, ShowsEditionAndVersion) {
  struct Case { const char* edition; double version; const char* label; };
  // The version is shown with two decimals, so 5.5 becomes "Version 5.50".
  const Case cases[] = {{"Orvella VLC Edition", 6.0, "Version 6.00"},
                        {"Orvella iTunes Edition", 6.0, "Version 6.00"},
                        {"Orvella Winamp Edition", 5.5, "Version 5.50"}};
  for (const Case& c : cases) {
    TFormAboutBox box(c.edition, c.version);
    EXPECT_EQ(box.LabelProductName()->text(), c.edition);
    EXPECT_EQ(box.LabelVersion()->text(), c.label);
  }
}

TEST_F(About, OkAndEscapeBothCloseWithOk) {
  const std::vector<std::function<void(TFormAboutBox*)>> ways = {
      [](TFormAboutBox* b) { QTest::mouseClick(b->OKButton(), Qt::LeftButton); },
      [](TFormAboutBox* b) { QTest::keyClick(b, Qt::Key_Escape); },
      [](TFormAboutBox* b) { QTest::keyClick(b, Qt::Key_Return); },
  };
  for (const auto& way : ways) {
    QWidget owner;
    TFormAboutBox box("Orvella VLC Edition", 6.0, &owner);
    QRect frame;
    QSize client;
    // Armed before exec(), which blocks; the callback runs once the dialog is modal, records where
    // it stands, then closes it.
    WhenModal<TFormAboutBox>([&](TFormAboutBox* b) {
      frame = b->frameGeometry();
      client = b->size();
      way(b);
    });
    EXPECT_EQ(box.exec(), 1);
    EXPECT_EQ(client, QSize(298, 213));
    QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // A tolerance of one pixel allows for halving an odd-sized screen or frame.
    EXPECT_LE(std::abs(frame.center().x() - screen.center().x()), 1);
    EXPECT_LE(std::abs(frame.center().y() - screen.center().y()), 1);
  }
}

TEST_F(About, FixedLayout) {
  TFormAboutBox box("Orvella VLC Edition", 6.0);
  EXPECT_EQ(box.windowTitle(), "About");
  // Equal minimum and maximum sizes mean the dialog cannot be resized.
  EXPECT_EQ(box.minimumSize(), box.maximumSize());
  EXPECT_EQ(box.OKButton()->geometry(), QRect(111, 180, 75, 25));
  EXPECT_EQ(box.OKButton()->text(), "OK");
  EXPECT_EQ(box.LabelProductName()->pos(), QPoint(88, 16));
  EXPECT_EQ(box.LabelVersion()->pos(), QPoint(88, 40));
}

}  // namespace
