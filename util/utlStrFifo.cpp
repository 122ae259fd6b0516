#include "utlStrFifo.h"

int32_t TutlStrFIFO::Find(const std::string& value) const {
  auto guard = Guard();
  for (int32_t i = 0; i < CountUnlocked(); ++i)
    if (Item(i) == value) return i;
  return -1;
}
