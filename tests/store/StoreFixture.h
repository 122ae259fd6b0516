#pragma once
// A store over a temporary root music folder, with its own settings folder and a scripted UI.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "store/Songs.h"
#include "support/FakeModalUI.h"
#include "support/TempDir.h"

class StoreTest : public testing::Test {
protected:
  TempSettings settings;
  TempDir dir;
  FakeModalUI ui;
  std::string root = dir.str() + "/Music";
  std::unique_ptr<TSongs> songs;

  StoreTest() { std::filesystem::create_directories(root); }

  // A new store over root (reads its files as the program does at start).
  TSongs& Open() {
    songs.reset();
    songs = std::make_unique<TSongs>(root, ui);
    return *songs;
  }
  std::string RootFile(const std::string& name) const { return root + "/" + name; }
  std::string SettingsFile(const std::string& name) const { return settings.folder() + name; }
  // Writes SongList.txt into the root folder.
  void WriteSongList(const std::string& bytes) { dir.write("Music/SongList.txt", bytes); }
  // A file under the root with the given bytes; returns its full path.
  std::string MakeFile(const std::string& rel, const std::string& bytes = "x") {
    return dir.write("Music/" + rel, bytes);
  }
};

// Every record of a store, in table order, as text (for comparing two stores).
inline std::string Dump(const TSongs& s) {
  std::string r;
  for (int32_t i = 1; i <= s.SongCount; ++i) {
    const TSongView& x = s.Song(i);
    r += s.Artist(x.Artist).Name + " | " + s.Album(x.Album).Name + " | " + std::string(x.Name) + " | " +
         std::string(x.FileName) + " | " + std::string(x.Attributes) + "\n";
  }
  return r;
}
