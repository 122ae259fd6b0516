/*
 * Runs a private MPD server. It writes an mpd.conf with quoted paths into the config folder and
 * starts mpd in the foreground as a child process. It then polls the socket with libmpdclient
 * until the server answers, the process ends, or time runs out. Stop ends the process and removes
 * the socket it leaves behind.
 */
#include "players/itunes/MpdServer.h"

#include "players/ChildProcess.h"

#include <mpd/client.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

// A config value in double quotes; MPD's config reader takes \" and \\ inside them.
// False for a value that cannot be written on one line.
bool Quote(const std::string& value, std::string& out) {
  // A line break would end the config line early, so such values are refused. Otherwise a"b
  // becomes "a\"b".
  if (value.find_first_of("\r\n") != std::string::npos) return false;
  out = "\"";
  for (char c : value) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  out += '"';
  return true;
}

bool WriteConfig(const TMpdServerConfig& c, const std::string& file) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // Creating playlists also creates Folder itself. An error is not checked here; it surfaces when
  // the config file cannot be written.
  fs::create_directories(fs::path(c.Folder) / "playlists", ec);
  struct Entry {
    const char* key;
    std::string value;
  };
  const Entry entries[] = {
      {"db_file", c.Folder + "/mpd.db"},
      {"sticker_file", c.Folder + "/mpd.sticker"},
      {"state_file", c.Folder + "/mpd.state"},
      {"playlist_directory", c.Folder + "/playlists"},
      {"log_file", c.Folder + "/mpd.log"},
      {"bind_to_address", c.Socket},
  };
  std::string text, quoted;
  for (const Entry& e : entries) {
    if (!Quote(e.value, quoted)) return false;
    text += std::string(e.key) + " " + quoted + "\n";
  }
  if (!c.MusicFolder.empty()) {
    if (!Quote(c.MusicFolder, quoted)) return false;
    text += "music_directory " + quoted + "\n";
  }
  // Fixed settings, written after the paths and before the caller's audio block and extra lines.
  text += "auto_update \"no\"\nzeroconf_enabled \"no\"\n";
  text += c.AudioOutput.empty() ? "" : c.AudioOutput + "\n";
  text += c.ExtraLines.empty() ? "" : c.ExtraLines + "\n";
  std::ofstream out(file, std::ios::trunc);
  out << text;
  out.close();
  // The stream's state after close reports any failed write or open.
  return static_cast<bool>(out);
}

}  // namespace

std::string NullAudioOutput() { return "audio_output {\n  type \"null\"\n  name \"null\"\n}"; }

bool MpdInstalled() {
  const char* path = std::getenv("PATH");
  if (!path) return false;
  std::string dirs(path);
  size_t start = 0;
  // The <= also examines the segment after a trailing ':'. Empty segments are skipped, so
  // "/usr/bin::/bin" checks /usr/bin and /bin.
  while (start <= dirs.size()) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    const std::string dir = dirs.substr(start, end - start);
    if (!dir.empty() && ::access((dir + "/mpd").c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

bool MpdAnswers(const std::string& host, unsigned timeoutMs) {
  mpd_connection* c = mpd_connection_new(host.c_str(), 0, timeoutMs);
  // A connection object that carries an error counts as not answering.
  const bool ok = c && mpd_connection_get_error(c) == MPD_ERROR_SUCCESS;
  if (c) mpd_connection_free(c);
  return ok;
}

bool MpdGone(const std::string& socket) {
  mpd_connection* c = mpd_connection_new(socket.c_str(), 0, 200);
  // A failed allocation is counted as OOM, which does not count as gone.
  const mpd_error error = c ? mpd_connection_get_error(c) : MPD_ERROR_OOM;
  if (c) mpd_connection_free(c);
  // Only connect-level failures mean nothing listens; a timeout or protocol error means a server
  // is still there.
  return error == MPD_ERROR_SYSTEM || error == MPD_ERROR_RESOLVER;
}

bool TMpdServer::Start(const TMpdServerConfig& config, int timeoutMs) {
  // Ends any server this object started before, so only one runs per object.
  Stop();
  const std::string conf = config.Folder + "/mpd.conf";
  if (!WriteConfig(config, conf)) return false;
  ::unlink(config.Socket.c_str());  // a socket left by an MPD that did not end cleanly

  FPid = StartChild({"mpd", "--no-daemon", conf}, {}, config.Folder + "/mpd.stderr");
  if (FPid < 0) return false;
  FSocket = config.Socket;

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (std::chrono::steady_clock::now() < deadline) {
    // mpd quit by itself (a bad config, for example); ChildEnded has already reaped it.
    if (ChildEnded(FPid)) {
      FPid = -1;
      return false;
    }
    // Each probe waits at most 200 ms, with 50 ms pauses between probes.
    if (MpdAnswers(FSocket, 200)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  // No answer in time: the child is ended and its socket removed.
  Stop();
  return false;
}

void TMpdServer::Stop() {
  if (FPid <= 0) return;
  EndChild(FPid);
  FPid = -1;
  ::unlink(FSocket.c_str());  // MPD leaves it behind
}

// Calling ChildEnded reaps the process if it has ended.
bool TMpdServer::Ended() const { return FPid <= 0 || ChildEnded(FPid); }
