#pragma once
#include <cstdint>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

// Raised by the ring queues on misuse ("Stack is empty", ...).
class EStackEmpty : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// Thread-safe FIFO of strings on a ring that grows by 500 slots.
class TutlStrFIFO {
public:
  explicit TutlStrFIFO(std::string name);
  void Push(const std::string& value);
  std::string Pop();
  std::string Peek(int32_t n) const;
  int32_t Count() const;
  int32_t Find(const std::string& value) const;  // 0-based from the oldest, -1 if absent
  int32_t Capacity() const;
private:
  std::vector<std::string> FItems;
  std::string FName;
  mutable std::recursive_mutex FLock;
  int32_t FHead = 0, FTail = 0, FCount = 0, FCapacity = 500;
};
