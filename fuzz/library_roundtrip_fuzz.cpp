// An arbitrary AttribFile.txt and SongList.txt (the input split at the first "\n====\n";
// without one, all of it is the song list): loaded, saved and loaded again. The save must
// report success, leave SongList.bak equal to the former song list, write what reads back
// as the same records, write the same bytes a second time, and leave no other file.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "store/Songs.h"

namespace fs = std::filesystem;

namespace {

struct RecordingUI : IModalUI {
  std::vector<std::string> messages;
  void ShowMessage(const std::string& text) override { messages.push_back(text); }
  void ShowError(const std::string& text) override { messages.push_back(text); }
  int ChooseAttributes(const std::string&, const TAttributeList&, std::string&, int) override { return 2; }
  bool Confirm(const std::string&) override { return false; }
  bool PickFolder(const std::string&, std::string&) override { return false; }
  void ProcessEvents() override {}
};

std::string Read(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

void Write(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::set<std::string> Entries(const std::string& folder) {
  std::set<std::string> r;
  for (const auto& e : fs::directory_iterator(folder)) r.insert(e.path().filename().string());
  return r;
}

std::string Records(const TSongs& s) {
  std::string r;
  for (int32_t i = 1; i <= s.SongCount; ++i) {
    const TSongView& x = s.Song(i);
    r += s.Artist(x.Artist).Name + '\0' + s.Album(x.Album).Name + '\0' + std::string(x.Name) + '\0' +
         std::string(x.FileName) + '\0' + std::string(x.Attributes) + '\n';
  }
  return r;
}

// One folder per process, on a memory file system where there is one (the saves sync):
// the root music folder and, beside it, the settings folder. Never freed: the exit
// handler still needs it.
const std::string& Base() {
  static const std::string& base = *[] {
    std::string name = fs::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
    name += "/orvella-fuzz-library-XXXXXX";
    FUZZ_CHECK(::mkdtemp(name.data()));
    setenv("XDG_CONFIG_HOME", (name + "/config").c_str(), 1);
    std::atexit([] {
      std::error_code ec;
      fs::remove_all(Base(), ec);
    });
    return new std::string(name);
  }();
  return base;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const size_t split = input.find("\n====\n");
  const std::string attribs = split == std::string::npos ? std::string() : input.substr(0, split);
  const std::string songList = split == std::string::npos ? input : input.substr(split + 6);

  const std::string root = Base() + "/Music", config = Base() + "/config";
  std::error_code ec;
  fs::remove_all(root, ec);
  fs::remove_all(config, ec);
  fs::create_directories(root);
  Write(root + "/SongList.txt", songList);
  if (split != std::string::npos) Write(root + "/AttribFile.txt", attribs);
  const std::set<std::string> before = Entries(root);

  RecordingUI ui;
  TSongs songs(root, ui);
  if (!songs.SongsLoaded()) return 0;  // a limit was hit: the save refuses, as it must
  const std::string loaded = Records(songs);
  ui.messages.clear();
  songs.SaveSongs();
  songs.SaveAttributes();
  FUZZ_CHECK(ui.messages.empty());
  FUZZ_CHECK(Read(root + "/SongList.bak") == songList);
  const std::string saved = Read(root + "/SongList.txt");
  std::set<std::string> expected = before;
  expected.insert("SongList.bak");
  expected.insert(".SongList.lock");  // the library lock's file stays beside the list
  FUZZ_CHECK(Entries(root) == expected);
  if (fs::exists(config + "/Orvella")) {
    const std::set<std::string> settings = Entries(config + "/Orvella");
    FUZZ_CHECK(settings.empty() || settings == std::set<std::string>{"AttribFile.txt"});
  }

  TSongs again(root, ui);
  FUZZ_CHECK(again.SongsLoaded());
  FUZZ_CHECK(Records(again) == loaded);
  again.SaveSongs();
  FUZZ_CHECK(ui.messages.empty());
  FUZZ_CHECK(Read(root + "/SongList.txt") == saved);
  FUZZ_CHECK(Read(root + "/SongList.bak") == saved);
  return 0;
}
