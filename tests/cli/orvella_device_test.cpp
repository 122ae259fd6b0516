// `orvella export` onto the file systems of phones, SD cards and USB sticks: real FAT and
// exFAT images mounted through FUSE, as a user's device is.
#include <QCoreApplication>
#include <QProcess>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "support/FuseImage.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

QCoreApplication& App() {
  static int argc = 1;
  static char name[] = "orvella-device-test";
  static char* argv[] = {name, nullptr};
  static auto* app = new QCoreApplication(argc, argv);
  return *app;
}

struct TRun {
  int code = -1;
  std::string out, err;
};

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// A song of the library, the file it has under the export folder on a FAT or exFAT device,
// and (where they differ) on one that takes only ASCII names (fusefat).
struct TSongName {
  const char* what;
  std::string artist, album, file;
  std::string mapped, mappedAscii;
};

class DeviceExportTest : public testing::TestWithParam<TFuseImage::TKind> {
protected:
  TempDir dir;
  std::string config = dir.str() + "/config";
  std::string root = dir.str() + "/Music";
  TFuseImage device{GetParam(), dir.str() + "/device.img", dir.str() + "/Device"};

  DeviceExportTest() { App(); }

  void SetUp() override {
    std::string why;
    if (!device.Mount(why)) GTEST_SKIP() << device.Name() << " cannot be mounted here: " << why;
    dir.write("config/Orvella/params.ini", "[System]\nRootMusicFolder=" + root + "\nRootExportFolder=" +
                                                device.MountPoint() + "\n");
  }

  void WriteLibrary(const std::vector<TSongName>& songs, size_t size = 0) {
    std::string list;
    for (const TSongName& s : songs) {
      const std::string rel = s.artist + "/" + s.album + "/" + s.file;
      list += Field(s.artist) + ", " + Field(s.album) + ", " + Field(s.file) + ", " + Field("\\" + s.artist + "\\" + s.album + "\\" + s.file) + ", Rock\r\n";
      dir.write("Music/" + rel, size ? std::string(size, 'm') : "bytes of " + rel);
    }
    dir.write("Music/AttribFile.txt", "Rock\r\n");
    dir.write("Music/SongList.txt", list);
  }

  // A library field: quoted when it holds a comma, a quote or outer blanks.
  static std::string Field(const std::string& s) {
    const bool quote = s.find_first_of(",\"") != std::string::npos || (!s.empty() && (s.front() == ' ' || s.back() == ' '));
    if (!quote) return s;
    std::string q = "\"";
    for (char c : s) q += c == '"' ? std::string("\"\"") : std::string(1, c);
    return q + "\"";
  }

  QProcessEnvironment Env() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", QString::fromStdString(config));
    env.insert("HOME", QString::fromStdString(dir.str()));
    return env;
  }

  TRun Export() {
    QProcess p;
    p.setProcessEnvironment(Env());
    p.start(QStringLiteral(ORVELLA_BIN), {"export"});
    EXPECT_TRUE(p.waitForFinished(120000));
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput().toStdString(),
            p.readAllStandardError().toStdString()};
  }

  // Every regular file below folder, relative to it.
  static std::set<std::string> Files(const std::string& folder) {
    std::set<std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(folder))
      if (e.is_regular_file()) files.insert(fs::relative(e.path(), folder).string());
    return files;
  }
};

