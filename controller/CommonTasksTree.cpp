// The library tree: filling it in either view, reading the selected node back into
// names, the attribute prompts of a node and the in-place rename of a song.
#include <QCollator>
#include <QLocale>
#include <QTreeWidget>
#include <algorithm>
#include <numeric>

#include "controller/CommonTasks.h"

namespace {

// Letters compare alphabetically; case decides only between otherwise equal captions.
// The C locale would compare code points (all capitals first), so it falls back to
// English collation.
QCollator TreeCollator() {
  QLocale loc = QLocale::system();
  if (loc.language() == QLocale::C) loc = QLocale(QLocale::English, QLocale::UnitedStates);
  QCollator c(loc);
  c.setCaseSensitivity(Qt::CaseSensitive);
  c.setNumericMode(false);
  return c;
}

// Sort keys of a table of names, by 1-based index.
template <typename NameOf>
std::vector<QCollatorSortKey> SortKeys(const QCollator& c, int32_t count, NameOf nameOf) {
  std::vector<QCollatorSortKey> keys;
  keys.reserve(count);
  for (int32_t i = 1; i <= count; ++i) keys.push_back(c.sortKey(QString::fromStdString(nameOf(i))));
  return keys;
}

void SortByKey(std::vector<int32_t>& indices, const std::vector<QCollatorSortKey>& keys) {
  std::stable_sort(indices.begin(), indices.end(), [&](int32_t a, int32_t b) {
    return keys[a - 1].compare(keys[b - 1]) < 0;
  });
}

// A node that sorts among its siblings by the tree's collation, so that a level can be
// put in order again after a caption changed (sortChildren).
class TTreeNode : public QTreeWidgetItem {
public:
  using QTreeWidgetItem::QTreeWidgetItem;
  bool operator<(const QTreeWidgetItem& other) const override {
    static const QCollator collator = TreeCollator();
    return collator.compare(text(0), other.text(0)) < 0;
  }
};

QTreeWidgetItem* NewNode(const std::string& caption) {
  return new TTreeNode(QStringList{QString::fromStdString(caption)});
}

QTreeWidgetItem* NewSongNode(const std::string& caption) {
  auto* item = NewNode(caption);
  item->setFlags(item->flags() | Qt::ItemIsEditable);
  return item;
}

}  // namespace

int TCommonTasks::NodeLevel(const QTreeWidgetItem* node) {
  int level = 0;
  for (auto* p = node ? node->parent() : nullptr; p; p = p->parent()) ++level;
  return level;
}

void TCommonTasks::ShowByArtist(QTreeWidget* tree) {
  FForm.SetViewChecks(true, false);
  FillTree(tree, true);
}

void TCommonTasks::ShowByAlbum(QTreeWidget* tree) {
  FForm.SetViewChecks(false, true);
  FillTree(tree, false);
}

void TCommonTasks::FillTree(QTreeWidget* tree, bool byArtist) {
  if (!tree) return;
  const TSongs& s = *FSongs;
  const QCollator c = TreeCollator();
  const auto artistKeys = SortKeys(c, s.ArtistCount, [&](int32_t i) { return s.Artist(i).Name; });
  const auto albumKeys = SortKeys(c, s.AlbumCount, [&](int32_t i) { return s.Album(i).Name; });
  const auto songKeys = SortKeys(c, s.SongCount, [&](int32_t i) { return s.Song(i).Name; });

  auto songNodes = [&](const TAlbum& album) {
    std::vector<int32_t> songs;
    for (int32_t j : album.SongIndices)
      if (j >= 1 && j <= s.SongCount) songs.push_back(j);
    SortByKey(songs, songKeys);
    QList<QTreeWidgetItem*> nodes;
    nodes.reserve(static_cast<qsizetype>(songs.size()));
    for (int32_t j : songs) nodes.append(NewSongNode(s.Song(j).Name));
    return nodes;
  };

  QList<QTreeWidgetItem*> top;
  if (byArtist) {
    std::vector<int32_t> artists(s.ArtistCount);
    std::iota(artists.begin(), artists.end(), 1);
    SortByKey(artists, artistKeys);
    top.reserve(static_cast<qsizetype>(artists.size()));
    for (int32_t i : artists) {
      const TArtist& artist = s.Artist(i);
      QTreeWidgetItem* artistNode = NewNode(artist.Name);
      std::vector<int32_t> albums;
      for (int32_t k : artist.AlbumIndices)
        if (k >= 1 && k <= s.AlbumCount) albums.push_back(k);
      SortByKey(albums, albumKeys);
      QList<QTreeWidgetItem*> albumNodes;
      for (int32_t k : albums) {
        const TAlbum& album = s.Album(k);
        QTreeWidgetItem* albumNode = NewNode(album.Name);
        albumNode->addChildren(songNodes(album));
        albumNodes.append(albumNode);
      }
      artistNode->addChildren(albumNodes);
      top.append(artistNode);
    }
  } else {
    std::vector<int32_t> albums(s.AlbumCount);
    std::iota(albums.begin(), albums.end(), 1);
    SortByKey(albums, albumKeys);
    top.reserve(static_cast<qsizetype>(albums.size()));
    for (int32_t b : albums) {
      const TAlbum& album = s.Album(b);
      QTreeWidgetItem* albumNode = NewNode(album.Name);
      const bool known = album.Artist >= 1 && album.Artist <= s.ArtistCount;
      QTreeWidgetItem* artistNode = NewNode(known ? s.Artist(album.Artist).Name : std::string());
      artistNode->addChildren(songNodes(album));
      albumNode->addChild(artistNode);
      top.append(albumNode);
    }
  }

  const bool updates = tree->updatesEnabled();
  tree->setUpdatesEnabled(false);
  tree->setSortingEnabled(false);
  tree->clear();
  tree->addTopLevelItems(top);
  tree->setUpdatesEnabled(updates);
}

