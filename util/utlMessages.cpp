/*
 * Fills a message template in one scan, copying each character unless it starts a placeholder.
 */
#include "util/utlMessages.h"

#include <string>

std::string Compose(std::string_view text, std::initializer_list<std::string_view> args, long long count) {
  std::string out;
  out.reserve(text.size() + 64);
  for (size_t i = 0; i < text.size(); ++i) {
    const char next = i + 1 < text.size() ? text[i + 1] : '\0';
    // A digit beyond the arguments given keeps its '%': with two arguments, "%3" is copied as it
    // stands.
    if (text[i] == '%' && next >= '1' && next <= '9' && static_cast<size_t>(next - '1') < args.size()) {
      out += args.begin()[next - '1'];
      ++i;
    } else if (text[i] == '%' && next == 'n') {
      out += std::to_string(count);
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}
