/*
 * Publishes the player's current TFormVLC window on D-Bus as an MPRIS 2 player. Register first
 * checks that a session bus exists, then exports one object carrying two adaptors and claims the
 * base service name or, failing that, a per-process one. The adaptors pass every call and property
 * read on to TMprisVLC, which asks TVLCAPIObj for the current window each time. Refresh compares
 * status and metadata with the values last sent and emits PropertiesChanged for the ones that
 * differ. It runs on the followed window's StatusChanged, after that window is destroyed, and when
 * the player switches windows.
 */
#include "players/vlc/MprisVLC.h"

#include <QDBusAbstractAdaptor>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QFileInfo>
#include <QUrl>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "players/vlc/VLCAPIObj.h"

namespace {

constexpr const char* RootInterface = "org.mpris.MediaPlayer2";
// Names the interface whose properties the PropertiesChanged signal in Refresh reports.
constexpr const char* PlayerInterface = "org.mpris.MediaPlayer2.Player";

// Runs a player call; a failing call (a window without a player) is no reply to send back.
void Quietly(const std::function<void()>& call) {
  // TFormVLC's play-list calls throw std::runtime_error when the window has no player; such
  // failures are dropped here.
  try {
    call();
  } catch (...) {
  }
}

// Whether a session bus is to be had without starting one: libdbus would otherwise try to
// launch a bus of its own for this process.
bool SessionBusConfigured() {
  // A non-empty address wins; otherwise the bus socket must already exist in the runtime
  // directory.
  if (const char* a = std::getenv("DBUS_SESSION_BUS_ADDRESS"); a && *a) return true;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  return runtime && *runtime && QFileInfo::exists(QString::fromLocal8Bit(runtime) + "/bus");
}

}  // namespace

// org.mpris.MediaPlayer2: who the player is.
class TMprisRootAdaptor : public QDBusAbstractAdaptor {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
  Q_PROPERTY(bool CanQuit READ CanQuit)
  Q_PROPERTY(bool CanRaise READ CanRaise)
  Q_PROPERTY(bool HasTrackList READ HasTrackList)
  Q_PROPERTY(QString Identity READ Identity)
  Q_PROPERTY(QString DesktopEntry READ DesktopEntry)
  Q_PROPERTY(QStringList SupportedUriSchemes READ SupportedUriSchemes)
  Q_PROPERTY(QStringList SupportedMimeTypes READ SupportedMimeTypes)
public:
  // Parented to the TMprisVLC, so Qt exports these properties and slots on the object registered
  // at ObjectPath.
  explicit TMprisRootAdaptor(TMprisVLC* parent) : QDBusAbstractAdaptor(parent) {}
  bool CanQuit() const { return false; }
  bool CanRaise() const { return false; }
  bool HasTrackList() const { return false; }
  QString Identity() const { return "Orvella VLC Edition"; }
  QString DesktopEntry() const { return "org.orvella.OVVLC"; }
  QStringList SupportedUriSchemes() const { return {}; }
  QStringList SupportedMimeTypes() const { return {}; }
public slots:
  void Raise() {}
  void Quit() {}
};

// org.mpris.MediaPlayer2.Player: the current player window's controls and state.
class TMprisPlayerAdaptor : public QDBusAbstractAdaptor {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
  Q_PROPERTY(QString PlaybackStatus READ PlaybackStatus)
  Q_PROPERTY(double Rate READ Rate)
  Q_PROPERTY(double MinimumRate READ Rate)
  Q_PROPERTY(double MaximumRate READ Rate)
  Q_PROPERTY(QVariantMap Metadata READ Metadata)
  Q_PROPERTY(double Volume READ Volume)
  Q_PROPERTY(qlonglong Position READ Position)
  Q_PROPERTY(bool CanGoNext READ Yes)
  Q_PROPERTY(bool CanGoPrevious READ Yes)
  Q_PROPERTY(bool CanPlay READ Yes)
  Q_PROPERTY(bool CanPause READ Yes)
  Q_PROPERTY(bool CanSeek READ Yes)
  Q_PROPERTY(bool CanControl READ Yes)
public:
  explicit TMprisPlayerAdaptor(TMprisVLC* parent) : QDBusAbstractAdaptor(parent), FMpris(parent) {}
  QString PlaybackStatus() const { return FMpris->PlaybackStatus(); }
  QVariantMap Metadata() const { return FMpris->Metadata(); }
  // Rate also backs MinimumRate and MaximumRate, so all three read 1.0 and the rate cannot change.
  double Rate() const { return 1.0; }
  double Volume() const { return 1.0; }
  qlonglong Position() const { return FMpris->Position(); }
  // Backs all six Can* properties.
  bool Yes() const { return true; }
public slots:
  void Play() { FMpris->Play(); }
  void Pause() { FMpris->Pause(); }
  void PlayPause() { FMpris->PlayPause(); }
  void Stop() { FMpris->Stop(); }
  void Next() { FMpris->Next(); }
  void Previous() { FMpris->Previous(); }
  // Seeked goes out only when a position was actually set; a seek past the end moves to the next
  // song without it.
  void Seek(qlonglong offset) {
    if (const auto at = FMpris->Seek(offset)) emit Seeked(*at);
  }
  void SetPosition(const QDBusObjectPath& track, qlonglong position) {
    if (const auto at = FMpris->SetPosition(track.path(), position)) emit Seeked(*at);
  }
  // Opening other addresses is not offered: the player plays the library's songs.
  void OpenUri(const QString&) {}
signals:
  void Seeked(qlonglong position);

private:
  TMprisVLC* FMpris;
};

