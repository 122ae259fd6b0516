#include "itunes/FSetTags.h"

#include <QPushButton>

#include "controller/CommonTasks.h"
#include "players/itunes/iTunesAPI.h"
#include "store/FieldScan.h"
#include "store/SongFolders.h"
#include "util/qt/utlResize.h"

TFormSetTags::TFormSetTags(QWidget* parent) : TiTunesStepWindow("FormSetTags", parent) {
  ButtonCancel = new QPushButton("Stop", this);
  ButtonCancel->setObjectName("ButtonCancel");
  ButtonCancel->setGeometry(295, 446, 110, 30);
  connect(ButtonCancel, &QPushButton::clicked, this, &TFormSetTags::ButtonCancelClick);
  RestoreGeometry();
}

bool TFormSetTags::Step() {
  if (FFinished) return false;
  std::string artist, album, name, location, attributes;
  if (FStopped || FTracksDone || !ReadTrack(artist, album, name, location, attributes)) {
    if (ButtonCancel->text() != "Exit") {
      ButtonCancel->setText("Exit");
      ShowDone("Verification Complete");
    }
    return true;
  }
  ShowTrack(location);
  std::string myArtist, myAlbum;
  if (SplitSongPath(location, FTasks->RootMusicFolder(), myArtist, myAlbum) &&
      FTasks->Songs().FindSongByPath(location) > 0) {
    const bool differ = (!SameNameView(artist, myArtist) && !SameNameView(myArtist, "Unknown")) ||
                        (!SameNameView(album, myAlbum) && !SameNameView(myAlbum, "Unknown"));
    if (differ) {
      AddLog("Artist=" + artist + ", MyArtist=" + myArtist + ", Album=" + album + ", MyAlbum=" + myAlbum +
             ", Name=" + name);
      FLibrary->SetTrackArtistAlbum(FTrackIndex, myArtist, myAlbum);  // a failed write is passed over
    }
  }
  ++FTrackIndex;
  return true;
}

void TFormSetTags::ButtonCancelClick() {
  if (ButtonCancel->text() == "Exit") SetFinished();
  else FStopped = true;  // the next step shows the end, whatever the library's size
}

void TFormSetTags::resizeEvent(QResizeEvent* e) {
  TiTunesStepWindow::resizeEvent(e);
  ResizeWidth(ButtonCancel, 50, 0);
  ButtonCancel->move(ButtonCancel->x(), height() - 10 - ButtonCancel->height());
  LayOut(ButtonCancel->y());
}
