#pragma once
// The store's private parts: record tables, the hash indices over them and the hashes.
#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "FieldScan.h"
#include "Songs.h"
#include "util/utlMessages.h"

// Open-addressing (linear probing) table of record indices. It holds no keys: each slot
// keeps a 32-bit hash and a 1-based record index, and the caller's match function compares
// the record itself. Several records may share a key; Find returns the lowest matching
// index, so the first matching record wins as a scan from index 1 would find it.
class TIndexTable {
public:
  void Clear() {
    std::fill(FSlots.begin(), FSlots.end(), Slot{});
    FUsed = 0;
  }

  template <class Match>
  int32_t Find(uint32_t hash, Match&& match) const {
    if (FSlots.empty()) return 0;
    const size_t mask = FSlots.size() - 1;
    int32_t best = 0;
    for (size_t i = hash & mask; FSlots[i].Index != 0; i = (i + 1) & mask)
      if (FSlots[i].Hash == hash && (best == 0 || FSlots[i].Index < best) && match(FSlots[i].Index))
        best = FSlots[i].Index;
    return best;
  }

  void Insert(uint32_t hash, int32_t index) {
    // At most half full; a small table (one album's songs) three quarters: its probes stay
    // within a cache line or two anyway.
    const size_t size = FSlots.size();
    if ((FUsed + 1) * (size <= 64 ? 4 : 2) > size * (size <= 64 ? 3 : 1)) Grow();
    Place(hash, index);
    ++FUsed;
  }

  void Erase(uint32_t hash, int32_t index) {
    if (FSlots.empty()) return;
    const size_t mask = FSlots.size() - 1;
    size_t i = hash & mask;
    while (FSlots[i].Index != 0 && !(FSlots[i].Hash == hash && FSlots[i].Index == index))
      i = (i + 1) & mask;
    if (FSlots[i].Index == 0) return;
    // Backward-shift deletion: pull up every later slot of the run whose home lies at or
    // before the hole, so that no probe run is broken.
    for (size_t j = i;;) {
      j = (j + 1) & mask;
      if (FSlots[j].Index == 0) break;
      const size_t home = FSlots[j].Hash & mask;
      const bool homeInHoleToJ = i <= j ? (i < home && home <= j) : (i < home || home <= j);
      if (!homeInHoleToJ) {
        FSlots[i] = FSlots[j];
        i = j;
      }
    }
    FSlots[i] = Slot{};
    --FUsed;
  }

private:
  struct Slot {
    uint32_t Hash = 0;
    int32_t Index = 0;  // 0: free
  };

  void Place(uint32_t hash, int32_t index) {
    const size_t mask = FSlots.size() - 1;
    size_t i = hash & mask;
    while (FSlots[i].Index != 0) i = (i + 1) & mask;
    FSlots[i] = Slot{hash, index};
  }

  void Grow() {
    std::vector<Slot> old = std::move(FSlots);
    FSlots.assign(old.empty() ? 8 : old.size() * 2, Slot{});
    for (const Slot& s : old)
      if (s.Index != 0) Place(s.Hash, s.Index);
  }

  std::vector<Slot> FSlots;  // size 0 or a power of two, never full
  size_t FUsed = 0;
};

inline uint32_t MixHash(uint64_t h) {
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdULL;
  h ^= h >> 33;
  h *= 0xc4ceb9fe1a85ec53ULL;
  h ^= h >> 33;
  return static_cast<uint32_t>(h);
}

// Word-at-a-time hash of s, with ASCII letters folded when Fold.
template <bool Fold>
inline uint32_t HashText(std::string_view s, uint64_t seed) {
  constexpr uint64_t K = 0x9E3779B97F4A7C15ULL;
  uint64_t h = seed ^ (s.size() * 0xC2B2AE3D27D4EB4FULL);
  const char* p = s.data();
  size_t n = s.size();
  auto step = [&](uint64_t w) {
    if constexpr (Fold) w = FoldAsciiWord(w);
    h = (h ^ w) * K;
    h = (h << 29) | (h >> 35);
  };
  for (; n >= 8; p += 8, n -= 8) step(LoadWord(p));
  if (n) step(LoadTail(p, n));
  return MixHash(h);
}

