/*
 * Searches the queue from its oldest element under its lock; each returns the first match's
 * 0-based position, or -1.
 */
#include "utlStrFifo.h"

int32_t TutlStrFIFO::Find(const std::string& value) const {
  auto guard = Guard();
  for (int32_t i = 0; i < CountUnlocked(); ++i)
    if (Item(i) == value) return i;
  return -1;
}

int32_t TutlStrFIFO::FindPrefix(const std::string& prefix) const {
  auto guard = Guard();
  for (int32_t i = 0; i < CountUnlocked(); ++i)
    if (Item(i).compare(0, prefix.size(), prefix) == 0) return i;
  return -1;
}
