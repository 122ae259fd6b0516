// The thread player calls run on: order, waiting with the window's events running, results
// and failures handed back, and the now-playing poll that never waits long.
#include "players/PlayerThread.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTest>
#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "support/EventLoopGap.h"
#include "support/QtTestApp.h"

namespace {

void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

TEST(PlayerThread, JobsRunInOrderAndRunWaitsWithEventsRunning) {
  TestApp();
  TPlayerThread thread;
  std::vector<int> order;  // touched by the thread only while the test waits in Run
  for (int i = 0; i < 3; ++i) thread.Post([&order, i] { Sleep(50); order.push_back(i); });
  EventLoopGap gap;
  int answer = 0;
  thread.Run([&] { answer = 42; });
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(answer, 42);
  EXPECT_LT(gap.HeldMs(), 100);

  // What the job throws reaches the caller; what it hands back arrives before Run returns.
  bool handed = false;
  EXPECT_THROW(thread.Run([&] {
    thread.ToOwner([&] { handed = true; });
    throw std::runtime_error("player gone");
  }), std::runtime_error);
  EXPECT_TRUE(handed);
}

TEST(PlayerThread, RunGivesUpAtItsTimeoutAndTheJobStillRuns) {
  TestApp();
  TPlayerThread thread;
  auto done = std::make_shared<std::atomic<bool>>(false);
  QElapsedTimer took;
  took.start();
  EXPECT_FALSE(thread.Run([done] { Sleep(300); *done = true; }, 50));
  EXPECT_LT(took.elapsed(), 250);
  EXPECT_FALSE(*done);
  thread.Run([] {});
  EXPECT_TRUE(*done);
}

TEST(NowPlayingPoll, AFreshAnswerWhenQuickTheLastOneWhileSlow) {
  TestApp();
  std::atomic<int> delayMs{0};
  std::atomic<int> calls{0};
  TNowPlayingPoll poll([&] {
    Sleep(delayMs);
    const int n = ++calls;
    if (n == 3) throw std::runtime_error("does not answer");
    return "song " + std::to_string(n);
  });
  EXPECT_EQ(poll.Get(), "song 1");
  EXPECT_EQ(poll.Get(), "song 2");
  EXPECT_THROW(poll.Get(), std::runtime_error);

  // A slow player: the last answer stands (its error too) and the window goes on.
  delayMs = 400;
  EventLoopGap gap;
  QElapsedTimer took;
  took.start();
  EXPECT_THROW(poll.Get(50), std::runtime_error);
  EXPECT_THROW(poll.Get(50), std::runtime_error);  // the same poll is still under way
  EXPECT_LT(took.elapsed(), 300);
  EXPECT_LT(gap.HeldMs(), 100);
  EXPECT_TRUE(QTest::qWaitFor([&] { return calls == 4; }, 2000));
  delayMs = 0;
  EXPECT_EQ(poll.Get(), "song 5");  // the answer that came late is passed over for a fresh one
}

TEST(RefusedSongs, OneLineAloneManyUnderAHeading) {
  EXPECT_EQ(RefusedSongsMessage({{"/a.wma", "Skipped File /a.wma"}}), "Skipped File /a.wma");
  EXPECT_EQ(RefusedSongsMessage({{"/a.wma", "Skipped File /a.wma"}, {"/b.mp3", "Error on /b.mp3: No such song"}}),
            "2 songs were not added to the player:\nSkipped File /a.wma\nError on /b.mp3: No such song");
  EXPECT_EQ(SongsNotSentMessage("MPD does not answer", 1), "MPD does not answer: 1 song may not have been added to the player");
  EXPECT_EQ(SongsNotSentMessage("MPD does not answer", 3), "MPD does not answer: 3 songs may not have been added to the player");
}

}  // namespace
