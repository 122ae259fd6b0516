#pragma once
// Line reader over a text file, the field splitters every text format here rests on,
// and the settings-folder path helper.
#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>

class IModalUI;

class TutlTextFileRdr {
public:
  // Never throws for a file that cannot be opened; when not quiet and ui is given, the
  // user is told "Unable to open file: " + name + 16 blanks.
  TutlTextFileRdr(const std::string& fileName, bool quiet, IModalUI* ui = nullptr);
  ~TutlTextFileRdr();
  bool ReadLine(std::string& line);
  bool Opened() const { return FOpened; }

  // Positions are 1-based as in the callers' loops: Start := 1; while NextField(...)
  // { use Field; Start := EndPos + 1; }
  static bool NextField(std::string_view s, int32_t start, std::string_view separators,
                        int32_t& endPos, std::string& field);
  static bool FieldByNumber(std::string_view s, int32_t number, std::string_view separators,
                            std::string& field);
private:
  bool FQuiet;
  std::string FFileName;
  std::ifstream FFile;
  bool FOpened = false;
  bool FAtEnd = false;
};

// The per-user settings folder ($XDG_CONFIG_HOME/Orvella/, default ~/.config/Orvella/),
// created on first use, always with a trailing "/".
std::string SettingsFolder();
// A bare name (no "/") or any name with force=true is placed in the settings folder.
std::string ExeRelativePath(const std::string& fileName, bool force = false);
