// The field splitters over arbitrary text and separators: they end, every field is a piece
// of the text holding no separator, and the walk moves on at every step.
#include <cstdint>
#include <string>

#include "FuzzCheck.h"
#include "store/FieldScan.h"
#include "store/utlTextFileRdr.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The first byte tells how many of the next bytes are separators (0 to 3).
  const size_t nsep = std::min<size_t>(data[0] % 4, size - 1);
  const std::string seps(reinterpret_cast<const char*>(data) + 1, nsep);
  const std::string text(reinterpret_cast<const char*>(data) + 1 + nsep, size - 1 - nsep);

  int32_t start = 1, endPos = 0, number = 0;
  std::string field;
  size_t viewStart = 0;
  std::string_view view;
  while (TutlTextFileRdr::NextField(text, start, seps, endPos, field)) {
    ++number;
    FUZZ_CHECK(field.find_first_of(seps) == std::string::npos || seps.empty());
    FUZZ_CHECK(text.find(field) != std::string::npos);
    std::string byNumber;
    TutlTextFileRdr::FieldByNumber(text, number, seps, byNumber);
    FUZZ_CHECK(byNumber.find_first_of(seps) == std::string::npos || seps.empty());
    FUZZ_CHECK(text.find(byNumber) != std::string::npos);
    if (!seps.empty()) {
      FUZZ_CHECK(NextFieldView(text, viewStart, seps, view));
      FUZZ_CHECK(view == field);
    }
    FUZZ_CHECK(endPos + 1 > start);  // it moves on
    start = endPos + 1;
    FUZZ_CHECK(number <= static_cast<int32_t>(text.size()) + 1);
  }
  const std::string_view trimmed = TrimView(text);
  FUZZ_CHECK(trimmed.empty() || (static_cast<unsigned char>(trimmed.front()) > ' ' &&
                                 static_cast<unsigned char>(trimmed.back()) > ' '));
  ExtensionPos(text);
  return 0;
}