QTreeWidgetItem* TCommonTasks::SelectedNode() const {
  QTreeWidget* tree = FForm.TreeView();
  if (!tree) return nullptr;
  const auto selected = tree->selectedItems();
  return selected.isEmpty() ? nullptr : selected.first();
}

bool TCommonTasks::SongOfNode(const QTreeWidgetItem* node, std::string& artist, std::string& album,
                             std::string& song) const {
  if (!node || NodeLevel(node) != 2) return false;
  artist.clear();
  album.clear();
  song = node->text(0).toStdString();
  const QTreeWidgetItem* parent = node->parent();
  const QTreeWidgetItem* grand = parent->parent();
  if (FForm.ByArtistChecked()) {
    artist = grand->text(0).toStdString();
    album = parent->text(0).toStdString();
  } else if (FForm.ByAlbumChecked()) {
    artist = parent->text(0).toStdString();
    album = grand->text(0).toStdString();
  }
  return true;
}

bool TCommonTasks::GetSelectedSong(std::string& artist, std::string& album, std::string& song) {
  return SongOfNode(SelectedNode(), artist, album, song);
}

bool TCommonTasks::GetSelectedAlbum(std::string& artist, std::string& album) {
  artist.clear();
  album.clear();
  QTreeWidgetItem* node = SelectedNode();
  if (!node) return false;
  const int level = NodeLevel(node);
  if (FForm.ByArtistChecked() && level == 1) {
    artist = node->parent()->text(0).toStdString();
    album = node->text(0).toStdString();
    return true;
  }
  if (FForm.ByAlbumChecked() && level == 0) {
    if (node->childCount() > 0) artist = node->child(0)->text(0).toStdString();
    album = node->text(0).toStdString();
    return true;
  }
  return false;
}

bool TCommonTasks::GetSelectedArtist(std::string& artist) {
  artist.clear();
  QTreeWidgetItem* node = SelectedNode();
  if (!node) return false;
  const int level = NodeLevel(node);
  if ((FForm.ByArtistChecked() && level == 0) || (FForm.ByAlbumChecked() && level == 1)) {
    artist = node->text(0).toStdString();
    return true;
  }
  return false;
}

void TCommonTasks::SetSelectedAttributes() {
  std::string artist, album, song;
  if (GetSelectedSong(artist, album, song)) {
    FSongs->EditSongAttributes(artist, album, song);
  } else if (GetSelectedAlbum(artist, album)) {
    FSongs->EditAlbumAttributes(artist, album);
  } else if (GetSelectedArtist(artist)) {
    FSongs->EditArtistAttributes(artist);
  }
}

std::optional<std::string> TCommonTasks::RenameSongNode(const QTreeWidgetItem* node, const std::string& oldName,
                                                        const std::string& newName) {
  std::string artist, album, song;
  if (!SongOfNode(node, artist, album, song)) return std::nullopt;
  std::string result = oldName;
  FSongs->RenameSong(artist, album, oldName, newName, result);
  return result;
}
