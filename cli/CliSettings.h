#pragma once
// The settings the command line needs from params.ini.
#include <string>

struct TRootFolders {
  std::string Music = "unassigned";
  std::string Export = "unassigned";
};

// The root music and export folders as the programs keep them in params.ini; a missing file
// or key reads as "unassigned". Throws std::runtime_error when the file exists but cannot be read.
TRootFolders ReadRootFolders();
