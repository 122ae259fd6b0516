#pragma once
// The VLC edition as an MPRIS 2 media player on the session bus, so that media keys,
// desktop player widgets and tools such as playerctl can drive it:
// service org.mpris.MediaPlayer2.orvella (a further instance adds ".instance<pid>"),
// object /org/mpris/MediaPlayer2, interfaces org.mpris.MediaPlayer2 and
// org.mpris.MediaPlayer2.Player. Every call acts on the player's current window, and
// the properties follow it, announced by org.freedesktop.DBus.Properties.PropertiesChanged.
//
//   auto mpris = TMprisVLC::Register(player, lookup);  // null: no session bus, run without
#include <QDBusConnection>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class TFormVLC;
class TVLCAPIObj;

// What the library knows of a song file.
struct TMprisSong {
  std::string Title, Artist, Album;
};
using TMprisLookup = std::function<std::optional<TMprisSong>(const std::string& path)>;

class TMprisVLC : public QObject {
  Q_OBJECT
public:
  static constexpr const char* ServiceBase = "org.mpris.MediaPlayer2.orvella";
  static constexpr const char* ObjectPath = "/org/mpris/MediaPlayer2";

  // Registers on bus (the session bus when not given). Null, silently, when there is no
  // session bus or neither name can be had.
  static std::unique_ptr<TMprisVLC> Register(TVLCAPIObj& player, TMprisLookup lookup);
  static std::unique_ptr<TMprisVLC> Register(TVLCAPIObj& player, TMprisLookup lookup, QDBusConnection bus);
  ~TMprisVLC() override;

  const QString& ServiceName() const { return FService; }

  // org.mpris.MediaPlayer2.Player, on the current window.
  void Play();
  void Pause();
  void PlayPause();
  void Stop();
  void Next();
  void Previous();
  QString PlaybackStatus() const;  // "Playing", "Paused" or "Stopped"
  QVariantMap Metadata() const;
  // Microseconds into the current medium.
  qlonglong Position() const;
  // Moves by offset microseconds (past the end: the next song); the new position, none
  // when nothing moved.
  std::optional<qlonglong> Seek(qlonglong offset);
  // Moves to position in the track trackId, when that is the current track and position
  // lies within it.
  std::optional<qlonglong> SetPosition(const QString& trackId, qlonglong position);

  // Announces what changed since the last announcement.
  void Refresh();

private:
  TMprisVLC(TVLCAPIObj& player, TMprisLookup lookup, QDBusConnection bus);
  void FollowCurrentWindow();
  TFormVLC* Window() const;

  TVLCAPIObj& FPlayer;
  TMprisLookup FLookup;
  QDBusConnection FBus;
  QString FService;
  QPointer<TFormVLC> FFollowed;
  QString FLastStatus;
  QVariantMap FLastMetadata;
};
