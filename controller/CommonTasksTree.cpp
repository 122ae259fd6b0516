// The library tree: filling it in either view, reading the selected node back into
// names, the attribute prompts of a node and the in-place rename of a song.
#include <QItemSelectionModel>
#include <QTreeView>

#include "controller/CommonTasks.h"
#include "controller/LibraryTreeModel.h"

// Counts ancestors. In the artist view an artist node is 0, an album 1 and a song 2.
int TCommonTasks::NodeLevel(const QModelIndex& node) {
  int level = 0;
  for (QModelIndex p = node.parent(); p.isValid(); p = p.parent()) ++level;
  return level;
}

void TCommonTasks::ShowByArtist(QTreeView* tree) {
  FForm.SetViewChecks(true, false);
  FillTree(tree, true);
}

void TCommonTasks::ShowByAlbum(QTreeView* tree) {
  FForm.SetViewChecks(false, true);
  FillTree(tree, false);
}

// Makes a TLibraryTreeModel owned by the tree on first use and reuses it later. A tree holding a
// model of another type gets a new one.
TLibraryTreeModel* TCommonTasks::TreeModel(QTreeView* tree) {
  if (!tree) return nullptr;
  auto* model = qobject_cast<TLibraryTreeModel*>(tree->model());
  if (!model) {
    model = new TLibraryTreeModel(tree);
    tree->setModel(model);
  }
  return model;
}

void TCommonTasks::FillTree(QTreeView* tree, bool byArtist) {
  // A null tree fills nothing.
  if (TLibraryTreeModel* model = TreeModel(tree)) model->Fill(*FSongs, byArtist);
}

QModelIndex TCommonTasks::SelectedNode() const {
  QTreeView* tree = FForm.TreeView();
  if (!tree || !tree->selectionModel()) return {};
  const auto selected = tree->selectionModel()->selectedIndexes();
  // Only the first selected index is used.
  return selected.isEmpty() ? QModelIndex() : selected.first();
}

namespace {
std::string Caption(const QModelIndex& node) { return node.data().toString().toStdString(); }
}  // namespace

bool TCommonTasks::SongOfNode(const QModelIndex& node, std::string& artist, std::string& album,
                             std::string& song) const {
  // Song nodes sit at level 2 in both views. Which ancestor names the artist and which the album
  // swaps with the view. With neither view checked, both stay empty but true is still returned.
  if (!node.isValid() || NodeLevel(node) != 2) return false;
  artist.clear();
  album.clear();
  song = Caption(node);
  const QModelIndex parent = node.parent();
  const QModelIndex grand = parent.parent();
  if (FForm.ByArtistChecked()) {
    artist = Caption(grand);
    album = Caption(parent);
  } else if (FForm.ByAlbumChecked()) {
    artist = Caption(parent);
    album = Caption(grand);
  }
  return true;
}

bool TCommonTasks::GetSelectedSong(std::string& artist, std::string& album, std::string& song) {
  return SongOfNode(SelectedNode(), artist, album, song);
}

bool TCommonTasks::GetSelectedAlbum(std::string& artist, std::string& album) {
  artist.clear();
  album.clear();
  const QModelIndex node = SelectedNode();
  if (!node.isValid()) return false;
  const int level = NodeLevel(node);
  if (FForm.ByArtistChecked() && level == 1) {
    artist = Caption(node.parent());
    album = Caption(node);
    return true;
  }
  // In the album view, albums are the top level.
  if (FForm.ByAlbumChecked() && level == 0) {
    // The album's one child names its artist; an album never opened has it made now.
    if (TLibraryTreeModel* model = TreeModel(FForm.TreeView()); model && model == node.model())
      artist = Caption(model->Child(node, 0));
    album = Caption(node);
    return true;
  }
  return false;
}

bool TCommonTasks::GetSelectedArtist(std::string& artist) {
  artist.clear();
  const QModelIndex node = SelectedNode();
  if (!node.isValid()) return false;
  const int level = NodeLevel(node);
  // The artist is the top level in the artist view and the second level in the album view.
  if ((FForm.ByArtistChecked() && level == 0) || (FForm.ByAlbumChecked() && level == 1)) {
    artist = Caption(node);
    return true;
  }
  return false;
}

void TCommonTasks::SetSelectedAttributes() {
  std::string artist, album, song;
  // The most specific selection wins: song, then album, then artist. With nothing selected,
  // nothing is edited.
  if (GetSelectedSong(artist, album, song)) {
    FSongs->EditSongAttributes(artist, album, song);
  } else if (GetSelectedAlbum(artist, album)) {
    FSongs->EditAlbumAttributes(artist, album);
  } else if (GetSelectedArtist(artist)) {
    FSongs->EditArtistAttributes(artist);
  }
}

std::optional<std::string> TCommonTasks::RenameSongNode(const QModelIndex& node, const std::string& oldName,
                                                        const std::string& newName) {
  std::string artist, album, song;
  if (!SongOfNode(node, artist, album, song)) return std::nullopt;
  // Starts as the old name; RenameSong sets the name the node should show. std::nullopt means the
  // node is not a song.
  std::string result = oldName;
  FSongs->RenameSong(artist, album, oldName, newName, result);
  return result;
}
