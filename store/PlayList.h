#pragma once
// Play-list files: the songs of a selection written as an extended M3U in UTF-8 (.m3u8),
// one "#EXTINF:<seconds>,<title>" line and one absolute path per song (a path holding '#',
// '?' or '%' as its percent-encoded file:// address, which URI-reading players need).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class TSongs;

struct TPlayListEntry {
  std::string Path;   // absolute, or relative to the list's folder
  std::string Title;  // "artist - name"
  int Seconds = -1;   // -1: length not known
};

// An entry per line that is an absolute path, in order; other lines (a tree caption dropped
// onto the selection pane) name no file, and a path holding a line break cannot be written
// in the format: both are left out. A path of a library song is
// titled with its artist and name, any other with its file name.
std::vector<TPlayListEntry> PlayListEntries(const TSongs& songs, const std::vector<std::string>& lines);
// The library songs at indices, in order.
std::vector<TPlayListEntry> PlayListOfSongs(const TSongs& songs, const std::vector<int32_t>& indices);
std::string PlayListText(const std::vector<TPlayListEntry>& entries);
// Replaces the file at path in one step; false with the system's reason in error.
bool WritePlayList(const std::string& path, const std::vector<TPlayListEntry>& entries, std::string& error);
// True for the name of a library or settings file (SongList.txt, SongList.bak,
// AttribFile.txt, Selections.txt, params.ini; ASCII case ignored): a play list must not take its place.
bool IsLibraryFileName(std::string_view fileName);
