#pragma once
// A main window of the VLC edition's shape on a temporary settings folder and music
// tree, with a real libvlc player (no sound, no video) that also records what it is sent.
#include <QAction>
#include <QApplication>
#include <QTreeView>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>

#include "controller/FMainCommon.h"
#include "controller/LibraryTreeModel.h"
#include "store/SongFolders.h"
#include "players/vlc/VLCAPIObj.h"
#include "support/LibraryLoad.h"
#include "support/QtTestApp.h"
#include "support/TempDir.h"
#include "support/TestQtUI.h"

// sent: the songs the player holds now; calls: every call it got, in order ("AddSong x",
// "ClearSongs", "Play", "Pause", "Stop").
class RecordingVLC : public TVLCAPIObj {
public:
  RecordingVLC(IModalUI& ui, std::vector<std::string>& sent, std::vector<std::string>& calls)
      : TVLCAPIObj(ui, {"--aout=dummy", "--no-video", "--quiet"}), FSent(sent), FCalls(calls) {}
  void AddSong(const std::string& fileName) override {
    FSent.push_back(fileName);
    FCalls.push_back("AddSong " + fileName);
    TVLCAPIObj::AddSong(fileName);
  }
  void ClearSongs() override {
    FSent.clear();
    FCalls.push_back("ClearSongs");
    TVLCAPIObj::ClearSongs();
  }
  void Play() override {
    FCalls.push_back("Play");
    TVLCAPIObj::Play();
  }
  void Pause() override {
    FCalls.push_back("Pause");
    TVLCAPIObj::Pause();
  }
  void Stop() override {
    FCalls.push_back("Stop");
    TVLCAPIObj::Stop();
  }
  // When set, NowPlaying raises an error with this message.
  std::string nowPlayingError;
  std::string NowPlaying() override {
    if (!nowPlayingError.empty()) throw std::runtime_error(nowPlayingError);
    return TVLCAPIObj::NowPlaying();
  }
private:
  std::vector<std::string>& FSent;
  std::vector<std::string>& FCalls;
};

class MainWindowTest : public ::testing::Test {
protected:
  void SetUp() override { TestApp(); }
  void TearDown() override { Close(); }

  static TFormMainCommon::TEdition Edition(IModalUI& ui, std::vector<std::string>& sent,
                                           std::vector<std::string>& calls) {
    TFormMainCommon::TEdition e;
    e.GeometryKey = "Orvella\\VLC";
    e.FirstRunGeometry = QRect(196, 116, 767, 480);
    e.HelpName = "OVVLC";
    e.ProductName = "Orvella VLC Edition";
    e.MusicExtensions = VLCMusicExtensions();
    e.PlayerCreationError = "Error Creating VLC Object             ";
    e.MakePlayer = [&ui, &sent, &calls]() -> std::unique_ptr<TPlayerAPIObj> {
      return std::make_unique<RecordingVLC>(ui, sent, calls);
    };
    return e;
  }
  TFormMainCommon& Open() {
    form = std::make_unique<TFormMainCommon>(ui, Edition(ui, sent, calls));
    EXPECT_TRUE(WaitForLibrary(*form));
    ui.SetParentWidget(form.get());
    return *form;
  }
  void Close() {
    form.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // The tiny audio file every song is a copy of.
  std::string Sound() {
    const std::string wav = music.str() + "/.tone.wav";
    if (!std::filesystem::exists(wav)) {
      const std::string cmd = "sox -q -n -r 8000 -c 1 '" + wav + "' synth 0.05 sine 440";
      if (std::system(cmd.c_str()) != 0) ADD_FAILURE() << "sox failed";
    }
    return wav;
  }
  std::string Song(const std::string& rel) {
    const auto p = music.path() / rel;
    std::filesystem::create_directories(p.parent_path());
    std::filesystem::copy_file(Sound(), p, std::filesystem::copy_options::overwrite_existing);
    return p.string();
  }
  void WriteParams(const std::string& root) {
    settings.dir().write("Orvella/params.ini",
                         "[System]\nRootMusicFolder=" + root + "\nRootExportFolder=unassigned\n");
  }
  // Captions of the children of a node (of the top level for none), in order. A branch
  // never opened has its children made as opening it does.
  QStringList Captions(const QModelIndex& parent = {}) {
    QStringList out;
    TLibraryTreeModel* m = form->TreeModel1;
    const int n = m->ChildCount(parent);
    for (int i = 0; i < n; ++i) out << m->index(i, 0, parent).data().toString();
    return out;
  }
  QModelIndex Node(const QStringList& path) {
    TLibraryTreeModel* m = form->TreeModel1;
    QModelIndex node;
    for (const QString& caption : path) {
      QModelIndex next;
      const int n = m->ChildCount(node);
      for (int i = 0; i < n && !next.isValid(); ++i)
        if (m->index(i, 0, node).data().toString() == caption) next = m->index(i, 0, node);
      if (!next.isValid()) return {};
      node = next;
    }
    return node;
  }
  void Select(const QStringList& path) {
    const QModelIndex node = Node(path);
    ASSERT_TRUE(node.isValid()) << path.join("/").toStdString();
    form->TreeView1->setCurrentIndex(node);
  }
  QStringList PaneLines() { return form->SelectionPane->Lines(); }

  TempSettings settings;
  TempDir music;
  TestQtUI ui;
  std::vector<std::string> sent;
  std::vector<std::string> calls;
  std::unique_ptr<TFormMainCommon> form;
};
