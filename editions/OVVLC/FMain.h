#pragma once
// The VLC edition's main window: the shared main window with a "New Player" command and
// a check at start that libvlc can be used.
#include "controller/FMainCommon.h"

class TMprisVLC;

class TFormMain : public TFormMainCommon {
  Q_OBJECT
public:
  // libvlcOptions: added to the player's own options (tests run without sound).
  explicit TFormMain(IModalUI& ui, std::vector<std::string> libvlcOptions = {},
                     QWidget* parent = nullptr);
  ~TFormMain() override;
  void NewPlayerClick();
  bool VLCInstalled() const { return FVLCInstalled; }
  // The MPRIS service; null when the program runs without a session bus.
  TMprisVLC* Mpris() const { return FMpris.get(); }

  QAction* NewPlayer = nullptr;

private:
  bool FVLCInstalled = false;
  std::unique_ptr<TMprisVLC> FMpris;
};
