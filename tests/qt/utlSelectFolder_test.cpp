#include "util/qt/utlSelectFolder.h"

#include <QFileDialog>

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

TEST_F(SelectFolderTest, CancelLeavesTheFolderAlone) {
  WhenModal<QFileDialog>([](QFileDialog* d) { d->reject(); });
  QString folder = "/keep/this";
  EXPECT_FALSE(SelectFolder("Select Source Root Folder", folder));
  EXPECT_EQ(folder, "/keep/this");
}

}  // namespace
