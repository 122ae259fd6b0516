#pragma once
// A private MPD: its config written into a folder of its own, started as a child process
// (`mpd --no-daemon`) listening on a unix socket, and ended by its process id.
//
//   TMpdServer mpd;
//   if (mpd.Start({folder, folder + "/socket", musicFolder, NullAudioOutput()})) ...
//   // ~TMpdServer ends it
#include <sys/types.h>

#include <string>

struct TMpdServerConfig {
  std::string Folder;       // mpd.conf, database, stickers, state, play lists, log
  std::string Socket;       // the unix socket it listens on
  std::string MusicFolder;  // its music folder; empty: none (files are reached by path)
  std::string AudioOutput;  // an audio_output block; empty: MPD's own choice of device
  std::string ExtraLines;   // further config lines
};

// An audio_output block that plays into nothing (tests, machines without a sound device).
std::string NullAudioOutput();
// Whether an `mpd` program is found on the PATH.
bool MpdInstalled();
// Whether an MPD answers on the socket (or host) within timeoutMs.
bool MpdAnswers(const std::string& host, unsigned timeoutMs = 500);
// Whether nothing listens on the socket any longer (an MPD that only stopped answering
// still does).
bool MpdGone(const std::string& socket);

class TMpdServer {
public:
  TMpdServer() = default;
  ~TMpdServer() { Stop(); }
  TMpdServer(const TMpdServer&) = delete;
  TMpdServer& operator=(const TMpdServer&) = delete;

  // Writes Folder/mpd.conf, starts MPD on it and waits until it answers on its socket, at
  // most timeoutMs. False (with nothing left running) when it cannot be started, ends on
  // its own or does not answer in time.
  bool Start(const TMpdServerConfig& config, int timeoutMs = 15000);
  // Ends it: SIGTERM, then SIGKILL when it has not ended within a few seconds. Waits for it.
  void Stop();
  bool Running() const { return FPid > 0; }
  // True once the MPD it started has ended, whoever ended it.
  bool Ended() const;
  pid_t Pid() const { return FPid; }
  const std::string& Socket() const { return FSocket; }

private:
  pid_t FPid = -1;
  std::string FSocket;
};
