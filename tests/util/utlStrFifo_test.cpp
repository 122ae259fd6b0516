/*
 * Checks a named string queue whose Pop and Peek read from the oldest end. Push appends and may
 * grow the storage by 500 slots, including when the used slots wrap around. Errors are
 * EStackEmpty, and Peek's message adds "(Peek)" and the queue's name. The last two tests share one
 * queue between threads and check that no lock stays held after an error.
 */
#include "util/utlStrFifo.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

// Returns the what() text of an EStackEmpty raised by f, or a marker when nothing is raised; any
// other exception passes through.
std::string Message(const std::function<void()>& f) {
  try {
    f();
  } catch (const EStackEmpty& e) {
    return e.what();
  }
  return "(nothing raised)";
}

TEST(StrFifo, NewQueueIsEmpty) {
  TutlStrFIFO q("Actions");
  EXPECT_EQ(q.Count(), 0);
  EXPECT_EQ(q.Capacity(), 500);
  EXPECT_EQ(q.Find("x"), -1);
  EXPECT_EQ(Message([&] { q.Pop(); }), "Stack is empty");
  EXPECT_EQ(Message([&] { q.Peek(1); }), "Stack is empty (Peek) Actions");
}

TEST(StrFifo, PushPopPeekInOrder) {
  TutlStrFIFO q("Q");
  q.Push("a");
  q.Push("b");
  q.Push("c");
  EXPECT_EQ(q.Count(), 3);
  // Peek counts from 1 at the oldest item, so Peek(Count()) is the newest.
  EXPECT_EQ(q.Peek(1), "a");
  EXPECT_EQ(q.Peek(3), "c");
  EXPECT_EQ(Message([&] { q.Peek(4); }), "Stack has fewer items than requested (Peek) Q");
  EXPECT_EQ(Message([&] { q.Peek(0); }), "Stack position out of range (Peek) Q");
  EXPECT_EQ(q.Pop(), "a");
  EXPECT_EQ(q.Pop(), "b");
  EXPECT_EQ(q.Count(), 1);
  EXPECT_EQ(q.Pop(), "c");
  EXPECT_EQ(Message([&] { q.Pop(); }), "Stack is empty");
  EXPECT_EQ(Message([&] { q.Peek(1); }), "Stack is empty (Peek) Q");  // emptiness first
}

TEST(StrFifo, FindIsExactAndReturnsTheOldest) {
  TutlStrFIFO q("Q");
  for (const char* s : {"x", "Copy", "y", "Copy"}) q.Push(s);
  // Find gives a zero-based index of an exact, case-sensitive match, taking the oldest when there
  // are duplicates.
  EXPECT_EQ(q.Find("Copy"), 1);
  EXPECT_EQ(q.Find("copy"), -1);
  EXPECT_EQ(q.Find("x"), 0);
  q.Pop();
  q.Pop();
  // The index is counted from the current front: the second "Copy" sat at 3 and moves to 1 after
  // two pops.
  EXPECT_EQ(q.Find("Copy"), 1);
}

TEST(StrFifo, GrowsBy500WhenFull) {
  TutlStrFIFO q("Q");
  for (int i = 0; i < 499; ++i) q.Push(std::to_string(i));
  EXPECT_EQ(q.Capacity(), 500);
  // Growth happens on the push that fills the last slot: 499 items fit in 500 slots, and the 500th
  // push raises capacity to 1000.
  q.Push("499");
  EXPECT_EQ(q.Capacity(), 1000);
  for (int i = 500; i < 1000; ++i) q.Push(std::to_string(i));
  EXPECT_EQ(q.Capacity(), 1500);
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(q.Pop(), std::to_string(i));
  EXPECT_EQ(q.Capacity(), 1500);  // never shrinks
}

TEST(StrFifo, WrappedGrowthKeepsOrder) {
  TutlStrFIFO q("Q");
  int next = 0, expect = 0;
  for (int i = 0; i < 499; ++i) q.Push(std::to_string(next++));
  for (int i = 0; i < 200; ++i) ASSERT_EQ(q.Pop(), std::to_string(expect++));
  // With 299 items left, 201 more wrap past the array end and fill it at 500, so the growth must
  // unwrap them.
  for (int i = 0; i < 201; ++i) q.Push(std::to_string(next++));
  EXPECT_EQ(q.Capacity(), 1000);
  EXPECT_EQ(q.Count(), 500);
  for (int i = 1; i <= 500; ++i) ASSERT_EQ(q.Peek(i), std::to_string(expect + i - 1));
  while (q.Count() > 0) ASSERT_EQ(q.Pop(), std::to_string(expect++));
  EXPECT_EQ(expect, next);
}

TEST(StrFifo, ManyWrapsAndGrowthsKeepOrder) {
  TutlStrFIFO q("Q");
  int next = 0, expect = 0;
  for (int round = 0; round < 40; ++round) {
    // Pushes outrun pops each round (137 against 101 in round 0), so wraps happen at several
    // capacities.
    for (int i = 0; i < 137 + round * 31; ++i) q.Push(std::to_string(next++));
    for (int i = 0; i < 101 + round * 17 && q.Count() > 0; ++i) ASSERT_EQ(q.Pop(), std::to_string(expect++));
  }
  while (q.Count() > 0) ASSERT_EQ(q.Pop(), std::to_string(expect++));
  EXPECT_EQ(expect, next);
}

TEST(StrFifo, ProducersAndConsumerShareTheQueue) {
  TutlStrFIFO q("Actions");
  constexpr int PerProducer = 20000;
  std::vector<std::thread> producers;
  for (int p = 0; p < 3; ++p)
    producers.emplace_back([&q, p] {
      for (int i = 0; i < PerProducer; ++i) q.Push(std::to_string(p) + ":" + std::to_string(i));
    });
  std::vector<int> last(3, -1);
  int got = 0, errors = 0;
  while (got < 3 * PerProducer) {
    try {
      const std::string s = q.Pop();
      const int p = s[0] - '0', i = std::stoi(s.substr(2));
      if (i != last[p] + 1) ++errors;  // each producer's items come out in its order
      last[p] = i;
      ++got;
    } catch (const EStackEmpty&) {  // raised with the lock released: producers go on
      std::this_thread::yield();
    }
  }
  for (auto& t : producers) t.join();
  EXPECT_EQ(errors, 0);
  EXPECT_EQ(q.Count(), 0);
}

TEST(StrFifo, LockIsReleasedWhenAnErrorIsRaised) {
  TutlStrFIFO q("Q");
  EXPECT_THROW(q.Pop(), EStackEmpty);
  EXPECT_THROW(q.Peek(1), EStackEmpty);
  // Push would block and join would hang if a failed Pop or Peek had kept the lock.
  std::thread other([&] { q.Push("from another thread"); });
  other.join();
  EXPECT_EQ(q.Pop(), "from another thread");
}

}  // namespace
