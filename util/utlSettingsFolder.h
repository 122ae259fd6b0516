#pragma once
// Where the settings files live: the per-user settings folder.
#include <string>

// $XDG_CONFIG_HOME/Orvella/ (default ~/.config/Orvella/), created on first use, always
// with a trailing "/".
std::string SettingsFolder();
// A bare name (no "/") or any name with force=true is placed in the settings folder.
std::string ExeRelativePath(const std::string& fileName, bool force = false);
