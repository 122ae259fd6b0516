#include "util/i18n/utlShownText.h"

#include <QCoreApplication>
#include <QString>

#include <cctype>
#include <vector>

namespace {

constexpr const char* Context = "Messages";

// A template cut at its placeholders: Literals[0] Hole[0] Literals[1] ... Literals[k].
struct TPattern {
  const TComposedMessage* Message = nullptr;
  std::vector<std::string> Literals;
  std::vector<char> Holes;  // '1'..'9', or 'n' for the count
};

TPattern Cut(const TComposedMessage& m) {
  TPattern p;
  p.Message = &m;
  const std::string_view text = m.Text;
  std::string literal;
  for (size_t i = 0; i < text.size(); ++i) {
    const char next = i + 1 < text.size() ? text[i + 1] : '\0';
    if (text[i] == '%' && ((next >= '1' && next <= '9') || next == 'n')) {
      p.Literals.push_back(std::move(literal));
      literal.clear();
      p.Holes.push_back(next);
      ++i;
    } else {
      literal += text[i];
    }
  }
  p.Literals.push_back(std::move(literal));
  return p;
}

bool AllDigits(std::string_view s) {
  if (s.empty() || s.size() > 18) return false;
  for (const char c : s)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

// Whether text from at on reads as the pattern from its literal piece on; each hole takes
// as much as it can (names and paths come before reasons, which never hold the template's words).
bool Match(const TPattern& p, std::string_view text, size_t piece, size_t at, std::vector<std::string_view>& caught) {
  const std::string& literal = p.Literals[piece];
  if (text.size() - at < literal.size() || text.compare(at, literal.size(), literal) != 0) return false;
  at += literal.size();
  if (piece == p.Holes.size()) return at == text.size();
  const std::string& next = p.Literals[piece + 1];
  if (text.size() - at < next.size()) return false;
  for (size_t end = text.size() - next.size();; --end) {
    if (text.compare(end, next.size(), next) == 0) {
      caught[piece] = text.substr(at, end - at);
      if ((p.Holes[piece] != 'n' || AllDigits(caught[piece])) && Match(p, text, piece + 1, end, caught)) return true;
    }
    if (end == at) return false;
  }
}

std::string Translated(const TPattern& p, std::string_view text, const std::vector<std::string_view>& caught) {
  long long count = -1;
  std::string args[9];
  size_t used = 0;
  bool argChanged = false;
  for (size_t h = 0; h < p.Holes.size(); ++h) {
    if (p.Holes[h] == 'n') {
      count = std::stoll(std::string(caught[h]));
      continue;
    }
    const int number = p.Holes[h] - '0';
    std::string arg(caught[h]);
    if (number == p.Message->Nested) {
      std::string shown = ShownText(arg);
      argChanged = argChanged || shown != arg;
      arg = std::move(shown);
    }
    args[number - 1] = std::move(arg);
    used = std::max(used, static_cast<size_t>(number));
  }
  const int n = count < 0 ? -1 : static_cast<int>(std::min<long long>(count, 0x7fffffff));
  const std::string translated = QCoreApplication::translate(Context, p.Message->Text, nullptr, n).toStdString();
  // Untranslated (English): the text itself, byte for byte (a path need not be UTF-8).
  if (!argChanged && translated == Compose(p.Message->Text, {"%1", "%2", "%3", "%4", "%5", "%6", "%7", "%8", "%9"}, count))
    return std::string(text);
  return Compose(translated, {args[0], args[1], args[2], args[3], args[4], args[5], args[6], args[7], args[8]});
}

std::string ShownTemplate(std::string_view text, const std::vector<TPattern>& patterns, bool& found) {
  found = false;
  std::vector<std::string_view> caught;
  for (const TPattern& p : patterns) {
    const std::string& first = p.Literals.front();
    const std::string& last = p.Literals.back();
    if (text.size() < first.size() + last.size() || !text.starts_with(first) || !text.ends_with(last)) continue;
    caught.assign(p.Holes.size(), {});
    if (!Match(p, text, 0, 0, caught)) continue;
    found = true;
    return Translated(p, text, caught);
  }
  return {};
}

std::vector<TPattern> Patterns(std::span<const TComposedMessage> messages) {
  std::vector<TPattern> patterns;
  for (const TComposedMessage& m : messages) patterns.push_back(Cut(m));
  return patterns;
}

// Whether the messages have a translation installed; without one (English) every text is
// shown as it is, at the cost of one look-up (a report of many lines goes by unchanged).
bool Translating() {
  return QCoreApplication::translate(Context, MsgNoNewSongs) != QLatin1String(MsgNoNewSongs);
}

std::string Shown(std::string_view text, const std::vector<TPattern>& patterns) {
  if (text.empty()) return {};
  const std::string whole(text);
  const QString source = QString::fromUtf8(whole);
  const QString fixed = QCoreApplication::translate(Context, whole.c_str());
  if (fixed != source) return fixed.toStdString();
  bool found = false;
  std::string shown = ShownTemplate(text, patterns, found);
  if (found) return shown;
  if (text.find('\n') == std::string_view::npos) return whole;
  // Lines of messages (the failures of an export and its total): each line on its own.
  shown.clear();
  size_t from = 0;
  for (;;) {
    const size_t end = text.find('\n', from);
    shown += Shown(text.substr(from, end == std::string_view::npos ? std::string_view::npos : end - from), patterns);
    if (end == std::string_view::npos) break;
    shown += '\n';
    from = end + 1;
  }
  return shown;
}

}  // namespace

std::string ShownText(std::string_view text) {
  if (!Translating()) return std::string(text);
  static const std::vector<TPattern> patterns = Patterns(ComposedMessages);
  return Shown(text, patterns);
}

std::string ShownText(std::string_view text, std::span<const TComposedMessage> messages) {
  if (!Translating()) return std::string(text);
  return Shown(text, Patterns(messages));
}
