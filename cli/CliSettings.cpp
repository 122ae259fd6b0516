/*
 * Reads the root music and export folders from params.ini, keeping the "unassigned" default for a
 * missing file or key; only an existing directory or unreadable file throws.
 */
#include "cli/CliSettings.h"

#include <QFileInfo>
#include <stdexcept>

#include "util/utlIniFile.h"
#include "util/utlSettingsFolder.h"

// Read with the keys the programs write; only read, never written here.
TRootFolders ReadRootFolders() {
  const std::string file = ExeRelativePath("params.ini");
  const QFileInfo info(QString::fromStdString(file));
  if (info.exists() && (!info.isReadable() || info.isDir())) throw std::runtime_error("Unable to read " + file);
  const TutlIniFile ini(file);
  TRootFolders roots;
  roots.Music = ini.ReadString("System", "RootMusicFolder", roots.Music);
  roots.Export = ini.ReadString("System", "RootExportFolder", roots.Export);
  return roots;
}
