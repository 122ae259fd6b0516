#pragma once
// A private session bus with a real, headless Audacious on it, shared by the tests of one
// test program. The bus lives as long as the program (the Qt session-bus connection is
// made once per process); Audacious is started and ended per test.
//
//   TAudaciousSession& s = AudaciousSession();   // bus up, DBUS_SESSION_BUS_ADDRESS set
//   ASSERT_TRUE(s.StartAudacious());             // audacious -H, SDL output, dummy driver
//   s.Call("Length");  ...  s.StopAudacious();   // Quit(), then by PID if need be
//
// Every process it starts or is told of (Adopt) is ended by PID: at StopAudacious, at the
// end of the program, and, should the program die, by a small guard process that waits
// for the program's end.
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTest>
#include <QThread>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "support/TempDir.h"

class TAudaciousSession {
public:
  TAudaciousSession() {
    setenv("HOME", FHome.str().c_str(), 1);
    FreshConfig();
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    FGuardList = FHome.file("pids");
    // Ends every listed process once this program's end closes its stdin.
    FGuard.start("sh", {"-c", "cat >/dev/null; [ -f '" + QString::fromStdString(FGuardList) +
                                  "' ] && xargs -r kill -9 <'" + QString::fromStdString(FGuardList) + "' 2>/dev/null; exit 0"});
    FGuard.waitForStarted(5000);

    FBus.setProgram("dbus-daemon");
    FBus.setArguments({"--session", "--nofork", "--print-address=1"});
    FBus.setProcessChannelMode(QProcess::SeparateChannels);
    FBus.start();
    if (FBus.waitForStarted(5000)) {
      Adopt(FBus.processId());
      QDeadlineTimer deadline(10000);
      while (!FBus.canReadLine() && !deadline.hasExpired()) FBus.waitForReadyRead(100);
      FAddress = QString::fromUtf8(FBus.readLine()).trimmed();
    }
    if (!FAddress.isEmpty()) setenv("DBUS_SESSION_BUS_ADDRESS", FAddress.toUtf8().constData(), 1);
  }
  ~TAudaciousSession() {
    StopAudacious();
    FBus.terminate();
    if (!FBus.waitForFinished(3000)) FBus.kill();
    FBus.waitForFinished(3000);
    QFile::remove(QString::fromStdString(FGuardList));
    FGuard.closeWriteChannel();
    FGuard.waitForFinished(3000);
  }
  TAudaciousSession(const TAudaciousSession&) = delete;
  TAudaciousSession& operator=(const TAudaciousSession&) = delete;

  bool BusUp() const { return !FAddress.isEmpty(); }
  QDBusConnection Bus() const { return QDBusConnection::sessionBus(); }
  const TempDir& Home() const { return FHome; }

  bool Running() const {
    auto* i = Bus().interface();
    return i && i->isServiceRegistered("org.atheme.audacious").value();
  }

  // Starts audacious -H and waits until it answers with its SDL output enabled.
  bool StartAudacious() {
    if (!BusUp()) return false;
    QProcess audacious;
    audacious.setProgram("audacious");
    audacious.setArguments({"-H"});
    audacious.setWorkingDirectory(QString::fromStdString(FHome.str()));
    // Its complaints about the tests' unplayable files go to a log, not the test output.
    audacious.setStandardOutputFile(QString::fromStdString(FHome.file("audacious.log")), QIODevice::Append);
    audacious.setStandardErrorFile(QString::fromStdString(FHome.file("audacious.log")), QIODevice::Append);
    qint64 pid = 0;
    if (!audacious.startDetached(&pid)) return false;
    Adopt(pid);
    return WaitReady();
  }

  // Waits for an Audacious someone else started, takes it over and enables its output.
  bool WaitReady(int timeoutMs = 20000) {
    auto* i = Bus().interface();
    if (!i) return false;
    const bool up = QTest::qWaitFor(
        [&] {
          return i->isServiceRegistered("org.atheme.audacious").value() &&
                 i->isServiceRegistered("org.mpris.MediaPlayer2.audacious").value();
        },
        timeoutMs);
    if (!up) return false;
    Adopt(i->servicePid("org.atheme.audacious").value());
    // Without a sound card the SDL output (dummy driver) is the one that plays.
    return Call("PluginEnable", {QString("sdlout"), true}).type() == QDBusMessage::ReplyMessage;
  }

  // Ends the running Audacious (Quit, then by PID) and every one this session knows of.
  void StopAudacious() {
    if (BusUp() && Running()) Call("Quit");
    for (qint64 pid : std::set<qint64>(FAudacious)) {
      if (!QTest::qWaitFor([pid] { return !Alive(pid); }, 5000)) ::kill(static_cast<pid_t>(pid), SIGKILL);
      (void)QTest::qWaitFor([pid] { return !Alive(pid); }, 3000);
      FAudacious.erase(pid);
    }
    WriteGuardList();
    FreshConfig();  // the next Audacious starts with an empty play list
  }

  // Remembers a process of this session, to be ended by PID whatever happens.
  void Adopt(qint64 pid) {
    if (pid <= 0) return;
    if (pid != FBus.processId()) FAudacious.insert(pid);
    WriteGuardList();
  }

  QDBusMessage Call(const QString& method, const QList<QVariant>& args = {}) const {
    QDBusMessage m = QDBusMessage::createMethodCall("org.atheme.audacious", "/org/atheme/audacious",
                                                    "org.atheme.audacious", method);
    m.setArguments(args);
    return Bus().call(m, QDBus::Block, 10000);
  }
  QVariant Value(const QString& method, const QList<QVariant>& args = {}) const {
    return Call(method, args).arguments().value(0);
  }
  int Length() const { return Value("Length").toInt(); }
  QString Status() const { return Value("Status").toString(); }
  // Every entry of the play list, as Audacious holds it.
  QStringList Entries() const {
    QStringList out;
    const int n = Length();
    for (int i = 0; i < n; ++i) out << Value("SongFilename", {QVariant::fromValue(uint(i))}).toString();
    return out;
  }

  static bool Alive(qint64 pid) {
    // A zombie has ended; it only waits for its parent.
    QFile stat(QString("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return false;
    const QByteArray s = stat.readAll();
    const int close = s.lastIndexOf(')');
    return close < 0 || s.mid(close + 2, 1) != "Z";
  }

private:
  void FreshConfig() {
    setenv("XDG_CONFIG_HOME", FHome.file("config" + std::to_string(++FConfigs)).c_str(), 1);
  }
  void WriteGuardList() {
    QFile f(QString::fromStdString(FGuardList));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
    if (FBus.processId() > 0) f.write(QByteArray::number(FBus.processId()) + "\n");
    for (qint64 pid : FAudacious) f.write(QByteArray::number(pid) + "\n");
  }

  TempDir FHome;
  std::string FGuardList;
  QProcess FGuard;
  QProcess FBus;
  QString FAddress;
  std::set<qint64> FAudacious;
  int FConfigs = 0;
};

// The session of this test program, made on first use and ended when the program ends.
inline TAudaciousSession& AudaciousSession() {
  static TAudaciousSession session;
  return session;
}
