// A line of Selections.txt, whatever it holds: reading it ends, and a line read as a saved
// selection is written so that it reads back as the same selection.
#include <cstdint>
#include <string>

#include "FuzzCheck.h"
#include "store/SavedSelections.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string line(reinterpret_cast<const char*>(data), size);
  TSavedSelection read;
  std::string why;
  if (!ParseSavedSelection(line, read, why)) {
    FUZZ_CHECK(!why.empty());
    return 0;
  }
  FUZZ_CHECK(SavedSelectionNameProblem(read.Name).empty());
  TSavedSelection again;
  FUZZ_CHECK(ParseSavedSelection(SavedSelectionLine(read), again, why));
  FUZZ_CHECK(again == read);
  return 0;
}