// Hash of a name (ASCII case folded) within a scope: the owning artist and album.
inline uint32_t NameHash(std::string_view name, int32_t artist = 0, int32_t album = 0) {
  return HashText<true>(name, static_cast<uint64_t>(static_cast<uint32_t>(artist)) << 32 |
                                  static_cast<uint32_t>(album));
}

inline uint32_t PathHash(std::string_view path) { return HashText<false>(path, 0x5bd1e995ULL); }

// What tells a library file's content on disk without reading it: a save puts a new file
// in its place (another inode), an edit in place changes its size or times.
struct TFileStamp {
  std::string Path;
  bool Exists = false;
  uint64_t Dev = 0, Ino = 0, Size = 0;
  int64_t MTime = 0, CTime = 0;  // nanoseconds
  bool operator==(const TFileStamp&) const = default;
  static TFileStamp Of(const std::string& path);
};

// Fresh memory of at least bytes (rounded up to whole 2 MiB, which bytes then holds) mapped
// for the store's large tables; let go with munmap. Throws std::bad_alloc.
void* MapLarge(size_t& bytes);

// The song table's memory: large tables as MapLarge gives it, small ones from the heap.
template <class T>
struct TLargeTableAllocator {
  using value_type = T;
  static constexpr size_t Large = 8 << 20;
  TLargeTableAllocator() = default;
  template <class U>
  TLargeTableAllocator(const TLargeTableAllocator<U>&) {}
  T* allocate(size_t n) {
    size_t bytes = n * sizeof(T);
    return static_cast<T*>(bytes >= Large ? MapLarge(bytes) : ::operator new(bytes));
  }
  void deallocate(T* p, size_t n) {
    size_t bytes = n * sizeof(T);
    if (bytes >= Large)
      ::munmap(p, (bytes + (2 << 20) - 1) & ~static_cast<size_t>((2 << 20) - 1));
    else
      ::operator delete(p);
  }
  bool operator==(const TLargeTableAllocator&) const { return true; }
};

// The songs' texts, packed one after another in large blocks that never move: a text kept
// here stays where it is until Clear, and a changed text is kept anew (the old bytes lie
// unused until the next load). A million songs' texts take about 150 MiB; a string each
// would cost two allocations a song and the page faults of their scattered first touch.
class TTextStore {
public:
  TTextStore() = default;
  TTextStore(const TTextStore&) = delete;
  TTextStore& operator=(const TTextStore&) = delete;
  ~TTextStore();

  std::string_view Keep(std::string_view s) {
    if (s.empty()) return {};
    if (FBlock == FBlocks.size() || FBlocks[FBlock].Size - FUsed < s.size()) NextBlock(s.size());
    char* at = FBlocks[FBlock].Data + FUsed;
    std::memcpy(at, s.data(), s.size());
    FUsed += s.size();
    return {at, s.size()};
  }
  // Room for about bytes more, in one block where the blocks in hand have less.
  void Reserve(size_t bytes);
  // Forgets every text; the blocks are kept for the next load.
  void Clear() {
    FBlock = 0;
    FUsed = 0;
  }

private:
  struct Block {
    char* Data = nullptr;
    size_t Size = 0;
  };
  void NextBlock(size_t atLeast);
  static Block NewBlock(size_t bytes);

  std::vector<Block> FBlocks;
  size_t FBlock = 0;  // the block being filled (FBlocks.size() when none)
  size_t FUsed = 0;   // bytes of it taken
};

