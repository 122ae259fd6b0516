/*
 * Builds the library tree lazily over the song store: Fill makes one top-level node per artist or
 * album, and the children of a branch are made by fetchMore through MakeChildren when a view,
 * ChildCount or Find first asks for them. Each node owns its children, and an index carries its
 * Node as the internal pointer, so each node's Row must match its place among its siblings for
 * parent() to work. MakeChildren checks the kept caption against the store before expanding, so a
 * store read again gives an empty branch rather than a wrong one. Every level is kept in collator
 * order, which Find's binary search relies on. Clear must come before the store goes, since nodes
 * read FSongs.
 */
#include "controller/LibraryTreeModel.h"

#include <QLocale>
#include <algorithm>
#include <numeric>

#include "store/Songs.h"

// A node as shown: its caption is kept, so that what the tree shows never changes under it
// when the store is read again before the tree is refreshed.
struct TLibraryTreeModel::Node {
  QString Caption;
  Node* Parent = nullptr;
  // Place among the parent's children; parent() builds its index from it, so SortNodes and
  // SetCaption number the rows again after each reorder.
  int Row = 0;
  // By artist: the artist (level 0), the album (1) or the song (2); by album: the album
  // (levels 0 and 1: the artist node stands for the album's artist) or the song (2).
  int32_t Ref = 0;
  // Stays -1 only for the root, which no index ever points to.
  int Level = -1;
  bool HasKids = false;  // before the children are made: whether the store has any
  // Set once the children are made, even when none came, so that a branch is never fetched twice.
  bool Fetched = false;
  std::vector<std::unique_ptr<Node>> Children;
};

namespace {

// Letters compare alphabetically; case decides only between otherwise equal captions.
// The C locale would compare code points (all capitals first), so it falls back to
// English collation.
QCollator TreeCollator() {
  QLocale loc = QLocale::system();
  if (loc.language() == QLocale::C) loc = QLocale(QLocale::English, QLocale::UnitedStates);
  QCollator c(loc);
  // Case-sensitive, so captions differing only in case get a fixed order instead of comparing
  // equal; Find still checks exact equality among those that compare equal.
  c.setCaseSensitivity(Qt::CaseSensitive);
  c.setNumericMode(false);
  return c;
}

}  // namespace

TLibraryTreeModel::TLibraryTreeModel(QObject* parent)
    : QAbstractItemModel(parent), FRoot(std::make_unique<Node>()), FCollator(TreeCollator()) {
  // The top level is made only by Fill, so canFetchMore is false for the invalid index.
  FRoot->Fetched = true;
}

TLibraryTreeModel::~TLibraryTreeModel() = default;

int TLibraryTreeModel::Level(const QModelIndex& index) {
  return index.isValid() ? static_cast<const Node*>(index.internalPointer())->Level : -1;
}

TLibraryTreeModel::Node* TLibraryTreeModel::NodeOf(const QModelIndex& index) const {
  // An invalid index maps to the root, so the top level goes through the same index, rowCount and
  // hasChildren code as any branch.
  return index.isValid() ? static_cast<Node*>(index.internalPointer()) : FRoot.get();
}

bool TLibraryTreeModel::HasRecords(int level, int32_t ref) const {
  const TSongs& s = *FSongs;
  // Refs are 1-based store indices and are range-checked; by artist, a top node expands only when
  // the artist has albums.
  if (level == 0 && FByArtist) return ref >= 1 && ref <= s.ArtistCount && !s.Artist(ref).AlbumIndices.empty();
  if (level == 0) return true;  // an album always shows its artist
  // Level 1 is an album in both modes, and its children are its songs.
  if (level == 1) return ref >= 1 && ref <= s.AlbumCount && !s.Album(ref).SongIndices.empty();
  return false;
}

std::unique_ptr<TLibraryTreeModel::Node> TLibraryTreeModel::NewNode(Node* parent, int level, int32_t ref,
                                                                    std::string_view caption) const {
  auto n = std::make_unique<Node>();
  n->Caption = QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size()));
  n->Parent = parent;
  n->Ref = ref;
  n->Level = level;
  // Worked out from the store now, so that hasChildren can show an expander without making any
  // children; FSongs must already be set.
  n->HasKids = HasRecords(level, ref);
  return n;
}

// Stable: records of equal captions keep the store's order.
void TLibraryTreeModel::SortNodes(std::vector<std::unique_ptr<Node>>& nodes,
                                  std::vector<QCollatorSortKey>& keys) const {
  // Sorts positions rather than nodes, so that each node stays paired with its precomputed key
  // until the move below.
  std::vector<size_t> order(nodes.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return keys[a].compare(keys[b]) < 0; });
  std::vector<std::unique_ptr<Node>> sorted;
  sorted.reserve(nodes.size());
  for (size_t i : order) {
    sorted.push_back(std::move(nodes[i]));
    // The node's final row, as parent() will need it.
    sorted.back()->Row = static_cast<int>(sorted.size() - 1);
  }
  nodes = std::move(sorted);
}

