#pragma once
// The music library in memory: artists, albums and songs linked by 1-based indices,
// the list of attribute names, the library files and the attribute routines.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ModalUI.h"

// The tables grow as songs come in; these bound them so that a library read back fits.
constexpr int32_t MaxSongs = 1000000;           // songs, and also artists and albums
constexpr int32_t MaxAlbumsPerArtist = 10000;
constexpr int32_t MaxSongsPerAlbum = 10000;
constexpr int32_t MaxAttributes = 600;

// A capacity limit of the store ("Max Songs Exceeded", "Index out of bounds", ...).
class ELibraryLimit : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// Only ASCII letters fold; every other byte must be equal.
bool SameName(std::string_view a, std::string_view b);
std::string AsciiLower(std::string s);

// Records are copied out by value. Index lists are 0-based vectors holding 1-based
// indices: slot k of the design is AlbumIndices[k - 1].
struct TArtist {
  std::string Name;
  std::vector<int32_t> AlbumIndices;
  int32_t AlbumCount() const { return static_cast<int32_t>(AlbumIndices.size()); }
};

struct TAlbum {
  std::string Name;
  int32_t Artist = 0;
  std::vector<int32_t> SongIndices;
  int32_t SongCount() const { return static_cast<int32_t>(SongIndices.size()); }
};

// A song as the store holds it: its texts lie in the store's own text storage (one block
// for many songs, not three allocations a song). Valid until the store changes; a caller
// that keeps a song across a change takes a TSong.
struct TSongView {
  std::string_view FileName;    // full path
  std::string_view Name;        // as shown in the tree, normally the file name
  int32_t Artist = 0;
  int32_t Album = 0;
  std::string_view Attributes;  // names joined by ","
};

// A song's own copy.
struct TSong {
  std::string FileName;    // full path
  std::string Name;        // as shown in the tree, normally the file name
  int32_t Artist = 0;
  int32_t Album = 0;
  std::string Attributes;  // names joined by ","

  TSong() = default;
  explicit TSong(const TSongView& s)
      : FileName(s.FileName), Name(s.Name), Artist(s.Artist), Album(s.Album), Attributes(s.Attributes) {}
};

// Case-insensitive (ASCII) list of attribute names; entry 0 is always the empty text.
class TAttributeList {
public:
  TAttributeList();
  int32_t Count() const;                      // entries, entry 0 included
  const std::string& operator[](int32_t i) const;
  int32_t IndexOf(const std::string& name) const;  // -1 when absent
  bool Has(std::string_view name) const { return FindRecent(name) || Lookup(name); }
  void Add(const std::string& name);          // appends, duplicates kept
  void Clear();                               // back to just entry 0
  const std::vector<std::string>& Items() const { return FItems; }
private:
  bool FindRecent(std::string_view name) const;
  bool Lookup(std::string_view name) const;  // remembers a name found

  std::vector<std::string> FItems;
  std::unordered_map<std::string, int32_t> FFirst;  // lower-cased name -> first index
  // Names found last: a song list names the same few attributes on line after line.
  mutable std::string FRecent[4];
  mutable unsigned FNextRecent = 0;
};

// The one program-wide list of attribute names.
extern TAttributeList AttributeNames;
int32_t AttributeCount();
void RegisterAttributeNames(const std::string& text);
void RegisterAttributeNames(TAttributeList& names, const std::string& text);
void CleanName(std::string& s);

// Attribute text routines.
int32_t AttributePos(const std::string& name, std::string_view attrText);
void MergeAttributes(std::string& attrText, std::string_view text);
// Fields of an attribute text, as the song list counts them (empty ones included).
int32_t AttributeFieldCount(std::string_view attrText);
bool AttributesMatch(std::string_view attrText, const std::string& wanted,
                     bool emptyWantedMatches, bool matchAll);

