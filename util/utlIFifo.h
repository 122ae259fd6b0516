#pragma once
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "utlStrFifo.h"  // EStackEmpty

// FIFO of 32-bit integers on a ring that grows by 500 slots; any position can be read
// and overwritten. Locked only when created thread-safe.
class TutlIFifo {
public:
  TutlIFifo(std::string name, bool threadSafe);
  void Push(int32_t value);
  int32_t Pop();
  int32_t Peek(int32_t n) const;
  void ChangeValue(int32_t value, int32_t n);
  int32_t Count() const;
  int32_t Capacity() const;
private:
  // The queue's lock for one operation, taken only when the queue was created thread-safe.
  std::unique_lock<std::recursive_mutex> Guard() const;
  std::vector<int32_t> FItems;
  std::string FName;
  bool FThreadSafe;
  mutable std::recursive_mutex FLock;
  int32_t FHead = 0, FTail = 0, FCount = 0, FCapacity = 500;
};
