#include "players/itunes/MpdServer.h"

#include <fcntl.h>
#include <mpd/client.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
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
  text += "auto_update \"no\"\nzeroconf_enabled \"no\"\n";
  text += c.AudioOutput.empty() ? "" : c.AudioOutput + "\n";
  text += c.ExtraLines.empty() ? "" : c.ExtraLines + "\n";
  std::ofstream out(file, std::ios::trunc);
  out << text;
  out.close();
  return static_cast<bool>(out);
}

// True once pid has ended (and is reaped).
bool Ended(pid_t pid) {
  int status = 0;
  const pid_t r = ::waitpid(pid, &status, WNOHANG);
  return r == pid || (r < 0 && errno == ECHILD);
}

}  // namespace

std::string NullAudioOutput() { return "audio_output {\n  type \"null\"\n  name \"null\"\n}"; }

bool MpdInstalled() {
  const char* path = std::getenv("PATH");
  if (!path) return false;
  std::string dirs(path);
  size_t start = 0;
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
  const bool ok = c && mpd_connection_get_error(c) == MPD_ERROR_SUCCESS;
  if (c) mpd_connection_free(c);
  return ok;
}

bool TMpdServer::Start(const TMpdServerConfig& config, int timeoutMs) {
  Stop();
  const std::string conf = config.Folder + "/mpd.conf";
  if (!WriteConfig(config, conf)) return false;
  ::unlink(config.Socket.c_str());  // a socket left by an MPD that did not end cleanly

  const std::string errFile = config.Folder + "/mpd.stderr";
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid < 0) return false;
  if (pid == 0) {
    // The child: ends with the program even when the program cannot end it (a crash).
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (::getppid() != parent) ::_exit(127);
    const int out = ::open("/dev/null", O_WRONLY);
    const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (out >= 0) ::dup2(out, 1);
    if (err >= 0) ::dup2(err, 2);
    const char* argv[] = {"mpd", "--no-daemon", conf.c_str(), nullptr};
    ::execvp("mpd", const_cast<char* const*>(argv));
    ::_exit(127);
  }
  FPid = pid;
  FSocket = config.Socket;

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (std::chrono::steady_clock::now() < deadline) {
    if (Ended(FPid)) {
      FPid = -1;
      return false;
    }
    if (MpdAnswers(FSocket, 200)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  Stop();
  return false;
}

void TMpdServer::Stop() {
  if (FPid <= 0) return;
  ::kill(FPid, SIGTERM);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!Ended(FPid)) {
    if (std::chrono::steady_clock::now() >= deadline) {
      ::kill(FPid, SIGKILL);
      ::waitpid(FPid, nullptr, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  FPid = -1;
  ::unlink(FSocket.c_str());  // MPD leaves it behind
}
