#pragma once
// The rules of a song selection, free of any window: which songs a scope takes, the
// desired and unwanted attribute dialogs, the bag the songs are drawn from at random,
// and the file-drop block built from the selection pane's lines.
#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "store/SavedSelections.h"
#include "store/Songs.h"

// -1 at a level means no restriction there; 0 restricts to nothing (indices start at 1).
struct TSongScope {
  int32_t Artist = -1;
  int32_t Album = -1;
  int32_t Song = -1;

  bool Contains(int32_t index, const TSongView& song) const {
    return (Artist < 0 || song.Artist == Artist) && (Album < 0 || song.Album == Album) &&
           (Song < 0 || index == Song);
  }
  // A scope narrower than the whole library presets the desired dialog.
  bool Narrowed() const { return Artist > 0 || Album > 0 || Song > 0; }
};

inline constexpr const char* CaptionDesired = "Select Desired Attributes (leave blank for ALL)";
inline constexpr const char* CaptionUnwanted = "Select Unwanted Attributes";
inline constexpr const char* MsgNoMatchingSongs = "No matching songs";

// What a selection does around its passes. Every member may be empty.
struct TSelectionSteps {
  // Runs once both dialogs were confirmed, before the songs are collected
  // (an export opens its progress window here).
  std::function<void()> Begin;
  // Runs after each collected song; returning true stops collecting.
  std::function<bool()> Collected;
  // Gets the collected indices once, before the first song is handed over.
  std::function<void(const std::vector<int32_t>& collected)> Prepare;
  // Gets each collected song (its index and a copy) once, in random order.
  std::function<void(int32_t index, const TSong&)> Handle;
  // In place of Handle, for a caller under which the store cannot change: gets only the
  // index, and no copy of the song is made.
  std::function<void(int32_t index)> HandleIndex;
};

// How a song matches the desired attributes: it has every one of them (the programs'
// selection), or at least one (offered by the command line).
enum class TDesiredMatch { All, Any };

// The whole selection over the store. Returns the number of songs handed over.
// rng: the random source of the draw (seeded from the clock by the caller).
int32_t RunSongSelection(TSongs& songs, IModalUI& ui, const TSongScope& scope,
                         const TSelectionSteps& steps, std::mt19937& rng,
                         TDesiredMatch match = TDesiredMatch::All);

// The user's prompts, with the two attribute dialogs of a selection either answered from
// saved choices without being shown (Preset) or shown and their answers kept, so that a
// selection made by hand can be saved and a saved one run again.
class TChoosingUI : public TForwardingUI {
public:
  explicit TChoosingUI(IModalUI& user) : TForwardingUI(user) {}
  void Preset(std::string desired, std::string unwanted);
  // Both dialogs were confirmed (or answered from the preset).
  bool Chosen() const { return FDesiredChosen && FUnwantedChosen; }
  const std::string& Desired() const { return FDesired; }
  const std::string& Unwanted() const { return FUnwanted; }

  int ChooseAttributes(const std::string& caption, const TAttributeList& names, std::string& selection,
                       int mode) override;

private:
  bool FPreset = false;
  bool FDesiredChosen = false, FUnwantedChosen = false;
  std::string FDesired, FUnwanted;
};

// Adds the attribute names of text (comma-separated, blanks around them ignored) to spelled,
// each once and spelled as the attribute list spells it. False, with the first name the list
// lacks in unknown, when there is one.
bool KnownAttributeText(std::string_view text, std::string& spelled, std::string& unknown);

// A saved selection as it applies to the library now: its scope's indices and its attribute
// texts spelled as the attribute list spells them. False, with what is missing in why, when
// it names an attribute the attribute list no longer holds, or an artist, album or song the
// library no longer has: such a selection is not run.
bool ResolveSavedSelection(TSongs& songs, const TSavedSelection& saved, TSongScope& scope,
                           std::string& desired, std::string& unwanted, std::string& why);
// What the user is told when the saved selection name cannot be run.
std::string SavedSelectionNotRunText(const std::string& name, const std::string& why);

// Hands every index of indices to handle exactly once, in a uniformly random order,
// drawing from a TutlIFifo named "aSongList" as the selection does.
void DrawInRandomOrder(const std::vector<int32_t>& indices, std::mt19937& rng,
                       const std::function<void(int32_t)>& handle);

// For each path, whether a file (not a folder) is found there, symbolic links followed.
// Files sharing a folder are looked up in one listing of it, which is much cheaper than
// one lookup a file when a selection sends thousands of songs.
std::vector<char> FilesExist(const std::vector<std::string_view>& paths);

// The file-drop block (DROPFILES with single-byte names): a 24-byte header whose first
// 32-bit field is 24, then each line followed by a zero byte, then one more zero byte.
// Empty when the memory could not be had.
std::optional<std::vector<uint8_t>> BuildDropBlock(const std::vector<std::string>& lines);
