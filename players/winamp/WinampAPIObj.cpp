#include "players/winamp/WinampAPIObj.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <stdexcept>
#include <utility>

#include "players/ChildProcess.h"

const std::string kWinampNotFound = QT_TRANSLATE_NOOP("Messages", "Winamp not found");
const std::string kNoSessionBus = QT_TRANSLATE_NOOP(
    "Messages",
    "There is no D-Bus session bus, so Audacious cannot be reached: start Orvella Winamp Edition "
    "within a desktop session");

namespace {
constexpr const char* kPath = "/org/atheme/audacious";
constexpr const char* kInterface = "org.atheme.audacious";
constexpr const char* kMprisService = "org.mpris.MediaPlayer2.audacious";
// How long Audacious may take to answer one call before it counts as not answering.
constexpr int kCallTimeoutMs = 1500;
// How long Play and Clear wait for songs sent a moment ago to reach the play list:
// Audacious adds them on a thread of its own, after the call has returned.
constexpr int kAddedWaitMs = 5000;
constexpr int kPollMs = 20;
constexpr uint kNoPosition = 0xFFFFFFFFu;
constexpr const char* kNoAnswer = QT_TRANSLATE_NOOP("Messages", "Audacious does not answer");

bool IsReply(const QDBusMessage& m) { return m.type() == QDBusMessage::ReplyMessage; }
// The now-playing text while Audacious is absent, in the user's language.
std::string NotFound() { return QCoreApplication::translate("Messages", kWinampNotFound.c_str()).toStdString(); }
}  // namespace

TWinampAPIObj::TWinampAPIObj(TWinampOptions options, QDBusConnection bus)
    : FOptions(std::move(options)),
      FBus(std::move(bus)),
      FFlushTimer(std::make_unique<QTimer>()),
      FPoll([this] { return AskNowPlaying(); }) {
  FFlushTimer->setSingleShot(true);
  FFlushTimer->setInterval(0);
  QObject::connect(FFlushTimer.get(), &QTimer::timeout, FFlushTimer.get(), [this] { HandOverSongs(); });

  FCommandPath = QStandardPaths::findExecutable(FOptions.Program);
  if (!FBus.isConnected()) {
    FWorker.ToOwner([this] { Tell(kNoSessionBus); });  // once the listener is in place
    return;
  }
  if (!EnsureWindow()) Start();
}

TWinampAPIObj::~TWinampAPIObj() {
  HandOverSongs();
  FPoll.Stop();
  FWorker.Stop();
  EndChild(static_cast<pid_t>(FStartedPid.load()), 3000);
}

QString TWinampAPIObj::SongUrl(const std::string& fileName) {
  return QUrl::fromLocalFile(QString::fromStdString(fileName)).toString(QUrl::FullyEncoded);
}

std::string TWinampAPIObj::LocalPath(const QString& url) {
  const QUrl u(url);
  if (!u.isLocalFile()) return {};
  return u.toLocalFile().toStdString();
}

