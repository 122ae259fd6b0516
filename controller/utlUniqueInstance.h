#pragma once
// Lets only one instance of the program run per user. The first instance holds an flock
// on "OrvellaSemaphore.lock" in the user's runtime folder for as long as it runs, and
// listens on the local socket "OrvellaSemaphore" beside it; a later start finds the lock
// taken, connects to the socket, tells the user "Application is currently running" and
// asks the first instance to restore and raise its main window. Two starts at one moment
// give one running instance; the lock of an instance that was killed is gone with it.
//
//   QApplication app(argc, argv);
//   TutlUniqueInstance guard;                   // lives as long as the program
//   if (!guard.IsFirstInstance()) return 0;
//   TFormMain w; guard.SetMainWindow(&w); w.show();
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

class QLocalServer;

class TutlUniqueInstance : public QObject {
  Q_OBJECT
public:
  explicit TutlUniqueInstance(const QString& name = QStringLiteral("OrvellaSemaphore"),
                              QObject* parent = nullptr);
  ~TutlUniqueInstance() override;

  // True when this process may go on starting. False when another instance runs;
  // the user has then been told and that instance asked to come to the front.
  // A name left behind by a crashed instance is removed and taken over.
  bool IsFirstInstance();

  // The window a later start brings to the front; may be set after IsFirstInstance.
  void SetMainWindow(QWidget* window);
  QWidget* MainWindow() const { return FMainWindow; }

  // Full path of the socket: the name inside the user's runtime folder.
  QString ServerPath() const { return FPath; }
  QString LockPath() const { return FPath + QStringLiteral(".lock"); }
  // How many raise requests have arrived from later starts.
  int RaiseRequests() const { return FRaiseRequests; }

private:
  int TakeLock();
  void Listen();
  void OnNewConnection();
  void RaiseMainWindow();

  QString FPath;
  QLocalServer* FServer = nullptr;
  int FLockFd = -1;
  QPointer<QWidget> FMainWindow;
  bool FRaisePending = false;
  int FRaiseRequests = 0;
};

// The single-instance test in one call, for entry routines that keep the guard alive
// in a static object: IsFirstInstance(guard) == guard.IsFirstInstance().
inline bool IsFirstInstance(TutlUniqueInstance& guard) { return guard.IsFirstInstance(); }
