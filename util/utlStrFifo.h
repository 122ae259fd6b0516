#pragma once
#include <cstdint>
#include <string>

#include "utlRingFifo.h"

// Thread-safe FIFO of strings (the file worker's command queue).
class TutlStrFIFO : public TutlRingFifo<std::string> {
public:
  explicit TutlStrFIFO(std::string name) : TutlRingFifo(std::move(name), true) {}
  // Position of the oldest element equal to value (byte for byte), 0-based; -1 if absent.
  int32_t Find(const std::string& value) const;
  // Position of the oldest element that begins with prefix, 0-based; -1 if absent.
  int32_t FindPrefix(const std::string& prefix) const;
};