// Asked of the bus itself, which answers whatever Audacious does; safe on any thread.
bool TWinampAPIObj::Owned(const QString& name) const {
  if (!FBus.isConnected()) return false;
  QDBusMessage ask = QDBusMessage::createMethodCall("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                    "org.freedesktop.DBus", "NameHasOwner");
  ask.setArguments({name});
  const QDBusMessage reply = FBus.call(ask, QDBus::Block, kCallTimeoutMs);
  return IsReply(reply) && reply.arguments().value(0).toBool();
}

bool TWinampAPIObj::FindWindow() { return Owned(Service); }

bool TWinampAPIObj::EnsureWindow() {
  if (!FFound) FFound = FindWindow();
  return FFound;
}

void TWinampAPIObj::Start() {
  if (FCommandPath.isEmpty()) return;
  std::vector<std::string> argv{FCommandPath.toStdString()};
  for (const QString& a : FOptions.Arguments) argv.push_back(a.toStdString());
  const pid_t pid = StartChild(argv, {}, {}, QFileInfo(FCommandPath).absolutePath().toStdString());
  if (pid <= 0) return;
  if (FStartedPid > 0 && FStartedPid != pid) ChildEnded(static_cast<pid_t>(FStartedPid.load()));  // reaps the last one
  FStartedPid = pid;
  // A slow start is waited for, so that the first songs of a selection are not lost; a
  // process that ends at once (no display, ...) is not. Audacious takes its remote's name
  // early, before it may safely be called (a call then can abort it); its MPRIS name
  // comes once it is fully up. With MPRIS switched off the whole time is waited.
  const QDeadlineTimer deadline(FOptions.StartTimeoutMs);
  while (!(Owned(Service) && Owned(kMprisService)) && !deadline.hasExpired() && !ChildEnded(pid))
    QThread::msleep(kPollMs);
  FFound = FindWindow();
}

void TWinampAPIObj::EnsureRunning() {
  FFound = FindWindow();
  if (FFound) return;
  if (!FBus.isConnected()) throw std::runtime_error(kNoSessionBus);
  if (FCommandPath.isEmpty())
    throw std::runtime_error(
        QCoreApplication::translate("Messages", "Audacious is not installed (no %1 program found)").arg(FOptions.Program).toStdString());
  Start();
  if (!FFound) throw std::runtime_error(QT_TRANSLATE_NOOP("Messages", "Audacious could not be started"));
}

QDBusMessage TWinampAPIObj::Call(const QString& method, const QList<QVariant>& args) {
  if (!EnsureWindow()) return QDBusMessage();
  QDBusMessage call = QDBusMessage::createMethodCall(Service, kPath, kInterface, method);
  call.setArguments(args);
  QDBusMessage reply = FBus.call(call, QDBus::Block, kCallTimeoutMs);
  if (IsReply(reply)) return reply;
  if (reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.NoReply") ||
      reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.Timeout"))
    throw std::runtime_error(kNoAnswer);
  FFound = FindWindow();  // an error may mean that Audacious has gone: look again next time
  return reply;
}

void TWinampAPIObj::Command(const std::function<void()>& command) {
  FWorker.Run([this, &command] {
    try {
      command();
    } catch (const std::exception& e) {
      FWorker.ToOwner([this, message = std::string(e.what())] { Tell(message); });
    }
  });
}

void TWinampAPIObj::AddSong(const std::string& fileName) {
  FWaiting.append(SongUrl(fileName));
  if (!FFlushTimer->isActive()) FFlushTimer->start();
}

void TWinampAPIObj::HandOverSongs() {
  FFlushTimer->stop();
  if (FWaiting.isEmpty()) return;
  FWorker.Post([this, songs = std::exchange(FWaiting, {})] {
    std::string failure;
    try {
      EnsureRunning();
      if (FExpectedLength < 0) {
        const QDBusMessage length = Call("Length");
        if (IsReply(length)) FExpectedLength = length.arguments().value(0).toInt();
      }
      const QDBusMessage added = Call("AddList", {songs});
      if (!IsReply(added)) throw std::runtime_error(added.errorMessage().toStdString());
      FExpectedLength = FExpectedLength >= 0 ? FExpectedLength + static_cast<int>(songs.size()) : -1;
    } catch (const std::exception& e) {
      FExpectedLength = -1;
      failure = e.what();
    }
    std::vector<std::string> taken;
    if (failure.empty())
      for (const QString& url : songs) taken.push_back(LocalPath(url));
    FWorker.ToOwner([this, taken = std::move(taken), failure, count = songs.size()] {
      SongsTaken(taken);
      if (!failure.empty()) Tell(SongsNotSentMessage(failure, count));
    });
  });
}

void TWinampAPIObj::FlushSongs() {
  HandOverSongs();
  FWorker.Run([] {});  // every song handed over has been sent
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
  Command([this] {
    WaitForAddedSongs();  // else songs still on their way would land after the clear
    FExpectedLength = IsReply(Call("Clear")) ? 0 : -1;
  });
}

void TWinampAPIObj::Play() {
  HandOverSongs();
  Command([this] {
    EnsureRunning();
    WaitForAddedSongs();
    Call("Play");
  });
}

void TWinampAPIObj::Pause() {
  HandOverSongs();
  Command([this] { Call("Pause"); });
}

void TWinampAPIObj::Stop() {
  HandOverSongs();
  Command([this] { Call("Stop"); });
}

std::string TWinampAPIObj::NowPlaying() { return FPoll.Get(); }

std::string TWinampAPIObj::AskNowPlaying() {
  if (!FFound) {
    EnsureWindow();  // so that the next call may succeed
    return NotFound();
  }
  const QDBusMessage position = Call("Position");
  if (!IsReply(position)) return FFound ? std::string() : NotFound();
  const uint pos = position.arguments().value(0).toUInt();
  if (pos == kNoPosition) return {};
  const QDBusMessage name = Call("SongFilename", {QVariant::fromValue(pos)});
  if (!IsReply(name)) return FFound ? std::string() : NotFound();
  return LocalPath(name.arguments().value(0).toString());
}
