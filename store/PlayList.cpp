#include "PlayList.h"

#include <cerrno>
#include <cstring>

#include "FieldScan.h"
#include "Songs.h"
#include "util/utlReplaceFile.h"

namespace {

// Line breaks would end the line early and start a bogus entry.
std::string OneLine(std::string text) {
  for (char& c : text)
    if (c == '\n' || c == '\r') c = ' ';
  return text;
}

// Players read each line as a URI reference (VLC does), where '#' starts a fragment, '?' a
// query and '%' an escape: a path holding one of them goes as its percent-encoded file://
// address, any other as the plain path. A relative path (a list that travels with its songs)
// goes as a percent-encoded relative reference, which such players resolve against the list's
// own place.
std::string Location(const std::string& path) {
  if (path.find_first_of("#?%") == std::string::npos) return path;
  static const char* const Hex = "0123456789ABCDEF";
  std::string uri = path.front() == '/' ? "file://" : "";
  for (const unsigned char c : path) {
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                       c == '-' || c == '.' || c == '_' || c == '~' || c == '/';
    if (plain) {
      uri += static_cast<char>(c);
    } else {
      uri += '%';
      uri += Hex[c >> 4];
      uri += Hex[c & 15];
    }
  }
  return uri;
}

TPlayListEntry SongEntry(const TSongs& songs, int32_t index) {
  const TSongView& song = songs.Song(index);
  return {std::string(song.FileName), songs.Artist(song.Artist).Name + " - " + std::string(song.Name)};
}

}  // namespace

std::vector<TPlayListEntry> PlayListEntries(const TSongs& songs, const std::vector<std::string>& lines) {
  std::vector<TPlayListEntry> entries;
  entries.reserve(lines.size());
  for (const std::string& line : lines) {
    if (line.empty() || line.front() != '/' || HasLineBreak(line)) continue;
    TPlayListEntry e{line, line.substr(line.rfind('/') + 1)};
    if (const int32_t i = songs.FindSongByPath(line)) e.Title = SongEntry(songs, i).Title;
    entries.push_back(std::move(e));
  }
  return entries;
}

std::vector<TPlayListEntry> PlayListOfSongs(const TSongs& songs, const std::vector<int32_t>& indices) {
  std::vector<TPlayListEntry> entries;
  entries.reserve(indices.size());
  for (const int32_t i : indices) entries.push_back(SongEntry(songs, i));
  return entries;
}

std::string PlayListText(const std::vector<TPlayListEntry>& entries) {
  std::string text = "#EXTM3U\n";
  for (const auto& e : entries) {
    text += "#EXTINF:" + std::to_string(e.Seconds) + "," + OneLine(e.Title) + "\n";
    text += Location(e.Path) + "\n";
  }
  return text;
}

bool WritePlayList(const std::string& path, const std::vector<TPlayListEntry>& entries, std::string& error) {
  TutlReplacingFile file(path);
  errno = 0;
  if (file.Open() && file.Write(PlayListText(entries)) && file.Commit()) return true;
  error = std::strerror(errno ? errno : EIO);
  return false;
}

bool IsLibraryFileName(std::string_view fileName) {
  for (const std::string_view n : {"SongList.txt", "SongList.bak", "AttribFile.txt", "Selections.txt", "params.ini"})
    if (SameNameView(n, fileName)) return true;
  return false;
}
