/*
 * Tests TutlFormSave and the free functions it rests on. TutlFormSave restores a window's place,
 * size and state from an ini file under the settings folder when it is built, and writes them back
 * when it is destroyed. IniFileName, FitIntoArea, IsFrameArtefact and PlaceOverOpener are checked
 * through tables. The window tests run on Qt's offscreen platform with two configured screens, a
 * laptop at the origin and a monitor to its right. Ini files are written by hand before a saver is
 * made and read back through QSettings after it goes.
 */
#include "util/qt/utlFormSave.h"

#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QTest>
#include <QWidget>
#include <filesystem>
#include <memory>

#include "support/QtTestApp.h"
#include "support/TempDir.h"

namespace {

// The key's last part after a backslash or slash, less any extension, gets "Forms.ini" appended,
// so "A\B\C" gives CForms.ini and "name.old" gives name.ini.
TEST(FormSaveIniFileName, Table) {
  const std::pair<const char*, const char*> cases[] = {
      {"Orvella\\iTunes", "iTunesForms.ini"},
      {"Orvella\\FormMemo", "FormMemoForms.ini"},
      {"Orvella\\FormSongSearch", "FormSongSearchForms.ini"},
      {"Plain", "PlainForms.ini"},
      {"Orvella/VLC", "VLCForms.ini"},
      {"A\\B\\C", "CForms.ini"},
      {"Orvella\\name.old", "name.ini"},  // an extension is replaced
  };
  for (const auto& [key, file] : cases) EXPECT_EQ(TutlFormSave::IniFileName(key), file) << key;
}

// A rectangle larger than the area is first cut down to it, then moved back across whichever edge
// it crosses. The 1280x726 player window at 554,111 ends past 1366 and 768, so it moves to 1366 -
// 1280 = 86 and 768 - 726 = 42. The panel area also ends at 768, so it gets the same 42. A minimum
// larger than the area wins: the width stays 1500 while the height is cut to 768.
TEST(FormSaveFitIntoArea, ShrinksThenMovesInFromTheEdgesPast) {
  const QRect laptop(0, 0, 1366, 768), tall(0, 0, 1280, 800), panel(0, 27, 1366, 741);
  const QRect second(1366, 0, 1280, 800);
  struct Case { QRect outer, area; QSize minimum; QRect fit; };
  const Case cases[] = {
      {{554, 111, 1280, 726}, laptop, {}, {86, 42, 1280, 726}},   // the player window
      {{554, 111, 1280, 726}, tall, {}, {0, 74, 1280, 726}},
      {{554, 111, 1280, 726}, panel, {}, {86, 42, 1280, 726}},    // below a top panel
      {{10, 10, 2000, 1000}, laptop, {}, {0, 0, 1366, 768}},      // larger than the screen
      {{100, 100, 300, 200}, laptop, {}, {100, 100, 300, 200}},   // fits already
      {{-300, -200, 300, 200}, laptop, {}, {0, 0, 300, 200}},
      {{900, 700, 600, 100}, panel, {}, {766, 668, 600, 100}},    // past the far edges
      {{0, 0, 300, 200}, panel, {}, {0, 27, 300, 200}},           // under the panel
      {{1400, 50, 300, 200}, second, {}, {1400, 50, 300, 200}},   // on a second screen
      {{1300, 50, 300, 200}, second, {}, {1366, 50, 300, 200}},
      {{50, 50, 1000, 900}, laptop, {1500, 400}, {0, 0, 1500, 768}},  // its minimum wins
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FitIntoArea(c.outer, c.area, c.minimum), c.fit)
        << c.outer.x() << "," << c.outer.y() << " " << c.outer.width() << "x" << c.outer.height();
  }
}

// Only growth of 1 to 7 in both width and height counts; 8 in either direction, no growth in one,
// shrinking or a large change does not.
TEST(FormSaveFrameArtefact, GrowthOfOneToSevenInBothDirections) {
  struct Case { int dw, dh; bool artefact; };
  const Case cases[] = {{1, 1, true}, {7, 7, true}, {4, 2, true}, {8, 1, false}, {1, 8, false},
                        {0, 3, false}, {3, 0, false}, {-2, -2, false}, {50, 40, false}};
  for (const Case& c : cases)
    EXPECT_EQ(IsFrameArtefact(300, 200, 300 + c.dw, 200 + c.dh), c.artefact) << c.dw << "," << c.dh;
}

