// Tags written into a copy that replaces the song: permissions kept, audio never touched,
// hard links and symbolic links, a writer killed at random moments, the journal and Undo.
#include "players/itunes/TagWriter.h"

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <thread>

#include "support/EncodedSongs.h"
#include "support/FaultEnv.h"
#include "support/FuseImage.h"
#include "support/PrivateMpd.h"
#include "support/TempDir.h"
#include "util/utlReplaceFile.h"

namespace fs = std::filesystem;

namespace {

std::string Bytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

// The MPEG frames of a file: without its ID3v2 tag in front and an ID3v1 tag at the end.
std::string AudioBytes(const std::string& path) {
  std::string b = Bytes(path);
  if (b.size() >= 10 && b.compare(0, 3, "ID3") == 0) {
    const size_t size = (size_t(b[6] & 0x7f) << 21) | (size_t(b[7] & 0x7f) << 14) | (size_t(b[8] & 0x7f) << 7) |
                        size_t(b[9] & 0x7f);
    b.erase(0, 10 + size + ((b[5] & 0x10) ? 10 : 0));
  }
  // TagLib pads its tag with zero bytes, which a reader skips: so do we.
  b.erase(0, std::min(b.find_first_not_of('\0'), b.size()));
  if (b.size() >= 128 && b.compare(b.size() - 128, 3, "TAG") == 0) b.resize(b.size() - 128);
  return b;
}

// Empty for a song written (and its folder synced), else what happened.
std::string Problem(const TTagWriteOutcome& o) {
  if (o.Result == TTagWrite::AlreadyRight) return "<already right>";
  return o.Why;
}

std::pair<std::string, std::string> Tags(const std::string& path) {
  std::pair<std::string, std::string> r{"<unreadable>", ""};
  ReadArtistAlbum(path, r.first, r.second);
  return r;
}

TEST(TagWriter, WritesACopyThatKeepsPermissionsAndAudio) {
  TempDir dir;
  const std::string song = dir.file("a/01 Song.mp3");
  WriteTaggedMp3(song, {"Song", "Old Band", "Old Album", "Jazz", ""}, 3.0);
  ::chmod(song.c_str(), 0640);
  const std::string audio = AudioBytes(song);
  struct stat before;
  ::stat(song.c_str(), &before);

  EXPECT_EQ(Problem(WriteArtistAlbum(song, "New Band with a much longer name to make the tag grow", "Björk")), "");
  EXPECT_EQ(Tags(song), std::make_pair(std::string("New Band with a much longer name to make the tag grow"),
                                       std::string("Björk")));
  EXPECT_EQ(AudioBytes(song), audio);
  struct stat after;
  ::stat(song.c_str(), &after);
  EXPECT_EQ(after.st_mode & 07777, 0640u);
  EXPECT_NE(after.st_ino, before.st_ino);  // a new file took the song's place
  EXPECT_EQ(FolderEntries(dir.file("a")), std::vector<std::string>{"01 Song.mp3"});
}

TEST(TagWriter, RefusedWritesLeaveTheSongAsItWas) {
  TempDir dir;
  const std::string song = dir.file("s.mp3");
  WriteTaggedMp3(song, {"S", "A", "B", "", ""});
  const std::string bytes = Bytes(song);
  fs::create_hard_link(song, dir.file("other name.mp3"));
  const std::string why = Problem(WriteArtistAlbum(song, "X", "Y"));
  EXPECT_NE(why.find("2 names (hard links)"), std::string::npos) << why;
  EXPECT_EQ(Bytes(song), bytes);

  dir.write("not a song.xyz", "plain text, no audio");
  EXPECT_EQ(Problem(WriteArtistAlbum(dir.file("not a song.xyz"), "X", "Y")),
            "it is a file of a kind TagLib does not know, whose tags TagLib cannot write");
  EXPECT_EQ(Bytes(dir.file("not a song.xyz")), "plain text, no audio");
  EXPECT_NE(Problem(WriteArtistAlbum(dir.file("missing.mp3"), "X", "Y")), "");
  // A journal that cannot be written: the song keeps its tags.
  fs::remove(dir.file("other name.mp3"));
  EXPECT_EQ(Problem(WriteArtistAlbum(song, "X", "Y", [](const std::string&, const std::string&) {
              return std::string("the journal cannot be written");
            })),
            "the journal cannot be written");
  EXPECT_EQ(Bytes(song), bytes);
  EXPECT_EQ(FolderEntries(dir.str()), (std::vector<std::string>{"not a song.xyz", "s.mp3"}));
}

TEST(TagWriter, ASymbolicLinkHasItsTargetWritten) {
  TempDir dir;
  const std::string target = dir.file("real/s.mp3");
  WriteTaggedMp3(target, {"S", "A", "B", "", ""});
  fs::create_directories(dir.file("links"));
  fs::create_symlink(target, dir.file("links/s.mp3"));
  EXPECT_EQ(Problem(WriteArtistAlbum(dir.file("links/s.mp3"), "X", "Y")), "");
  EXPECT_TRUE(fs::is_symlink(dir.file("links/s.mp3")));
  EXPECT_EQ(Tags(target), std::make_pair(std::string("X"), std::string("Y")));
}

TEST(TagWriter, ALeftoverCopyIsRemoved) {
  TempDir dir;
  const std::string song = dir.file("s.mp3");
  WriteTaggedMp3(song, {"S", "A", "B", "", ""});
  const std::string leftover = TutlReplacingFile::TempNameFor(song);
  dir.write(fs::path(leftover).filename().string(), "half a copy");
  RemoveTagWriteLeftover(song);
  EXPECT_FALSE(fs::exists(leftover));
  EXPECT_TRUE(fs::exists(song));
}

// A writer killed at random moments never changes a song's audio, and each song holds
// either the tags it had before the run or the run's new ones, whatever its kind; the run's
// journal names every song it replaced, and Undo brings back the tags each had before.
// The songs go in groups as Match Tags hands them over (more than one group, so that one is
// put in place while the next is written).
TEST(TagWriter, AKilledWriterNeverDamagesASong) {
  TempDir dir;
  std::vector<std::string> songs, audio;
  for (int i = 0; i < 6; ++i) {
    songs.push_back(dir.file("Band/Album/" + std::to_string(i) + ".mp3"));
    WriteTaggedMp3(songs.back(), {}, 60.0);  // untagged, about 1 MB: the tag grows on write
    audio.push_back(AudioBytes(songs.back()));
  }
  for (size_t i = 0; songs.size() < kGroupSongs + 8; ++i) {
    songs.push_back(dir.file("Band/Other Album/" + std::to_string(i) + ".mp3"));
    WriteTaggedMp3(songs.back(), {"Short", "Old", "Old", "", ""}, 0.5);
    audio.push_back(AudioBytes(songs.back()));
  }
  const size_t mp3s = songs.size();
  if (EncodersInstalled()) {
    // One song of each TagLib class, and misnamed ones.
    const std::vector<std::string> names{"aac.m4a", "flac.flac", "vorbis.ogg", "oggflac.oga", "opus.opus", "pcm.wav",
                                         "pcm.aif", "wmav2.wma", "mp2.mpa", "mp4 named.mp3", "wav named.mp3"};
    for (const EncodedSong& kind : EncodedSongKinds())
      if (std::find(names.begin(), names.end(), kind.name) != names.end()) {
        songs.push_back(dir.file(std::string("Band/Album/") + kind.name));
        ASSERT_TRUE(MakeEncodedSong(kind, songs.back(), 5.0)) << kind.name;
        audio.push_back(DecodedAudioMd5(songs.back()));
        ASSERT_NE(audio.back(), "") << kind.name;
      }
  } else {
    ADD_FAILURE() << "the encoders of scripts/deps.sh are missing: only MP3 songs were killed over";
  }
  std::vector<TTagWriteJob> jobs;
  for (const std::string& s : songs) jobs.push_back({s, "", "Album"});
  std::mt19937 random(std::random_device{}());
  int killedMidway = 0, partly = 0;
  // The first run is let finish: the others are killed at a random moment of the first three
  // quarters of as long a time, however fast this machine is just now.
  long whole = 0;  // microseconds
  for (int round = 0; round < 13; ++round) {
    std::vector<std::pair<std::string, std::string>> before;
    for (const std::string& s : songs) before.push_back(Tags(s));
    const std::string artist = "Artist of round " + std::to_string(round);
    for (TTagWriteJob& job : jobs) job.Artist = artist;
    TTagJournal journal(dir.file("journal.txt"));
    ASSERT_EQ(journal.Start(), "");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      journal.Write(jobs);
      ::_exit(0);
    }
    const auto started = std::chrono::steady_clock::now();
    if (round > 0) {
      std::this_thread::sleep_for(std::chrono::microseconds(random() % static_cast<unsigned long>(whole * 3 / 4 + 1)));
      ::kill(child, SIGKILL);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    if (round == 0) {
      whole = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started).count();
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    if (WIFSIGNALED(status)) ++killedMidway;
    const std::vector<TTagChange> journaled = journal.Read();
    size_t replaced = 0;
    for (size_t i = 0; i < songs.size(); ++i) {
      SCOPED_TRACE("round " + std::to_string(round) + " " + songs[i]);
      if (i < mp3s) { EXPECT_EQ(AudioBytes(songs[i]), audio[i]); }
      const auto tags = Tags(songs[i]);
      const bool isNew = tags == std::make_pair(artist, std::string("Album"));
      EXPECT_TRUE(tags == before[i] || isNew) << tags.first << " / " << tags.second;
      if (isNew) {
        ++replaced;
        // Journaled, with what it held before, ahead of its replacement.
        const auto line = std::find_if(journaled.begin(), journaled.end(), [&](const TTagChange& c) { return c.Path == songs[i]; });
        ASSERT_NE(line, journaled.end());
        EXPECT_EQ(std::make_pair(line->OldArtist, line->OldAlbum), before[i]);
      }
      RemoveTagWriteLeftover(songs[i]);
    }
    if (round == 0) { EXPECT_EQ(replaced, songs.size()); }
    if (replaced > 0 && replaced < songs.size()) ++partly;
    EXPECT_EQ(FolderEntries(dir.file("Band/Album")).size() + FolderEntries(dir.file("Band/Other Album")).size(),
              songs.size());
    if (round % 3 == 2) {
      // Undone: every song holds what it held before the run, and the journal is emptied.
      std::vector<std::string> problems;
      journal.Undo([&](const TTagChange& c, const std::string& problem) {
        if (!problem.empty()) problems.push_back(c.Path + ": " + problem);
      });
      EXPECT_EQ(problems, std::vector<std::string>{});
      for (size_t i = 0; i < songs.size(); ++i) EXPECT_EQ(Tags(songs[i]), before[i]) << songs[i];
      EXPECT_EQ(journal.Read().size(), 0u);
    }
  }
  EXPECT_GT(killedMidway, 0);
  std::cout << killedMidway << " of 12 runs killed, " << partly << " of them with some songs replaced, in " << whole / 1000
            << " ms a whole run\n";
  // Decoded once at the end (a damaged song stays damaged: later writes touch only its tags).
  for (size_t i = mp3s; i < songs.size(); ++i) EXPECT_EQ(DecodedAudioMd5(songs[i]), audio[i]) << songs[i];
}

// Songs written in groups: each group's changes reach the journal at once, before any of its
// songs is replaced; a song changed by another program meanwhile keeps that change; songs
// already right or of no kind TagLib writes are passed over in their place of the order.
TEST(TagWriter, GroupsAreJournaledOnceAndASongChangedMeanwhileIsKept) {
  TempDir dir;
  std::vector<TTagWriteJob> jobs;
  for (size_t i = 0; i < kGroupSongs + 5; ++i) {
    jobs.push_back({dir.file("Band/Album/" + std::to_string(i) + ".mp3"), "New", "Album"});
    WriteTaggedMp3(jobs.back().Path, {"S", "Old " + std::to_string(i), "Old", "", ""}, 0.5);
  }
  jobs[3].Artist = "Old 3";  // already right
  jobs[3].Album = "Old";
  dir.write("Band/Album/not a song.mp3", "plain text");
  jobs.insert(jobs.begin() + 7, {dir.file("Band/Album/not a song.mp3"), "New", "Album"});
  const std::string changed = jobs[10].Path;
  std::vector<std::vector<std::string>> groups;  // the paths of each call, in order
  std::string changedBytes;
  const std::vector<TTagWriteOutcome> done = WriteArtistAlbums(jobs, [&](const std::vector<TTagChange>& changes) {
    groups.emplace_back();
    for (const TTagChange& c : changes) {
      groups.back().push_back(c.Path);
      EXPECT_EQ(Tags(c.Path), std::make_pair(c.OldArtist, c.OldAlbum)) << "replaced before it was journaled";
    }
    if (groups.size() == 1) {
      std::ofstream(changed, std::ios::app) << "appended by another program";
      changedBytes = Bytes(changed);
    }
    return std::string();
  });
  ASSERT_EQ(done.size(), jobs.size());
  ASSERT_EQ(groups.size(), 2u);
  std::vector<std::string> journaled;
  for (const auto& g : groups) journaled.insert(journaled.end(), g.begin(), g.end());
  std::vector<std::string> expected;
  for (size_t i = 0; i < jobs.size(); ++i) {
    SCOPED_TRACE(jobs[i].Path);
    if (i == 3) {
      EXPECT_EQ(done[i].Result, TTagWrite::AlreadyRight);
    } else if (i == 7) {
      EXPECT_EQ(Problem(done[i]), "it is a file of a kind TagLib does not know, whose tags TagLib cannot write");
    } else if (i == 10) {
      expected.push_back(jobs[i].Path);
      EXPECT_EQ(Problem(done[i]), "it changed while its tags were written");
      EXPECT_EQ(Bytes(changed), changedBytes);
    } else {
      expected.push_back(jobs[i].Path);
      EXPECT_EQ(Problem(done[i]), "");
      EXPECT_EQ(Tags(jobs[i].Path), std::make_pair(std::string("New"), std::string("Album")));
    }
  }
  EXPECT_EQ(journaled, expected);
  EXPECT_EQ(FolderEntries(dir.file("Band/Album")).size(), jobs.size());

  // A journal that cannot be written keeps every song of its group as it was.
  for (TTagWriteJob& job : jobs) job.Artist = "Newer";
  const std::vector<TTagWriteOutcome> refused =
      WriteArtistAlbums(jobs, [](const std::vector<TTagChange>&) { return std::string("the journal cannot be written"); });
  for (size_t i = 0; i < jobs.size(); ++i) {
    if (i == 7) continue;
    EXPECT_EQ(Problem(refused[i]), "the journal cannot be written") << jobs[i].Path;
    EXPECT_NE(Tags(jobs[i].Path).first, "Newer") << jobs[i].Path;
  }
  EXPECT_EQ(FolderEntries(dir.file("Band/Album")).size(), jobs.size());
}

// Every kind of song the iTunes edition lists, and some named as another kind: written
// through the TagLib class of what it is, read back by ffmpeg, its audio unchanged; a
// second write replaces nothing. A kind TagLib cannot tag is left byte for byte.
TEST(TagWriter, EverySongKindGetsItsTagsByWhatItIs) {
  if (!EncodersInstalled()) GTEST_SKIP() << "sox, lame, flac, oggenc, opusenc and ffmpeg (scripts/deps.sh) are needed";
  TempDir dir;
  for (const EncodedSong& kind : EncodedSongKinds()) {
    SCOPED_TRACE(kind.name);
    const std::string song = dir.file(std::string("Band/Album/") + kind.name);
    ASSERT_TRUE(MakeEncodedSong(kind, song));
    const std::string audio = DecodedAudioMd5(song), bytes = Bytes(song);
    ASSERT_NE(audio, "");
    const bool hadId3v1 = bytes.size() > 128 && bytes.compare(bytes.size() - 128, 3, "TAG") == 0;
    const TTagWriteOutcome first = WriteArtistAlbum(song, "Bj\xc3\xb6rk & Band", "New Album");
    if (!kind.writable) {
      EXPECT_EQ(first.Result, TTagWrite::NotWritten);
      EXPECT_NE(first.Why.find("whose tags TagLib cannot write"), std::string::npos) << first.Why;
      EXPECT_EQ(Bytes(song), bytes);
      continue;
    }
    EXPECT_EQ(Problem(first), "");
    EXPECT_EQ(FfprobeArtistAlbum(song), std::make_pair(std::string("Bj\xc3\xb6rk & Band"), std::string("New Album")));
    EXPECT_EQ(DecodedAudioMd5(song), audio);
    // The tag kinds it had, no others: an ID3v1 tag only where there was one, kept up to date.
    const std::string after = Bytes(song);
    const bool hasId3v1 = after.size() > 128 && after.compare(after.size() - 128, 3, "TAG") == 0;
    EXPECT_EQ(hasId3v1, hadId3v1);
    if (hadId3v1) { EXPECT_EQ(after.compare(after.size() - 128 + 63, 9, "New Album"), 0); }
    // No tag of another kind put in front of it.
    if (SniffSongKind(song).Name != "MPEG audio") {
      EXPECT_EQ(after.compare(0, 3, "ID3"), bytes.compare(0, 3, "ID3"));
    }

    struct stat before, again;
    ::stat(song.c_str(), &before);
    EXPECT_EQ(WriteArtistAlbum(song, "Bj\xc3\xb6rk & Band", "New Album").Result, TTagWrite::AlreadyRight);
    ::stat(song.c_str(), &again);
    EXPECT_EQ(again.st_ino, before.st_ino);
    EXPECT_EQ(again.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    EXPECT_EQ(again.st_mtim.tv_sec, before.st_mtim.tv_sec);
  }
  EXPECT_EQ(FolderEntries(dir.file("Band/Album")).size(), EncodedSongKinds().size());

  // Cut short (a broken download): no crash, and a song that is not written keeps its bytes.
  for (const EncodedSong& kind : EncodedSongKinds()) {
    SCOPED_TRACE(std::string("cut ") + kind.name);
    const std::string whole = Bytes(dir.file(std::string("Band/Album/") + kind.name));
    const std::string cut = dir.write(std::string("Cut/Album/") + kind.name, whole.substr(0, 300));
    if (WriteArtistAlbum(cut, "Other", "Other").Result == TTagWrite::NotWritten) { EXPECT_EQ(Bytes(cut), whole.substr(0, 300)); }
  }
  EXPECT_EQ(FolderEntries(dir.file("Cut/Album")).size(), EncodedSongKinds().size());
}

// A disk with room for less than one copy: the song stays byte for byte and the reason is told.
TEST(TagWriter, AFullDiskLeavesTheSongAsItWas) {
  if (!EncodersInstalled()) GTEST_SKIP() << "the encoders of scripts/deps.sh are needed";
  TempDir dir;
  const std::string disk = dir.file("disk");
  std::filesystem::create_directories(disk);
  InChild([&] {
    const std::string song = disk + "/Band/Album/song.wav";
    const std::string made = MakeDiskFull(disk, 64 * 1024, [&] {
      ASSERT_TRUE(MakeEncodedSong({"song.wav", "cp \"$WAV\" \"$OUT\"", true}, song, 3.0));
      std::filesystem::remove(song + ".source.wav");
    });
    const std::string bytes = Bytes(song);
    ASSERT_GT(bytes.size(), 128u * 1024) << made;
    const TTagWriteOutcome o = WriteArtistAlbum(song, "New", "Album");
    EXPECT_EQ(o.Result, TTagWrite::NotWritten) << made;
    const std::string expected = made == "tmpfs" ? std::strerror(ENOSPC) : std::strerror(EFBIG);
    EXPECT_NE(o.Why.find(expected), std::string::npos) << made << ": " << o.Why;
    EXPECT_EQ(Bytes(song), bytes);
    EXPECT_EQ(FolderEntries(disk + "/Band/Album"), std::vector<std::string>{"song.wav"});
  });

  // A group: the copies made first hold the room the later ones would need. Each song is
  // written whole or left byte for byte, with the reason.
  InChild([&] {
    const std::vector<std::pair<std::string, double>> made{{"1 small.wav", 1.0}, {"2 big.wav", 3.0}, {"3 small.wav", 1.0}};
    std::vector<TTagWriteJob> jobs;
    const std::string kind = MakeDiskFull(disk, 600 * 1024, [&] {
      for (const auto& [name, seconds] : made) {
        jobs.push_back({disk + "/Group/Album/" + name, "New", "Album"});
        ASSERT_TRUE(MakeEncodedSong({"song.wav", "cp \"$WAV\" \"$OUT\"", true}, jobs.back().Path, seconds));
        std::filesystem::remove(jobs.back().Path + ".source.wav");
      }
    });
    std::vector<std::string> bytes;
    for (const TTagWriteJob& job : jobs) bytes.push_back(Bytes(job.Path));
    const std::vector<TTagWriteOutcome> done = WriteArtistAlbums(jobs);
    const std::string expected = kind == "tmpfs" ? std::strerror(ENOSPC) : std::strerror(EFBIG);
    for (size_t i = 0; i < jobs.size(); ++i) {
      SCOPED_TRACE(kind + ": " + jobs[i].Path);
      if (done[i].Result == TTagWrite::Written) {
        EXPECT_EQ(Tags(jobs[i].Path), std::make_pair(std::string("New"), std::string("Album")));
      } else {
        EXPECT_NE(done[i].Why.find(expected), std::string::npos) << done[i].Why;
        EXPECT_EQ(Bytes(jobs[i].Path), bytes[i]);
      }
    }
    EXPECT_EQ(done[0].Result, TTagWrite::Written);     // room for its copy
    EXPECT_EQ(done[1].Result, TTagWrite::NotWritten);  // none for a copy its size
    EXPECT_EQ(FolderEntries(disk + "/Group/Album").size(), jobs.size());
  });
}

// On FAT and exFAT through FUSE (whose file-system sync does not reach the FUSE server, so
// each copy is synced on its own, and copies get a hidden name): a group of songs is written,
// nothing is left beside them, and a second write replaces nothing.
class TagWriterOnFuse : public testing::TestWithParam<TFuseImage::TKind> {
protected:
  TempDir dir;
  TFuseImage device{GetParam(), dir.str() + "/device.img", dir.str() + "/Device"};
  void SetUp() override {
    static int argc = 1;
    static char name[] = "TagWriter_test";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);  // for the mount tools
    std::string why;
    if (!device.Mount(why)) GTEST_SKIP() << device.Name() << " cannot be mounted here: " << why;
  }
};

TEST_P(TagWriterOnFuse, AGroupIsWrittenAndASecondWriteReplacesNothing) {
  std::vector<TTagWriteJob> jobs;
  std::vector<std::string> audio;
  for (int i = 0; i < 4; ++i) {
    jobs.push_back({device.MountPoint() + "/Band/Album/" + std::to_string(i) + ".mp3", "Bj\xc3\xb6rk", "New Album"});
    WriteTaggedMp3(jobs.back().Path, {"S", "Old", "Old", "", ""}, 2.0);
    audio.push_back(AudioBytes(jobs.back().Path));
  }
  const std::vector<TTagWriteOutcome> first = WriteArtistAlbums(jobs);
  for (size_t i = 0; i < jobs.size(); ++i) {
    SCOPED_TRACE(jobs[i].Path);
    EXPECT_EQ(Problem(first[i]), "");
    EXPECT_EQ(Tags(jobs[i].Path), std::make_pair(jobs[i].Artist, jobs[i].Album));
    EXPECT_EQ(AudioBytes(jobs[i].Path), audio[i]);
  }
  EXPECT_EQ(FolderEntries(device.MountPoint() + "/Band/Album"),
            (std::vector<std::string>{"0.mp3", "1.mp3", "2.mp3", "3.mp3"}));
  for (const TTagWriteOutcome& o : WriteArtistAlbums(jobs)) EXPECT_EQ(o.Result, TTagWrite::AlreadyRight);
}

INSTANTIATE_TEST_SUITE_P(FatAndExFat, TagWriterOnFuse, testing::Values(TFuseImage::Fat, TFuseImage::ExFat),
                         [](const testing::TestParamInfo<TFuseImage::TKind>& info) {
                           return std::string(info.param == TFuseImage::Fat ? "FAT" : "exFAT");
                         });

TEST(TagJournal, UndoRestoresTheOldTagsOfUnchangedSongs) {
  TempDir dir;
  const std::string a = dir.file("m/a.mp3"), b = dir.file("m/b.mp3"), c = dir.file("m/c.mp3");
  WriteTaggedMp3(a, {"a", "Bj\xc3\xb6rk ", "Homog\xc3\xa9nic", "", ""});
  WriteTaggedMp3(b, {"b", "", "", "Rock", ""});
  WriteTaggedMp3(c, {"c", "Tab\tin", "x", "", ""});
  const std::string audioB = AudioBytes(b);
  TTagJournal journal(dir.file("journal.txt"));
  EXPECT_EQ(journal.Start(), "");
  EXPECT_EQ(Problem(journal.Write(a, "New", "Album\\with backslash")), "");
  EXPECT_EQ(Problem(journal.Write(b, "New", "Album")), "");
  EXPECT_EQ(Problem(journal.Write(c, "New\tTab", "Line\nbreak")), "");
  const std::vector<TTagChange> changes = journal.Read();
  ASSERT_EQ(changes.size(), 3u);
  EXPECT_EQ(changes[2].OldArtist, "Tab\tin");
  EXPECT_EQ(changes[2].NewAlbum, "Line\nbreak");
  EXPECT_EQ(changes[0].NewAlbum, "Album\\with backslash");
  WriteArtistAlbum(b, "Changed", "Since");  // by someone else after the run

  std::vector<std::string> report;
  journal.Undo([&](const TTagChange& ch, const std::string& problem) { report.push_back(ch.Path + ":" + problem); });
  EXPECT_EQ(report, (std::vector<std::string>{c + ":", b + ":its tags changed since the run", a + ":"}));
  EXPECT_EQ(Tags(a), std::make_pair(std::string("Bj\xc3\xb6rk "), std::string("Homog\xc3\xa9nic")));
  EXPECT_EQ(Tags(c), std::make_pair(std::string("Tab\tin"), std::string("x")));
  EXPECT_EQ(Tags(b), std::make_pair(std::string("Changed"), std::string("Since")));
  EXPECT_EQ(AudioBytes(b), audioB);
  // Only what was not undone stays in the journal.
  ASSERT_EQ(journal.Read().size(), 1u);
  EXPECT_EQ(journal.Read()[0].Path, b);
}

}  // namespace
