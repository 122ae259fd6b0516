#include "util/qt/utlFormSave.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QWidget>
#include <filesystem>
#include <memory>

#include "support/QtTestApp.h"
#include "support/TempDir.h"

namespace {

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

TEST(FormSavePullBack, OnlyTheFarEdgesAreTested) {
  struct Case { int left, top, right, bottom, expLeft, expTop; };
  const Case cases[] = {
      {10, 700, 800, 600, 10, 450},     // too low
      {900, 10, 800, 600, 650, 10},     // too far right
      {790, 590, 800, 600, 650, 450},   // both
      {650, 450, 800, 600, 650, 450},   // exactly 150 left on screen
      {-300, -200, 800, 600, -300, -200},  // negative stays
  };
  for (const Case& c : cases) {
    int left = c.left, top = c.top;
    PullBackOntoScreen(left, top, c.right, c.bottom);
    EXPECT_EQ(left, c.expLeft) << c.left << "," << c.top;
    EXPECT_EQ(top, c.expTop) << c.left << "," << c.top;
  }
}

TEST(FormSaveFrameArtefact, GrowthOfOneToSevenInBothDirections) {
  struct Case { int dw, dh; bool artefact; };
  const Case cases[] = {{1, 1, true}, {7, 7, true}, {4, 2, true}, {8, 1, false}, {1, 8, false},
                        {0, 3, false}, {3, 0, false}, {-2, -2, false}, {50, 40, false}};
  for (const Case& c : cases)
    EXPECT_EQ(IsFrameArtefact(300, 200, 300 + c.dw, 200 + c.dh), c.artefact) << c.dw << "," << c.dh;
}

class FormSave : public ::testing::Test {
protected:
  void SetUp() override { TestApp(); }
  std::string Ini(const std::string& name) const { return settings.folder() + name; }
  void WriteIni(const std::string& name, const std::string& text) const {
    std::filesystem::create_directories(settings.folder());
    std::ofstream(Ini(name), std::ios::binary) << text;
  }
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

TEST_F(FormSave, MalformedOrMissingEntriesKeepTheCurrentValues) {
  WriteIni("VLCForms.ini", "[FormMain]\nTop=abc\nLeft=77\nWidth=\n");
  auto w = Window();
  w->move(5, 6);
  TutlFormSave save(w.get(), "Orvella\\VLC");
  EXPECT_EQ(w->pos(), QPoint(77, 6));
  EXPECT_EQ(w->size(), QSize(300, 200));
}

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

TEST_F(FormSave, WindowFarDownOrRightIsPulledBack) {
  QRect area = QGuiApplication::primaryScreen()->availableVirtualGeometry();
  const int bottom = area.y() + area.height(), right = area.x() + area.width();
  WriteIni("VLCForms.ini", "[FormMain]\nTop=" + std::to_string(bottom + 500) +
                               "\nLeft=" + std::to_string(right) + "\n");
  auto w = Window();
  TutlFormSave save(w.get(), "Orvella\\VLC");
  EXPECT_EQ(w->pos(), QPoint(right - 150, bottom - 150));
}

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

TEST_F(FormSave, WindowGoneBeforeItsSaverIsHarmless) {
  auto w = Window();
  auto save = std::make_unique<TutlFormSave>(w.get(), "Orvella\\VLC");
  w.reset();
  save.reset();
  EXPECT_FALSE(std::filesystem::exists(Ini("VLCForms.ini")));
}

}  // namespace
