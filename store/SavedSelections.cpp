/*
 * Keeps named selections in a text file of comma-separated lines and edits them without losing the
 * lines it cannot read. Load splits each line with SplitFields and turns it into a TSavedSelection
 * through ParseSavedSelection. For each non-blank line it records in FLines whether the line
 * became an entry of FItems or of FDamaged, so Text writes every line back in file order. Put,
 * Rename and Remove change FItems while keeping FLines' indices on the right entries.
 * ChangeSavedSelections holds the library lock across Load, the caller's change and the replacing
 * write, so no other program's save can fall between the read and the write.
 */
#include "SavedSelections.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "FieldScan.h"
#include "LibraryLock.h"
#include "Songs.h"
#include "util/utlReplaceFile.h"
#include "utlTextFileRdr.h"
#include "util/utlMessages.h"

namespace fs = std::filesystem;

namespace {

// Four fields (name, all or any, desired, unwanted) are the fewest a line holds, and the first
// scope field sits at index 4. Artist, album and song bring the most to seven.
constexpr size_t FirstScopeField = 4;
constexpr size_t MostFields = 7;

// Every control byte counts as blank. The unsigned cast keeps bytes of 0x80 and above, which are
// negative as plain char, from counting as blank.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

// The fields of line, split at commas; a field that begins with a quote runs to the closing
// quote ("" inside stands for one). Blanks around fields are dropped. False when a quoted
// field is not closed or is followed by more than blanks before its comma.
bool SplitFields(std::string_view line, std::vector<std::string>& fields) {
  // An empty or all-blank line gives one empty field, and a trailing comma gives a last empty
  // field ("a," gives "a" and ""). Example: `Dinner, all, "Jazz,Calm", Live` gives Dinner, all,
  // Jazz,Calm and Live.
  fields.clear();
  size_t i = 0;
  for (;;) {
    while (i < line.size() && IsBlank(line[i])) ++i;
    std::string field;
    if (i < line.size() && line[i] == '"') {
      for (++i;; ++i) {
        // The line ended inside a quoted field.
        if (i >= line.size()) return false;
        if (line[i] == '"') {
          // A doubled quote stands for one quote and the field goes on; a single quote closes the
          // field. `"say ""hi"""` reads as say "hi".
          if (i + 1 < line.size() && line[i + 1] == '"') {
            field += '"';
            ++i;
            continue;
          }
          ++i;
          break;
        }
        field += line[i];
      }
      while (i < line.size() && IsBlank(line[i])) ++i;
      // Only blanks may follow the closing quote before the comma, so `"a"b, c` fails here.
      if (i < line.size() && line[i] != ',') return false;
    } else {
      // An unquoted field runs to the next comma or to the line end and is trimmed, so "a , b"
      // gives "a" and "b".
      const size_t comma = std::min(line.find(',', i), line.size());
      field = std::string(TrimView(line.substr(i, comma - i)));
      i = comma;
    }
    fields.push_back(std::move(field));
    if (i >= line.size()) return true;
    ++i;  // past the comma
  }
}

// The field as written: quoted when a plain one would not read back the same.
std::string Field(const std::string& text) {
  // A field is plain only when reading it back gives the same text: no comma or quote, and no
  // blank at either end, which SplitFields would trim. An empty text stays plain because an empty
  // field reads back empty.
  const bool plain = text.find_first_of(",\"") == std::string::npos &&
                     (text.empty() || (!IsBlank(text.front()) && !IsBlank(text.back())));
  if (plain) return text;
  std::string quoted = "\"";
  for (char c : text) {
    // Each quote is doubled, so say "hi" is written as "say ""hi""", the form SplitFields undoes.
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

// The attribute names of text joined by "," without blanks, each once.
std::string AttributeText(std::string_view text) {
  std::string result;
  size_t start = 0;
  std::string_view field;
  while (NextFieldView(text, start, ",", field)) {
    const std::string name(TrimView(field));
    // AttributePos finds the names already taken, so "Jazz, Calm,Jazz" becomes "Jazz,Calm"; the
    // empty parts of ",," are dropped.
    if (!name.empty() && AttributePos(name, result) == 0) result += (result.empty() ? "" : ",") + name;
  }
  return result;
}

}  // namespace

std::string SavedSelectionNameProblem(const std::string& name) {
  if (TrimView(name).empty()) return MsgSelectionNeedsName;
  // A line break would split the selection over two lines of the file.
  if (HasLineBreak(name)) return MsgSelectionNameLineBreak;
  return {};
}

std::string SavedSelectionLine(const TSavedSelection& s) {
  // The mode is written as the word all or any, the only two words ParseSavedSelection accepts.
  std::string line = Field(s.Name) + ", " + (s.MatchAny ? "any" : "all") + ", " + Field(s.Desired) +
                     ", " + Field(s.Unwanted);
  // The scope's fields as far as the last one that restricts.
  const std::string* scope[] = {&s.Artist, &s.Album, &s.Song};
  // used ends one past the last non-empty scope field. With Artist set and Album and Song empty,
  // used is 1 and one scope field is written; the line reads back with an empty album and song.
  size_t used = 0;
  for (size_t k = 0; k < 3; ++k)
    if (!scope[k]->empty()) used = k + 1;
  for (size_t k = 0; k < used; ++k) line += ", " + Field(*scope[k]);
  return line;
}

bool ParseSavedSelection(const std::string& line, TSavedSelection& s, std::string& why) {
  std::vector<std::string> f;
  if (!SplitFields(line, f)) {
    why = MsgQuoteNotClosed;
    return false;
  }
  // Fewer than four fields leave no room for name, mode, desired and unwanted, and more than seven
  // have no meaning. The message names the count found.
  if (f.size() < FirstScopeField || f.size() > MostFields) {
    why = Compose(f.size() == 1 ? MsgOneField : MsgFields, {}, static_cast<long long>(f.size()));
    return false;
  }
  // s is cleared first, so nothing it held before this call is left in it.
  s = {};
  s.Name = f[0];
  why = SavedSelectionNameProblem(s.Name);
  if (!why.empty()) return false;
  if (SameName(f[1], "all")) {
    s.MatchAny = false;
  } else if (SameName(f[1], "any")) {
    s.MatchAny = true;
  } else {
    why = Compose(MsgSecondField, {f[1]});
    return false;
  }
  // Desired and unwanted are trimmed and stripped of repeated names, so a line written by hand may
  // read back with different spacing.
  s.Desired = AttributeText(f[2]);
  s.Unwanted = AttributeText(f[3]);
  // Lines of four to six fields get empty strings for their missing scope fields, which means no
  // restriction.
  f.resize(MostFields);
  s.Artist = f[4];
  s.Album = f[5];
  s.Song = f[6];
  // A scope must be filled from the top down: an album without an artist, or a song without an
  // album, is refused.
  if ((!s.Album.empty() && s.Artist.empty()) || (!s.Song.empty() && s.Album.empty())) {
    why = MsgScopeIncomplete;
    return false;
  }
  return true;
}

TSavedSelections TSavedSelections::Load(const std::string& path) {
  TSavedSelections result;
  std::error_code ec;
  // Existence is checked before opening, with its error ignored. A missing file gives an empty set
  // that may be written, but a file that exists and cannot be opened is marked Unreadable, so
  // ChangeSavedSelections never writes over it.
  const bool exists = fs::exists(path, ec);
  TutlTextFileRdr reader(path, true);
  if (!reader.Opened()) {
    if (exists) {
      result.FUnreadable = true;
      result.FReadError = Compose(MsgUnableToOpenFile, {path});
    }
    return result;
  }
  try {
    std::string line, why;
    int32_t number = 0;
    while (reader.ReadLine(line)) {
      ++number;
      // Blank lines get no FLines entry, so the next save drops them.
      if (TrimView(line).empty()) continue;
      TSavedSelection s;
      if (!ParseSavedSelection(line, s, why)) {
        result.FLines.push_back({true, result.FDamaged.size()});
        result.FDamaged.push_back({number, line, why});
      } else if (result.Find(s.Name)) {
        result.FLines.push_back({true, result.FDamaged.size()});
        result.FDamaged.push_back({number, line, Compose(MsgEarlierLineHasName, {s.Name})});
      } else {
        result.FLines.push_back({false, result.FItems.size()});
        result.FItems.push_back(std::move(s));
      }
    }
  } catch (const std::exception& e) {  // read in part: never written over
    // Lines read before the failure stay in FItems, but Unreadable stops any save, which would
    // drop the unread rest of the file.
    result.FUnreadable = true;
    result.FReadError = e.what();
  }
  return result;
}

const TSavedSelection* TSavedSelections::Find(const std::string& name) const {
  for (const TSavedSelection& s : FItems)
    if (SameName(s.Name, name)) return &s;
  return nullptr;
}

void TSavedSelections::Put(const TSavedSelection& selection) {
  // A selection replaced in place keeps its line where it was in the file; a new one goes to the
  // end.
  for (TSavedSelection& s : FItems)
    if (SameName(s.Name, selection.Name)) {
      s = selection;
      return;
    }
  FLines.push_back({false, FItems.size()});
  FItems.push_back(selection);
}

bool TSavedSelections::Rename(const std::string& from, const std::string& to) {
  // Only the name changes. FLines still points at the same entry, so the line keeps its place in
  // the file.
  for (TSavedSelection& s : FItems)
    if (SameName(s.Name, from)) {
      s.Name = to;
      return true;
    }
  return false;
}

bool TSavedSelections::Remove(const std::string& name) {
  for (size_t k = 0; k < FItems.size(); ++k) {
    if (!SameName(FItems[k].Name, name)) continue;
    // The removed item's FLines entry goes, and every later item index drops by one so it still
    // names the same selection. Removing item 1 of three turns the line with At 2 into At 1.
    FItems.erase(FItems.begin() + static_cast<std::ptrdiff_t>(k));
    std::erase_if(FLines, [k](const TLine& l) { return !l.Damaged && l.At == k; });
    for (TLine& l : FLines)
      if (!l.Damaged && l.At > k) --l.At;
    return true;
  }
  return false;
}

std::string TSavedSelections::Text() const {
  std::string text;
  for (const TLine& l : FLines) {
    // Damaged lines are written exactly as they were read; selections are written anew from their
    // fields.
    text += l.Damaged ? FDamaged[l.At].Text : SavedSelectionLine(FItems[l.At]);
    text += "\r\n";
  }
  return text;
}

std::string SelectionsFilePath(const TSongs& songs) {
  // The file sits in the same folder as the song list.
  return (fs::path(songs.SongListPath()).parent_path() / SelectionsFileName).string();
}

bool ChangeSavedSelections(const std::string& path,
                           const std::function<bool(TSavedSelections&, std::string& error)>& change,
                           std::string& error, const TLibraryLock::TPause& pause) {
  // The library's lock: the file lies beside the song list, whose lock file is in that folder.
  const TLibraryLock lock(TLibraryLock::PathFor(path), TLibraryLock::DefaultWait, pause);
  // Without the lock nothing is read or written.
  if (!lock) {
    error = lock.Error();
    return false;
  }
  TSavedSelections selections = TSavedSelections::Load(path);
  if (selections.Unreadable()) {
    error = selections.ReadError();
    return false;
  }
  // A change that returns false leaves the file untouched, with its reason in error.
  if (!change(selections, error)) return false;
  TutlReplacingFile file(path);
  // errno is cleared so that the message gives the system's reason for the failing step, and EIO
  // when no step set one.
  errno = 0;
  if (file.Open() && file.Write(selections.Text()) && file.Commit()) return true;
  error = Compose(MsgUnableToWrite, {path, std::strerror(errno ? errno : EIO)});
  return false;
}
