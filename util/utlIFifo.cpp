/*
 * Implements a growable ring buffer of 32-bit integers: Push writes at FTail, Pop reads at FHead,
 * and Peek and ChangeValue reach any element by age. One slot stays free, so FHead == FTail means
 * empty. Errors are thrown as EStackEmpty after the lock is released.
 */
#include "utlIFifo.h"

#include <utility>

namespace {
constexpr int32_t GrowthStep = 500;
}

// defer_lock leaves the mutex unheld, so a FIFO not built thread-safe never locks.
std::unique_lock<std::recursive_mutex> TutlIFifo::Guard() const {
  std::unique_lock<std::recursive_mutex> guard(FLock, std::defer_lock);
  if (FThreadSafe) guard.lock();
  return guard;
}

TutlIFifo::TutlIFifo(std::string name, bool threadSafe)
    : FItems(GrowthStep), FName(std::move(name)), FThreadSafe(threadSafe) {}

void TutlIFifo::Push(int32_t value) {
  auto guard = Guard();
  int32_t next = (FTail + 1) % FCapacity;
  // When full, the buffer grows by GrowthStep. If the contents wrap, the run from FHead to the old
  // end moves up, copied from the back so nothing is overwritten first.
  if (next == FHead) {
    const int32_t old = FCapacity;
    FItems.resize(static_cast<size_t>(old) + GrowthStep);
    FCapacity = old + GrowthStep;
    if (FHead > FTail) {
      for (int32_t i = old - 1; i >= FHead; --i) FItems[i + GrowthStep] = FItems[i];
      FHead += GrowthStep;
    }
    next = (FTail + 1) % FCapacity;
  }
  FItems[FTail] = value;
  FTail = next;
  ++FCount;
}

int32_t TutlIFifo::Pop() {
  int32_t value = 0;
  bool empty;
  {
    auto guard = Guard();
    empty = FHead == FTail;
    if (!empty) {
      value = FItems[FHead];
      FHead = (FHead + 1) % FCapacity;
      --FCount;
    }
  }
  if (empty) throw EStackEmpty("Stack is empty");
  return value;
}

int32_t TutlIFifo::Peek(int32_t n) const {
  int32_t value = 0;
  const char* error = nullptr;
  {
    auto guard = Guard();
    if (FHead == FTail) error = "Stack is empty (Peek) ";
    else if (n > FCount) error = "Stack has fewer items than requested (Peek) ";
    else if (n < 1) error = "Stack position out of range (Peek) ";
    else value = FItems[(FHead + n - 1) % FCapacity];
  }
  if (error) throw EStackEmpty(error + FName);
  return value;
}

void TutlIFifo::ChangeValue(int32_t value, int32_t n) {
  const char* error = nullptr;
  {
    auto guard = Guard();
    if (FHead == FTail) error = "Stack is empty (ChangeValue) ";
    else if (n > FCount) error = "Stack has fewer items than requested (ChangeValue) ";
    else if (n < 1) error = "Stack position out of range (ChangeValue) ";
    else FItems[(FHead + n - 1) % FCapacity] = value;
  }
  if (error) throw EStackEmpty(error + FName);
}

int32_t TutlIFifo::Count() const {
  auto guard = Guard();
  return FCount;
}

int32_t TutlIFifo::Capacity() const {
  auto guard = Guard();
  return FCapacity;
}
