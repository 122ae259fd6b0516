#pragma once
// The VLC edition's player: plays the songs itself in player windows of its own
// (TFormVLC), each with one libvlc player whose play list is a media list player.
// Every operation acts on the current window, the newest one.
//
//   TVLCAPIObj player(ui);                        // messages through an IModalUI
//   TVLCAPIObj player(report, {"--aout=dummy"});  // or through a callback, extra options
//
// Must be made and used on the GUI thread, with a QApplication in place.
#include <QPointer>
#include <functional>
#include <string>
#include <vector>

#include "players/PlayerAPI.h"
#include "players/vlc/FVlc.h"

class IModalUI;

// "I am really sorry, but VLC (or its ActiveX Plugin) is currently not installed on this
// PC!" followed by 21 blanks.
extern const std::string kVLCNotInstalled;
// "Error VLC Form CLose" followed by 17 blanks.
extern const std::string kVLCErrorFormClose;
// The item options every song is added with.
extern const std::string kVLCSongOptions;

class TVLCAPIObj : public TPlayerAPIObj {
public:
  // report: where the player windows' messages go; empty = a message box.
  // libvlcOptions: added to the program's own libvlc options (tests pass
  // "--aout=dummy", "--no-video", "--quiet").
  // Opens the first player window. When no libvlc instance can be made, the window
  // reports kVLCErrorCreatingPlugin and opens without a player.
  explicit TVLCAPIObj(TVLCReport report = {}, std::vector<std::string> libvlcOptions = {});
  explicit TVLCAPIObj(IModalUI& ui, std::vector<std::string> libvlcOptions = {});
  // Closes the current window and every earlier one still open, then lets go of libvlc:
  // nothing of libvlc (threads, windows) outlives the object.
  ~TVLCAPIObj() override;
  TVLCAPIObj(const TVLCAPIObj&) = delete;
  TVLCAPIObj& operator=(const TVLCAPIObj&) = delete;

  // Adds the file to the current window's play list, by its path (libvlc makes the
  // percent-encoded file:// address), named after its file-name part, with
  // kVLCSongOptions. When the user has closed the current window a new one is opened
  // first, so that songs sent to the player are never dropped.
  void AddSong(const std::string& fileName) override;
  // The next four do nothing once the user has closed the current window.
  void ClearSongs() override;
  void Play() override;
  void Pause() override;
  void Stop() override;
  // The current window's caption: "VLC" until a medium opens, then the medium's title;
  // empty once the user has closed the window.
  std::string NowPlaying() override;
  // The current window's medium (CurrentPath()); empty once the user has closed the window.
  std::string NowPlayingFile() override;
  bool HasNewPlayer() const override { return true; }
  // Opens a further player window, which becomes the current one. Earlier windows keep
  // playing until the user closes them; no operation reaches them any longer.
  void NewPlayer() override;

  // Called whenever another window becomes the current one (the MPRIS service follows it).
  std::function<void()> OnCurrentWindowChanged;

  // The current player window; null once the user has closed it.
  TFormVLC* CurrentWindow() const { return FCurrent.data(); }
  // Whether a libvlc instance was made.
  bool HasInstance() const { return FInstance != nullptr; }

  // The start-up check: whether a libvlc instance can be made. Reports kVLCNotInstalled
  // when not.
  static bool CheckInstalled(const TVLCReport& report,
                             const std::vector<std::string>& libvlcOptions = {});
  static bool CheckInstalled(IModalUI& ui, const std::vector<std::string>& libvlcOptions = {});

private:
  void Report(const std::string& text) const;
  TVLCReport FReport;
  libvlc_instance_t* FInstance = nullptr;
  QPointer<TFormVLC> FCurrent;
  std::vector<QPointer<TFormVLC>> FWindows;  // every window made, for the final close
};
