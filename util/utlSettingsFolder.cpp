/*
 * Picks the per-user settings folder from XDG_CONFIG_HOME, else HOME, else the password entry,
 * else /tmp, and creates it before returning it; ExeRelativePath puts bare names there.
 */
#include "utlSettingsFolder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

std::string SettingsFolder() {
  std::string base;
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  // A relative XDG_CONFIG_HOME is ignored, as the XDG rules require.
  if (xdg && xdg[0] == '/') {
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
      const passwd* pw = ::getpwuid(::getuid());
      home = pw && pw->pw_dir ? pw->pw_dir : "/tmp";
    }
    base = std::string(home) + "/.config";
  }
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  // With trailing slashes trimmed, a base of "/" gives "/Orvella/" rather than "//Orvella/".
  std::string folder = (base == "/" ? "" : base) + "/Orvella/";
  std::error_code ec;
  // A failure to create is ignored: the path is returned either way.
  std::filesystem::create_directories(folder, ec);
  return folder;
}

std::string ExeRelativePath(const std::string& fileName, bool force) {
  if (force || fileName.find('/') == std::string::npos) return SettingsFolder() + fileName;
  return fileName;
}
