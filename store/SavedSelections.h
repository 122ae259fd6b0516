#pragma once
// Saved selections: named choices of desired and unwanted attributes, with the scope they
// were made in, kept in "Selections.txt" beside the song list so that every program and the
// command line share them. One line a selection, fields as in the library files:
//
//   name, all|any, desired, unwanted[, artist[, album[, song]]]
//
// desired and unwanted are attribute texts ("Jazz,Calm"); a field holding a comma, a quote
// or blanks at its ends is written between double quotes, a quote in it doubled:
//
//   Dinner, all, "Jazz,Calm", Live
//   Quartet workout, any, "Rock,Workout", Sad, Nightfall Quartet
//
// A line that cannot be read is kept as it is, so no save loses it.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "store/LibraryLock.h"

class TSongs;

inline constexpr const char* SelectionsFileName = "Selections.txt";

struct TSavedSelection {
  std::string Name;
  bool MatchAny = false;  // a song needs one of the desired attributes, not all of them
  std::string Desired;    // attribute texts
  std::string Unwanted;
  // The scope by name; empty: no restriction at that level (an album needs its artist,
  // a song its album).
  std::string Artist, Album, Song;

  bool operator==(const TSavedSelection&) const = default;
};

class TSavedSelections {
public:
  // A line that is not a selection: its number (1-based) and text, kept for the next save.
  struct TDamagedLine {
    int32_t Line;
    std::string Text;
    std::string Why;
  };

  // Reads path; a missing file holds no selection. Lines that cannot be read are listed in
  // Damaged and the others still load.
  static TSavedSelections Load(const std::string& path);

  const std::vector<TSavedSelection>& Items() const { return FItems; }
  const std::vector<TDamagedLine>& Damaged() const { return FDamaged; }
  // The file exists but could not be read: it is never written over.
  bool Unreadable() const { return FUnreadable; }
  // The reason the file could not be read, when Unreadable.
  const std::string& ReadError() const { return FReadError; }

  // The selection of that name (ASCII case ignored), null when none.
  const TSavedSelection* Find(const std::string& name) const;
  // Adds the selection, or replaces the one of the same name in its place.
  void Put(const TSavedSelection& selection);
  // False when there is no selection named from.
  bool Rename(const std::string& from, const std::string& to);
  bool Remove(const std::string& name);

  // The file's text: the selections and the damaged lines in their order, CR LF line ends.
  std::string Text() const;

private:
  // Each line in file order: a selection (index into FItems) or a damaged line (into FDamaged).
  struct TLine {
    bool Damaged;
    size_t At;
  };
  std::vector<TSavedSelection> FItems;
  std::vector<TDamagedLine> FDamaged;
  std::vector<TLine> FLines;
  bool FUnreadable = false;
  std::string FReadError;
};

// The reason a name cannot be given to a saved selection (empty, a line break), empty when it can.
std::string SavedSelectionNameProblem(const std::string& name);

// One line of the file for selection, without its line end.
std::string SavedSelectionLine(const TSavedSelection& selection);
// Reads one line; false with the reason in why when it is no selection.
bool ParseSavedSelection(const std::string& line, TSavedSelection& selection, std::string& why);

// Where Selections.txt is for the library: in the folder of its song list.
std::string SelectionsFilePath(const TSongs& songs);

// Changes the saved selections at path under the library's lock (the file lies beside the
// song list): reads the file as it is now, lets change alter it
// (change returns false, with the reason in error, to leave it as it was) and replaces the
// file in one step. Every write of the file goes through here. change must not wait for
// the user: ask before. False with the reason in
// error when the file could not be read or written; the file is then as it was. pause
// spends the wait for another program's lock (as TLibraryLock's).
bool ChangeSavedSelections(const std::string& path,
                           const std::function<bool(TSavedSelections&, std::string& error)>& change,
                           std::string& error, const TLibraryLock::TPause& pause = {});
