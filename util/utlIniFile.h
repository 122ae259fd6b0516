#pragma once
// The settings files (params.ini, the *Forms.ini window places): plain INI text a person
// edits by hand.
//
//   [Section]
//   Key=value
//
// A value is everything after the first "=" of its line, exactly as it stands: no quoting,
// no escapes, UTF-8, blanks, commas, semicolons, "#", "=", quotes and backslashes
// included. Section and key names are matched without regard to ASCII letter case and to
// blanks around them. Lines starting with ";" or "#" are comments; every line a person
// added (comments, unknown keys and sections) is kept on rewrite.
//
// Nothing is cached: every read goes to the file, and every write rewrites the file at
// once (a temporary beside it renamed into place), so a crash never leaves half a file.
//
// A file written before the values were kept as they stand (Qt's INI format quoted values
// holding "," ";" "=" or blanks at an end, and escaped quotes and backslashes) is read as
// it was meant. The first line written marks a file as plain, so such decoding never
// applies to it again.
#include <optional>
#include <string>
#include <string_view>

class TutlIniFile {
public:
  explicit TutlIniFile(std::string fileName) : FFileName(std::move(fileName)) {}
  const std::string& FileName() const { return FFileName; }

  // The value, or nothing when the file, the section or the key is missing.
  std::optional<std::string> Read(const std::string& section, const std::string& key) const;
  std::string ReadString(const std::string& section, const std::string& key, const std::string& def) const;
  // A decimal integer, blanks around it allowed; def when missing or not an integer.
  int ReadInteger(const std::string& section, const std::string& key, int def) const;
  // The integer a value holds (decimal, blanks around it allowed), or nothing.
  static std::optional<int> ToInteger(std::string_view value);

  // Sets the value and writes the file. Throws std::runtime_error (naming the file) when
  // it cannot be written, or when the value holds a line break (it could not read back).
  void WriteString(const std::string& section, const std::string& key, const std::string& value);
  void WriteInteger(const std::string& section, const std::string& key, int value);

  // The first line of every file this class writes.
  static constexpr const char* PlainMark = "; Values stand exactly as written after \"=\" (UTF-8).";

private:
  std::string FFileName;
};
