#pragma once
// The Winamp edition's main window: the shared main window driving Audacious.
#include "controller/FMainCommon.h"
#include "players/winamp/WinampAPIObj.h"

class TFormMain : public TFormMainCommon {
  Q_OBJECT
public:
  // player: how Audacious is found and started (tests start it headless).
  explicit TFormMain(IModalUI& ui, TWinampOptions player = {}, QWidget* parent = nullptr);
};
