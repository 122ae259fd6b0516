#include "cli/CliSettings.h"

#include <QFileInfo>
#include <QSettings>
#include <stdexcept>

#include "store/utlTextFileRdr.h"

// Read through QSettings with the keys the programs write; only read, never written here.
TRootFolders ReadRootFolders() {
  const QString file = QString::fromStdString(ExeRelativePath("params.ini"));
  const QFileInfo info(file);
  if (info.exists() && !info.isReadable())
    throw std::runtime_error("Unable to read " + file.toStdString());
  const QSettings ini(file, QSettings::IniFormat);
  if (ini.status() != QSettings::NoError) throw std::runtime_error("Unable to read " + file.toStdString());
  TRootFolders roots;
  roots.Music = ini.value("System/RootMusicFolder", QString::fromStdString(roots.Music)).toString().toStdString();
  roots.Export = ini.value("System/RootExportFolder", QString::fromStdString(roots.Export)).toString().toStdString();
  return roots;
}
