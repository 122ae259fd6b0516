// "Add to Library by Artist Folder": artist folder / album folders / song files.
#include <filesystem>

#include "controller/CommonTasks.h"
#include "store/SongFolders.h"

namespace fs = std::filesystem;

namespace {

// Strips trailing slashes but keeps a lone "/", so "/music/Band//" becomes "/music/Band" and "/"
// stays "/". The root check and LastComponent both depend on this.
std::string WithoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

std::string LastComponent(const std::string& path) {
  const std::string p = WithoutTrailingSlashes(path);
  const auto slash = p.rfind('/');
  // Takes the text after the last slash, so "/music/Band/" gives "Band". A path with no slash is
  // returned whole.
  return slash == std::string::npos ? p : p.substr(slash + 1);
}
// Calls use(name, isFolder) for each entry of folder. A full store or an unreadable entry
// ends the folder; what was stored stays.
template <class Use>
void ForEachEntry(const std::string& folder, Use use) {
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  // A folder that cannot be opened adds nothing and reports nothing.
  if (ec) return;
  try {
    for (; it != fs::directory_iterator(); it.increment(ec)) {
      if (ec) break;
      // A failed kind lookup is reported in kindError and read as false. The entry is then treated
      // as a file, so it still has to pass the music-extension check.
      std::error_code kindError;
      use(it->path().filename().string(), it->is_directory(kindError));
    }
  } catch (const std::exception&) {
  }
}
}  // namespace

// Only the name after the last slash is checked against the extensions, so a dot in a folder name
// cannot make a path count as music.
bool TCommonTasks::IsMusicFile(const std::string& path) {
  const auto slash = path.rfind('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  return HasMusicExtension(name, ArtistFolderMusicExtensions());
}

void TCommonTasks::AddArtistFolder() {
  // With no root folder set, the user is sent to the properties instead of the picker, and must
  // start the add again afterwards.
  if (FRootMusicFolder == Unassigned) {
    FUI.ShowMessage(tr("Please set the root music folder").toStdString());
    EditProperties();
    return;
  }
  std::string folder = FRootMusicFolder;  // the picker starts where the music is
  if (!FUI.PickFolder(tr("Select the Artist Folder").toStdString(), folder)) return;
  // Compared without trailing slashes, so "/music/" and "/music" count as the same root. Picking
  // the root itself would scan artist folders as albums of an artist named after the root.
  if (WithoutTrailingSlashes(folder) == WithoutTrailingSlashes(FRootMusicFolder)) {
    FUI.ShowMessage(tr("You must select the folder").toStdString());
    return;
  }
  std::string attributes;
  // Only an answer of 1 from the attribute chooser goes on; any other answer cancels before the
  // library is touched.
  if (FUI.ChooseAttributes(tr("Select Attributes of Songs").toStdString(), AttributeNames, attributes, 0) != 1) return;
  // The whole scan runs inside Change, which is told to save the song list. The tree is refreshed
  // only after Change returns.
  FSongs->Change([&](IModalUI&) {
    ScanArtistFolder(WithoutTrailingSlashes(folder), attributes);
    return TSongs::SaveSongList;
  });
  FForm.RefreshTree();
}

// Each subfolder of the artist folder is one album. Loose files directly inside it are stored
// under the album "Unknown".
void TCommonTasks::ScanArtistFolder(const std::string& folder, const std::string& attributes) {
  const std::string artistName = LastComponent(folder);
  ForEachEntry(folder, [&](const std::string& name, bool isFolder) {
    const std::string full = folder + "/" + name;
    if (isFolder)
      ScanAlbumFolder(artistName, full, attributes);
    else
      AddMusicFile(artistName, "Unknown", attributes, full, name);
  });
}

void TCommonTasks::ScanAlbumFolder(const std::string& artistName, const std::string& albumFolder,
                                   const std::string& attributes) {
  const std::string albumName = LastComponent(albumFolder);
  // Skips the "." and ".." entries so the scan never climbs out of the artist folder.
  if (albumName == "." || albumName == "..") return;
  ForEachEntry(albumFolder, [&](const std::string& name, bool isFolder) {
    if (isFolder) {
      // Through the store: shown once the library lock is let go.
      if (name != "." && name != "..") FSongs->UI().ShowMessage(tr("Unexpected Folder in Album: %1").arg(QString::fromStdString(name)).toStdString());
    } else {
      AddMusicFile(artistName, albumName, attributes, albumFolder + "/" + name, name);
    }
  });
}

void TCommonTasks::AddMusicFile(const std::string& artistName, const std::string& albumName,
                                const std::string& attributes, const std::string& fullPath,
                                const std::string& fileName) {
  // The status bar is updated for every entry, music or not.
  if (IsMusicFile(fullPath)) FSongs->StoreSong(artistName, albumName, fileName, fullPath, attributes);
  FForm.UpdateStatusBar();
}
