#pragma once
// A private MPD for tests: a short temporary folder holding its config, socket, state and
// a music tree the test writes; silent (null output), no automatic update. MPD_HOST points
// at its socket while it runs. Ended by its process id; nothing else is touched.
//
// Also: tiny silent MP3 files tagged with TagLib, and a raw client connection to look at
// MPD's state and to set stickers.
#include <mpd/client.h>
#include <signal.h>
#include <stdlib.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/textidentificationframe.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "players/itunes/MpdServer.h"

struct TestTags {
  std::string title, artist, album, genre, grouping;
};

// Writes a silent MPEG-1 Layer III file (128 kbit/s, 44.1 kHz mono) of about
// seconds, tagged with ID3v2 (grouping as TIT1) unless every tag is empty.
inline void WriteTaggedMp3(const std::string& path, const TestTags& tags, double seconds = 1.0) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  constexpr size_t kFrameBytes = 417;  // 144 * 128000 / 44100
  std::string frame(kFrameBytes, '\0');
  frame[0] = static_cast<char>(0xFF);
  frame[1] = static_cast<char>(0xFB);
  frame[2] = static_cast<char>(0x90);
  frame[3] = static_cast<char>(0xC4);
  const int frames = std::max(1, static_cast<int>(seconds * 44100.0 / 1152.0));
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (int i = 0; i < frames; ++i) out << frame;
  }
  if (tags.title.empty() && tags.artist.empty() && tags.album.empty() && tags.genre.empty() &&
      tags.grouping.empty())
    return;
  TagLib::MPEG::File f(path.c_str());
  TagLib::ID3v2::Tag* t = f.ID3v2Tag(true);
  auto u = [](const std::string& s) { return TagLib::String(s, TagLib::String::UTF8); };
  t->setTitle(u(tags.title));
  t->setArtist(u(tags.artist));
  t->setAlbum(u(tags.album));
  t->setGenre(u(tags.genre));
  if (!tags.grouping.empty()) {
    auto* tit1 = new TagLib::ID3v2::TextIdentificationFrame("TIT1", TagLib::String::UTF8);
    tit1->setText(u(tags.grouping));
    t->addFrame(tit1);
  }
  f.save(TagLib::MPEG::File::ID3v2, TagLib::File::StripOthers);
}

// A client connection to the test's MPD, for looking at what the code under test did.
class MpdClient {
public:
  explicit MpdClient(const std::string& socket) : c_(mpd_connection_new(socket.c_str(), 0, 10000)) {
    if (!c_ || mpd_connection_get_error(c_) != MPD_ERROR_SUCCESS) throw std::runtime_error("no MPD at " + socket);
  }
  ~MpdClient() { mpd_connection_free(c_); }
  MpdClient(const MpdClient&) = delete;
  MpdClient& operator=(const MpdClient&) = delete;
  mpd_connection* get() { return c_; }