// The store's messages: passed to the user's UI, or, while the library lock is held, kept
// and shown once it has been let go, so that no message box holds the lock.
class TStoreUI final : public TForwardingUI {
public:
  explicit TStoreUI(IModalUI& ui) : TForwardingUI(ui) {}
  void ShowMessage(const std::string& text) override;
  void ShowError(const std::string& text) override;

  void Hold() { FHolding = true; }
  // Shows what was kept, in order.
  void Release();

private:
  bool FHolding = false;
  std::vector<std::pair<bool, std::string>> FKept;  // (is an error, text)
};

class TSongs {
public:
  // Reads the attribute file and the song list; ui shows the store's messages and prompts.
  TSongs(const std::string& dataFolder, IModalUI& ui);
  // The same with names in place of the program-wide AttributeNames: a library read on
  // another thread, handed over with TakeLibrary. names must outlive the store.
  TSongs(const std::string& dataFolder, IModalUI& ui, TAttributeList& names);
  // An empty store that has read nothing (and saves nothing) until it takes a library.
  explicit TSongs(IModalUI& ui);
  ~TSongs();
  TSongs(const TSongs&) = delete;
  TSongs& operator=(const TSongs&) = delete;

  int32_t SongCount = 0;
  int32_t ArtistCount = 0;
  int32_t AlbumCount = 0;
  const std::string& DataFolder() const { return FDataFolder; }

  void SetDataFolder(const std::string& folder);

  int32_t FindArtist(const std::string& name);
  int32_t FindAlbum(int32_t artistIndex, const std::string& name);
  int32_t FindSong(int32_t artistIndex, int32_t albumIndex, const std::string& name);
  int32_t FindSongByNames(const std::string& artist, const std::string& album, const std::string& name);
  // Exact comparison; the first call builds the path index (main thread only, as the whole store).
  int32_t FindSongByPath(std::string_view fileName) const;

  int32_t AddArtist(const std::string& name);
  int32_t AddAlbum(const std::string& name, int32_t artistIndex);
  void AddAlbumToArtist(int32_t albumIndex, int32_t artistIndex);
  void AddSongToAlbum(int32_t albumIndex, int32_t songIndex);
  int32_t StoreSong(std::string artist, std::string album, std::string name,
                    std::string_view fileName, std::string_view attributes);
  // Why a new song of these names would leave a library that does not read back (the song
  // list holds fewer than MaxSongs songs, an album fewer than MaxSongsPerAlbum, an artist at
  // most MaxAlbumsPerArtist albums); empty when it fits or the song is there already.
  std::string WhyNoRoomForSong(std::string artist, std::string album, std::string name) const;

  // Copies of one record; index must be 1..count.
  void GetArtist(int32_t index, TArtist& rec) const;
  void GetAlbum(int32_t index, TAlbum& rec) const;
  void GetSong(int32_t index, TSong& rec) const;
  // Read-only views without a copy, for hot loops (tree fill, selection).
  const TArtist& Artist(int32_t index) const;
  const TAlbum& Album(int32_t index) const;
  const TSongView& Song(int32_t index) const;

  std::string ExpandSongPath(std::string_view fileName) const;
  std::string RelativeSongPath(std::string_view fileName) const;

  // Library files.
  void LoadSongs(const std::string& dataFolder);
  // Both saves hold the library lock, and write nothing over files that changed on disk
  // since this store read them: they read them again instead and say so. False when
  // nothing was written.
  bool SaveSongs();
  void LoadAttributes();
  bool SaveAttributes();
  void Reload();
  bool SongsLoaded() const { return FSongsLoaded; }
  // Takes what loaded read (its records, texts, file stamps, folder and attribute names),
  // leaving loaded with what this store held; this store keeps its UI, its listener and its
  // own attribute list (into which loaded's names are copied). Never during a change.
  void TakeLibrary(TSongs& loaded);

