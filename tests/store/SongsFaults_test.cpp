// The library files when the machine fails: a full disk, a read-only folder, a
// write-protected file, what a crashed save leaves behind, and the folder sync that makes
// a save survive a power cut. The faults run in child processes, also as root.
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "StoreFixture.h"
#include "support/FaultEnv.h"
#include "support/FsyncLog.h"

namespace fs = std::filesystem;

namespace {

using Strings = std::vector<std::string>;

class SongFaults : public StoreTest {
protected:
  // The entries but the library's lock file, which is made where the folder takes it.
  Strings Entries(const std::string& folder) {
    Strings r;
    for (const auto& e : fs::directory_iterator(folder))
      if (e.path().filename() != ".SongList.lock") r.push_back(e.path().filename().string());
    std::sort(r.begin(), r.end());
    return r;
  }
  // A song list of n songs of about 80 bytes each.
  static std::string Library(int n) {
    std::string r;
    for (int i = 0; i < n; ++i)
      r += "Some Artist, Album " + std::to_string(i / 100) + ", Song number " + std::to_string(i) + ".mp3, \\Some Artist\\s" +
           std::to_string(i) + ".mp3\r\n";
    return r;
  }
  // The faults a save may meet; each runs in the child, setup() writing the files first.
  struct Fault {
    const char* name;
    std::function<void(SongFaults&, const std::function<void()>& setup)> make;
  };
  static std::vector<Fault> Faults(size_t freeBytes, const std::string& protectedFile) {
    return {
        {"full disk", [=](SongFaults& t, const std::function<void()>& setup) { MakeDiskFull(t.root, freeBytes, setup); }},
        {"read-only folder",
         [](SongFaults& t, const std::function<void()>& setup) {
           setup();
           BecomeUnprivileged({t.dir.str(), t.settings.dir().str()});
           ASSERT_EQ(::chmod(t.root.c_str(), 0555), 0);
         }},
        {"write-protected file",
         [=](SongFaults& t, const std::function<void()>& setup) {
           setup();
           ASSERT_EQ(::chmod(t.RootFile(protectedFile).c_str(), 0444), 0);
           BecomeUnprivileged({t.dir.str(), t.settings.dir().str()});
         }},
    };
  }
};

TEST_F(SongFaults, AFailedSaveKeepsTheLibraryAndItsFormerBackupApart) {
  const std::string old = Library(500);  // 40 KB, more than the full disk can copy
  for (const Fault& f : Faults(16 * 1024, "SongList.txt")) {
    InChild([&] {
      f.make(*this, [&] {
        WriteSongList(old);
        dir.write("Music/SongList.bak", "the backup before");
      });
      TSongs& s = Open();
      ASSERT_EQ(s.SongCount, 500) << f.name;
      for (int i = 0; i < 300; ++i) s.StoreSong("New", "Album", "n" + std::to_string(i) + ".mp3", root + "/n.mp3", "");
      s.SaveSongs();
      EXPECT_EQ(ui.messages, Strings{"Unable to create database.  Backup file is: SongList.bak"}) << f.name;
      EXPECT_EQ(ReadFileBytes(RootFile("SongList.txt")), old) << f.name;
      EXPECT_EQ(ReadFileBytes(RootFile("SongList.bak")), "the backup before") << f.name;
      struct stat st;
      ASSERT_EQ(::stat(RootFile("SongList.txt").c_str(), &st), 0);
      EXPECT_EQ(st.st_nlink, 1u) << f.name << ": the song list has a second name";
      EXPECT_EQ(Entries(root), (Strings{"SongList.bak", "SongList.txt"})) << f.name;
    });
  }
}

TEST_F(SongFaults, AFailedAttributeSaveIsReported) {
  for (const Fault& f : Faults(0, "AttribFile.txt")) {
    InChild([&] {
      f.make(*this, [&] { dir.write("Music/AttribFile.txt", "Old\r\n"); });
      Open();
      AttributeNames.Add("Fresh");
      songs->SaveAttributes();
      EXPECT_EQ(ui.messages, Strings{"Unable to save attributes.  File is: " + RootFile("AttribFile.txt")}) << f.name;
      EXPECT_EQ(ReadFileBytes(RootFile("AttribFile.txt")), "Old\r\n") << f.name;
      EXPECT_EQ(Entries(root), Strings{"AttribFile.txt"}) << f.name;
    });
  }
}

TEST_F(SongFaults, WhatACrashedSaveLeftGoesWithTheNextSave) {
  WriteSongList("A, B, C, \\c.mp3\r\n");
  dir.write("Music/AttribFile.txt", "Rock\r\n");
  const std::string junk(1 << 20, 'j');
  for (const char* name : {".SongList.txt.orvella-new", ".SongList.bak.orvella-new", ".AttribFile.txt.orvella-new"})
    MakeFile(name, junk);
  TSongs& s = Open();
  s.SaveSongs();
  s.SaveAttributes();
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_EQ(Entries(root), (Strings{"AttribFile.txt", "SongList.bak", "SongList.txt"}));
  EXPECT_EQ(ReadFileBytes(RootFile("SongList.bak")), "A, B, C, \\c.mp3\r\n");
}

TEST_F(SongFaults, ASaveMakesTheFolderEntriesDurable) {
  WriteSongList("A, B, C, \\c.mp3\r\n");
  dir.write("Music/AttribFile.txt", "Rock\r\n");
  TSongs& s = Open();
  for (auto save : {&TSongs::SaveSongs, &TSongs::SaveAttributes}) {
    {
      std::lock_guard<std::mutex> g(SyncedLock);
      SyncedPaths.clear();
    }
    (s.*save)();
    EXPECT_TRUE(FolderSynced(root));
  }
}

}  // namespace
