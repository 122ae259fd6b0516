#pragma once
// "Match Tags to Directory Structure": for every track of the media library whose file
// the library holds, the artist and album its folders imply are written into the track
// where the track's own differ.
#include "itunes/iTunesStepWindow.h"

class TFormSetTags : public TiTunesStepWindow {
  Q_OBJECT
public:
  explicit TFormSetTags(QWidget* parent = nullptr);
  bool Step() override;
  // "Stop" ends the run at the next step; "Exit" closes the window.
  void ButtonCancelClick();

  QPushButton* ButtonCancel;

protected:
  void resizeEvent(QResizeEvent* e) override;
  void CloseBoxClick() override { ButtonCancelClick(); }

private:
  bool FStopped = false;
};
