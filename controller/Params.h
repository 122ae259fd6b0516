#pragma once
// params.ini in the settings folder: the root music and export folders every program and
// the command line work with ("unassigned" when not set), and the main window's tree width.
#include <string>

#include "util/utlIniFile.h"

inline constexpr const char* Unassigned = "unassigned";

TutlIniFile ParamsFile();

struct TRootFolders {
  std::string Music = Unassigned;
  std::string Export = Unassigned;
};
// The folders as saved; a missing file or key reads as "unassigned".
TRootFolders SavedRootFolders();
// The iTunes edition's "MPD music folder": where MPD's music folder is seen on this
// machine when MPD runs elsewhere; empty when not set.
std::string SavedMpdMusicFolder();
void SaveMpdMusicFolder(const std::string& folder);
// Whether an export also writes its play list into the export folder (on unless turned off).
bool SavedExportPlayList();
void SaveExportPlayList(bool write);