void TLibraryTreeModel::Fill(const TSongs& songs, bool byArtist) {
  beginResetModel();
  // The store must stay alive until Clear or the next Fill, since later fetches read it.
  FSongs = &songs;
  FByArtist = byArtist;
  FRoot->Children.clear();
  const int32_t count = byArtist ? songs.ArtistCount : songs.AlbumCount;
  std::vector<std::unique_ptr<Node>> top;
  std::vector<QCollatorSortKey> keys;
  top.reserve(static_cast<size_t>(count));
  keys.reserve(static_cast<size_t>(count));
  for (int32_t i = 1; i <= count; ++i) {
    top.push_back(NewNode(FRoot.get(), 0, i, byArtist ? songs.Artist(i).Name : songs.Album(i).Name));
    // One key per caption, so the sort compares keys instead of calling the collator on each
    // comparison.
    keys.push_back(FCollator.sortKey(top.back()->Caption));
  }
  SortNodes(top, keys);
  FRoot->Children = std::move(top);
  // Only the top level is counted here; fetchMore adds each branch as it is made.
  FNodes = count;
  endResetModel();
}

void TLibraryTreeModel::Clear() {
  beginResetModel();
  FRoot->Children.clear();
  // With no store, canFetchMore is false, so no branch can read the store that is going away.
  FSongs = nullptr;
  FNodes = 0;
  endResetModel();
}

void TLibraryTreeModel::MakeChildren(Node* n, std::vector<std::unique_ptr<Node>>& out) const {
  const TSongs& s = *FSongs;
  // True only when the album index is in range and the store's name still equals the shown
  // caption; for example, an album renamed from "Blue" to "Red" after Fill gives false for a node
  // captioned "Blue".
  const auto albumShown = [&](int32_t b, const QString& caption) {
    return b >= 1 && b <= s.AlbumCount && QString::fromStdString(s.Album(b).Name) == caption;
  };
  std::vector<QCollatorSortKey> keys;
  const auto add = [&](int level, int32_t ref, std::string_view caption) {
    out.push_back(NewNode(n, level, ref, caption));
    keys.push_back(FCollator.sortKey(out.back()->Caption));
  };
  const auto addSongs = [&](int32_t album) {
    for (int32_t j : s.Album(album).SongIndices)
      if (j >= 1 && j <= s.SongCount) add(2, j, s.Song(j).Name);
  };
  if (FByArtist && n->Level == 0) {
    // An artist out of range or renamed in the store gets no children.
    if (n->Ref < 1 || n->Ref > s.ArtistCount || QString::fromStdString(s.Artist(n->Ref).Name) != n->Caption) return;
    for (int32_t k : s.Artist(n->Ref).AlbumIndices)
      if (k >= 1 && k <= s.AlbumCount) add(1, k, s.Album(k).Name);
  } else if (FByArtist && n->Level == 1) {
    if (albumShown(n->Ref, n->Caption)) addSongs(n->Ref);
  } else if (n->Level == 0) {
    if (!albumShown(n->Ref, n->Caption)) return;
    const int32_t a = s.Album(n->Ref).Artist;
    // By album, the one child stands for the album's artist but keeps the album as its Ref, so its
    // own fetch lists that album's songs; an artist out of range gives an empty caption.
    add(1, n->Ref, a >= 1 && a <= s.ArtistCount ? s.Artist(a).Name : std::string());
  } else if (n->Level == 1) {
    // By album, this node's caption is the artist's name, so the album check uses the parent's
    // caption instead.
    if (albumShown(n->Ref, n->Parent->Caption)) addSongs(n->Ref);
  }
  SortNodes(out, keys);
}

bool TLibraryTreeModel::canFetchMore(const QModelIndex& parent) const {
  const Node* n = NodeOf(parent);
  // Nothing is fetched without a store, and a fetched node is never fetched again.
  return FSongs && !n->Fetched && n->HasKids;
}

void TLibraryTreeModel::fetchMore(const QModelIndex& parent) {
  if (!canFetchMore(parent)) return;
  Node* n = NodeOf(parent);
  std::vector<std::unique_ptr<Node>> children;
  MakeChildren(n, children);
  n->Fetched = true;
  // An empty result clears HasKids, so the expander disappears for a branch that turned out empty.
  n->HasKids = !children.empty();
  if (children.empty()) return;
  // The rows are announced before the children are attached, as the model protocol requires.
  beginInsertRows(parent, 0, static_cast<int>(children.size()) - 1);
  n->Children = std::move(children);
  FNodes += static_cast<qsizetype>(n->Children.size());
  endInsertRows();
}

int TLibraryTreeModel::ChildCount(const QModelIndex& index) {
  // Lets callers outside a view reach children that no view has opened yet.
  if (canFetchMore(index)) fetchMore(index);
  return rowCount(index);
}

QModelIndex TLibraryTreeModel::Child(const QModelIndex& index, int row) {
  return row < ChildCount(index) ? this->index(row, 0, index) : QModelIndex();
}

