// "Add to Library by Artist Folder": artist folder / album folders / song files.
#include <array>
#include <filesystem>

#include "controller/CommonTasks.h"

namespace fs = std::filesystem;

namespace {
constexpr std::array<const char*, 14> MusicExtensions = {
    ".mp3", ".wma", ".wav", ".ra", ".ram", ".mpa", ".mid",
    ".midi", ".aif", ".m4a", ".flv", ".mp4", ".m4p", ".aac"};

std::string WithoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

std::string LastComponent(const std::string& path) {
  const std::string p = WithoutTrailingSlashes(path);
  const auto slash = p.rfind('/');
  return slash == std::string::npos ? p : p.substr(slash + 1);
}
}  // namespace

bool TCommonTasks::IsMusicFile(const std::string& path) {
  const auto slash = path.rfind('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const auto dot = name.rfind('.');
  if (dot == std::string::npos) return false;
  const std::string ext = name.substr(dot);
  for (const char* m : MusicExtensions)
    if (SameName(ext, m)) return true;
  return false;
}

void TCommonTasks::AddArtistFolder() {
  if (FRootMusicFolder == Unassigned) {
    FUI.ShowMessage("Please set the root music folder");
    EditProperties();
    return;
  }
  std::string folder;
  if (!FUI.PickFolder("Select the Artist Folder", folder)) return;
  if (WithoutTrailingSlashes(folder) == WithoutTrailingSlashes(FRootMusicFolder)) {
    FUI.ShowMessage("You must select the folder");
    return;
  }
  std::string attributes;
  if (FUI.ChooseAttributes("Select Attributes of Songs", AttributeNames, attributes, 0) != 1) return;
  ScanArtistFolder(WithoutTrailingSlashes(folder), attributes);
  FSongs->SaveSongs();
  FForm.RefreshTree();
}

void TCommonTasks::ScanArtistFolder(const std::string& folder, const std::string& attributes) {
  const std::string artistName = LastComponent(folder);
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  if (ec) return;
  try {
    for (; it != fs::directory_iterator(); it.increment(ec)) {
      if (ec) break;
      const std::string name = it->path().filename().string();
      const std::string full = folder + "/" + name;
      std::error_code kindError;
      if (it->is_directory(kindError))
        ScanAlbumFolder(artistName, full, attributes);
      else
        AddMusicFile(artistName, "Unknown", attributes, full, name);
    }
  } catch (const std::exception&) {
    // A full store or an unreadable entry ends this folder; what was stored stays.
  }
}

void TCommonTasks::ScanAlbumFolder(const std::string& artistName, const std::string& albumFolder,
                                   const std::string& attributes) {
  const std::string albumName = LastComponent(albumFolder);
  if (albumName == "." || albumName == "..") return;
  std::error_code ec;
  fs::directory_iterator it(albumFolder, ec);
  if (ec) return;
  try {
    for (; it != fs::directory_iterator(); it.increment(ec)) {
      if (ec) break;
      const std::string name = it->path().filename().string();
      std::error_code kindError;
      if (it->is_directory(kindError)) {
        if (name != "." && name != "..") FUI.ShowMessage("Unexpected Folder in Album: " + name);
      } else {
        AddMusicFile(artistName, albumName, attributes, albumFolder + "/" + name, name);
      }
    }
  } catch (const std::exception&) {
    // As for the artist folder: the rest of this album is left out.
  }
}

void TCommonTasks::AddMusicFile(const std::string& artistName, const std::string& albumName,
                                const std::string& attributes, const std::string& fullPath,
                                const std::string& fileName) {
  if (IsMusicFile(fullPath)) FSongs->StoreSong(artistName, albumName, fileName, fullPath, attributes);
  FForm.UpdateStatusBar();
}
