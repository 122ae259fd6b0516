#pragma once
// The ring both FIFO queues are built on: a circular array that grows by 500 slots when
// full (one slot always stays free), guarded by a re-entrant lock when thread-safe. Errors
// are raised after the lock is released; the queue's name is appended to the Peek and
// ChangeValue messages.
#include <cstdint>
#include <mutex>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

// Raised by the ring queues on misuse ("Stack is empty", ...).
class EStackEmpty : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

template <class T>
class TutlRingFifo {
public:
  static constexpr int32_t GrowthStep = 500;

  TutlRingFifo(std::string name, bool threadSafe)
      : FItems(GrowthStep), FName(std::move(name)), FThreadSafe(threadSafe) {}

  void Push(T value) {
    auto guard = Guard();
    int32_t next = (FTail + 1) % FCapacity;
    if (next == FHead) {
      // Full: grow by one step. When the elements wrap around the end of the array, the
      // wrapped-off part (head .. old end) moves up by one step, highest element first.
      const int32_t old = FCapacity;
      FItems.resize(static_cast<size_t>(old) + GrowthStep);
      FCapacity = old + GrowthStep;
      if (FHead > FTail) {
        for (int32_t i = old - 1; i >= FHead; --i) FItems[i + GrowthStep] = std::move(FItems[i]);
        FHead += GrowthStep;
      }
      next = (FTail + 1) % FCapacity;
    }
    FItems[FTail] = std::move(value);
    FTail = next;
    ++FCount;
  }

  T Pop() {
    T value{};
    bool empty;
    {
      auto guard = Guard();
      empty = FHead == FTail;
      if (!empty) {
        value = std::move(FItems[FHead]);
        FHead = (FHead + 1) % FCapacity;
        --FCount;
      }
    }
    if (empty) throw EStackEmpty("Stack is empty");
    return value;
  }

  T Peek(int32_t n) const {
    T value{};
    AtPosition(n, "Peek", [&](const T& item) { value = item; });
    return value;
  }

  int32_t Count() const {
    auto guard = Guard();
    return FCount;
  }

  int32_t Capacity() const {
    auto guard = Guard();
    return FCapacity;
  }

protected:
  std::unique_lock<std::recursive_mutex> Guard() const {
    std::unique_lock<std::recursive_mutex> guard(FLock, std::defer_lock);
    if (FThreadSafe) guard.lock();
    return guard;
  }

  // Runs use on the n-th oldest element under the lock, or raises the operation's error.
  template <class Use>
  void AtPosition(int32_t n, const char* operation, Use use) const {
    std::string error;
    {
      auto guard = Guard();
      if (FHead == FTail) error = "Stack is empty (";
      else if (n > FCount) error = "Stack has fewer items than requested (";
      else if (n < 1) error = "Stack position out of range (";
      else use(const_cast<T&>(FItems[(FHead + n - 1) % FCapacity]));
    }
    if (!error.empty()) throw EStackEmpty(error + operation + ") " + FName);
  }

  // The i-th oldest element, 0-based; the caller holds the guard.
  const T& Item(int32_t i) const { return FItems[(FHead + i) % FCapacity]; }
  int32_t CountUnlocked() const { return FCount; }

private:
  std::vector<T> FItems;
  std::string FName;
  bool FThreadSafe;
  mutable std::recursive_mutex FLock;
  int32_t FHead = 0, FTail = 0, FCount = 0, FCapacity = GrowthStep;
};