struct TSongs::Impl {
  // Records 1..used of each table are in use (artist i is Artists[i - 1]). A new load starts
  // the counts again at 0 and reuses the records beyond them, text storage included.
  std::vector<TArtist> Artists;
  std::vector<TAlbum> Albums;
  std::vector<TSongView, TLargeTableAllocator<TSongView>> Songs;
  TTextStore Texts;                     // the songs' texts
  std::string Scratch;                  // a text being put together before it is kept
  std::string LineAttributes;           // the attributes of the song list's line in hand
  std::string_view LastAttributes;      // the attribute text kept last
  // A song's name, kept as the end of its file name where it is that (a song is normally
  // named after its file): one copy of the text less.
  std::string_view KeepName(std::string_view name, std::string_view fileName) {
    if (!name.empty() && fileName.ends_with(name)) return fileName.substr(fileName.size() - name.size());
    return Texts.Keep(name);
  }
  // An attribute text; many songs in a row share one, and then its one copy.
  std::string_view KeepAttributes(std::string_view text) {
    if (text != LastAttributes) LastAttributes = Texts.Keep(text);
    return LastAttributes;
  }
  // The attributes the last few distinct attribute parts of song-list lines ("Rock,Pop" after
  // the file field) gave a song that had none: a library repeats a few of them on line after
  // line, and a repeat takes the stored text without merging its names one by one again.
  struct TLineAttributes {
    std::string Raw;
    std::string_view Kept;
  };
  TLineAttributes RecentLineAttributes[16];
  unsigned NextLineAttributes = 0;
  const std::string_view* LineAttributesFor(std::string_view raw) const {
    for (const TLineAttributes& r : RecentLineAttributes)
      if (!r.Raw.empty() && r.Raw == raw) return &r.Kept;
    return nullptr;
  }
  void RememberLineAttributes(std::string_view raw, std::string_view kept) {
    TLineAttributes& r = RecentLineAttributes[NextLineAttributes++ % std::size(RecentLineAttributes)];
    r.Raw.assign(raw);
    r.Kept = kept;
  }
  int32_t ArtistsUsed = 0, AlbumsUsed = 0, SongsUsed = 0;
  TIndexTable ArtistIndex;              // artist name
  TIndexTable AlbumIndex;               // (artist, album name)
  std::vector<TIndexTable> AlbumSongs;  // per album: song name, its linked and unlinked songs
  // File name (exact) -> song, built at the first search by path and kept up to date from
  // then on: loading the song list never pays for it.
  mutable TIndexTable PathIndex;
  mutable bool PathIndexBuilt = false;
  // The last artist and album found or created. Song-list lines and folder scans come
  // album by album, so a check of these saves most index searches. Artist names, and album
  // names per artist, are unique: a hint never hides an earlier match.
  mutable int32_t LastArtist = 0, LastAlbum = 0;
  std::string Root;                     // DataFolder without its trailing "/"
  bool AttribFileUnreadable = false;    // AttribFile.txt exists but was not read completely
  // The library files as this store last read or wrote them (taken before reading: a file
  // replaced meanwhile then only costs one more reading).
  TFileStamp SongListStamp, AttribStamp;
  // Songs of the load in hand that could not take every attribute of their lines.
  std::vector<int32_t> Overflowed;  // may repeat a song: one taking two lines
  std::string FirstOverflow;
  // A song of the load in hand did not get every attribute its lines give.
  void NoteOverflow(int32_t song) {
    if (Overflowed.empty()) FirstOverflow.assign(Songs[song - 1].FileName);
    Overflowed.push_back(song);
  }

  void Clear() {
    ArtistsUsed = AlbumsUsed = SongsUsed = 0;
    Texts.Clear();
    LastAttributes = {};
    for (TLineAttributes& r : RecentLineAttributes) r.Raw.clear();
    ArtistIndex.Clear();
    AlbumIndex.Clear();
    PathIndex.Clear();
    PathIndexBuilt = false;
    LastArtist = LastAlbum = 0;
  }

