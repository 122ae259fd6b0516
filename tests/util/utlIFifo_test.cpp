/*
 * Tests TutlIFifo, an integer queue that carries a name for its error messages and is built with
 * or without locking. The tests check the exact EStackEmpty texts for empty, short and
 * out-of-range positions, the 1-based Peek and ChangeValue, growth from a capacity of 500 to 1000
 * while the items wrap, and a producer thread feeding a consumer. The parameterised tests run once
 * in each locking mode, so both builds must give the same results and messages.
 */
#include "util/utlIFifo.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <vector>

namespace {

// Returns the text of the EStackEmpty that f throws, or a marker when nothing is thrown, so a
// missing or wrong error shows up in the comparison; other exception types pass through.
std::string Message(const std::function<void()>& f) {
  try {
    f();
  } catch (const EStackEmpty& e) {
    return e.what();
  }
  return "(nothing raised)";
}

class IFifo : public testing::TestWithParam<bool> {};  // thread-safe or not

TEST_P(IFifo, Messages) {
  TutlIFifo q("aSongList", GetParam());
  EXPECT_EQ(q.Count(), 0);
  // Unlike Peek and ChangeValue, Pop's empty message names neither the operation nor the queue.
  EXPECT_EQ(Message([&] { q.Pop(); }), "Stack is empty");
  EXPECT_EQ(Message([&] { q.Peek(1); }), "Stack is empty (Peek) aSongList");
  EXPECT_EQ(Message([&] { q.ChangeValue(5, 1); }), "Stack is empty (ChangeValue) aSongList");
  q.Push(7);
  // Positions count from 1: with one item, position 2 is "fewer items" and positions 0 or -1 are
  // "out of range".
  EXPECT_EQ(Message([&] { q.Peek(2); }), "Stack has fewer items than requested (Peek) aSongList");
  EXPECT_EQ(Message([&] { q.ChangeValue(5, 2); }),
            "Stack has fewer items than requested (ChangeValue) aSongList");
  EXPECT_EQ(Message([&] { q.Peek(0); }), "Stack position out of range (Peek) aSongList");
  EXPECT_EQ(Message([&] { q.ChangeValue(5, -1); }), "Stack position out of range (ChangeValue) aSongList");
  EXPECT_EQ(q.Peek(1), 7);
}

TEST_P(IFifo, ChangeValueOverwritesOnePosition) {
  TutlIFifo q("Q", GetParam());
  for (int i = 1; i <= 5; ++i) q.Push(i * 10);
  q.ChangeValue(99, 3);
  EXPECT_EQ(q.Peek(3), 99);
  EXPECT_EQ(q.Peek(1), 10);
  EXPECT_EQ(q.Peek(2), 20);
  EXPECT_EQ(q.Peek(4), 40);
  EXPECT_EQ(q.Peek(5), 50);
  // Peek(Count()) is the item pushed last.
  EXPECT_EQ(q.Peek(q.Count()), 50);
}

TEST_P(IFifo, WrappedGrowthKeepsOrder) {
  TutlIFifo q("Q", GetParam());
  int next = 0, expect = 0;
  // After 499 pushes the capacity is still 500. Popping 200 items frees the front, and the next
  // 201 pushes reach 500 items, so the growth happens while the items wrap; the Peek loop then
  // shows that growing keeps them in order.
  for (int i = 0; i < 499; ++i) q.Push(next++);
  EXPECT_EQ(q.Capacity(), 500);
  for (int i = 0; i < 200; ++i) ASSERT_EQ(q.Pop(), expect++);
  for (int i = 0; i < 201; ++i) q.Push(next++);
  EXPECT_EQ(q.Capacity(), 1000);
  EXPECT_EQ(q.Count(), 500);
  for (int i = 1; i <= 500; ++i) ASSERT_EQ(q.Peek(i), expect + i - 1);
  while (q.Count() > 0) ASSERT_EQ(q.Pop(), expect++);
  EXPECT_EQ(expect, next);
  // Emptying the queue does not shrink it.
  EXPECT_EQ(q.Capacity(), 1000);
}

TEST_P(IFifo, GrowthAtThe500thPush) {
  TutlIFifo q("Q", GetParam());
  for (int i = 0; i < 499; ++i) q.Push(i);
  EXPECT_EQ(q.Capacity(), 500);
  // The 500th item is the one that doubles the capacity.
  q.Push(499);
  EXPECT_EQ(q.Capacity(), 1000);
  for (int i = 0; i < 500; ++i) ASSERT_EQ(q.Pop(), i);
}

INSTANTIATE_TEST_SUITE_P(Locking, IFifo, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& i) { return i.param ? "ThreadSafe" : "SingleThread"; });

TEST(IFifoThreads, ThreadSafeQueueIsSharedAndReleasesItsLockOnErrors) {
  TutlIFifo q("aSongList", true);
  constexpr int N = 50000;
  std::thread producer([&] {
    for (int i = 0; i < N; ++i) q.Push(i);
  });
  int expect = 0;
  // The consumer retries after EStackEmpty until all N items have arrived in order. If a Pop that
  // threw kept its lock, the producer's next Push would stall, and this loop would stall with it.
  while (expect < N) {
    try {
      ASSERT_EQ(q.Pop(), expect);
      ++expect;
    } catch (const EStackEmpty&) {
      std::this_thread::yield();
    }
  }
  producer.join();
  EXPECT_EQ(q.Count(), 0);
}

}  // namespace
