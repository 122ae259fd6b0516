#include "util/utlDeviceNames.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <vector>

namespace {

// statfs magic numbers of file systems that take every name but "/" and NUL.
constexpr int64_t AnyNameTypes[] = {
    0xEF53,      // ext2, ext3, ext4
    0x9123683E,  // btrfs
    0x58465342,  // xfs
    0x01021994,  // tmpfs
    0xF2F52010,  // f2fs
    0x52654973,  // reiserfs
    0x2FC12FC1,  // zfs
    0x3153464A,  // jfs
    0x794C7630,  // overlayfs
    0xCA451A4E,  // bcachefs
    0x6969,      // nfs
    0x858458F6,  // ramfs
};
// FAT, exFAT, NTFS (ntfs3 and the older driver).
constexpr int64_t RestrictedTypes[] = {0x4D44, 0x2011BAB0, 0x7366746E, 0x5346544E};

bool Refused(uint32_t cp) {
  return cp < 0x20 || cp == 0x7F || cp == ':' || cp == '?' || cp == '*' || cp == '"' || cp == '<' || cp == '>' ||
         cp == '|' || cp == '\\';
}

// The next code point of s at i (advancing i), or -1 for a byte that does not begin a valid
// UTF-8 sequence (i then advances by one).
int64_t NextCodePoint(std::string_view s, size_t& i) {
  const auto b = static_cast<unsigned char>(s[i]);
  size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
  if (n == 0 || i + n > s.size()) {
    ++i;
    return -1;
  }
  uint32_t cp = n == 1 ? b : n == 2 ? (b & 0x1F) : n == 3 ? (b & 0x0F) : (b & 0x07);
  for (size_t k = 1; k < n; ++k) {
    const auto c = static_cast<unsigned char>(s[i + k]);
    if ((c >> 6) != 2) {
      ++i;
      return -1;
    }
    cp = (cp << 6) | (c & 0x3F);
  }
  const bool overlong = (n == 2 && cp < 0x80) || (n == 3 && cp < 0x800) || (n == 4 && cp < 0x10000);
  if (overlong || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++i;
    return -1;
  }
  i += n;
  return cp;
}

size_t Units(uint32_t cp) { return cp >= 0x10000 ? 2 : 1; }

void DropTrailingDotsAndBlanks(std::string& s) {
  while (!s.empty() && (s.back() == '.' || s.back() == ' ')) s.pop_back();
}

// The UTF-16 units of valid UTF-8 text.
size_t UnitsOf(std::string_view s) {
  size_t units = 0;
  for (size_t i = 0; i < s.size();) units += Units(static_cast<uint32_t>(NextCodePoint(s, i)));
  return units;
}

// s cut after whole code points so that it holds at most units UTF-16 units and bytes bytes.
std::string CutTo(std::string_view s, size_t units, size_t bytes) {
  size_t i = 0, used = 0;
  while (i < s.size()) {
    size_t next = i;
    const auto cp = static_cast<uint32_t>(NextCodePoint(s, next));
    if (used + Units(cp) > units || next > bytes) break;
    used += Units(cp);
    i = next;
  }
  return std::string(s.substr(0, i));
}

std::string ExistingFolder(std::string folder) {
  struct stat st;
  while (!folder.empty() && ::stat(folder.c_str(), &st) != 0) {
    const size_t slash = folder.find_last_of('/');
    folder = slash == std::string::npos || slash == 0 ? std::string("/") : folder.substr(0, slash);
    if (folder == "/") break;
  }
  return folder.empty() ? std::string("/") : folder;
}

// Whether a file named name can be made in folder (it is removed again at once).
bool Takes(const std::string& folder, const std::string& name) {
  const std::string path = folder + "/" + name;
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return errno == EEXIST;
  ::close(fd);
  ::unlink(path.c_str());
  return true;
}

}  // namespace

TDeviceNames DeviceNamesOf(const std::string& folder) {
  TDeviceNames rules;
  const std::string existing = ExistingFolder(folder);
  struct statfs fs{};
  if (::statfs(existing.c_str(), &fs) != 0) return rules;
  const auto type = static_cast<int64_t>(static_cast<uint32_t>(fs.f_type));
  for (const int64_t t : AnyNameTypes)
    if (type == t) return rules;
  bool known = false;
  for (const int64_t t : RestrictedTypes) known = known || type == t;
  const std::string probe = ".orvella-name-check-" + std::to_string(::getpid());
  if (!known) {
    // Tried where the copies go: a file system that refuses the name but takes a plain one
    // has the rules of FAT.
    if (Takes(existing, probe + ":?\"*") || !Takes(existing, probe)) return rules;
  }
  rules.Restricted = true;
  rules.AsciiOnly = Takes(existing, probe) && !Takes(existing, probe + "-\xC3\xA9");
  return rules;
}

std::string DeviceName(std::string_view name, const TDeviceNames& rules) {
  if (!rules.Restricted) return std::string(name);
  std::string out;
  out.reserve(name.size());
  for (size_t i = 0; i < name.size();) {
    const size_t from = i;
    const int64_t cp = NextCodePoint(name, i);
    if (cp < 0 || Refused(static_cast<uint32_t>(cp)) || (rules.AsciiOnly && cp >= 0x80))
      out += '_';
    else
      out.append(name.substr(from, i - from));
  }
  DropTrailingDotsAndBlanks(out);
  if (out.empty()) out = "_";
  const size_t maxUnits = rules.MaxUnits, maxBytes = 255;
  if (out.size() <= maxBytes && UnitsOf(out) <= maxUnits) return out;
  // Too long: the stem is shortened, the extension (a short one) kept.
  const size_t dot = out.find_last_of('.');
  std::string ext = dot != std::string::npos && dot > 0 && out.size() - dot <= 16 ? out.substr(dot) : std::string();
  if (UnitsOf(ext) >= maxUnits) ext.clear();  // a device with very short names keeps the stem
  const size_t extUnits = UnitsOf(ext);
  std::string stem = CutTo(std::string_view(out).substr(0, out.size() - ext.size()), maxUnits - extUnits, maxBytes - ext.size());
  DropTrailingDotsAndBlanks(stem);
  if (stem.empty()) stem = "_";
  return stem + ext;
}

std::string DevicePath(std::string_view relative, const TDeviceNames& rules) {
  if (!rules.Restricted) return std::string(relative);
  std::string out;
  size_t from = 0;
  for (;;) {
    const size_t slash = relative.find('/', from);
    const std::string_view part = relative.substr(from, slash == std::string_view::npos ? std::string_view::npos : slash - from);
    if (!part.empty()) out += DeviceName(part, rules);
    if (slash == std::string_view::npos) break;
    out += '/';
    from = slash + 1;
  }
  return out;
}

std::string DeviceNameKey(std::string_view mapped, const TDeviceNames& rules) {
  std::string key(mapped);
  if (rules.Restricted)
    for (char& c : key)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return key;
}
