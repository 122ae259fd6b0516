#pragma once
// Song files on disk: which files are music, the walk that finds them, and the rule that
// places a song of the root music folder under another root (export, copy missing songs).
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The music extensions of each program's new-songs report, in the order they are tested.
// OViTunes, OVWinamp: .mp3 .wma .m4a .m4p; OVVLC adds .flv and .mp4; then each program
// also takes every other extension of ArtistFolderMusicExtensions, so that what it can add
// it also reports as new.
const std::vector<std::string>& ITunesMusicExtensions();
const std::vector<std::string>& VLCMusicExtensions();
const std::vector<std::string>& WinampMusicExtensions();
// What adding an artist folder takes, in every program (the open formats .flac .ogg .oga
// .opus included).
const std::vector<std::string>& ArtistFolderMusicExtensions();

// True when the extension of name (from its last dot, ASCII case ignored) is one of exts.
bool HasMusicExtension(std::string_view name, const std::vector<std::string>& exts);

// Depth-first walk of folder and all its subfolders, hidden entries included, in the order
// the file system delivers them. Each entry that is not a folder and has a music extension
// goes to onMusicFile with its full path (folder + "/" + name). After every entry
// stopRequested is asked; when it answers true the walk of that folder ends, and every
// enclosing folder ends at its own next check. Folders reached through a symbolic link are
// not entered (a link may lead back up the tree). A folder that cannot be read is passed over.
void WalkMusicFiles(const std::string& folder, const std::vector<std::string>& exts,
                    const std::function<void(const std::string& fullPath)>& onMusicFile,
                    const std::function<bool()>& stopRequested);

// A song belongs to a root folder when its path begins with the root and the root ends
// there at a folder boundary ("/music" holds "/music/a.mp3", not "/music2/a.mp3").
bool BelongsToRoot(const std::string& path, const std::string& root);
// The part of path below root, as stored (begins with "/" when root has no trailing "/").
std::string RelativePart(const std::string& path, const std::string& root);
// True when relative holds a ".." component, so that placing it under a root would leave it.
bool ClimbsOut(std::string_view relative);
// relative placed under root, with exactly one "/" between them.
std::string PlaceUnder(const std::string& root, const std::string& relative);

// Where a song of the root music folder goes under another root.
struct TSongPlacement {
  enum TKind {
    Placed,      // Path holds the place under the other root
    Outside,     // the song is not below the root music folder
    ClimbsOut,   // its part below the root holds ".."
  } Kind = Outside;
  std::string Path;
};
TSongPlacement PlaceSong(const std::string& songPath, const std::string& rootMusicFolder,
                         const std::string& otherRoot);

// Creates every missing folder of the folder part of filePath; false when that fails.
bool MakeFolderPart(const std::string& filePath);
// True when a file (not a folder) is found at path, following symbolic links. A path the
// system does not take whole (see PathFits) names no file, even when its folder lists one.
bool FileExists(std::string_view path);
// Whether path is short enough for the system to open by it (under PATH_MAX bytes): a
// file at a longer path is listed by its folder, yet no player or copy can reach it by its
// name. Every check of whether a song's file is there asks this first.
bool PathFits(std::string_view path);
// True when path is a folder whose entries can be listed.
bool FolderReadable(const std::string& path);

// Artist and album of a song from its folder path: the two folders above the file. When the
// artist folder's name (ASCII case ignored) occurs anywhere in rootMusicFolder, the song lies
// directly below an artist folder: the album folder is the artist and the album is "Unknown".
// Components are taken with the library's field splitter at "/". True when the path has at
// least three components and its file name begins with the last of them.
bool SplitSongPath(const std::string& path, const std::string& rootMusicFolder, std::string& artist,
                   std::string& album);

// A name from the file system as UTF-8: unchanged when it is valid UTF-8, otherwise read as
// the 8-bit names of older systems (ISO-8859-1).
std::string FileNameAsUtf8(std::string_view name);

// Artist and album that a song's folders give (the iTunes tools). Below the root music
// folder they are the first two folders below the root, whatever lies deeper
// (root/Artist/Album/CD2/song keeps Artist and Album); a song directly in an artist folder
// gives that folder and "Unknown"; a song lying directly in the root gives none. Elsewhere
// they are what SplitSongPath gives. Names come as UTF-8 (FileNameAsUtf8).
enum class TFolderNames {
  Found,
  InRoot,  // the song lies directly in the root music folder
  None,    // the path has too few folders
};
TFolderNames FolderArtistAlbum(const std::string& path, const std::string& rootMusicFolder, std::string& artist,
                               std::string& album);
