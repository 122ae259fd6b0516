/*
 * Lets the user pick a folder, starting in the given one only when it is an existing absolute
 * folder, and stores the choice with the platform's separators.
 */
#include "util/qt/utlSelectFolder.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

bool IsFolderToStartIn(const QString& folder) {
  return QDir::isAbsolutePath(folder) && QFileInfo(folder).isDir();
}

bool SelectFolder(const QString& caption, QString& folder, QWidget* parent) {
  const QString start = IsFolderToStartIn(folder) ? folder : QDir::homePath();
  QString chosen = QFileDialog::getExistingDirectory(parent, caption, start, QFileDialog::ShowDirsOnly);
  if (chosen.isEmpty()) return false;
  folder = QDir::toNativeSeparators(chosen);
  return true;
}
