#include "controller/utlUniqueInstance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QApplication>
#include <QMessageBox>
#include <QStandardPaths>
#include <QThread>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "util/qt/utlAppTitle.h"

namespace {
constexpr int kConnectTimeoutMs = 1000;
// How long a later start waits for the first instance, which has taken the lock, to listen.
constexpr int kFirstListensWithinMs = 5000;
const QByteArray kRaise = QByteArrayLiteral("raise\n");
}  // namespace

TutlUniqueInstance::TutlUniqueInstance(const QString& name, QObject* parent) : QObject(parent) {
  // The runtime folder is private to the user (mode 0700), so nobody else can take
  // the name or connect to it.
  QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (folder.isEmpty()) folder = QDir::tempPath();
  FPath = QDir(folder).filePath(name);
}

TutlUniqueInstance::~TutlUniqueInstance() {
  if (FServer) FServer->close();  // removes the socket file
  if (FLockFd >= 0) ::close(FLockFd);
}

// 1: the lock is ours; 0: another process holds it; -1: no lock can be had here.
int TutlUniqueInstance::TakeLock() {
  const int fd = ::open(QFile::encodeName(LockPath()).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return -1;
  int r;
  do r = ::flock(fd, LOCK_EX | LOCK_NB);
  while (r != 0 && errno == EINTR);
  if (r == 0) {
    FLockFd = fd;
    return 1;
  }
  const int e = errno;
  ::close(fd);
  return e == EWOULDBLOCK ? 0 : -1;
}

bool TutlUniqueInstance::IsFirstInstance() {
  if (FLockFd >= 0 || (FServer && FServer->isListening())) return true;

  // The lock decides, in one step, and the system lets go of it when its process ends,
  // however it ends. The socket only carries the request to come to the front.
  const int lock = TakeLock();
  if (lock == 1) {
    QLocalServer::removeServer(FPath);  // whatever is there was left by an ended instance
    Listen();
    return true;
  }

  QLocalSocket probe;
  bool connected = false;
  if (lock == 0) {
    // The first instance listens right after taking the lock.
    QDeadlineTimer deadline(kFirstListensWithinMs);
    do {
      probe.connectToServer(FPath);
      connected = probe.waitForConnected(kConnectTimeoutMs);
      if (!connected) {
        probe.abort();
        QThread::msleep(20);
      }
    } while (!connected && !deadline.hasExpired());
  } else {
    probe.connectToServer(FPath);
    connected = probe.waitForConnected(kConnectTimeoutMs);
  }
  if (lock == 0 || connected) {
    QMessageBox box(QMessageBox::NoIcon, ApplicationTitle(),
                    QCoreApplication::translate("TutlUniqueInstance", "Application is currently running"), QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.exec();
    if (connected && probe.state() == QLocalSocket::ConnectedState) {
      probe.write(kRaise);
      probe.waitForBytesWritten(kConnectTimeoutMs);
      probe.disconnectFromServer();
      if (probe.state() != QLocalSocket::UnconnectedState) probe.waitForDisconnected(kConnectTimeoutMs);
    }
    return false;
  }

  // No lock to be had and nobody answers: either no instance runs or a crashed one left
  // its name behind.
  Listen();
  // Whatever went wrong, the program starts as the first instance.
  return true;
}

void TutlUniqueInstance::Listen() {
  if (!FServer) {
    FServer = new QLocalServer(this);
    FServer->setSocketOptions(QLocalServer::UserAccessOption);
    connect(FServer, &QLocalServer::newConnection, this, &TutlUniqueInstance::OnNewConnection);
  }
  if (!FServer->listen(FPath) && FServer->serverError() == QAbstractSocket::AddressInUseError) {
    QLocalServer::removeServer(FPath);
    FServer->listen(FPath);
  }
}

void TutlUniqueInstance::OnNewConnection() {
  while (QLocalSocket* peer = FServer->nextPendingConnection()) {
    connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
    connect(peer, &QLocalSocket::readyRead, this, [this, peer] {
      // Only a whole request line counts; anything else is ignored.
      while (peer->canReadLine()) {
        QByteArray line = peer->readLine(64);
        if (line == kRaise) {
          ++FRaiseRequests;
          RaiseMainWindow();
        }
      }
      if (peer->bytesAvailable() > 64) peer->abort();
    });
  }
}

void TutlUniqueInstance::SetMainWindow(QWidget* window) {
  FMainWindow = window;
  if (FRaisePending && FMainWindow) RaiseMainWindow();
}

void TutlUniqueInstance::RaiseMainWindow() {
  if (!FMainWindow) {
    FRaisePending = true;
    return;
  }
  FRaisePending = false;
  QWidget* w = FMainWindow;
  w->setWindowState((w->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
  w->show();
  w->raise();
  w->activateWindow();
}
