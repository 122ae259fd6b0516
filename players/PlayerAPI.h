#pragma once
// The one way the controller reaches a media player. Each program supplies one back end.
#include <string>

class TPlayerAPIObj {
public:
  virtual ~TPlayerAPIObj() = default;
  // fileName: full path of an existing song file.
  virtual void AddSong(const std::string& fileName) = 0;
  virtual void ClearSongs() = 0;
  virtual void Play() = 0;
  virtual void Pause() = 0;
  virtual void Stop() = 0;
  // The text naming the song now playing; empty when none. May throw: the main window
  // shows "Unknown: " + the message.
  virtual std::string NowPlaying() = 0;
  // The local file now playing where the player knows it beside its text (the VLC
  // edition's text is a title); empty otherwise, and the text is taken for the path.
  virtual std::string NowPlayingFile() { return {}; }
  // Only the VLC edition opens further player windows.
  virtual bool HasNewPlayer() const { return false; }
  virtual void NewPlayer() {}
};