  // Changes to the library from several programs at once. A change runs with the library
  // lock held (see LibraryLock.h), on the library as the files on disk hold it now: when
  // they changed since this store read them (another program saved, or the user edited
  // them), they are read again first. Then what the change reports changed is saved.
  //   songs.Change([&](IModalUI& ui) {
  //     const int32_t s = songs.FindSongByNames(artist, album, name);  // indices may have moved
  //     if (s < 1) return TSongs::SaveNothing;
  //     songs.SetSongAttributes(s, text);
  //     return TSongs::SaveSongList;
  //   });
  // Ask the user before, never inside a change: the lock is held. Messages given to ui
  // (the store's own too) are shown after the lock has been let go. False when the lock
  // could not be had (the user is told why) or the change saved nothing.
  enum TSaveWhat : unsigned { SaveNothing = 0, SaveSongList = 1, SaveAttribFile = 2 };
  using TChange = std::function<unsigned(IModalUI& ui)>;
  bool Change(const TChange& change);
  // Called after a change or save for which the library was read again because it had
  // changed on disk (the tree and the counts are then out of date).
  void SetReloadListener(std::function<void()> onReloaded) { FOnReloaded = std::move(onReloaded); }
  // Whether SongList.txt or AttribFile.txt is not the one this store last read or wrote.
  bool ChangedOnDisk() const;
  // The lock file of this library.
  std::string LockPath() const;
  std::string SongListPath() const;   // where SongList.txt is read and written now
  std::string AttribFilePath() const; // where AttribFile.txt is read and written now

  // Attribute prompts and rename.
  void EditSongAttributes(const std::string& artist, const std::string& album, const std::string& name);
  void EditSongAttributesAt(int32_t index, const std::string& artist, const std::string& album);
  void EditAlbumAttributes(const std::string& artist, const std::string& album);
  void EditArtistAttributes(const std::string& artist);
  void SetSongAttributes(int32_t index, const std::string& text);
  void RenameSong(const std::string& artist, const std::string& album, const std::string& oldName,
                  std::string newName, std::string& resultName);

  // The store's UI: its messages wait while the library lock is held.
  IModalUI& UI() const { return FUI; }

  // Whether a song with these texts can be kept: none holds a line break (its line in the
  // song list would not read back) and at most MaxAttributes attributes. Otherwise the user
  // is told, naming the file, and the result is false.
  bool AcceptSongText(std::string_view fileName, std::initializer_list<std::string_view> texts,
                      std::string_view attributes);

private:
  int32_t StoreSongNames(std::string_view artist, std::string_view album, std::string_view name,
                         std::string_view fileName, std::string_view attributes);
  void LoadSongLine(std::string_view line);
  unsigned RenameSongNow(const std::string& artist, const std::string& album, const std::string& oldName,
                         std::string newName, std::string& resultName);
  // An attribute prompt's change, and the refusals of one that no longer applies.
  struct TAttributeEdit;
  // False, having said so, when a name the user checked was deleted meanwhile.
  static bool ReportDeletedName(IModalUI& ui, const TAttributeEdit& edit);
  // Merges text into the attributes of the given songs (1-based), up to MaxAttributes each.
  void MergeIntoSongs(const std::vector<int32_t>& songs, const std::string& text);
  void ReportAttributeOverflow(int32_t songs, std::string_view firstFile);
  std::string LibraryFilePath(const char* name) const;
  bool WriteSongList();
  bool WriteAttribFile();
  // Reads both files again when ChangedOnDisk; true when it did.
  bool ReadAgainIfChanged();
  // Holds the library lock and the store's messages; the outermost one checks nothing itself.
  class TTransaction;

  // record tables, lookup indices, flags
  struct Impl;
  std::unique_ptr<Impl> d;
  TAttributeList* FNames;  // what loading the library files fills: AttributeNames but for a store read elsewhere
  std::string FDataFolder;
  bool FSongsLoaded = false;
  bool FAttributesLoaded = false;
  mutable TStoreUI FUI;
  int FTransactionDepth = 0;
  bool FReloaded = false;  // within the transaction in hand
  std::function<void()> FOnReloaded;
};