QModelIndex TLibraryTreeModel::index(int row, int column, const QModelIndex& parent) const {
  const Node* p = NodeOf(parent);
  if (column != 0 || row < 0 || row >= static_cast<int>(p->Children.size())) return {};
  return createIndex(row, 0, p->Children[static_cast<size_t>(row)].get());
}

QModelIndex TLibraryTreeModel::parent(const QModelIndex& child) const {
  if (!child.isValid()) return {};
  Node* p = NodeOf(child)->Parent;
  // Top-level nodes have the root as parent, which maps to the invalid index.
  return p == FRoot.get() || !p ? QModelIndex() : createIndex(p->Row, 0, p);
}

int TLibraryTreeModel::rowCount(const QModelIndex& parent) const {
  if (parent.column() > 0) return 0;
  return static_cast<int>(NodeOf(parent)->Children.size());
}

int TLibraryTreeModel::columnCount(const QModelIndex&) const { return 1; }

QVariant TLibraryTreeModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)) return {};
  return NodeOf(index)->Caption;
}

Qt::ItemFlags TLibraryTreeModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
  if (NodeOf(index)->Level == 2) f |= Qt::ItemIsEditable;  // songs are renamed in place
  return f;
}

bool TLibraryTreeModel::hasChildren(const QModelIndex& parent) const {
  const Node* n = NodeOf(parent);
  // Before fetching, HasKids comes from the store; afterwards only the children actually made
  // count.
  return n->Fetched ? !n->Children.empty() : n->HasKids;
}

void TLibraryTreeModel::SetCaption(const QModelIndex& index, const QString& caption) {
  // An index from another model would carry a pointer this model does not own.
  if (!index.isValid() || index.model() != this) return;
  Node* n = NodeOf(index);
  if (n->Caption != caption) {
    n->Caption = caption;
    emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
  }
  // Never null: a valid index points to a non-root node, and each of those has a parent.
  Node* p = n->Parent;
  auto& siblings = p->Children;
  const auto before = [&](const std::unique_ptr<Node>& a, const std::unique_ptr<Node>& b) {
    return FCollator.compare(a->Caption, b->Caption) < 0;
  };
  // When the new caption still sorts in place (say "Beta" becomes "Bravo" between "Alpha" and
  // "Gamma") no layout change is sent.
  if (std::is_sorted(siblings.begin(), siblings.end(), before)) return;
  const QModelIndex parentIndex = p == FRoot.get() ? QModelIndex() : createIndex(p->Row, 0, p);
  emit layoutAboutToBeChanged({QPersistentModelIndex(parentIndex)}, QAbstractItemModel::VerticalSortHint);
  std::stable_sort(siblings.begin(), siblings.end(), before);
  QModelIndexList from, to;
  // Only persistent indexes of this level are moved; nodes elsewhere keep their rows.
  for (const QModelIndex& old : persistentIndexList()) {
    Node* m = NodeOf(old);
    if (!old.isValid() || m->Parent != p) continue;
    from << old;
    to << QModelIndex();  // its new row is known once the rows are numbered again
  }
  for (size_t i = 0; i < siblings.size(); ++i) siblings[i]->Row = static_cast<int>(i);
  for (qsizetype i = 0; i < from.size(); ++i) {
    Node* m = NodeOf(from[i]);
    to[i] = createIndex(m->Row, 0, m);
  }
  // Views then keep their current and selected nodes on the same nodes at their new rows.
  changePersistentIndexList(from, to);
  emit layoutChanged({QPersistentModelIndex(parentIndex)}, QAbstractItemModel::VerticalSortHint);
}

QStringList TLibraryTreeModel::PathOf(const QModelIndex& index) {
  QStringList path;
  // Walks up through parent(), prepending each displayed caption so the top level comes first.
  for (QModelIndex i = index; i.isValid(); i = i.parent()) path.prepend(i.data().toString());
  return path;
}

QModelIndex TLibraryTreeModel::Find(const QStringList& path) {
  QModelIndex node;
  for (const QString& caption : path) {
    // Makes the branch's children if needed, so the search below has them to look at.
    const int n = ChildCount(node);
    const Node* p = NodeOf(node);
    // Siblings are in collation order: the first that does not sort before the caption,
    // then on through equal ones (an album name can stand twice at the top of By Album).
    const auto first = std::partition_point(p->Children.begin(), p->Children.begin() + n,
                                            [&](const std::unique_ptr<Node>& c) {
                                              // Valid only because each level stays sorted by this
                                              // collator, through Fill, MakeChildren and
                                              // SetCaption.
                                              return FCollator.compare(c->Caption, caption) < 0;
                                            });
    QModelIndex next;
    for (auto it = first; it != p->Children.begin() + n && FCollator.compare((*it)->Caption, caption) == 0; ++it)
      if ((*it)->Caption == caption) {
        next = createIndex((*it)->Row, 0, it->get());
        break;
      }
    // A caption missing at any step ends the search with no node.
    if (!next.isValid()) return {};
    node = next;
  }
  return node;
}
