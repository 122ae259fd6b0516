#pragma once
// The one way the controller reaches a media player. Each program supplies one back end.
#include <functional>
#include <string>
#include <utility>
#include <vector>

class TPlayerAPIObj {
public:
  // How a player that works in the background tells what became of what it was given.
  // Both are called on the window's thread; either may be left empty.
  struct TListener {
    // The songs the player took, in the order they were added.
    std::function<void(const std::vector<std::string>& songs)> SongsTaken;
    // A failure the user is to see (a player that does not answer, refused songs ...).
    std::function<void(const std::string& message)> Message;
  };

  virtual ~TPlayerAPIObj() = default;
  void Listen(TListener listener) { FListener = std::move(listener); }
  // True when the songs AddSong takes are told through SongsTaken (later); false when
  // a song is taken once AddSong has returned.
  virtual bool ReportsTakenSongs() const { return false; }

  // fileName: full path of an existing song file.
  virtual void AddSong(const std::string& fileName) = 0;
  // Sends the songs added and waits (window events running) until the player has taken or
  // refused them: a selection ends with its songs listed and its refusals told.
  virtual void SendAddedSongs() {}
  virtual void ClearSongs() = 0;
  virtual void Play() = 0;
  virtual void Pause() = 0;
  virtual void Stop() = 0;
  // The text naming the song now playing; empty when none. May throw: the main window
  // shows "Unknown: " + the message.
  virtual std::string NowPlaying() = 0;
  // Only the VLC edition opens further player windows.
  virtual bool HasNewPlayer() const { return false; }
  virtual void NewPlayer() {}
  // The root music folder was changed by the user (a player serving it follows).
  virtual void RootMusicFolderChanged(const std::string& folder) { (void)folder; }

protected:
  void SongsTaken(const std::vector<std::string>& songs) const {
    if (FListener.SongsTaken && !songs.empty()) FListener.SongsTaken(songs);
  }
  void Tell(const std::string& message) const {
    if (FListener.Message) FListener.Message(message);
  }

private:
  TListener FListener;
};