// The screens the application starts with: a laptop's as primary and a monitor to its
// right. The offscreen platform reads them from a file once, when the application starts.
const QRect kLaptop(0, 0, 1366, 768);
const QRect kMonitor(1366, 0, 1280, 800);

// Must run before the first QApplication is made, since the offscreen platform reads its config
// file only at start; the statics write the file once and keep its folder for the whole process.
QApplication& ScreensApp() {
  static const TempDir dir;
  static const std::string config = [] {
    const std::string path = dir.str() + "/screens.json";
    std::ofstream(path) << R"({"windowFrameMargins": true, "screens": [)"
                           R"({"name": "laptop", "x": 0, "y": 0, "width": 1366, "height": 768},)"
                           R"({"name": "monitor", "x": 1366, "y": 0, "width": 1280, "height": 800}]})";
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + path.c_str());
    return path;
  }();
  return TestApp();
}

class FormSave : public ::testing::Test {
protected:
  void SetUp() override { ScreensApp(); }
  std::string Ini(const std::string& name) const { return settings.folder() + name; }
  void WriteIni(const std::string& name, const std::string& text) const {
    std::filesystem::create_directories(settings.folder());
    std::ofstream(Ini(name), std::ios::binary) << text;
  }
  // Every test window starts at 300x200, and its object name becomes the ini section unless the
  // saver is given one.
  static std::unique_ptr<QWidget> Window(const char* name = "FormMain") {
    auto w = std::make_unique<QWidget>();
    w->setObjectName(name);
    w->resize(300, 200);
    return w;
  }
  // Reads one entry as the saver wrote it; empty when missing.
  std::string Entry(const std::string& file, const char* key) const {
    QSettings ini(QString::fromStdString(Ini(file)), QSettings::IniFormat);
    return ini.value(QLatin1String(key)).toString().toStdString();
  }
  TempSettings settings;
};

// With no file, the saver leaves the window where it was and writes nothing until it is destroyed;
// the section then holds Top, Left, Width, Height and WindowState 0.
TEST_F(FormSave, FirstStartLeavesTheWindowAndSaveWritesThePlainFile) {
  auto w = Window();
  w->move(40, 50);
  {
    TutlFormSave save(w.get(), "Orvella\\VLC");
    EXPECT_EQ(save.IniFile(), Ini("VLCForms.ini"));
    EXPECT_EQ(save.Section(), "FormMain");
    EXPECT_EQ(w->pos(), QPoint(40, 50));
    EXPECT_EQ(w->size(), QSize(300, 200));
    EXPECT_FALSE(std::filesystem::exists(Ini("VLCForms.ini")));
  }
  std::string text = ReadFileBytes(Ini("VLCForms.ini"));
  EXPECT_NE(text.find("[FormMain]"), std::string::npos) << text;
  for (const char* line : {"Top=50", "Left=40", "Width=300", "Height=200", "WindowState=0"})
    EXPECT_NE(text.find(line), std::string::npos) << line << " in\n" << text;
}

TEST_F(FormSave, RestoresPlaceAndSize) {
  WriteIni("VLCForms.ini", "[FormMain]\nTop=120\nLeft=130\nWidth=333\nHeight=222\nWindowState=0\n");
  auto w = Window();
  TutlFormSave save(w.get(), "Orvella\\VLC");
  EXPECT_EQ(w->pos(), QPoint(130, 120));
  EXPECT_EQ(w->size(), QSize(333, 222));
  EXPECT_FALSE(w->isMaximized());
}

// Each entry is read on its own: Left=77 applies, while the unreadable Top, the empty Width and
// the missing Height keep 6, 300 and 200.
TEST_F(FormSave, MalformedOrMissingEntriesKeepTheCurrentValues) {
  WriteIni("VLCForms.ini", "[FormMain]\nTop=abc\nLeft=77\nWidth=\n");
  auto w = Window();
  w->move(5, 6);
  TutlFormSave save(w.get(), "Orvella\\VLC");
  EXPECT_EQ(w->pos(), QPoint(77, 6));
  EXPECT_EQ(w->size(), QSize(300, 200));
}

