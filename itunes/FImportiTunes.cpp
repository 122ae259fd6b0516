/*
 * Imports the media library's tracks one per step. Step reads a track and splits its grouping by
 * the delimiters given to Start. ImportTrack then either stores a new song for a file the library
 * lacks or merges the attributes into the song that already has that path. Each change is recorded
 * in FImported so that ButtonOkClick can make it again, with again set, inside one Change that
 * saves both the song list and the attribute file. Cancel and Discard instead reload the library
 * and refresh the tree. Start must come before the first Step, since it sets the delimiters and
 * clears FImported.
 */
#include "itunes/FImportiTunes.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <exception>

#include "controller/CommonTasks.h"
#include "store/FieldScan.h"
#include "store/SongFolders.h"
#include "util/i18n/utlShownText.h"
#include "util/qt/utlResize.h"

TFormImportiTunes::TFormImportiTunes(QWidget* parent) : TiTunesStepWindow("FormImportiTunes", parent) {
  ButtonOk = new QPushButton(tr("&Save Changes"), this);
  ButtonOk->setObjectName("ButtonOk");
  ButtonOk->setGeometry(180, 446, 110, 30);
  ButtonOk->setEnabled(false);
  ButtonCancel = new QPushButton(tr("&Cancel"), this);
  ButtonCancel->setObjectName("ButtonCancel");
  ButtonCancel->setGeometry(410, 446, 110, 30);
  connect(ButtonOk, &QPushButton::clicked, this, &TFormImportiTunes::ButtonOkClick);
  connect(ButtonCancel, &QPushButton::clicked, this, &TFormImportiTunes::ButtonCancelClick);
  RestoreGeometry();
}

void TFormImportiTunes::Start(TCommonTasks& tasks, TiTunesAPI* library, const std::string& delimiters) {
  FDelimiters = delimiters;
  FImported.clear();
  TiTunesStepWindow::Start(tasks, library);
}

// When reading ends, the first such step enables Save, relabels Cancel and shows the result. The
// Save button's enabled state keeps this from repeating, so later steps do nothing but return true
// until FFinished is set.
bool TFormImportiTunes::Step() {
  if (FFinished) return false;
  std::string artist, album, name, location, raw;
  if (FTracksDone || !ReadTrack(artist, album, name, location, raw)) {
    if (!ButtonOk->isEnabled()) {
      ButtonOk->setEnabled(true);
      ButtonCancel->setText(tr("Discard Changes"));
      ShowDone(tr("Import Complete"), tr("Import Not Complete"));
    }
    return true;
  }
  ShowTrack(location);
  ImportTrack(artist, album, name, location, ParseGrouping(raw, FDelimiters));
  ++FTrackIndex;
  return true;
}

// With again set, the call is a replay from ButtonOkClick. It makes the same change but neither
// logs it nor records it a second time.
void TFormImportiTunes::ImportTrack(const std::string& artistTag, const std::string& albumTag,
                                    const std::string& name, const std::string& location,
                                    const std::string& parsed, bool again) {
  TSongs& songs = FTasks->Songs();
  const std::string attributes = FitAttributeNames(parsed);
  const int32_t index = songs.FindSongByPath(location);
  if (index < 1) {
    if (location.empty() || !FileExists(location)) return;
    std::string artist = artistTag, album = albumTag;
    // Only a blank tag takes the folder's name; a tag that is present is kept even when the
    // folders differ.
    if (TrimView(artist).empty() || TrimView(album).empty()) {
      std::string folderArtist, folderAlbum;
      switch (FolderArtistAlbum(location, FTasks->RootMusicFolder(), folderArtist, folderAlbum)) {
        case TFolderNames::Found:
          if (TrimView(artist).empty()) artist = folderArtist;
          if (TrimView(album).empty()) album = folderAlbum;
          break;
        case TFolderNames::InRoot:
          AddLog(LogText(QT_TRANSLATE_NOOP("TiTunesStepWindow", "Passed over, it lies directly in the root music folder: %1"),
                         {location}));
          return;
        case TFolderNames::None: break;
      }
    }
    // A song the store could hold but not read back is not stored: the library must load.
    if (const std::string refused = songs.WhyNoRoomForSong(artist, album, name); !refused.empty()) {
      AddLog(LogText(QT_TRANSLATE_NOOP("TiTunesStepWindow", "Error: %1"), {ShownText(refused)}));
      return;
    }
    try {
      if (songs.StoreSong(artist, album, name, location, attributes) < 1) return;  // refused, and said why
      if (again) return;
      // The raw tags are recorded, not the ones filled from folders, so the replay derives them
      // from the folders again.
      FImported.push_back({artistTag, albumTag, name, location, attributes});
      AddLog(LogText(QT_TRANSLATE_NOOP("TiTunesStepWindow", "Adding Loc=%1 Artist=%2, Album=%3, Name=%4 Attr=%5"),
                     {location, artist, album, name, attributes}));
      FAdded = true;
    } catch (const std::exception& e) {
      if (!again) AddLog(LogText(QT_TRANSLATE_NOOP("TiTunesStepWindow", "Error: %1"), {ShownText(e.what())}));
    }
    return;
  }
  if (attributes.empty()) return;
  const std::string current(songs.Song(index).Attributes);
  if (AttributesMatch(current, attributes, true, false)) return;  // holds one of them already
  std::string merged = current;
  MergeAttributes(merged, attributes);
  // When merging leaves the text as it was, nothing is recorded or set.
  if (SameNameView(merged, current)) return;
  if (!again) {
    FImported.push_back({artistTag, albumTag, name, location, attributes});
    AddLog(LogText(QT_TRANSLATE_NOOP("TiTunesStepWindow", "Updating %1 Attributes with %2"), {location, attributes}));
  }
  songs.SetSongAttributes(index, merged);
}

