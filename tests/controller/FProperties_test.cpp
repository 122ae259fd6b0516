/*
 * Tests the properties dialog that edits the root music and export folders through a TProperties
 * value. Execute() returns 1 for OK or Enter, after which the edited folders are stored with one
 * trailing separator removed. Any other way of closing returns 2 and leaves the value untouched.
 * The "..." buttons open folder dialogs starting near the music, the layout and tab order are
 * fixed, the position but not the size is remembered in an ini file, and a third folder row
 * appears only when TProperties holds that optional folder.
 */
#include "controller/FProperties.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <filesystem>

#include "support/QtTestApp.h"
#include "support/TempDir.h"

namespace {

// Only one separator is removed, so "/music//" becomes "/music/"; an empty name stays empty.
TEST(PropertiesFolder, OneTrailingSeparatorIsRemoved) {
  const std::pair<const char*, const char*> cases[] = {
      {"/music/", "/music"}, {"/music//", "/music/"}, {"/music", "/music"}, {"", ""},
      {"/", "/"},  // the root folder stays the root folder
      {"music\\", "music\\"},  // a backslash is part of a Linux name
  };
  for (auto [typed, stored] : cases) EXPECT_EQ(WithoutTrailingSeparator(typed), stored) << typed;
}

class Properties : public ::testing::Test {
protected:
  void SetUp() override { TestApp(); }
  // The callback is armed before Execute(), which blocks until the dialog closes, and Execute's
  // result is returned.
  int Run(TProperties& props, std::function<void(TFormProperties*)> act) {
    TFormProperties form;
    WhenModal<TFormProperties>(act);
    return form.Execute(props);
  }
  static void Retype(QLineEdit* edit, const QString& text) {
    // Cleared, then typed key by key, so the edit sees real keystrokes.
    edit->clear();
    QTest::keyClicks(edit, text);
  }
  // Its folder is where the dialog's position is read back from.
  TempSettings settings;
};

TEST_F(Properties, OkStoresTheEditedFolders) {
  TProperties props{"/old/music", "unassigned"};
  QString shownMusic, shownExport;
  bool shownPlayList = false;
  int r = Run(props, [&](TFormProperties* f) {
    shownMusic = f->EditRootMusic()->text();
    shownExport = f->EditRootExport()->text();
    shownPlayList = f->CheckExportPlayList()->isChecked();
    Retype(f->EditRootMusic(), "/new/music/");
    f->EditRootExport()->clear();
    QTest::mouseClick(f->CheckExportPlayList(), Qt::LeftButton, {}, QPoint(5, f->CheckExportPlayList()->height() / 2));
    QTest::mouseClick(f->ButtonOk(), Qt::LeftButton);
  });
  EXPECT_EQ(r, 1);
  EXPECT_EQ(shownMusic, "/old/music");
  EXPECT_EQ(shownExport, "unassigned");
  EXPECT_TRUE(shownPlayList);  // an export writes its play list unless turned off
  EXPECT_EQ(props.RootMusicFolder, "/new/music");
  EXPECT_EQ(props.RootExportFolder, "");  // empty, not "unassigned"
  EXPECT_FALSE(props.ExportPlayList);
}

TEST_F(Properties, EnterInAnEditAccepts) {
  TProperties props{"/a", "/b"};
  int r = Run(props, [](TFormProperties* f) {
    Retype(f->EditRootExport(), "/exports/");
    // Return in an edit accepts through the default OK button, and the trailing slash is then
    // removed.
    QTest::keyClick(f->EditRootExport(), Qt::Key_Return);
  });
  EXPECT_EQ(r, 1);
  EXPECT_EQ(props.RootExportFolder, "/exports");
}

TEST_F(Properties, AnythingButOkLeavesBothFolders) {
  // Cancel, Escape and closing the window each end with 2 and discard what was typed.
  const std::vector<std::function<void(TFormProperties*)>> ways = {
      [](TFormProperties* f) { QTest::mouseClick(f->ButtonCancel(), Qt::LeftButton); },
      [](TFormProperties* f) { QTest::keyClick(f->EditRootMusic(), Qt::Key_Escape); },
      [](TFormProperties* f) { f->close(); },
  };
  for (const auto& way : ways) {
    TProperties props{"/m", "/e"};
    int r = Run(props, [&](TFormProperties* f) {
      Retype(f->EditRootMusic(), "/typed");
      Retype(f->EditRootExport(), "/typed2");
      way(f);
    });
    EXPECT_EQ(r, 2);
    EXPECT_EQ(props.RootMusicFolder, "/m");
    EXPECT_EQ(props.RootExportFolder, "/e");
  }
}

TEST_F(Properties, BrowseButtonsFillTheirEdits) {
  TempDir dir;
  const std::string music = dir.file("Music"), exports = dir.file("Export");
  std::filesystem::create_directories(music);
  std::filesystem::create_directories(exports);
  QStringList captions;
  QString afterCancel;
  TProperties props{"/m", "/e"};
  int r = Run(props, [&](TFormProperties* f) {
    // Arms the next file dialog to record its title, move to the given folder and accept; the
    // folder is captured by value.
    auto pick = [&](const std::string& folder) {
      WhenModal<QFileDialog>([&, folder](QFileDialog* d) {
        captions << d->windowTitle();
        d->setDirectory(QString::fromStdString(folder));
        QMetaObject::invokeMethod(d, "accept");
      });
    };
    pick(music);
    QTest::mouseClick(f->ButtonSelectRootMusicFolder(), Qt::LeftButton);
    pick(exports);
    QTest::mouseClick(f->ButtonSelectExportFolder(), Qt::LeftButton);
    // A rejected dialog leaves the export edit as the previous pick set it.
    WhenModal<QFileDialog>([](QFileDialog* d) { d->reject(); });
    QTest::mouseClick(f->ButtonSelectExportFolder(), Qt::LeftButton);
    afterCancel = f->EditRootExport()->text();
    QTest::mouseClick(f->ButtonOk(), Qt::LeftButton);
  });
  EXPECT_EQ(r, 1);
  EXPECT_EQ(captions, (QStringList{"Select the Root Music Folder", "Select the Folder to Copy Songs To"}));
  EXPECT_EQ(afterCancel.toStdString(), exports);
  EXPECT_EQ(props.RootMusicFolder, music);
  EXPECT_EQ(props.RootExportFolder, exports);
}

// The "..." buttons open where the music is: the root music folder shown, and for the
// export folder the export folder itself when it exists; the home folder when neither is.
TEST_F(Properties, BrowseButtonsStartWhereTheMusicIs) {
  TempDir dir;
  const QString music = QString::fromStdString(dir.file("Music")), exports = QString::fromStdString(dir.file("Out"));
  std::filesystem::create_directories(music.toStdString());
  std::filesystem::create_directories(exports.toStdString());
  struct Case { std::string root, exportFolder; QString musicStart, exportStart; };
  // An unassigned export folder starts at the music folder; with neither set, both start in the
  // home folder.
  const Case cases[] = {
      {music.toStdString(), exports.toStdString(), music, exports},
      {music.toStdString(), "unassigned", music, music},
      {"unassigned", "unassigned", QDir::homePath(), QDir::homePath()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.root + " " + c.exportFolder);
    QStringList opened;
    TProperties props{c.root, c.exportFolder};
    Run(props, [&](TFormProperties* f) {
      for (QPushButton* b : {f->ButtonSelectRootMusicFolder(), f->ButtonSelectExportFolder()}) {
        WhenModal<QFileDialog>([&](QFileDialog* d) {
          opened << d->directory().absolutePath();
          d->reject();
        });
        QTest::mouseClick(b, Qt::LeftButton);
      }
      // Rejected so that Run returns once both starting folders are recorded.
      f->reject();
    });
    EXPECT_EQ(opened, (QStringList{c.musicStart, c.exportStart}));
  }
}

TEST_F(Properties, FixedLayoutAndTabOrder) {
  TFormProperties f;
  EXPECT_EQ(f.size(), QSize(441, 168));
  EXPECT_EQ(f.minimumSize(), f.maximumSize());
  EXPECT_EQ(f.windowTitle(), "Properties");
  EXPECT_EQ(f.EditRootMusic()->geometry(), QRect(128, 32, 209, 21));
  EXPECT_EQ(f.ButtonSelectExportFolder()->geometry(), QRect(344, 72, 33, 25));
  EXPECT_EQ(f.ButtonOk()->geometry(), QRect(128, 128, 75, 25));
  EXPECT_TRUE(f.ButtonOk()->isDefault());

  std::vector<QWidget*> order;
  QWidget* w = f.EditRootMusic();
  do {
    // Only widgets that accept Tab focus count; the walk stops on returning to the first edit or
    // after 20 entries.
    if (w->focusPolicy() & Qt::TabFocus) order.push_back(w);
    w = w->nextInFocusChain();
  } while (w != f.EditRootMusic() && order.size() < 20);
  EXPECT_EQ(order, (std::vector<QWidget*>{f.EditRootMusic(), f.EditRootExport(), f.CheckExportPlayList(), f.ButtonOk(),
                                          f.ButtonCancel(), f.ButtonSelectRootMusicFolder(),
                                          f.ButtonSelectExportFolder()}));
}

TEST_F(Properties, KeepsItsPositionButNeverItsSize) {
  TProperties props{"/m", "/e"};
  Run(props, [](TFormProperties* f) {
    f->move(100, 120);
    f->reject();
  });
  QSettings ini(QString::fromStdString(settings.folder() + "FormPropertiesForms.ini"), QSettings::IniFormat);
  // Rejecting still stores the position; closing with Cancel does not skip it.
  EXPECT_EQ(ini.value("FormProperties/Left").toInt(), 100);
  EXPECT_EQ(ini.value("FormProperties/Top").toInt(), 120);
  EXPECT_FALSE(ini.contains("FormProperties/Width"));
  EXPECT_FALSE(ini.contains("FormProperties/Height"));

  // A new dialog opens where the last one stood.
  TFormProperties again;
  EXPECT_EQ(again.pos(), QPoint(100, 120));
}

}  // namespace

