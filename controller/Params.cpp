#include "controller/Params.h"

#include "util/utlSettingsFolder.h"

TutlIniFile ParamsFile() { return TutlIniFile(ExeRelativePath("params.ini")); }

TRootFolders SavedRootFolders() {
  const TutlIniFile ini = ParamsFile();
  return {ini.ReadString("System", "RootMusicFolder", Unassigned),
          ini.ReadString("System", "RootExportFolder", Unassigned)};
}
