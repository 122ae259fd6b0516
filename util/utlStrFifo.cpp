#include "utlStrFifo.h"

#include <utility>

namespace {
constexpr int32_t GrowthStep = 500;
}

TutlStrFIFO::TutlStrFIFO(std::string name) : FItems(GrowthStep), FName(std::move(name)) {}

void TutlStrFIFO::Push(const std::string& value) {
  std::lock_guard<std::recursive_mutex> lock(FLock);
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
  FItems[FTail] = value;
  FTail = next;
  ++FCount;
}

std::string TutlStrFIFO::Pop() {
  std::string value;
  bool empty;
  {
    std::lock_guard<std::recursive_mutex> lock(FLock);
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

std::string TutlStrFIFO::Peek(int32_t n) const {
  std::string value;
  const char* error = nullptr;
  {
    std::lock_guard<std::recursive_mutex> lock(FLock);
    if (FHead == FTail) error = "Stack is empty (Peek) ";
    else if (n > FCount) error = "Stack has fewer items than requested (Peek) ";
    else if (n < 1) error = "Stack position out of range (Peek) ";
    else value = FItems[(FHead + n - 1) % FCapacity];
  }
  if (error) throw EStackEmpty(error + FName);
  return value;
}

int32_t TutlStrFIFO::Count() const {
  std::lock_guard<std::recursive_mutex> lock(FLock);
  return FCount;
}

int32_t TutlStrFIFO::Find(const std::string& value) const {
  std::lock_guard<std::recursive_mutex> lock(FLock);
  for (int32_t i = 0; i < FCount; ++i)
    if (FItems[(FHead + i) % FCapacity] == value) return i;
  return -1;
}

int32_t TutlStrFIFO::Capacity() const {
  std::lock_guard<std::recursive_mutex> lock(FLock);
  return FCapacity;
}
