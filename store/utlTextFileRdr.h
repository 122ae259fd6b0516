#pragma once
// Line reader over a text file and the field splitters every text format here rests on
// (the settings-folder path helpers come with it).
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include "util/utlSettingsFolder.h"

class IModalUI;

class TutlTextFileRdr {
public:
  // Never throws for a file that cannot be opened; when not quiet and ui is given, the
  // user is told "Unable to open file: " + name + 16 blanks. A folder cannot be opened.
  TutlTextFileRdr(const std::string& fileName, bool quiet, IModalUI* ui = nullptr);
  ~TutlTextFileRdr();
  TutlTextFileRdr(const TutlTextFileRdr&) = delete;
  TutlTextFileRdr& operator=(const TutlTextFileRdr&) = delete;
  // The next line without its line end; false (line unchanged) when the file is not open
  // or at its end. A line ends at LF; every CR is dropped from the line (a CR LF pair ends
  // a line, a lone CR does not), except in a file without any LF, whose lines end at CR.
  // A Ctrl-Z at the start of a line ends the file. Throws std::runtime_error
  // ("Unable to read file: " + name) when reading fails after the file was opened.
  bool ReadLine(std::string& line);
  bool Opened() const { return FOpened; }

  // Positions are 1-based as in the callers' loops: Start := 1; while NextField(...)
  // { use Field; Start := EndPos + 1; }
  static bool NextField(std::string_view s, int32_t start, std::string_view separators,
                        int32_t& endPos, std::string& field);
  static bool FieldByNumber(std::string_view s, int32_t number, std::string_view separators,
                            std::string& field);
private:
  bool Fill();
  bool TakeLine(std::string& line, const char* p, size_t n);
  bool NextCrOnlyLine(std::string& line);

  bool FQuiet;
  std::string FFileName;
  int FFd = -1;
  std::unique_ptr<char[]> FBuf;  // one block of the file
  size_t FPos = 0, FLen = 0;     // unread part of the block: [FPos, FLen)
  bool FOpened = false;
  bool FAtEnd = false;
  bool FSawLineFeed = false;
  bool FCrOnly = false;          // the file holds no LF: its lines end at CR
  std::string FRest;             // CR-only file: its whole text, FRestPos onwards unread
  size_t FRestPos = 0;
};