std::unique_ptr<TMprisVLC> TMprisVLC::Register(TVLCAPIObj& player, TMprisLookup lookup) {
  // Checked before sessionBus() so that libdbus is never asked to launch a bus of its own.
  if (!SessionBusConfigured()) return nullptr;
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return nullptr;
  return Register(player, std::move(lookup), bus);
}

std::unique_ptr<TMprisVLC> TMprisVLC::Register(TVLCAPIObj& player, TMprisLookup lookup, QDBusConnection bus) {
  if (!bus.isConnected()) return nullptr;
  std::unique_ptr<TMprisVLC> mpris(new TMprisVLC(player, std::move(lookup), bus));
  // On failure the unique_ptr deletes the object and null is returned.
  if (!bus.registerObject(ObjectPath, mpris.get())) return nullptr;
  // A further instance of the program takes the name MPRIS gives further instances.
  for (const QString& name : {QString(ServiceBase), QString(ServiceBase) + ".instance" + QString::number(::getpid())}) {
    // The first name that can be taken wins, e.g. for pid 4242 the fallback is
    // org.mpris.MediaPlayer2.orvella.instance4242.
    if (bus.registerService(name)) {
      mpris->FService = name;
      return mpris;
    }
  }
  // Neither name could be had: the object is unexported before the unique_ptr deletes it.
  bus.unregisterObject(ObjectPath);
  return nullptr;
}

TMprisVLC::TMprisVLC(TVLCAPIObj& player, TMprisLookup lookup, QDBusConnection bus)
    : FPlayer(player), FLookup(std::move(lookup)), FBus(std::move(bus)) {
  // Both adaptors are QObject children of this object and are deleted with it.
  new TMprisRootAdaptor(this);
  new TMprisPlayerAdaptor(this);
  // The destructor clears this callback, so the player never calls into a deleted object.
  FPlayer.OnCurrentWindowChanged = [this] {
    FollowCurrentWindow();
    Refresh();
  };
  FollowCurrentWindow();
  // Seeded with the current values, so the first Refresh announces only real changes.
  FLastStatus = PlaybackStatus();
  FLastMetadata = Metadata();
}

TMprisVLC::~TMprisVLC() {
  FPlayer.OnCurrentWindowChanged = nullptr;
  if (!FService.isEmpty()) FBus.unregisterService(FService);
  FBus.unregisterObject(ObjectPath);
}

TFormVLC* TMprisVLC::Window() const { return FPlayer.CurrentWindow(); }

void TMprisVLC::FollowCurrentWindow() {
  TFormVLC* w = Window();
  // FFollowed is a QPointer and reads null once its window is gone, so a closed window counts as a
  // change.
  if (w == FFollowed) return;
  // Drops the old window's connections, so that window no longer triggers Refresh.
  if (FFollowed) disconnect(FFollowed, nullptr, this, nullptr);
  FFollowed = w;
  if (!w) return;
  connect(w, &TFormVLC::StatusChanged, this, &TMprisVLC::Refresh);
  // A closed window plays no more.
  connect(w, &QObject::destroyed, this, &TMprisVLC::Refresh, Qt::QueuedConnection);
}

// Quietly absorbs the exception a window without a player throws.
void TMprisVLC::Play() { Quietly([this] { FPlayer.Play(); }); }
void TMprisVLC::Pause() { Quietly([this] { FPlayer.Pause(); }); }
void TMprisVLC::Stop() { Quietly([this] { FPlayer.Stop(); }); }

void TMprisVLC::PlayPause() {
  // Opening and Buffering also read as "Playing", so a toggle during loading pauses.
  if (PlaybackStatus() == "Playing") Pause();
  else Play();
}

void TMprisVLC::Next() {
  if (TFormVLC* w = Window()) Quietly([w] { w->NextItem(); });
}

void TMprisVLC::Previous() {
  if (TFormVLC* w = Window()) Quietly([w] { w->PreviousItem(); });
}

QString TMprisVLC::PlaybackStatus() const {
  const TFormVLC* w = Window();
  // No window reads as libvlc_NothingSpecial; that state, Stopped, Ended and Error all map to
  // "Stopped".
  switch (w ? w->State() : libvlc_NothingSpecial) {
    case libvlc_Opening:
    case libvlc_Buffering:
    case libvlc_Playing:
      return "Playing";
    case libvlc_Paused:
      return "Paused";
    default:
      return "Stopped";
  }
}

