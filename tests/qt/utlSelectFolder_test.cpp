/*
 * Drives SelectFolder against a real QFileDialog. A handler given to WhenModal runs on the dialog
 * once it is shown, reads how it was set up, and then accepts or rejects it. Each test gets a
 * fresh TempDir to make folders in.
 */
#include "util/qt/utlSelectFolder.h"

#include <QDir>
#include <QFileDialog>
#include <filesystem>

#include "support/QtTestApp.h"
#include "support/TempDir.h"

namespace {

class SelectFolderTest : public ::testing::Test {
protected:
  void SetUp() override { TestApp(); }
  TempDir dir;
};

TEST_F(SelectFolderTest, ConfirmedFolderIsReturnedWithItsFullPath) {
  const std::string target = dir.file("Artists");
  std::filesystem::create_directories(target);
  QString caption, seenStart;
  bool dirsOnly = false;
  QFileDialog::FileMode mode = QFileDialog::AnyFile;
  // The caption, mode and dirs-only option are read before the directory is changed and the dialog
  // accepted, so SelectFolder returns the folder set here.
  WhenModal<QFileDialog>([&](QFileDialog* d) {
    caption = d->windowTitle();
    mode = d->fileMode();
    dirsOnly = d->testOption(QFileDialog::ShowDirsOnly);
    d->setDirectory(QString::fromStdString(target));
    QMetaObject::invokeMethod(d, "accept");
  });
  QString folder = "unchanged";
  ASSERT_TRUE(SelectFolder("Select the Artist Folder", folder));
  EXPECT_EQ(caption, "Select the Artist Folder");
  EXPECT_EQ(mode, QFileDialog::Directory);
  EXPECT_TRUE(dirsOnly);
  EXPECT_EQ(folder.toStdString(), target);
}

// The dialog opens in the folder asked for when it exists, else in the home folder; never
// in the folder the program runs in.
TEST_F(SelectFolderTest, StartsInTheGivenFolderElseAtHome) {
  const std::string music = dir.file("My Music, Old");
  std::filesystem::create_directories(music);
  std::filesystem::create_directories(dir.file("relative"));
  // Running from the temporary folder makes "relative" an existing folder under the working
  // directory, so its row expecting home shows that relative paths are not opened.
  std::filesystem::current_path(dir.path());
  const std::pair<std::string, QString> cases[] = {
      {music, QString::fromStdString(music)},
      {"", QDir::homePath()},
      {"unassigned", QDir::homePath()},
      {"relative", QDir::homePath()},
      {dir.file("missing"), QDir::homePath()},
      {dir.file("file"), QDir::homePath()},
  };
  // This is written after the table and before the loop, so the "file" row names a plain file,
  // which is not opened either.
  dir.write("file", "x");
  for (const auto& [start, expected] : cases) {
    QString opened;
    WhenModal<QFileDialog>([&](QFileDialog* d) {
      opened = d->directory().absolutePath();
      d->reject();
    });
    QString folder = QString::fromStdString(start);
    EXPECT_FALSE(SelectFolder("Select the Artist Folder", folder));
    EXPECT_EQ(opened, expected) << start;
  }
}

TEST_F(SelectFolderTest, CancelLeavesTheFolderAlone) {
  WhenModal<QFileDialog>([](QFileDialog* d) { d->reject(); });
  QString folder = "/keep/this";
  EXPECT_FALSE(SelectFolder("Select Source Root Folder", folder));
  EXPECT_EQ(folder, "/keep/this");
}

}  // namespace