// room starts at MaxAttributes minus the names in use, and only a name that is neither known nor
// already kept uses it up. Example: MaxAttributes 5 with 4 in use and "Rock,Jazz,Pop" all new.
// Rock takes room from 1 to 0 and is kept; Jazz then sees 0 and is logged and dropped, and so is
// Pop, giving "Rock". If nothing is dropped, the text comes back as given.
std::string TFormImportiTunes::FitAttributeNames(const std::string& text) {
  // The attribute file holds at most MaxAttributes names: past that no new one is added.
  std::string kept;
  bool dropped = false;
  int32_t room = MaxAttributes - AttributeCount();
  size_t start = 0;
  std::string_view f;
  while (NextFieldView(text, start, ",", f)) {
    const std::string name(f);
    if (!name.empty() && AttributeNames.IndexOf(name) < 0 && AttributePos(name, kept) == 0 && room-- <= 0) {
      AddLog(LogText(QT_TRANSLATE_NOOP("TiTunesStepWindow", "Attribute not added, only %1 are supported: %2"),
                     {std::to_string(MaxAttributes), name}));
      dropped = true;
      continue;
    }
    if (!kept.empty()) kept += ',';
    kept += name;
  }
  return dropped ? kept : text;
}

// The window is marked finished before the reload, so no later step works on the reloaded library.
void TFormImportiTunes::Discard() {
  SetFinished();
  FTasks->Songs().Reload();
  FTasks->Form().RefreshTree();
}

// The window finishes whether or not the user confirms; only a confirmed save replays the recorded
// changes.
void TFormImportiTunes::ButtonOkClick() {
  if (!ButtonOk->isEnabled() || FFinished) return;
  if (FTasks->UI().Confirm(tr("Save Changes to Orvella Database?").toStdString())) {
    // Made again on the library as the files hold it now (the same tracks again change
    // nothing when no other program saved meanwhile).
    FTasks->Songs().Change([this](IModalUI&) {
      for (const TTrack& t : FImported) ImportTrack(t.Artist, t.Album, t.Name, t.Location, t.Attributes, true);
      return TSongs::SaveSongList | TSongs::SaveAttribFile;
    });
    FTasks->Form().RefreshTree();
  }
  SetFinished();
}

// Before every track is read, Cancel discards without asking; after that it asks first.
void TFormImportiTunes::ButtonCancelClick() {
  if (FFinished) return;
  if (!FTracksDone) {
    Discard();
    return;
  }
  if (FTasks->UI().Confirm(tr("Discard Imported Information?").toStdString())) Discard();
}

void TFormImportiTunes::resizeEvent(QResizeEvent* e) {
  TiTunesStepWindow::resizeEvent(e);
  ResizeWidth(ButtonOk, 33, 0);
  ResizeWidth(ButtonCancel, 66, 0);
  // Both buttons sit 10 pixels above the bottom edge, and the rest is laid out above their top.
  for (QPushButton* b : {ButtonOk, ButtonCancel}) b->move(b->x(), height() - 10 - b->height());
  LayOut(ButtonOk->y());
}

// The status bar is refreshed only when songs were added since its last refresh, and the flag is
// cleared for the next round.
void TFormImportiTunes::ProgressShown() {
  if (!FAdded) return;
  FAdded = false;
  FTasks->Form().UpdateStatusBar();
}