  void Check(bool ok) {
    if (ok) return;
    const std::string m = mpd_connection_get_error_message(c_);
    mpd_connection_clear_error(c_);
    throw std::runtime_error(m);
  }
  // Reads the music folder (or one URI) again and waits until MPD has finished.
  void UpdateAndWait(const char* uri = nullptr) {
    Check(mpd_run_rescan(c_, uri) != 0);  // also files changed within the second of the last scan
    WaitForUpdates();
  }
  // Waits until MPD has no database update queued or running.
  void WaitForUpdates() {
    for (int i = 0; i < 6000; ++i) {
      mpd_status* s = mpd_run_status(c_);
      Check(s != nullptr);
      const unsigned job = mpd_status_get_update_id(s);
      mpd_status_free(s);
      if (job == 0) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    throw std::runtime_error("MPD update did not finish");
  }
  void SetRating(const std::string& uri, const std::string& value) {
    Check(mpd_run_sticker_set(c_, "song", uri.c_str(), "rating", value.c_str()));
  }
  mpd_state State() {
    mpd_status* s = mpd_run_status(c_);
    Check(s != nullptr);
    const mpd_state st = mpd_status_get_state(s);
    mpd_status_free(s);
    return st;
  }
  std::string CurrentUri() {
    mpd_song* s = mpd_run_current_song(c_);
    if (!s) return "";
    std::string uri = mpd_song_get_uri(s);
    mpd_song_free(s);
    return uri;
  }
  // The URIs of a stored play list; empty when it does not exist.
  std::vector<std::string> Playlist(const std::string& name) {
    std::vector<std::string> uris;
    Check(mpd_send_list_playlist(c_, name.c_str()));
    while (mpd_pair* p = mpd_recv_pair_named(c_, "file")) {
      uris.push_back(p->value);
      mpd_return_pair(c_, p);
    }
    if (!mpd_response_finish(c_)) mpd_connection_clear_error(c_);
    return uris;
  }
  std::vector<std::string> Playlists() {
    std::vector<std::string> names;
    Check(mpd_send_list_playlists(c_));
    while (mpd_playlist* p = mpd_recv_playlist(c_)) {
      names.push_back(mpd_playlist_get_path(p));
      mpd_playlist_free(p);
    }
    Check(mpd_response_finish(c_));
    return names;
  }
  std::vector<std::string> Queue() {
    std::vector<std::string> uris;
    Check(mpd_send_list_queue_meta(c_));
    while (mpd_song* s = mpd_recv_song(c_)) {
      uris.push_back(mpd_song_get_uri(s));
      mpd_song_free(s);
    }
    Check(mpd_response_finish(c_));
    return uris;
  }
  // Artist and album MPD reports for a URI, once the updates it has queued are done.
  std::pair<std::string, std::string> ArtistAlbum(const std::string& uri) {
    WaitForUpdates();
    std::pair<std::string, std::string> r;
    Check(mpd_send_list_meta(c_, uri.c_str()));
    while (mpd_song* s = mpd_recv_song(c_)) {
      const char* a = mpd_song_get_tag(s, MPD_TAG_ARTIST, 0);
      const char* b = mpd_song_get_tag(s, MPD_TAG_ALBUM, 0);
      r = {a ? a : "", b ? b : ""};
      mpd_song_free(s);
    }
    Check(mpd_response_finish(c_));
    return r;
  }

private:
  mpd_connection* c_;
};

// The private MPD. Start() after the music tree is written; Stop() or the destructor ends it.
class PrivateMpd {
public:
  PrivateMpd() {
    char tmpl[] = "/tmp/omXXXXXX";  // short: a socket path has a small limit
    if (!mkdtemp(tmpl)) throw std::runtime_error("mkdtemp failed");
    folder_ = tmpl;
    std::filesystem::create_directories(music());
    const char* old = std::getenv("MPD_HOST");
    hadHost_ = old != nullptr;
    if (old) oldHost_ = old;
  }
  ~PrivateMpd() {
    server_.Stop();
    if (hadHost_) setenv("MPD_HOST", oldHost_.c_str(), 1);
    else unsetenv("MPD_HOST");
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }
  PrivateMpd(const PrivateMpd&) = delete;
  PrivateMpd& operator=(const PrivateMpd&) = delete;

  std::string music() const { return folder_ + "/music"; }
  std::string socket() const { return folder_ + "/sock"; }
  std::string folder() const { return folder_; }
  std::string file(const std::string& rel) const { return music() + "/" + rel; }

  // Starts MPD on the music tree, points MPD_HOST at it and waits for the first scan.
  // audioOutput: its audio_output block; empty: the silent null output.
  void Start(const std::string& extraConfig = "", const std::string& audioOutput = "") {
    TMpdServerConfig c;
    c.ExtraLines = extraConfig;
    c.Folder = folder_ + "/state";
    c.Socket = socket();
    c.MusicFolder = music();
    c.AudioOutput = audioOutput.empty() ? NullAudioOutput() : audioOutput;
    std::filesystem::create_directories(c.Folder);
    if (!server_.Start(c)) throw std::runtime_error("the test MPD did not start: " + ReadLog());
    setenv("MPD_HOST", socket().c_str(), 1);
    MpdClient(socket()).UpdateAndWait();
  }
  void Stop() { server_.Stop(); }
  pid_t pid() const { return server_.Pid(); }
  std::string ReadLog() const {
    std::ifstream f(folder_ + "/state/mpd.log");
    return std::string(std::istreambuf_iterator<char>(f), {});
  }

private:
  std::string folder_;
  TMpdServer server_;
  bool hadHost_ = false;
  std::string oldHost_;
};

// An output MPD cannot open: a stream server bound to an address of the documentation
// range (192.0.2.0/24), which no machine holds. Playing fails with "Failed to enable output".
inline std::string FailingAudioOutput() {
  return "audio_output {\n  type \"httpd\"\n  name \"unreachable\"\n  bind_to_address \"192.0.2.1\"\n"
         "  port \"8000\"\n  encoder \"wave\"\n}";
}

// Whether a process is still alive (or an unreaped zombie).
inline bool ProcessAlive(pid_t pid) { return pid > 0 && ::kill(pid, 0) == 0; }
