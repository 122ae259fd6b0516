/*
 * Reads and writes the "System" keys of params.ini, opening the file anew through ParamsFile in
 * each function, so no state is kept between calls.
 */
#include "controller/Params.h"

#include "util/utlSettingsFolder.h"

TutlIniFile ParamsFile() { return TutlIniFile(ExeRelativePath("params.ini")); }

std::string SavedMpdMusicFolder() { return ParamsFile().ReadString("System", "MpdMusicFolder", ""); }

void SaveMpdMusicFolder(const std::string& folder) {
  TutlIniFile ini = ParamsFile();
  ini.WriteString("System", "MpdMusicFolder", folder);
}

TRootFolders SavedRootFolders() {
  const TutlIniFile ini = ParamsFile();
  return {ini.ReadString("System", "RootMusicFolder", Unassigned),
          ini.ReadString("System", "RootExportFolder", Unassigned)};
}

// An absent key reads as 1, so the play list is written unless turned off; any nonzero value
// counts as on.
bool SavedExportPlayList() { return ParamsFile().ReadInteger("System", "ExportPlayList", 1) != 0; }

void SaveExportPlayList(bool write) {
  TutlIniFile ini = ParamsFile();
  ini.WriteInteger("System", "ExportPlayList", write ? 1 : 0);
}
