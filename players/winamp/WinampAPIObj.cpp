#include "players/winamp/WinampAPIObj.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <utility>

const std::string kWinampNotFound = "Winamp not found";

namespace {
constexpr const char* kPath = "/org/atheme/audacious";
constexpr const char* kInterface = "org.atheme.audacious";
constexpr const char* kMprisService = "org.mpris.MediaPlayer2.audacious";
constexpr int kCallTimeoutMs = 10000;
// How long Play and Clear wait for songs sent a moment ago to reach the play list:
// Audacious adds them on a thread of its own, after the call has returned.
constexpr int kAddedWaitMs = 5000;
constexpr int kPollMs = 20;
constexpr uint kNoPosition = 0xFFFFFFFFu;

bool IsReply(const QDBusMessage& m) { return m.type() == QDBusMessage::ReplyMessage; }
}  // namespace

TWinampAPIObj::TWinampAPIObj(TWinampOptions options, QDBusConnection bus)
    : FOptions(std::move(options)), FBus(std::move(bus)), FFlushTimer(std::make_unique<QTimer>()) {
  FFlushTimer->setSingleShot(true);
  FFlushTimer->setInterval(0);
  QObject::connect(FFlushTimer.get(), &QTimer::timeout, FFlushTimer.get(), [this] { FlushSongs(); });

  FCommandPath = QStandardPaths::findExecutable(FOptions.Program);
  if (!EnsureWindow()) Start();
}

TWinampAPIObj::~TWinampAPIObj() {
  try {
    FlushSongs();
  } catch (...) {
  }
}

QString TWinampAPIObj::SongUrl(const std::string& fileName) {
  return QUrl::fromLocalFile(QString::fromStdString(fileName)).toString(QUrl::FullyEncoded);
}

std::string TWinampAPIObj::LocalPath(const QString& url) {
  const QUrl u(url);
  if (!u.isLocalFile()) return {};
  return u.toLocalFile().toStdString();
}

bool TWinampAPIObj::Owned(const QString& name) const {
  if (!FBus.isConnected() || !FBus.interface()) return false;
  const QDBusReply<bool> owned = FBus.interface()->isServiceRegistered(name);
  return owned.isValid() && owned.value();
}

bool TWinampAPIObj::FindWindow() { return Owned(Service); }

bool TWinampAPIObj::EnsureWindow() {
  if (!FFound) FFound = FindWindow();
  return FFound;
}

void TWinampAPIObj::Start() {
  if (FCommandPath.isEmpty()) return;
  qint64 pid = 0;
  if (!QProcess::startDetached(FCommandPath, FOptions.Arguments, QFileInfo(FCommandPath).absolutePath(), &pid))
    return;
  FStartedPid = pid;
  // A slow start is waited for, so that the first songs of a selection are not lost; a
  // process that ends at once (no display, ...) is not. Audacious takes its remote's name
  // early, before it may safely be called (a call then can abort it); its MPRIS name
  // comes once it is fully up. With MPRIS switched off the whole time is waited.
  const QDeadlineTimer deadline(FOptions.StartTimeoutMs);
  while (!(Owned(Service) && Owned(kMprisService)) && !deadline.hasExpired() &&
         QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid)))
    QThread::msleep(kPollMs);
  EnsureWindow();
}

QDBusMessage TWinampAPIObj::Call(const QString& method, const QList<QVariant>& args) {
  if (!EnsureWindow()) return QDBusMessage();
  QDBusMessage call = QDBusMessage::createMethodCall(Service, kPath, kInterface, method);
  call.setArguments(args);
  QDBusMessage reply = FBus.call(call, QDBus::Block, kCallTimeoutMs);
  // An error may mean that Audacious has gone: look again next time.
  if (!IsReply(reply)) FFound = FindWindow();
  return reply;
}

void TWinampAPIObj::AddSong(const std::string& fileName) {
  FWaiting.append(SongUrl(fileName));
  if (!FFlushTimer->isActive()) FFlushTimer->start();
}

void TWinampAPIObj::FlushSongs() {
  FFlushTimer->stop();
  if (FWaiting.isEmpty()) return;
  const QStringList songs = std::exchange(FWaiting, {});
  if (!EnsureWindow()) return;
  if (FExpectedLength < 0) {
    const QDBusMessage length = Call("Length");
    if (IsReply(length)) FExpectedLength = length.arguments().value(0).toInt();
  }
  // Not waited for: while Audacious takes in a large list the window goes on. Later calls
  // travel the same connection, so they reach Audacious after it.
  QDBusMessage add = QDBusMessage::createMethodCall(Service, kPath, kInterface, "AddList");
  add.setArguments({songs});
  if (FBus.send(add) && FExpectedLength >= 0)
    FExpectedLength += static_cast<int>(songs.size());
  else
    FExpectedLength = -1;
}

void TWinampAPIObj::WaitForAddedSongs() {
  if (FExpectedLength < 0) return;
  const QDeadlineTimer deadline(kAddedWaitMs);
  for (;;) {
    const QDBusMessage length = Call("Length");
    if (!IsReply(length) || length.arguments().value(0).toInt() >= FExpectedLength || deadline.hasExpired())
      break;
    QThread::msleep(kPollMs);
  }
  FExpectedLength = -1;  // waited once; the user may have changed the list meanwhile
}

void TWinampAPIObj::ClearSongs() {
  FWaiting.clear();
  FFlushTimer->stop();
  WaitForAddedSongs();  // else songs still on their way would land after the clear
  FExpectedLength = IsReply(Call("Clear")) ? 0 : -1;
}

void TWinampAPIObj::Play() {
  FlushSongs();
  WaitForAddedSongs();
  Call("Play");
}

void TWinampAPIObj::Pause() {
  FlushSongs();
  Call("Pause");
}

void TWinampAPIObj::Stop() {
  FlushSongs();
  Call("Stop");
}

std::string TWinampAPIObj::NowPlaying() {
  if (!FFound) {
    EnsureWindow();  // so that the next call may succeed
    return kWinampNotFound;
  }
  FlushSongs();
  const QDBusMessage position = Call("Position");
  if (!IsReply(position)) return FFound ? std::string() : kWinampNotFound;
  const uint pos = position.arguments().value(0).toUInt();
  if (pos == kNoPosition) return {};
  const QDBusMessage name = Call("SongFilename", {QVariant::fromValue(pos)});
  if (!IsReply(name)) return FFound ? std::string() : kWinampNotFound;
  return LocalPath(name.arguments().value(0).toString());
}
