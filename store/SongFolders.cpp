/*
 * Decides which files are music by their extension and walks folder trees, handing each music file
 * to a callback. It also maps paths between roots: PlaceSong chains BelongsToRoot, RelativePart,
 * ClimbsOut and PlaceUnder to move a song of the root music folder under another root.
 * SplitSongPath and FolderArtistAlbum take artist and album from the folders above a file, and
 * FolderArtistAlbum falls back to SplitSongPath for paths outside the root. FileNameAsUtf8 turns
 * those names into UTF-8. Each extension list is built on its first call and shared after that.
 */
#include "store/SongFolders.h"

#include <dirent.h>
#include <sys/stat.h>

#include <climits>
#include <filesystem>
#include <system_error>

#include "store/utlTextFileRdr.h"

namespace {

// Only A to Z are lowered. Bytes of 0x80 and above compare exactly, so non-ASCII letters in
// another case do not match.
char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameAscii(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  return true;
}

bool IsFolderEntry(const std::string& full, const dirent* e) {
  // A symbolic link reports DT_LNK rather than DT_DIR, so it is never entered, even when it leads
  // to a folder; it goes on to the extension test like a file.
  if (e->d_type == DT_DIR) return true;
  // Some file systems leave d_type as DT_UNKNOWN. lstat then answers without following a link,
  // which keeps the same rule.
  if (e->d_type != DT_UNKNOWN) return false;
  struct stat st;
  return ::lstat(full.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Returns true when the walk was asked to stop.
bool Walk(const std::string& folder, const std::vector<std::string>& exts,
          const std::function<void(const std::string&)>& onMusicFile,
          const std::function<bool()>& stopRequested) {
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return false;
  // This avoids a doubled slash when folder already ends in one: "/" gives "/a.mp3".
  const std::string prefix = (!folder.empty() && folder.back() == '/') ? folder : folder + "/";
  bool stopped = false;
  std::string full;
  while (const dirent* e = ::readdir(dir)) {
    const std::string_view name(e->d_name);
    // . and .. are skipped, since entering them would loop back up the tree.
    const bool dotEntry = name == "." || name == "..";
    if (!dotEntry) {
      full.assign(prefix).append(name);
      if (IsFolderEntry(full, e)) {
        const std::string sub = full;
        // The sub-walk's answer is not kept. The check below asks stopRequested again as soon as
        // the sub-walk returns, so a stop unwinds one folder at a time.
        Walk(sub, exts, onMusicFile, stopRequested);
      } else if (HasMusicExtension(name, exts)) {
        onMusicFile(full);
      }
    }
    // An empty stopRequested never stops the walk. The check follows every entry, dot entries
    // included.
    if (stopRequested && stopRequested()) {
      stopped = true;
      break;
    }
  }
  ::closedir(dir);
  return stopped;
}

}  // namespace

const std::vector<std::string>& ArtistFolderMusicExtensions() {
  // These are all the extensions that adding an artist folder accepts; each program's list below
  // ends with them.
  static const std::vector<std::string> exts{".mp3", ".wma", ".wav", ".ra",   ".ram", ".mpa",
                                             ".mid", ".midi", ".aif", ".m4a", ".flv", ".mp4",
                                             ".m4p", ".aac", ".flac", ".ogg", ".oga", ".opus"};
  return exts;
}

namespace {

// An edition's own extensions first, in their order, then every other one that adding an
// artist folder takes: what a program can add, its new-songs report also lists.
std::vector<std::string> WithArtistFolderExtensions(std::vector<std::string> exts) {
  // Extensions already present are not added twice. The iTunes list becomes .mp3 .wma .m4a .m4p
  // followed by the rest of this list in its own order, starting with .wav.
  for (const auto& e : ArtistFolderMusicExtensions())
    if (!HasMusicExtension(e, exts)) exts.push_back(e);
  return exts;
}

}  // namespace

const std::vector<std::string>& ITunesMusicExtensions() {
  // Built once, on the first call, and shared by every later caller.
  static const std::vector<std::string> exts =
      WithArtistFolderExtensions({".mp3", ".wma", ".m4a", ".m4p"});
  return exts;
}

const std::vector<std::string>& VLCMusicExtensions() {
  static const std::vector<std::string> exts =
      WithArtistFolderExtensions({".mp3", ".wma", ".m4a", ".flv", ".mp4", ".m4p"});
  return exts;
}

// Winamp shares the iTunes list object.
const std::vector<std::string>& WinampMusicExtensions() { return ITunesMusicExtensions(); }

bool HasMusicExtension(std::string_view name, const std::vector<std::string>& exts) {
  // The extension runs from the last dot. "Song.Live.MP3" gives ".MP3", which matches ".mp3";
  // "song.mp3.part" gives ".part"; a name without a dot has no extension.
  const auto dot = name.rfind('.');
  if (dot == std::string_view::npos) return false;
  const std::string_view ext = name.substr(dot);
  for (const auto& e : exts)
    if (SameAscii(ext, e)) return true;
  return false;
}

void WalkMusicFiles(const std::string& folder, const std::vector<std::string>& exts,
                    const std::function<void(const std::string&)>& onMusicFile,
                    const std::function<bool()>& stopRequested) {
  // The stopped flag that Walk returns is dropped; callers learn of a stop through their own
  // stopRequested.
  Walk(folder, exts, onMusicFile, stopRequested);
}

bool BelongsToRoot(const std::string& path, const std::string& root) {
  // Root "/music" and path "/music2/a.mp3" share the prefix, but path[6] is '2', not '/', so that
  // song is outside. "/music" itself and "/music/a.mp3" belong.
  if (path.size() < root.size() || path.compare(0, root.size(), root) != 0) return false;
  // When the root is empty or ends in '/', the boundary already lies at the end of the prefix.
  if (root.empty() || root.back() == '/') return true;
  return path.size() == root.size() || path[root.size()] == '/';
}

std::string RelativePart(const std::string& path, const std::string& root) {
  // Cuts root.size() bytes without comparing them, so the caller must have checked BelongsToRoot
  // first; a path shorter than the root gives empty.
  return path.size() >= root.size() ? path.substr(root.size()) : std::string();
}

bool ClimbsOut(std::string_view relative) {
  size_t start = 0;
  // The <= lets the empty part after a trailing slash be checked too. Each part between slashes is
  // compared whole, so "..a" does not climb, while "/Artist/../x.mp3" does at its third part.
  while (start <= relative.size()) {
    size_t slash = relative.find('/', start);
    if (slash == std::string_view::npos) slash = relative.size();
    if (relative.substr(start, slash - start) == "..") return true;
    start = slash + 1;
  }
  return false;
}

std::string PlaceUnder(const std::string& root, const std::string& relative) {
  const bool rootSlash = !root.empty() && root.back() == '/';
  const bool relSlash = !relative.empty() && relative.front() == '/';
  // "/backup/" with "/A/a.mp3" drops one slash, and "/backup" with "A/a.mp3" inserts one.
  // "/backup" with "/A/a.mp3", or "/backup/" with "A/a.mp3", join as they are. An empty relative
  // leaves root unchanged.
  if (rootSlash && relSlash) return root + relative.substr(1);
  if (!rootSlash && !relSlash && !relative.empty()) return root + "/" + relative;
  return root + relative;
}

TSongPlacement PlaceSong(const std::string& songPath, const std::string& rootMusicFolder,
                         const std::string& otherRoot) {
  TSongPlacement p;
  // Kind stays at its default, Outside, with an empty Path.
  if (!BelongsToRoot(songPath, rootMusicFolder)) return p;
  const std::string rel = RelativePart(songPath, rootMusicFolder);
  // A ".." in the part below the root could lead out of otherRoot once placed there.
  if (ClimbsOut(rel)) {
    p.Kind = TSongPlacement::ClimbsOut;
    return p;
  }
  p.Kind = TSongPlacement::Placed;
  p.Path = PlaceUnder(otherRoot, rel);
  return p;
}

bool MakeFolderPart(const std::string& filePath) {
  const auto slash = filePath.rfind('/');
  // With no folder part, or a file directly in "/", there is nothing to create.
  if (slash == std::string::npos || slash == 0) return true;
  std::error_code ec;
  // create_directories treats an existing folder as no error, and ec takes any failure instead of
  // an exception.
  std::filesystem::create_directories(filePath.substr(0, slash), ec);
  return !ec;
}

// The path must be strictly below PATH_MAX so that it and its closing NUL fit the buffer
// FileExists copies it into.
bool PathFits(std::string_view path) { return path.size() < PATH_MAX; }

bool FileExists(std::string_view path) {
  if (!PathFits(path)) return false;
  char cpath[PATH_MAX];
  // A string_view has no terminating NUL, so the copy adds the one stat needs.
  path.copy(cpath, path.size());
  cpath[path.size()] = '\0';
  struct stat st;
  // A folder, pipe or device is no song file, for Show Missing as for a selection; the
  // system would read a name only up to a NUL byte.
  return path.find('\0') == std::string_view::npos && ::stat(cpath, &st) == 0 && S_ISREG(st.st_mode);
}

bool FolderReadable(const std::string& path) {
  // The folder is opened and closed at once; only whether it can be listed matters.
  DIR* dir = ::opendir(path.c_str());
  if (dir) ::closedir(dir);
  return dir != nullptr;
}

bool SplitSongPath(const std::string& path, const std::string& rootMusicFolder, std::string& artist,
                   std::string& album) {
  artist.clear();
  album.clear();
  std::string last, field;
  int count = 0;
  int32_t start = 1, endPos = 0;
  // start is 1-based for the library's field reader, and endPos tells where each field ended, so
  // the next field starts past that slash.
  while (TutlTextFileRdr::NextField(path, start, "/", endPos, field)) {
    // A window of the last three components shifts along the path. "/music/Artist/Album/song.mp3"
    // ends with artist "Artist", album "Album" and last "song.mp3".
    artist = std::move(album);
    album = std::move(last);
    last = field;
    ++count;
    start = endPos + 1;
  }
  auto lower = [](std::string s) {
    for (char& c : s) c = LowerAscii(c);
    return s;
  };
  // This is a substring test. With root "/data/Jazz" and path "/data/Jazz/Quartet/song.mp3", the
  // window's artist "Jazz" occurs in the root, so artist becomes "Quartet" and album "Unknown".
  if (!artist.empty() && lower(rootMusicFolder).find(lower(artist)) != std::string::npos) {
    artist = album;
    album = "Unknown";
  }
  const size_t slash = path.rfind('/');
  const std::string_view fileName = slash == std::string::npos ? std::string_view(path)
                                                                 : std::string_view(path).substr(slash + 1);
  // The path passes only when the file name after the last slash begins with the last component
  // the splitter gave, and there were at least three components.
  return !last.empty() && fileName.substr(0, last.size()) == last && count >= 3;
}

namespace {
// Length of the UTF-8 sequence at s[i], 0 when none starts there (overlong forms,
// surrogates and values past U+10FFFF are none).
size_t Utf8SequenceAt(std::string_view s, size_t i) {
  // Bytes are read as unsigned so that comparisons with 0x80 and above hold.
  const auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = b(i);
  if (c < 0x80) return 1;
  size_t n;
  unsigned char lo = 0x80, hi = 0xBF;
  // C0 and C1 could only start overlong two-byte forms, so two-byte leads begin at C2.
  if (c >= 0xC2 && c <= 0xDF) n = 2;
  else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    // After E0, a second byte below A0 would be overlong; after ED, one above 9F would encode a
    // surrogate (D800 to DFFF).
    if (c == 0xE0) lo = 0xA0;
    if (c == 0xED) hi = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    // After F0, a second byte below 90 would be overlong; after F4, one above 8F would pass
    // U+10FFFF. F5 and above never lead a sequence.
    if (c == 0xF0) lo = 0x90;
    if (c == 0xF4) hi = 0x8F;
  } else {
    return 0;
  }
  // A sequence cut off by the end of s is also invalid.
  if (i + n > s.size() || b(i + 1) < lo || b(i + 1) > hi) return 0;
  for (size_t k = 2; k < n; ++k)
    if (b(i + k) < 0x80 || b(i + k) > 0xBF) return 0;
  return n;
}
}  // namespace

std::string FileNameAsUtf8(std::string_view name) {
  for (size_t i = 0; i < name.size();) {
    const size_t n = Utf8SequenceAt(name, i);
    // At the first invalid sequence the whole name is read again as ISO-8859-1, earlier valid
    // sequences included. Each byte below 0x80 stays as it is and every other byte becomes two
    // bytes, so 0xE9 becomes C3 A9; reserving twice the size covers the worst case.
    if (n == 0) {
      std::string r;
      r.reserve(name.size() * 2);
      for (unsigned char c : name) {
        if (c < 0x80) {
          r += static_cast<char>(c);
        } else {
          r += static_cast<char>(0xC0 | (c >> 6));
          r += static_cast<char>(0x80 | (c & 0x3F));
        }
      }
      return r;
    }
    i += n;
  }
  return std::string(name);
}

TFolderNames FolderArtistAlbum(const std::string& path, const std::string& rootMusicFolder, std::string& artist,
                               std::string& album) {
  artist.clear();
  album.clear();
  // Trailing slashes are cut so that "/music/" and "/music" behave alike, while "/" stays "/".
  std::string root = rootMusicFolder;
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  if (!BelongsToRoot(path, root)) {
    // Outside the root, a path that SplitSongPath rejects, or one that gives no artist, yields
    // None.
    if (!SplitSongPath(path, rootMusicFolder, artist, album) || artist.empty()) return TFolderNames::None;
    artist = FileNameAsUtf8(artist);
    album = FileNameAsUtf8(album);
    return TFolderNames::Found;
  }
  // The folders below the root, without empty parts ("//").
  std::vector<std::string_view> folders;
  const std::string rel = RelativePart(path, root);
  const std::string_view below(rel);
  size_t start = 0;
  // Empty parts are skipped, such as those of "//" or of the slash right after the root, and start
  // ends on the file name. Root "/music" with "/music/Artist/Album/CD2/song.mp3" gives folders
  // Artist, Album and CD2, and file name song.mp3.
  for (size_t slash; (slash = below.find('/', start)) != std::string_view::npos; start = slash + 1)
    if (slash > start) folders.push_back(below.substr(start, slash - start));
  // A path that ends in '/' has no file name after its last slash.
  if (start >= below.size()) return TFolderNames::None;  // no file name
  if (folders.empty()) return TFolderNames::InRoot;
  artist = FileNameAsUtf8(folders[0]);
  // A song directly in an artist folder gets "Unknown" as its album.
  album = folders.size() > 1 ? FileNameAsUtf8(folders[1]) : "Unknown";
  return TFolderNames::Found;
}
