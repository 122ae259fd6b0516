#pragma once
// Allocation-free helpers under the field splitter, the name rules and the song list reader.
#include <cstdint>
#include <cstring>
#include <string_view>

// The field of s that begins at start (0-based), as NextField defines it: it runs up to the
// next separator or the end of s. start moves to where the next field begins (past the
// separator and the blanks after it, never past the last character of s); sepPos, when
// given, gets the separator's position (s.size() when none ended the field).
inline bool NextFieldView(std::string_view s, size_t& start, std::string_view separators,
                          std::string_view& field, size_t* sepPos = nullptr) {
  const size_t len = s.size();
  if (start >= len) {
    field = {};
    return false;
  }
  size_t i;
  if (separators.size() == 1) {
    const void* p = std::memchr(s.data() + start, separators[0], len - start);
    i = p ? static_cast<size_t>(static_cast<const char*>(p) - s.data()) : len;
  } else {
    i = s.find_first_of(separators, start);
    if (i == std::string_view::npos) i = len;
  }
  field = s.substr(start, i - start);
  if (sepPos) *sepPos = i;
  if (i == len) {
    start = len;
    return true;
  }
  size_t e = i;
  while (e + 2 < len && s[e + 1] == ' ') ++e;
  start = e + 1;
  return true;
}

// s without leading and trailing blanks and control characters (bytes up to 32).
inline std::string_view TrimView(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  return s.substr(b, e - b);
}

// Whether s holds a CR or LF: such a text cannot be kept on one line of a text file.
// Two scans for one character each: find_first_of looks up every character of s in the set,
// one call a character, which made it most of the cost of saving the song list.
inline bool HasLineBreak(std::string_view s) {
  return s.find('\n') != std::string_view::npos || s.find('\r') != std::string_view::npos;
}

inline bool IsPathSeparator(char c) { return c == '/' || c == '\\' || c == ':'; }

// Position of the extension of a file name or path (its last "." after the last "/", "\"
// and ":"), npos when it has none.
inline size_t ExtensionPos(std::string_view s) {
  for (size_t i = s.size(); i-- > 0;) {
    if (s[i] == '.') return i;
    if (IsPathSeparator(s[i])) break;
  }
  return std::string_view::npos;
}

inline char AsciiLowerChar(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

// Eight bytes at a time: p[0..n) for n < 8, zero-padded.
inline uint64_t LoadWord(const char* p) {
  uint64_t w;
  std::memcpy(&w, p, 8);
  return w;
}
inline uint64_t LoadTail(const char* p, size_t n) {
  uint64_t w = 0;
  std::memcpy(&w, p, n);
  return w;
}

// The eight bytes of w with the ASCII capitals A-Z made small; other bytes unchanged.
inline uint64_t FoldAsciiWord(uint64_t w) {
  const uint64_t low7 = w & 0x7F7F7F7F7F7F7F7FULL;
  const uint64_t atLeastA = low7 + 0x3F3F3F3F3F3F3F3FULL;  // bit 7 set where the byte >= 'A'
  const uint64_t aboveZ = low7 + 0x2525252525252525ULL;    // bit 7 set where the byte > 'Z'
  const uint64_t capital = (atLeastA ^ aboveZ) & ~w & 0x8080808080808080ULL;
  return w | (capital >> 2);
}

inline bool SameNameView(std::string_view a, std::string_view b) {
  size_t n = a.size();
  if (n != b.size()) return false;
  const char *p = a.data(), *q = b.data();
  // Most names compared are spelled alike: one plain comparison, without the word-by-word
  // folding and the short tail's stall.
  if (n == 0 || std::memcmp(p, q, n) == 0) return true;
  for (; n >= 8; p += 8, q += 8, n -= 8) {
    const uint64_t x = LoadWord(p), y = LoadWord(q);
    if (x != y && FoldAsciiWord(x) != FoldAsciiWord(y)) return false;
  }
  return n == 0 || FoldAsciiWord(LoadTail(p, n)) == FoldAsciiWord(LoadTail(q, n));
}
