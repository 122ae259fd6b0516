#pragma once
// Measures how long the window's event loop was held: a 5 ms timer notes the longest time
// between two of its ticks. A player call that blocks the loop shows as a long gap.
//
//   EventLoopGap gap;            // starts measuring
//   ... QTest::qWait(3000) ...  // the window runs
//   EXPECT_LT(gap.HeldMs(), 100);
//
// HeldMs() leaves out what the machine itself adds: a thread of the same process that only
// sleeps 5 ms at a time notes its own longest overshoot, and that much of the loop's longest
// gap is the scheduler's, not the window's (a loaded machine delays both alike).
//
// Also: holds a process stopped (SIGSTOP) for its lifetime, and lets it go on (SIGCONT).
#include <signal.h>
#include <sys/types.h>

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

class EventLoopGap {
public:
  EventLoopGap() {
    FTimer.setInterval(5);
    QObject::connect(&FTimer, &QTimer::timeout, [this] { FLongest = std::max(FLongest, FSince.restart()); });
    FSince.start();  // a call that blocks before the first tick counts too
    FTimer.start();
  }
  ~EventLoopGap() {
    FStop = true;
    FMachine.join();
  }
  EventLoopGap(const EventLoopGap&) = delete;
  EventLoopGap& operator=(const EventLoopGap&) = delete;
  // The time since the last tick counts too: the loop may be held right now.
  qint64 LongestMs() const { return std::max(FLongest, FSince.elapsed()); }
  // The longest a free thread's 5 ms sleep overran meanwhile.
  qint64 MachineMs() const { return FMachineLongest.load(); }
  // The loop's longest gap less what the machine added.
  qint64 HeldMs() const { return std::max<qint64>(0, LongestMs() - MachineMs()); }

private:
  void Sleeper() {
    using namespace std::chrono;
    while (!FStop) {
      const auto before = steady_clock::now();
      std::this_thread::sleep_for(5ms);
      const qint64 over = duration_cast<milliseconds>(steady_clock::now() - before).count() - 5;
      if (over > FMachineLongest.load()) FMachineLongest = over;
    }
  }
  QTimer FTimer;
  QElapsedTimer FSince;
  qint64 FLongest = 0;
  std::atomic<bool> FStop{false};
  std::atomic<qint64> FMachineLongest{0};
  std::thread FMachine{[this] { Sleeper(); }};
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
