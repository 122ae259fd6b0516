#pragma once
// A VLC player window: a menu bar with "Play", "Next" and "Pause", a black video area
// and one libvlc media player driven by a media list player, which is the window's
// play list. The window frees itself when it is closed.
//
// libvlc reports its events on its own threads. The window copies nothing but the event
// kind there and posts the work to the GUI thread; all libvlc calls are made from the
// GUI thread, never from inside a libvlc callback.
#include <QMainWindow>
#include <functional>
#include <string>

#include <vlc/vlc.h>

class QAction;
class QWidget;

// Where the player reports its fixed messages (a message box in the program, a recorder
// in tests).
using TVLCReport = std::function<void(const std::string&)>;

// Texts shown by the player windows (trailing blanks are part of them).
extern const std::string kVLCErrorCreatingPlugin;  // "Error Creating VLC Plugin" + 11 blanks
extern const std::string kVLCErrorSettingEvents;   // "Error VLC Setting OnMediaPlayer...." + 22 blanks

class TFormVLC : public QMainWindow {
  Q_OBJECT
public:
  // Makes the window with a player on instance and shows it. Without an instance, or
  // when the player cannot be made, kVLCErrorCreatingPlugin is reported and the window
  // opens without a player. The window keeps its own reference to the instance.
  TFormVLC(libvlc_instance_t* instance, TVLCReport report);
  ~TFormVLC() override;

  bool HasPlayer() const { return FPlayer != nullptr; }

  // Play-list operations. Each throws std::runtime_error when the window has no player.
  // AddItem: the item is named after the file-name part of path; options is a blank
  // separated list of item options.
  void AddItem(const std::string& path, const std::string& options);
  void ClearItems();
  void PlayList();
  void PauseList();  // pauses; a second call keeps it paused (Play resumes)
  void StopList();
  void NextItem();   // at the end of the play list there is no next item: nothing happens
  void PreviousItem();  // at the top there is none either

  // The local path of the medium in the player (playing, paused or last played); empty
  // when there is none or it is no local file.
  std::string CurrentPath() const;
  // The title tag of that medium; empty when it has none.
  std::string TagTitle() const;
  // Its length and the place reached in it, in milliseconds (0 while not known).
  int64_t LengthMs() const;
  int64_t TimeMs() const;
  // Moves to ms in the medium (throws without a player).
  void SetTimeMs(int64_t ms);

  // Inspection, for the program's status and for tests.
  int ItemCount() const;
  libvlc_state_t State() const;  // libvlc_NothingSpecial without a player
  QWidget* VideoArea() const { return FVideo; }
  QAction* Play1 = nullptr;
  QAction* Next1 = nullptr;
  QAction* Pause1 = nullptr;

signals:
  // The player started, paused, stopped, reached the end or took another medium
  // (delivered on the GUI thread).
  void StatusChanged();

protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

private:
  void CreatePlayer();
  // The place of the player's medium in the play list; -1 when it is not in it.
  int CurrentIndex() const;
  void ReleasePlayer();
  void UpdateCaption();  // GUI thread: caption := title of the current medium
  void RunHandler(const std::function<void()>& action);
  void RequirePlayer() const;
  static void OnVlcEvent(const libvlc_event_t* event, void* opaque);

  TVLCReport FReport;
  libvlc_instance_t* FInstance = nullptr;  // own reference (libvlc_retain)
  libvlc_media_player_t* FPlayer = nullptr;
  libvlc_media_list_player_t* FListPlayer = nullptr;
  libvlc_media_list_t* FList = nullptr;
  bool FEventsAttached = false;
  bool FListReplaced = false;  // cleared since play last started at the top
  int FStoppedIndex = -1;      // the song a stop left, where play starts again
  QWidget* FVideo = nullptr;
};
