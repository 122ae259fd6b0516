#include "utlIniFile.h"

#include "utlReplaceFile.h"
#include "util/utlMessages.h"

#include <sys/stat.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace {

// The file's lines as they stand (a CR before the LF stays part of its line).
struct TIniText {
  std::vector<std::string> Lines;
  bool CrLf = false;   // the file's lines end with CR LF: new lines get the same
  bool Plain = false;  // carries the plain mark: no old-style decoding
};

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// A line without its CR.
std::string_view Content(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

bool SameName(std::string_view a, std::string_view b) {
  a = Trim(a);
  b = Trim(b);
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

std::optional<std::string_view> HeaderName(std::string_view line) {
  const std::string_view t = Trim(Content(line));
  if (t.size() < 2 || t.front() != '[' || t.back() != ']') return std::nullopt;
  return Trim(t.substr(1, t.size() - 2));
}

// "key=value": the key part as written (up to the "=") and the value after it.
bool Entry(std::string_view line, std::string_view& keyPart, std::string_view& value) {
  const std::string_view c = Content(line);
  const std::string_view t = Trim(c);
  if (t.empty() || t.front() == ';' || t.front() == '#' || t.front() == '[') return false;
  const size_t eq = c.find('=');
  if (eq == std::string_view::npos || Trim(c.substr(0, eq)).empty()) return false;
  keyPart = c.substr(0, eq);
  value = c.substr(eq + 1);
  return true;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A value as Qt's INI format wrote it: quoted when it held "," ";" "=" or a blank at an
// end, C escapes for quotes, backslashes and control characters, "@@" for a leading "@".
std::string OldStyleValue(std::string_view v) {
  if (v.size() >= 2 && v.front() == '"' && v.back() == '"') {
    v = v.substr(1, v.size() - 2);
  } else if (v.substr(0, 2) == "@@") {
    return std::string(v.substr(1));
  }
  std::string out;
  for (size_t i = 0; i < v.size(); ++i) {
    if (v[i] != '\\' || i + 1 == v.size()) {
      out += v[i];
      continue;
    }
    const char e = v[++i];
    switch (e) {
      case 'a': out += '\a'; break;
      case 'b': out += '\b'; break;
      case 'f': out += '\f'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 't': out += '\t'; break;
      case 'v': out += '\v'; break;
      case 'x': {
        int code = 0;
        while (i + 1 < v.size() && HexDigit(v[i + 1]) >= 0) code = code * 16 + HexDigit(v[++i]);
        out += static_cast<char>(code);
        break;
      }
      case '0': out += '\0'; break;
      default: out += e; break;  // \" \' \\ \?
    }
  }
  return out;
}

// Reads the file; a missing file is an empty one. Throws when it exists but cannot be read
// and throwIfUnreadable (a write must not replace what it could not read).
TIniText Load(const std::string& fileName, bool throwIfUnreadable) {
  TIniText text;
  std::ifstream in(fileName, std::ios::binary);
  if (!in) {
    struct stat st;
    if (throwIfUnreadable && ::stat(fileName.c_str(), &st) == 0)
      throw std::runtime_error(Compose(MsgUnableToRead, {fileName}));
    return text;
  }
  std::ostringstream all;
  all << in.rdbuf();
  const std::string bytes = all.str();
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find('\n', start);
    if (end == std::string::npos) end = bytes.size();
    text.Lines.emplace_back(bytes, start, end - start);
    start = end + 1;
  }
  text.CrLf = !text.Lines.empty() && !text.Lines.front().empty() && text.Lines.front().back() == '\r';
  for (const std::string& l : text.Lines)
    if (Trim(Content(l)) == TutlIniFile::PlainMark) text.Plain = true;
  return text;
}

struct TPlace {
  bool SectionFound = false;
  long KeyLine = -1;      // the entry's line, -1 when missing
  size_t InsertAt = 0;    // where a missing key of the section goes
};

// The first entry of key in the first section named section (later repeats are ignored).
TPlace Find(const TIniText& text, const std::string& section, const std::string& key) {
  TPlace place;
  bool inSection = false;
  for (size_t i = 0; i < text.Lines.size(); ++i) {
    const std::string& line = text.Lines[i];
    if (auto name = HeaderName(line)) {
      if (inSection) return place;  // the section ended without the key
      inSection = SameName(*name, section);
      if (inSection) {
        place.SectionFound = true;
        place.InsertAt = i + 1;
      }
      continue;
    }
    if (!inSection) continue;
    std::string_view keyPart, value;
    if (Entry(line, keyPart, value)) {
      if (SameName(keyPart, key)) {
        place.KeyLine = static_cast<long>(i);
        return place;
      }
      place.InsertAt = i + 1;
    }
  }
  return place;
}

// Writes the lines to a new file that takes the file's place only when complete.
void Store(const std::string& fileName, const TIniText& text) {
  std::string bytes;
  for (const std::string& l : text.Lines) {
    bytes += l;
    bytes += '\n';
  }
  struct stat st;
  const bool existed = ::stat(fileName.c_str(), &st) == 0;
  TutlReplacingFile file(fileName);
  bool ok = file.Open();
  if (ok && existed) ::fchmod(file.Fd(), st.st_mode & 07777);  // a person's permissions stay
  ok = ok && file.Write(bytes) && file.Commit();
  if (!ok) {
    const int err = errno;
    throw std::runtime_error(Compose(MsgUnableToWrite, {fileName, std::strerror(err ? err : EIO)}));
  }
}

// Turns an old-style file into a plain one: its values decoded and written as they are
// meant, the plain mark on top.
void MakePlain(TIniText& text) {
  const std::string cr = text.CrLf ? "\r" : "";
  for (std::string& line : text.Lines) {
    std::string_view keyPart, value;
    if (!Entry(line, keyPart, value)) continue;
    const std::string meant = OldStyleValue(value);
    if (meant != value && meant.find_first_of("\r\n") == std::string::npos)
      line = std::string(keyPart) + "=" + meant + cr;
  }
  text.Lines.insert(text.Lines.begin(), TutlIniFile::PlainMark + cr);
  text.Plain = true;
}

}  // namespace

std::optional<std::string> TutlIniFile::Read(const std::string& section, const std::string& key) const {
  const TIniText text = Load(FFileName, false);
  const TPlace place = Find(text, section, key);
  if (place.KeyLine < 0) return std::nullopt;
  std::string_view keyPart, value;
  Entry(text.Lines[static_cast<size_t>(place.KeyLine)], keyPart, value);
  return text.Plain ? std::string(value) : OldStyleValue(value);
}

std::string TutlIniFile::ReadString(const std::string& section, const std::string& key,
                                    const std::string& def) const {
  return Read(section, key).value_or(def);
}

int TutlIniFile::ReadInteger(const std::string& section, const std::string& key, int def) const {
  const auto value = Read(section, key);
  return value ? ToInteger(*value).value_or(def) : def;
}

std::optional<int> TutlIniFile::ToInteger(std::string_view value) {
  const std::string_view t = Trim(value);
  int n = 0;
  const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), n);
  if (t.empty() || ec != std::errc() || end != t.data() + t.size()) return std::nullopt;
  return n;
}