// Closing while maximized writes WindowState 2 but keeps Top 120 and Width 333 from the normal
// geometry. After reopening maximized, leaving that state gives back 130,120 at 333x222.
TEST_F(FormSave, ClosedMaximizedOpensMaximizedKeepingTheNormalGeometry) {
  WriteIni("VLCForms.ini", "[FormMain]\nTop=120\nLeft=130\nWidth=333\nHeight=222\nWindowState=0\n");
  {
    auto w = Window();
    TutlFormSave save(w.get(), "Orvella\\VLC");
    w->setWindowState(Qt::WindowMaximized);
  }
  EXPECT_EQ(Entry("VLCForms.ini", "FormMain/WindowState"), "2");
  EXPECT_EQ(Entry("VLCForms.ini", "FormMain/Top"), "120");
  EXPECT_EQ(Entry("VLCForms.ini", "FormMain/Width"), "333");

  auto w = Window();
  TutlFormSave save(w.get(), "Orvella\\VLC");
  EXPECT_TRUE(w->windowState() & Qt::WindowMaximized);
  w->setWindowState(Qt::WindowNoState);
  EXPECT_EQ(w->pos(), QPoint(130, 120));
  EXPECT_EQ(w->size(), QSize(333, 222));
}

// A stored WindowState of 1 does not reopen the window minimized.
TEST_F(FormSave, ClosedMinimizedOpensNormal) {
  WriteIni("VLCForms.ini", "[FormMain]\nTop=120\nLeft=130\nWindowState=1\n");
  auto w = Window();
  TutlFormSave save(w.get(), "Orvella\\VLC");
  EXPECT_FALSE(w->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized));
}

TEST_F(FormSave, FramelessWindowOpensMaximized) {
  auto w = Window();
  w->setWindowFlag(Qt::FramelessWindowHint);
  TutlFormSave save(w.get(), "Orvella\\VLC");
  EXPECT_TRUE(w->windowState() & Qt::WindowMaximized);
}

