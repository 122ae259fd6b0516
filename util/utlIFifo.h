#pragma once
#include <cstdint>
#include <string>

#include "utlRingFifo.h"

// FIFO of 32-bit integers whose every position can be read and overwritten (the song
// selection draws from it at random). Locked only when created thread-safe.
class TutlIFifo : public TutlRingFifo<int32_t> {
public:
  TutlIFifo(std::string name, bool threadSafe) : TutlRingFifo(std::move(name), threadSafe) {}
  // Overwrites the n-th oldest element (1 = oldest).
  void ChangeValue(int32_t value, int32_t n) {
    AtPosition(n, "ChangeValue", [value](int32_t& item) { item = value; });
  }
};