TEST_P(DeviceExportTest, EverySongArrivesUnderANameTheDeviceTakesWithItsPlayList) {
  const std::string long200 = std::string(196, 'L');
  const std::vector<TSongName> songs = {
      {"colon", "AC:DC", "Back in Black", "Hells Bells.mp3", "AC_DC/Back in Black/Hells Bells.mp3", ""},
      {"question mark", "Who", "Quadrophenia", "Why?.mp3", "Who/Quadrophenia/Why_.mp3", ""},
      {"quotes", "The \"Band\"", "Live", "Say \"Hi\".mp3", "The _Band_/Live/Say _Hi_.mp3", ""},
      {"trailing dot", "Trailing", "Vol. 1.", "Dot.mp3", "Trailing/Vol. 1/Dot.mp3", ""},
      {"trailing blank", "Blank ", "Album", "Space.mp3", "Blank/Album/Space.mp3", ""},
      {"200 characters", "Long", "Names", long200 + ".mp3", "Long/Names/" + long200 + ".mp3", ""},
      {"non-ASCII", "Sigur Rós", "Ágætis byrjun", "Svefn.mp3", "Sigur Rós/Ágætis byrjun/Svefn.mp3",
       "Sigur R_s/_g_tis byrjun/Svefn.mp3"},
  };
  // A song whose mapped name is the first song's: it is not copied, and a line says so.
  std::vector<TSongName> all = songs;
  all.push_back({"same mapped name", "AC?DC", "Back in Black", "Hells Bells.mp3", "", ""});
  WriteLibrary(all);

  const TRun first = Export();
  EXPECT_EQ(first.code, 4) << first.err;  // the song that could not be copied
  EXPECT_EQ(Count(first.out, "Not copied, on the export device its name is that of "), 1u) << first.out;
  EXPECT_NE(first.err.find("orvella: 7 copied, 0 skipped, 1 failed\n"), std::string::npos) << first.err;
  EXPECT_EQ(first.err.find("ERROR!"), std::string::npos) << first.err;

  // Each file arrived under its mapped name; fusefat takes ASCII names only.
  const bool asciiOnly = fs::exists(device.MountPoint() + "/Sigur R_s");
  std::set<std::string> expected{"Orvella Export.m3u8"};
  std::map<std::string, std::string> bytesOf;
  for (const TSongName& s : songs) {
    const std::string mapped = asciiOnly && !s.mappedAscii.empty() ? s.mappedAscii : s.mapped;
    expected.insert(mapped);
    bytesOf[mapped] = "bytes of " + s.artist + "/" + s.album + "/" + s.file;
  }
  const std::string colonBytes = ReadFileBytes(device.MountPoint() + "/AC_DC/Back in Black/Hells Bells.mp3");
  EXPECT_TRUE(colonBytes == bytesOf["AC_DC/Back in Black/Hells Bells.mp3"] ||
              colonBytes == "bytes of AC?DC/Back in Black/Hells Bells.mp3");
  bytesOf.erase("AC_DC/Back in Black/Hells Bells.mp3");
  EXPECT_EQ(Files(device.MountPoint()), expected);
  for (const auto& [mapped, bytes] : bytesOf) EXPECT_EQ(ReadFileBytes(device.MountPoint() + "/" + mapped), bytes) << mapped;

  // The play list: every song in the folder, by its path relative to the list, which opens it.
  const std::string list = ReadFileBytes(device.MountPoint() + "/Orvella Export.m3u8");
  ASSERT_EQ(list.rfind("#EXTM3U\n", 0), 0u) << list;
  std::set<std::string> listed;
  size_t from = 0;
  for (size_t at; (at = list.find('\n', from)) != std::string::npos; from = at + 1) {
    const std::string line = list.substr(from, at - from);
    if (line.empty() || line[0] == '#') continue;
    EXPECT_NE(line[0], '/') << line;
    EXPECT_TRUE(fs::is_regular_file(device.MountPoint() + "/" + line)) << line;
    listed.insert(line);
  }
  expected.erase("Orvella Export.m3u8");
  EXPECT_EQ(listed, expected);

  // A second export finds every song in place: nothing is copied.
  const TRun second = Export();
  EXPECT_EQ(Count(second.out, "Copy "), 0u) << second.out;
  EXPECT_NE(second.err.find("orvella: 0 copied, 7 skipped, 1 failed\n"), std::string::npos) << second.err;
  EXPECT_EQ(Files(device.MountPoint()).size(), expected.size() + 1);

  // The program's own folders are untouched: no file of a failed copy stays behind.
  device.Unmount(false);
  std::string why;
  ASSERT_TRUE(device.Mount(why)) << why;
  EXPECT_EQ(Files(device.MountPoint()).size(), expected.size() + 1) << "after mounting again";
}