// The window and its frame lie inside the screen's available area.
::testing::AssertionResult OnScreen(const QWidget& w, const QRect& area) {
  const QRect outer(w.pos(), w.frameGeometry().size());
  if (area.contains(outer)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << outer.x() << "," << outer.y() << " " << outer.width() << "x"
                                       << outer.height() << " is not inside " << area.width() << "x"
                                       << area.height() << " at " << area.x() << "," << area.y();
}

// The window tests below assume these two screens; this fails first if the config file was not
// read.
TEST_F(FormSave, ScreensAreTheConfiguredOnes) {
  ASSERT_EQ(QGuiApplication::screens().size(), 2);
  EXPECT_EQ(QGuiApplication::primaryScreen()->availableGeometry(), kLaptop);
  EXPECT_EQ(QGuiApplication::screens()[1]->availableGeometry(), kMonitor);
}

TEST_F(FormSave, WindowFarDownOrRightIsPulledBack) {
  // bottom and right are 768 and 1366, so the stored place 1166,668 puts the 300x200 window 100
  // past both edges. It must end above 966 and 468, within 100 of the 1066 and 568 it needs, a
  // frame aside.
  const int bottom = kLaptop.bottom() + 1, right = kLaptop.right() + 1;
  WriteIni("VLCForms.ini", "[FormMain]\nTop=" + std::to_string(bottom - 100) +
                               "\nLeft=" + std::to_string(right - 200) + "\n");
  auto w = Window();
  TutlFormSave save(w.get(), "Orvella\\VLC");
  EXPECT_EQ(w->size(), QSize(300, 200));
  EXPECT_TRUE(OnScreen(*w, kLaptop));
  EXPECT_GT(w->x(), right - 400);  // moved in no further than needed (a frame aside)
  EXPECT_GT(w->y(), bottom - 300);
}

// Each stored rectangle is fitted onto the screen it mostly covers. A 1900-wide window from left
// 100 lies mostly on the laptop, and from left 500 it covers 866 of the laptop against 1034 of the
// monitor. Places that meet no screen go to the primary one.
TEST_F(FormSave, RestoredGeometryIsFittedToTheScreensThereAreNow) {
  ASSERT_EQ(QGuiApplication::screens().size(), 2);
  struct Case { const char* ini; QRect area; };
  const Case cases[] = {
      // saved on a large monitor, opened on the laptop
      {"Top=150\nLeft=100\nWidth=1900\nHeight=1100\n", kLaptop},
      // mostly on the second screen: fitted there
      {"Top=150\nLeft=500\nWidth=1900\nHeight=1100\n", kMonitor},
      // the player window's size
      {"Top=151\nLeft=556\nWidth=1280\nHeight=726\n", kLaptop},
      // on the second screen, partly past its edge
      {"Top=500\nLeft=2000\nWidth=800\nHeight=400\n", kMonitor},
      // on a screen that is gone: onto the primary one
      {"Top=100\nLeft=5000\nWidth=600\nHeight=400\n", kLaptop},
      {"Top=-900\nLeft=-2000\nWidth=600\nHeight=400\n", kLaptop},
  };
  for (const Case& c : cases) {
    WriteIni("VLCForms.ini", std::string("[FormMain]\n") + c.ini);
    auto w = Window();
    TutlFormSave save(w.get(), "Orvella\\VLC");
    EXPECT_TRUE(OnScreen(*w, c.area)) << c.ini;
  }
}

// A window fitted before it is shown must stay on the laptop with its frame once shown, and keep
// most of its 1280 width.
TEST_F(FormSave, AWindowFittedBeforeItIsShownStaysOnScreenWithItsFrame) {
  auto w = Window();
  w->move(556, 151);
  w->resize(1280, 726);
  FitOnScreen(w.get());
  w->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
  EXPECT_TRUE(OnScreen(*w, kLaptop));
  EXPECT_GT(w->width(), 1200);
}

// FitOnScreen shrinks a window that was never moved but does not move it, so WA_Moved stays false
// and the window manager still places it.
TEST_F(FormSave, AnUnplacedWindowKeepsItsPlaceToTheWindowManager) {
  auto w = Window();
  w->resize(3000, 2000);
  FitOnScreen(w.get());
  EXPECT_FALSE(w->testAttribute(Qt::WA_Moved));
  EXPECT_LE(w->width(), kLaptop.width());
  EXPECT_LE(w->height(), kLaptop.height());
}

// Growth of 3 by 7 after restoring 333x222 counts as a frame artefact: the move to 10,20 is stored
// while the size stays 333x222. A resize to 400x230 is stored as it is.
TEST_F(FormSave, SmallGrowthInBothDirectionsStoresThePositionOnly) {
  WriteIni("VLCForms.ini", "[FormMain]\nTop=120\nLeft=130\nWidth=333\nHeight=222\n");
  {
    auto w = Window();
    TutlFormSave save(w.get(), "Orvella\\VLC");
    w->resize(333 + 3, 222 + 7);
    w->move(10, 20);
  }
  EXPECT_EQ(Entry("VLCForms.ini", "FormMain/Top"), "20");
  EXPECT_EQ(Entry("VLCForms.ini", "FormMain/Left"), "10");
  EXPECT_EQ(Entry("VLCForms.ini", "FormMain/Width"), "333");
  EXPECT_EQ(Entry("VLCForms.ini", "FormMain/Height"), "222");

  {  // a real resize is stored
    auto w = Window();
    TutlFormSave save(w.get(), "Orvella\\VLC");
    w->resize(400, 230);
  }
  EXPECT_EQ(Entry("VLCForms.ini", "FormMain/Width"), "400");
  EXPECT_EQ(Entry("VLCForms.ini", "FormMain/Height"), "230");
}

// With a fixed size SaveSize is false, so the stored 900x900 is neither applied nor overwritten,
// while Top and Left still round-trip.
TEST_F(FormSave, FixedSizeWindowKeepsItsPositionOnly) {
  WriteIni("FormPropertiesForms.ini", "[FormProperties]\nTop=60\nLeft=70\nWidth=900\nHeight=900\n");
  auto w = Window("FormProperties");
  w->setFixedSize(441, 168);
  {
    TutlFormSave save(w.get(), "Orvella\\FormProperties");
    EXPECT_FALSE(save.SaveSize());
    EXPECT_EQ(w->pos(), QPoint(70, 60));
    EXPECT_EQ(w->size(), QSize(441, 168));
    w->move(80, 90);
  }
  EXPECT_EQ(Entry("FormPropertiesForms.ini", "FormProperties/Top"), "90");
  EXPECT_EQ(Entry("FormPropertiesForms.ini", "FormProperties/Width"), "900");  // untouched
}

// Both savers share FormMemoForms.ini; the third constructor argument replaces the object name as
// the section, so nothing lands under "ignored".
TEST_F(FormSave, SectionsOfOneFileStayApart) {
  {
    auto a = Window("FFindNew");
    a->move(11, 12);
    auto b = Window("ignored");
    b->move(21, 22);
    TutlFormSave sa(a.get(), "Orvella\\FormMemo");
    TutlFormSave sb(b.get(), "Orvella\\FormMemo", "FCopyMissing");
  }
  EXPECT_EQ(Entry("FormMemoForms.ini", "FFindNew/Left"), "11");
  EXPECT_EQ(Entry("FormMemoForms.ini", "FCopyMissing/Left"), "21");
  EXPECT_EQ(Entry("FormMemoForms.ini", "ignored/Left"), "");
}

// Destroying the window before its saver must leave no file behind.
TEST_F(FormSave, WindowGoneBeforeItsSaverIsHarmless) {
  auto w = Window();
  auto save = std::make_unique<TutlFormSave>(w.get(), "Orvella\\VLC");
  w.reset();
  save.reset();
  EXPECT_FALSE(std::filesystem::exists(Ini("VLCForms.ini")));
}

// With nothing remembered, or with the dialog's centre off the opener, the 200x100 dialog is
// centred at 400 - 100, 300 - 50 = 300,250. At 600,450 its centre is 699,499, the opener's last
// pixel, so that place is kept; at 800,150 the centre 899,199 lies outside.
TEST(PlaceOverOpener, CentredUnlessTheRememberedPlaceLiesOverTheOpener) {
  const QRect opener(100, 100, 600, 400);  // centre 400, 300
  const QSize dialog(200, 100);
  struct Case {
    const char* what;
    std::optional<QPoint> remembered;
    QPoint expected;
  };
  const Case cases[] = {
      {"nothing remembered", std::nullopt, {300, 250}},
      {"remembered over the opener", QPoint(120, 150), {120, 150}},
      {"remembered with its centre just inside", QPoint(600, 450), {600, 450}},
      {"remembered beside the opener (another program's window)", QPoint(800, 150), {300, 250}},
      {"remembered on another screen", QPoint(1500, 200), {300, 250}},
  };
  for (const Case& c : cases) EXPECT_EQ(PlaceOverOpener(dialog, opener, c.remembered), c.expected) << c.what;
}

// Two programs' windows share the dialogs' file: a dialog opens over the window that opened
// it at its remembered size; the remembered place counts only over that window.
TEST_F(FormSave, ADialogOpensOverTheWindowThatOpenedIt) {
  auto a = Window("ProgramA");
  a->setGeometry(60, 60, 600, 420);
  auto b = Window("ProgramB");
  b->setGeometry(kMonitor.x() + 300, 150, 700, 500);
  for (QWidget* w : {a.get(), b.get()}) {
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
  }
  WriteIni("FormFieldNameForms.ini", "[FormFieldName]\nTop=120\nLeft=100\nWidth=420\nHeight=300\n");
  auto open = [](QWidget* opener) {
    auto d = std::make_unique<QDialog>(opener);
    d->setObjectName("FormFieldName");
    d->resize(200, 200);
    return d;
  };
  const auto centreDistance = [](const QWidget* x, const QWidget* y) {
    return (x->frameGeometry().center() - y->frameGeometry().center()).manhattanLength();
  };
  {
    // From the window the place was remembered over: there.
    auto d = open(a.get());
    TutlFormSave save(d.get(), "Orvella\\FormFieldName");
    EXPECT_EQ(d->pos(), QPoint(100, 120));
    EXPECT_EQ(d->size(), QSize(420, 300));
  }
  // The first saver rewrote the file as it left its scope, so the file is written again to start
  // this case from the same entries.
  WriteIni("FormFieldNameForms.ini", "[FormFieldName]\nTop=120\nLeft=100\nWidth=420\nHeight=300\n");
  {
    // From the other program's window, on the other screen: centred over it, same size.
    auto d = open(b.get());
    TutlFormSave save(d.get(), "Orvella\\FormFieldName");
    EXPECT_EQ(d->size(), QSize(420, 300));
    d->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(d.get()));
    EXPECT_LE(centreDistance(d.get(), b.get()), 40) << d->frameGeometry().x() << "," << d->frameGeometry().y();
    EXPECT_TRUE(kMonitor.contains(d->frameGeometry()));
    d->hide();
  }
  {
    // The place stored last lies over the other program's window: centred over its own.
    a->setGeometry(kLaptop.x() + 700, 200, 500, 400);
    // The saver of the previous case stored a place over b, so with a moved to 700,200 the
    // remembered place no longer lies over a.
    auto d = open(a.get());
    TutlFormSave save(d.get(), "Orvella\\FormFieldName");
    d->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(d.get()));
    EXPECT_LE(centreDistance(d.get(), a.get()), 40) << d->frameGeometry().x() << "," << d->frameGeometry().y();
    d->hide();
  }
}

}  // namespace