  int32_t FindArtist(std::string_view name, uint32_t hash) const {
    return ArtistIndex.Find(hash, [&](int32_t i) { return SameNameView(Artists[i - 1].Name, name); });
  }
  int32_t FindAlbum(int32_t artist, std::string_view name, uint32_t hash) const {
    return AlbumIndex.Find(hash, [&](int32_t i) {
      const TAlbum& a = Albums[i - 1];
      return a.Artist == artist && SameNameView(a.Name, name);
    });
  }
  // hash: NameHash(name); the album's own index holds only its songs.
  int32_t FindSong(int32_t artist, int32_t album, std::string_view name, uint32_t hash) const {
    if (album > AlbumsUsed || Albums[album - 1].Artist != artist) return 0;
    return AlbumSongs[album - 1].Find(hash, [&](int32_t i) { return SameNameView(Songs[i - 1].Name, name); });
  }
  int32_t FindArtist(std::string_view name) const {
    if (LastArtist > 0 && SameNameView(Artists[LastArtist - 1].Name, name)) return LastArtist;
    const int32_t i = FindArtist(name, NameHash(name));
    if (i) LastArtist = i;
    return i;
  }
  int32_t FindAlbum(int32_t artist, std::string_view name) const {
    if (artist <= 0) return 0;
    if (LastAlbum > 0 && Albums[LastAlbum - 1].Artist == artist && SameNameView(Albums[LastAlbum - 1].Name, name))
      return LastAlbum;
    const int32_t i = FindAlbum(artist, name, NameHash(name, artist));
    if (i) LastAlbum = i;
    return i;
  }
  int32_t FindSong(int32_t artist, int32_t album, std::string_view name) const {
    return artist <= 0 || album <= 0 ? 0 : FindSong(artist, album, name, NameHash(name));
  }
  // New records, empty but for their names; the callers keep the store's counts.
  int32_t NewArtist(std::string_view name, uint32_t hash) {
    if (ArtistsUsed >= MaxSongs) throw ELibraryLimit(MsgIndexOutOfBounds);
    std::string keep;  // name may be a stored text that a growing table moves
    if (ArtistsUsed == static_cast<int32_t>(Artists.size())) {
      name = keep.assign(name);
      Artists.emplace_back();
    }
    TArtist& r = Artists[ArtistsUsed];
    r.Name.assign(name);
    r.AlbumIndices.clear();
    const int32_t i = LastArtist = ++ArtistsUsed;
    ArtistIndex.Insert(hash, i);
    return i;
  }
  int32_t NewAlbum(std::string_view name, int32_t artist, uint32_t hash) {
    if (AlbumsUsed >= MaxSongs) throw ELibraryLimit(MsgIndexOutOfBounds);
    std::string keep;
    if (AlbumsUsed == static_cast<int32_t>(Albums.size())) {
      name = keep.assign(name);
      Albums.emplace_back().SongIndices.reserve(8);  // most albums need no second allocation
      AlbumSongs.emplace_back();
    }
    TAlbum& r = Albums[AlbumsUsed];
    r.Name.assign(name);
    r.Artist = artist;
    r.SongIndices.clear();
    AlbumSongs[AlbumsUsed].Clear();
    const int32_t i = LastAlbum = ++AlbumsUsed;
    AlbumIndex.Insert(hash, i);
    return i;
  }
  TSongView& NewSong() {
    if (SongsUsed == static_cast<int32_t>(Songs.size())) Songs.emplace_back();
    return Songs[SongsUsed++] = TSongView{};
  }

  int32_t FindPath(std::string_view path) const {
    if (!PathIndexBuilt) {
      for (int32_t i = 1; i <= SongsUsed; ++i) PathIndex.Insert(PathHash(Songs[i - 1].FileName), i);
      PathIndexBuilt = true;
    }
    return PathIndex.Find(PathHash(path), [&](int32_t i) { return Songs[i - 1].FileName == path; });
  }
  // A song's file name is added or taken away.
  void IndexPath(std::string_view fileName, int32_t song) {
    if (PathIndexBuilt) PathIndex.Insert(PathHash(fileName), song);
  }
  void UnindexPath(std::string_view fileName, int32_t song) {
    if (PathIndexBuilt) PathIndex.Erase(PathHash(fileName), song);
  }
};

// Whether s holds a NUL byte, which no file name can hold.
inline bool HasNul(std::string_view s) { return s.find('\0') != std::string_view::npos; }

// s with each NUL byte written as "\0", for a message.
inline std::string Printable(std::string_view s) {
  std::string r;
  for (char c : s) c == '\0' ? r += "\\0" : r += c;
  return r;
}

// text as the song list reads it back: names trimmed, empty and repeated ones left out
// ("Rock, Pop,,rock" is "Rock,Pop"). Registers no name.
std::string AttributesAsLoaded(std::string_view text);

// Adds the one attribute name f to attrText unless it holds it, registering a new name.
void MergeAttribute(std::string& attrText, std::string_view f);
void MergeAttribute(TAttributeList& names, std::string& attrText, std::string_view f);
// The same for a song's attributes, which the song list reads back only up to MaxAttributes
// fields: false when f is new to attrText and would be one too many (it is not added).
bool MergeSongAttribute(std::string& attrText, std::string_view f);
bool MergeSongAttribute(TAttributeList& names, std::string& attrText, std::string_view f);
// out := the full path of a stored file name (see TSongs::ExpandSongPath).
void ExpandPathInto(std::string& out, std::string_view fileName, const std::string& dataFolder,
                    std::string_view root);
// The stored form of a song's file name (see TSongs::RelativeSongPath), appended to out.
void AppendRelativePath(std::string& out, std::string_view fileName, const std::string& dataFolder,
                        std::string_view root);
