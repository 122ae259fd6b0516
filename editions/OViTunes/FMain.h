#pragma once
// The iTunes edition's main window: the shared main window driving MPD as its media
// library and player.
#include <QPointer>

#include "controller/FMainCommon.h"
#include "players/itunes/iTunesAPI.h"

class TFormMain : public TFormMainCommon {
  Q_OBJECT
public:
  // playerOptions: how a private MPD is started when none answers (tests run it silent).
  explicit TFormMain(IModalUI& ui, TiTunesAPI::TOptions playerOptions = {}, QWidget* parent = nullptr);
  // The player; null only if its creation failed outright.
  TiTunesAPI* iTunes();

  void VerifyTags1Click();
  void ImportfromiTunes1Click();

  QAction* VerifyTags1 = nullptr;
  QAction* ImportfromiTunes1 = nullptr;
  QAction* N4 = nullptr;

private:
  // The iTunes tools need the root music folder; without it the Properties dialog opens.
  bool RootMusicFolderSet();
  // The open Match Tags window: one run at a time, its journal its own.
  QPointer<QWidget> FMatchTags;
};