// A track id names the track; one made of the path's hash stays the same while it plays.
static QString TrackId(const std::string& path) {
  // Without a medium the id is MPRIS's NoTrack path.
  if (path.empty()) return "/org/mpris/MediaPlayer2/TrackList/NoTrack";
  // The id is the path's hash in hex, e.g. hash 0x1a2b gives /org/orvella/track/1a2b. Recomputing
  // it from the same path gives the same id, which SetPosition relies on.
  return "/org/orvella/track/" + QString::number(qHash(QString::fromStdString(path)), 16);
}

QVariantMap TMprisVLC::Metadata() const {
  QVariantMap m;
  const TFormVLC* w = Window();
  const std::string path = w ? w->CurrentPath() : std::string();
  m["mpris:trackid"] = QVariant::fromValue(QDBusObjectPath(TrackId(path)));
  // With no medium, the metadata holds only the track id.
  if (path.empty()) return m;
  m["xesam:url"] = QUrl::fromLocalFile(QString::fromStdString(path)).toString(QUrl::FullyEncoded);
  // Milliseconds become microseconds, e.g. 180000 ms gives 180000000. The key is left out while
  // the length is unknown (0).
  if (const int64_t length = w->LengthMs(); length > 0) m["mpris:length"] = qlonglong(length) * 1000;
  const std::string tagTitle = w->TagTitle();
  // For a song the library knows, the tag title still takes precedence. Otherwise the title falls
  // back to the window caption.
  if (const auto song = FLookup ? FLookup(path) : std::nullopt) {
    m["xesam:title"] = QString::fromStdString(tagTitle.empty() ? song->Title : tagTitle);
    m["xesam:artist"] = QStringList{QString::fromStdString(song->Artist)};
    m["xesam:album"] = QString::fromStdString(song->Album);
  } else {
    m["xesam:title"] = tagTitle.empty() ? w->windowTitle() : QString::fromStdString(tagTitle);
  }
  return m;
}

qlonglong TMprisVLC::Position() const {
  const TFormVLC* w = Window();
  return w ? qlonglong(w->TimeMs()) * 1000 : 0;
}

std::optional<qlonglong> TMprisVLC::Seek(qlonglong offset) {
  TFormVLC* w = Window();
  // With no window, no player or no medium there is nothing to seek.
  if (!w || !w->HasPlayer() || w->CurrentPath().empty()) return std::nullopt;
  const qlonglong length = qlonglong(w->LengthMs()) * 1000;
  // Clamped at the start, e.g. 3 s in with an offset of −10 s gives 0.
  const qlonglong target = std::max<qlonglong>(0, Position() + offset);
  // E.g. length 200 s, position 195 s, offset +10 s: the target is 205 s, so the next song starts
  // instead.
  if (length > 0 && target > length) {
    Next();
    return std::nullopt;
  }
  // Passes the current track's id, so SetPosition's track check succeeds.
  return SetPosition(TrackId(w->CurrentPath()), target);
}

std::optional<qlonglong> TMprisVLC::SetPosition(const QString& trackId, qlonglong position) {
  TFormVLC* w = Window();
  if (!w || !w->HasPlayer()) return std::nullopt;
  const std::string path = w->CurrentPath();
  const qlonglong length = qlonglong(w->LengthMs()) * 1000;
  // A stale id from an earlier track is refused. With an unknown length (0) there is no upper
  // bound, and a position equal to the length is accepted.
  if (path.empty() || trackId != TrackId(path) || position < 0 || (length > 0 && position > length))
    return std::nullopt;
  // Integer division truncates, e.g. 1999 µs becomes 1 ms. The reply still carries the requested
  // microseconds.
  w->SetTimeMs(position / 1000);
  return position;
}

void TMprisVLC::Refresh() {
  // Catches a window change that came without the player's callback, such as the followed window
  // being destroyed.
  FollowCurrentWindow();
  QVariantMap changed;
  const QString status = PlaybackStatus();
  // The assignment stores the new value as the last one sent and also fills the map entry.
  if (status != FLastStatus) changed["PlaybackStatus"] = FLastStatus = status;
  const QVariantMap metadata = Metadata();
  if (metadata != FLastMetadata) changed["Metadata"] = FLastMetadata = metadata;
  if (changed.isEmpty()) return;
  QDBusMessage signal = QDBusMessage::createSignal(ObjectPath, "org.freedesktop.DBus.Properties",
                                                   "PropertiesChanged");
  // The arguments are the interface, the changed properties and an empty list of invalidated
  // names.
  signal << QString(PlayerInterface) << changed << QStringList();
  FBus.send(signal);
}

#include "MprisVLC.moc"
