#pragma once
// Measures how long the window's event loop was held: a 5 ms timer notes the longest time
// between two of its ticks. A player call that blocks the loop shows as a long gap.
//
//   EventLoopGap gap;            // starts measuring
//   ... QTest::qWait(3000) ...  // the window runs
//   EXPECT_LT(gap.LongestMs(), 100);
//
// Also: holds a process stopped (SIGSTOP) for its lifetime, and lets it go on (SIGCONT).
#include <signal.h>
#include <sys/types.h>

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <algorithm>

class EventLoopGap {
public:
  EventLoopGap() {
    FTimer.setInterval(5);
    QObject::connect(&FTimer, &QTimer::timeout, [this] { FLongest = std::max(FLongest, FSince.restart()); });
    FSince.start();  // a call that blocks before the first tick counts too
    FTimer.start();
  }
  // The time since the last tick counts too: the loop may be held right now.
  qint64 LongestMs() const { return std::max(FLongest, FSince.elapsed()); }

private:
  QTimer FTimer;
  QElapsedTimer FSince;
  qint64 FLongest = 0;
};

// A process of the test's own, stopped while this lives.
class StoppedProcess {
public:
  explicit StoppedProcess(pid_t pid) : FPid(pid) {
    if (FPid > 0) ::kill(FPid, SIGSTOP);
    FSince.start();
  }
  ~StoppedProcess() { Continue(); }
  StoppedProcess(const StoppedProcess&) = delete;
  StoppedProcess& operator=(const StoppedProcess&) = delete;
  // Lets the window run until the process has been stopped for ms in all.
  void HoldFor(qint64 ms) const { QTest::qWait(static_cast<int>(std::max<qint64>(0, ms - FSince.elapsed()))); }
  void Continue() {
    if (FPid > 0) ::kill(FPid, SIGCONT);
    FPid = -1;
  }

private:
  pid_t FPid;
  QElapsedTimer FSince;
};