void TutlIniFile::WriteString(const std::string& section, const std::string& key, const std::string& value) {
  if (value.find_first_of("\r\n") != std::string::npos)
    throw std::runtime_error(Compose(MsgValueHoldsLineBreak, {FFileName, key}));
  TIniText text = Load(FFileName, true);
  if (!text.Plain) MakePlain(text);
  const std::string cr = text.CrLf ? "\r" : "";
  const TPlace place = Find(text, section, key);
  if (place.KeyLine >= 0) {
    std::string& line = text.Lines[static_cast<size_t>(place.KeyLine)];
    std::string_view keyPart, old;
    Entry(line, keyPart, old);
    line = std::string(keyPart) + "=" + value + cr;
  } else if (place.SectionFound) {
    text.Lines.insert(text.Lines.begin() + static_cast<long>(place.InsertAt), key + "=" + value + cr);
  } else {
    if (!text.Lines.empty() && !Trim(Content(text.Lines.back())).empty()) text.Lines.push_back(cr);
    text.Lines.push_back("[" + section + "]" + cr);
    text.Lines.push_back(key + "=" + value + cr);
  }
  Store(FFileName, text);
}

void TutlIniFile::WriteInteger(const std::string& section, const std::string& key, int value) {
  WriteString(section, key, std::to_string(value));
}
