#pragma once
// The library tree as a model over the store's tables. Filling it makes the top level only;
// the children of a branch are made when it is first opened (or asked for), so a library of
// any size shows at once and costs memory only for what was looked at.
#include <QAbstractItemModel>
#include <QCollator>
#include <QStringList>
#include <memory>
#include <string_view>
#include <vector>

class TSongs;

class TLibraryTreeModel : public QAbstractItemModel {
  Q_OBJECT
public:
  explicit TLibraryTreeModel(QObject* parent = nullptr);
  ~TLibraryTreeModel() override;

  // By artist: artist / album / song; by album: album / its artist / song. Every level is
  // in the tree's collation order (letters alphabetically, case only between equal texts).
  void Fill(const TSongs& songs, bool byArtist);
  // No nodes, and no store behind them (the store is going away).
  void Clear();
  bool ByArtist() const { return FByArtist; }

  // 0 for the top level, 1 below it, 2 for songs; -1 for no node.
  static int Level(const QModelIndex& index);
  // The children of index (the top level for an invalid one), made now if the branch was
  // never opened.
  int ChildCount(const QModelIndex& index);
  QModelIndex Child(const QModelIndex& index, int row);
  // Gives the node a new caption and puts its level in order again; persistent indexes
  // (the view's current and selected node) follow the node.
  void SetCaption(const QModelIndex& index, const QString& caption);
  // The captions from the top level down to index (empty for none).
  static QStringList PathOf(const QModelIndex& index);
  // The node of those captions, the branches on the way made as needed; invalid when one
  // of them is not there (any more).
  QModelIndex Find(const QStringList& path);
  // Nodes made so far, the top level included.
  qsizetype NodeCount() const { return FNodes; }

  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool hasChildren(const QModelIndex& parent = {}) const override;
  bool canFetchMore(const QModelIndex& parent) const override;
  void fetchMore(const QModelIndex& parent) override;

private:
  struct Node;
  Node* NodeOf(const QModelIndex& index) const;
  // Makes the children of n from the store; none when the store no longer holds what n shows.
  void MakeChildren(Node* n, std::vector<std::unique_ptr<Node>>& out) const;
  std::unique_ptr<Node> NewNode(Node* parent, int level, int32_t ref, std::string_view caption) const;
  bool HasRecords(int level, int32_t ref) const;
  void SortNodes(std::vector<std::unique_ptr<Node>>& nodes, std::vector<QCollatorSortKey>& keys) const;

  std::unique_ptr<Node> FRoot;
  const TSongs* FSongs = nullptr;
  bool FByArtist = true;
  QCollator FCollator;
  qsizetype FNodes = 0;
};