TEST_P(DeviceExportTest, ADevicePulledOutStopsTheCopyingWithOneMessage) {
  std::vector<TSongName> songs;
  for (int i = 0; i < 60; ++i)
    songs.push_back({"", "Band", "Album", "Track " + std::to_string(i) + ".mp3", "", ""});
  constexpr size_t Size = 256 * 1024;
  WriteLibrary(songs, Size);
  const std::string library = ReadFileBytes(root + "/SongList.txt");

  QProcess p;
  p.setProcessEnvironment(Env());
  p.start(QStringLiteral(ORVELLA_BIN), {"export"});
  // Pulled out once the copying has begun: the first copy (under its final or its
  // temporary name) is on the device.
  const std::string album = device.MountPoint() + "/Band/Album";
  const auto begun = [&] {
    std::error_code ec;
    return fs::exists(album, ec) && !fs::is_empty(album, ec);
  };
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!begun() && std::chrono::steady_clock::now() < until && p.state() != QProcess::NotRunning)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  device.Unmount(true);
  ASSERT_TRUE(p.waitForFinished(120000));
  const std::string err = p.readAllStandardError().toStdString();
  if (err.find("orvella: 60 copied") != std::string::npos)
    GTEST_SKIP() << "every copy was made before the device went";
  EXPECT_EQ(p.exitCode(), 4) << err;
  EXPECT_EQ(Count(err, "ERROR!"), 1u) << err;
  EXPECT_NE(err.find("Copying stopped, "), std::string::npos) << err;
  // Nothing was written where the device was mounted, and the library is as it was.
  const std::set<std::string> past = Files(device.MountPoint());
  EXPECT_TRUE(past.empty()) << "files copied past the device: " << *past.begin() << "\n" << err;
  EXPECT_TRUE(fs::is_empty(device.MountPoint())) << "folders made past the device";
  EXPECT_EQ(ReadFileBytes(root + "/SongList.txt"), library);

  // The songs copied before are whole, and the total counts them.
  std::string why;
  ASSERT_TRUE(device.Mount(why)) << why;
  // A copy cut off by the pull may stay behind under its temporary name (the device was gone
  // before it could be removed); the next export clears it.
  const auto isLeftover = [](const std::string& f) {
    const std::string name = fs::path(f).filename().string();
    return name.size() > 1 && name[0] == '.' && name.ends_with(".orvella-new");
  };
  size_t whole = 0;
  bool leftover = false;
  for (const std::string& f : Files(device.MountPoint())) {
    if (isLeftover(f)) {
      leftover = true;
      continue;
    }
    EXPECT_EQ(fs::file_size(device.MountPoint() + "/" + f), Size) << f;
    if (f.rfind("Band/Album/Track ", 0) == 0) ++whole;
  }
  EXPECT_NE(err.find("orvella: " + std::to_string(whole) + " copied, 0 skipped, " + std::to_string(60 - whole) +
                     " not copied\n"),
            std::string::npos)
      << err;

  if (leftover) {
    QProcess again;
    again.setProcessEnvironment(Env());
    again.start(QStringLiteral(ORVELLA_BIN), {"export"});
    ASSERT_TRUE(again.waitForFinished(120000));
    EXPECT_EQ(again.exitCode(), 0) << again.readAllStandardError().toStdString();
    for (const std::string& f : Files(device.MountPoint())) EXPECT_FALSE(isLeftover(f)) << f << " after the next export";
  }
}

INSTANTIATE_TEST_SUITE_P(FatAndExFat, DeviceExportTest, testing::Values(TFuseImage::Fat, TFuseImage::ExFat),
                         [](const testing::TestParamInfo<TFuseImage::TKind>& info) {
                           return std::string(info.param == TFuseImage::Fat ? "FAT" : "exFAT");
                         });

}  // namespace