namespace {
// The iTunes edition's third row: where MPD's music folder is seen here.
TEST_F(Properties, TheMpdMusicFolderRowOnlyWhenAsked) {
  // A set third member adds the row, and the dialog grows by 40 pixels, from 441 by 168 to 441 by
  // 208.
  TProperties props{"/m", "/e", std::string("/mnt/music")};
  QString shown;
  QSize size;
  int r = Run(props, [&](TFormProperties* f) {
    ASSERT_NE(f->EditMpdMusic(), nullptr);
    shown = f->EditMpdMusic()->text();
    size = f->size();
    EXPECT_GT(f->ButtonOk()->y(), f->EditMpdMusic()->y());
    Retype(f->EditMpdMusic(), "/srv/mount/");
    QTest::mouseClick(f->ButtonOk(), Qt::LeftButton);
  });
  EXPECT_EQ(r, 1);
  EXPECT_EQ(shown, "/mnt/music");
  EXPECT_EQ(size, QSize(441, 208));
  // Its trailing slash is removed like the other folders'.
  EXPECT_EQ(props.MpdMusicFolder, std::optional<std::string>("/srv/mount"));

  // An empty optional gives no row and is still empty after the dialog closes.
  TProperties plain{"/m", "/e", {}};
  Run(plain, [](TFormProperties* f) {
    EXPECT_EQ(f->EditMpdMusic(), nullptr);
    f->reject();
  });
  EXPECT_FALSE(plain.MpdMusicFolder);
}
}  // namespace
