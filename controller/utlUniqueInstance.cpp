#include "controller/utlUniqueInstance.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QApplication>
#include <QMessageBox>
#include <QStandardPaths>

#include "util/qt/utlAppTitle.h"

namespace {
constexpr int kConnectTimeoutMs = 1000;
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
}

bool TutlUniqueInstance::IsFirstInstance() {
  if (FServer && FServer->isListening()) return true;

  QLocalSocket probe;
  probe.connectToServer(FPath);
  if (probe.waitForConnected(kConnectTimeoutMs)) {
    QMessageBox box(QMessageBox::NoIcon, ApplicationTitle(),
                    QStringLiteral("Application is currently running"), QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.exec();
    if (probe.state() == QLocalSocket::ConnectedState) {
      probe.write(kRaise);
      probe.waitForBytesWritten(kConnectTimeoutMs);
      probe.disconnectFromServer();
      if (probe.state() != QLocalSocket::UnconnectedState) probe.waitForDisconnected(kConnectTimeoutMs);
    }
    return false;
  }

  // Nobody answers: either no instance runs or a crashed one left its name behind.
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
