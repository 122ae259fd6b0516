#include "util/qt/utlSelectFolder.h"

#include <QDir>
#include <QFileDialog>

bool SelectFolder(const QString& caption, QString& folder, QWidget* parent) {
  QString chosen = QFileDialog::getExistingDirectory(parent, caption, QString(),
                                                     QFileDialog::ShowDirsOnly);
  if (chosen.isEmpty()) return false;
  folder = QDir::toNativeSeparators(chosen);
  return true;
}
