// The library tree's model over a real store: its nodes, their order and counts in both
// views, children made only when a branch is opened, and a caption changed in place.
#include "controller/LibraryTreeModel.h"

#include <QApplication>
#include <QTreeView>
#include <gtest/gtest.h>

#include "support/FakeModalUI.h"
#include "support/QtTestApp.h"
#include "support/TempDir.h"

namespace {

class LibraryTreeModelTest : public ::testing::Test {
protected:
  void SetUp() override {
    TestApp();
    songs = std::make_unique<TSongs>(music.str(), ui);
  }
  void Store(const std::string& artist, const std::string& album, const std::string& song) {
    songs->StoreSong(artist, album, song, music.str() + "/" + artist + "/" + album + "/" + song, "");
  }
  // Every node as "caption/caption/caption", depth first, children made as they are reached.
  QStringList Dump(const QModelIndex& parent = {}, const QString& prefix = {}) {
    QStringList out;
    for (int i = 0; i < model.ChildCount(parent); ++i) {
      const QModelIndex c = model.index(i, 0, parent);
      const QString path = prefix + c.data().toString();
      out << path;
      out << Dump(c, path + "/");
    }
    return out;
  }

  TempSettings settings;
  TempDir music;
  FakeModalUI ui;
  std::unique_ptr<TSongs> songs;
  TLibraryTreeModel model;
};

TEST_F(LibraryTreeModelTest, BothViewsShowEveryNodeInCollationOrder) {
  Store("beta", "Zoo", "b.mp3");
  Store("Alpha", "Live", "z.mp3");
  Store("Alpha", "Live", "A.mp3");
  Store("Alpha", "live at home", "c.mp3");
  Store("Alpha", "Zoo", "a.mp3");
  Store("alpha band", "Empty", "x.mp3");
  songs->AddAlbum("Not Yet Filled", songs->FindArtist("beta"));

  struct Case { bool byArtist; QStringList nodes; };
  const Case cases[] = {
      {true, {"Alpha", "Alpha/Live", "Alpha/Live/A.mp3", "Alpha/Live/z.mp3", "Alpha/live at home",
              "Alpha/live at home/c.mp3", "Alpha/Zoo", "Alpha/Zoo/a.mp3", "alpha band", "alpha band/Empty",
              "alpha band/Empty/x.mp3", "beta", "beta/Not Yet Filled", "beta/Zoo", "beta/Zoo/b.mp3"}},
      // An album of the same name under two artists is two albums; each shows its own artist.
      {false, {"Empty", "Empty/alpha band", "Empty/alpha band/x.mp3", "Live", "Live/Alpha", "Live/Alpha/A.mp3",
               "Live/Alpha/z.mp3", "live at home", "live at home/Alpha", "live at home/Alpha/c.mp3",
               "Not Yet Filled", "Not Yet Filled/beta", "Zoo", "Zoo/beta", "Zoo/beta/b.mp3", "Zoo", "Zoo/Alpha",
               "Zoo/Alpha/a.mp3"}},
  };
  for (const Case& c : cases) {
    model.Fill(*songs, c.byArtist);
    EXPECT_EQ(model.NodeCount(), c.byArtist ? songs->ArtistCount : songs->AlbumCount);  // the top level only
    EXPECT_EQ(Dump(), c.nodes) << c.byArtist;
    EXPECT_EQ(model.NodeCount(), c.nodes.size()) << c.byArtist;
    // Levels, flags and the node under an empty album.
    const QModelIndex top = model.index(0, 0);
    EXPECT_EQ(TLibraryTreeModel::Level(top), 0);
    EXPECT_EQ(TLibraryTreeModel::Level(model.Child(model.Child(top, 0), 0)), 2);
    EXPECT_FALSE(model.flags(top) & Qt::ItemIsEditable);
    EXPECT_TRUE(model.flags(model.Child(model.Child(top, 0), 0)) & Qt::ItemIsEditable);
    EXPECT_EQ(model.Child(model.Child(top, 0), 0).parent().parent(), top);
  }
  // The album that holds no song has no branch to open.
  model.Fill(*songs, true);
  const QModelIndex notYet = model.Child(model.index(2, 0), 0);
  ASSERT_EQ(notYet.data().toString(), "Not Yet Filled");
  EXPECT_FALSE(model.hasChildren(notYet));
}

TEST_F(LibraryTreeModelTest, ABranchOfALargeLibraryIsMadeWhenOpened) {
  // 100,000 songs: 500 artists of 20 albums of 10 songs, more than the store once took.
  for (int i = 0; i < 100000; ++i)
    songs->StoreSong("Artist " + std::to_string(i / 200), "Album " + std::to_string(i / 10 % 20),
                     "Song " + std::to_string(i % 10) + ".mp3", music.str() + "/" + std::to_string(i), "");
  ASSERT_EQ(songs->SongCount, 100000);
  QTreeView view;
  view.setModel(&model);
  view.resize(400, 300);
  model.Fill(*songs, true);
  view.show();
  QApplication::processEvents();
  EXPECT_EQ(model.rowCount(), 500);
  EXPECT_EQ(model.NodeCount(), 500);  // nothing below the artists yet
  const QModelIndex artist = model.index(1, 0);
  EXPECT_EQ(artist.data().toString(), "Artist 1");
  EXPECT_TRUE(model.hasChildren(artist));
  EXPECT_EQ(model.rowCount(artist), 0);
  EXPECT_TRUE(model.canFetchMore(artist));

  view.expand(artist);  // as a click on its arrow does
  QApplication::processEvents();
  ASSERT_EQ(model.rowCount(artist), 20);
  EXPECT_EQ(model.NodeCount(), 520);
  EXPECT_EQ(model.index(0, 0, artist).data().toString(), "Album 0");
  EXPECT_EQ(model.index(1, 0, artist).data().toString(), "Album 1");
  EXPECT_EQ(model.index(2, 0, artist).data().toString(), "Album 10");
  const QModelIndex album = model.index(2, 0, artist);
  view.expand(album);
  QApplication::processEvents();
  ASSERT_EQ(model.rowCount(album), 10);
  EXPECT_EQ(model.NodeCount(), 530);
  EXPECT_EQ(model.index(9, 0, album).data().toString(), "Song 9.mp3");
  EXPECT_FALSE(model.canFetchMore(album));

  // By album: 10,000 albums at the top, each opening to its one artist.
  model.Fill(*songs, false);
  QApplication::processEvents();
  EXPECT_EQ(model.rowCount(), 10000);
  EXPECT_EQ(model.NodeCount(), 10000);
  const QModelIndex first = model.index(0, 0);
  view.expand(first);
  QApplication::processEvents();
  ASSERT_EQ(model.rowCount(first), 1);
  EXPECT_EQ(model.index(0, 0, first).data().toString(), "Artist 0");
}

TEST_F(LibraryTreeModelTest, ABranchOfALibraryReadAgainShowsNothingStale) {
  Store("A", "X", "a.mp3");
  Store("B", "Y", "b.mp3");
  model.Fill(*songs, true);
  // The library is read again from a file that lists other songs, before the tree is filled again.
  music.write("SongList.txt", "B, Y, b.mp3, \\B\\Y\\b.mp3\r\n");
  songs->LoadSongs(music.str());
  ASSERT_EQ(songs->ArtistCount, 1);
  EXPECT_EQ(model.ChildCount(model.index(0, 0)), 0);  // "A" is gone
  EXPECT_EQ(model.ChildCount(model.index(1, 0)), 0);  // "B" is artist 1 now, not 2
  model.Fill(*songs, true);
  EXPECT_EQ(Dump(), (QStringList{"B", "B/Y", "B/Y/b.mp3"}));
  model.Clear();
  EXPECT_EQ(model.rowCount(), 0);
}

TEST_F(LibraryTreeModelTest, ANewCaptionPutsItsLevelInOrderAndKeepsItsIndex) {
  for (const char* song : {"a.mp3", "c.mp3", "e.mp3"}) Store("A", "X", song);
  model.Fill(*songs, true);
  const QModelIndex album = model.Child(model.index(0, 0), 0);
  ASSERT_EQ(model.ChildCount(album), 3);
  const QPersistentModelIndex a = model.index(0, 0, album), e = model.index(2, 0, album);
  model.SetCaption(a, "f.mp3");
  EXPECT_EQ(Dump(album), (QStringList{"c.mp3", "e.mp3", "f.mp3"}));
  EXPECT_EQ(a.row(), 2);
  EXPECT_EQ(a.data().toString(), "f.mp3");
  EXPECT_EQ(e.row(), 1);
  model.SetCaption(a, "B.mp3");
  EXPECT_EQ(Dump(album), (QStringList{"B.mp3", "c.mp3", "e.mp3"}));
  EXPECT_EQ(a.row(), 0);
}

}  // namespace
