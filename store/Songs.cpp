/*
 * Holds the song library: artists, albums and songs by 1-based index, the attribute names their
 * songs use, the text storage their strings live in, and the conversion between stored and full
 * file paths. StoreSong cleans the names, checks the texts with AcceptSongText and passes them to
 * StoreSongNames. StoreSongNames finds or creates the artist and album and links them, then either
 * lists an existing song again or creates a new one, whose path and texts go into the text store
 * and whose attributes go into the object's attribute list. Going past the limits on songs, albums
 * per artist or songs per album raises ELibraryLimit, and WhyNoRoomForSong predicts this. TStoreUI
 * can hold messages back and show them later in their order.
 */
#include "Songs.h"

#include <sys/mman.h>

#include <algorithm>
#include <iterator>
#include <new>

#include "SongsImpl.h"
#include "utlTextFileRdr.h"
#include "util/utlMessages.h"

// ---------------------------------------------------------------------------------------
// Names

bool SameName(std::string_view a, std::string_view b) { return SameNameView(a, b); }

// Lowers ASCII letters only; the result is the key of FFirst.
std::string AsciiLower(std::string s) {
  for (char& c : s) c = AsciiLowerChar(c);
  return s;
}

// Commas become blanks because commas separate the fields of a line: "  Rock, Live " becomes "Rock
// Live".
void CleanName(std::string& s) {
  const std::string_view t = TrimView(s);
  if (t.size() != s.size()) s = std::string(t);
  std::replace(s.begin(), s.end(), ',', ' ');
}

// ---------------------------------------------------------------------------------------
// Attribute names

TAttributeList AttributeNames;

// Clear sets up the reserved entry 0.
TAttributeList::TAttributeList() { Clear(); }

int32_t TAttributeList::Count() const { return static_cast<int32_t>(FItems.size()); }

const std::string& TAttributeList::operator[](int32_t i) const { return FItems.at(static_cast<size_t>(i)); }

// Gives -1 for an unknown name; the empty name is always known, at 0.
int32_t TAttributeList::IndexOf(const std::string& name) const {
  const auto it = FFirst.find(AsciiLower(name));
  return it == FFirst.end() ? -1 : it->second;
}

void TAttributeList::Add(const std::string& name) {
  // emplace keeps an existing key, so a second spelling of a known name does not take over its
  // index. RegisterAttributeNames adds only names that IndexOf does not know.
  FFirst.emplace(AsciiLower(name), Count());
  FItems.push_back(name);
}

bool TAttributeList::FindRecent(std::string_view name) const {
  // Empty slots, which Clear leaves behind, never match.
  for (const std::string& r : FRecent)
    if (!r.empty() && SameNameView(r, name)) return true;
  return false;
}

bool TAttributeList::Lookup(std::string_view name) const {
  if (FFirst.find(AsciiLower(std::string(name))) == FFirst.end()) return false;
  // Each name found takes the next slot of a ring the size of FRecent and overwrites the oldest
  // entry, so FindRecent answers only for the last few lookups.
  FRecent[FNextRecent++ % std::size(FRecent)].assign(name);
  return true;
}

void TAttributeList::Clear() {
  for (std::string& r : FRecent) r.clear();
  // Index 0 holds the empty name, so real names start at 1; AttributeCount subtracts this entry.
  FItems.assign(1, std::string());
  FFirst.clear();
  FFirst.emplace(std::string(), 0);
}

int32_t AttributeCount() { return AttributeNames.Count() - 1; }

void RegisterAttributeNames(const std::string& given) { RegisterAttributeNames(AttributeNames, given); }

void RegisterAttributeNames(TAttributeList& names, const std::string& given) {
  // A copy: given may be an entry of the list, which an Add can move.
  const std::string text = given;
  size_t start = 0;
  std::string_view f;
  while (NextFieldView(text, start, ",", f)) {
    const std::string name(f);
    // Names whose key is already known are skipped, so each name gets one index.
    if (names.IndexOf(name) < 0) names.Add(name);
  }
}

// ---------------------------------------------------------------------------------------
// Attribute texts

namespace {
int32_t AttributePosView(std::string_view name, std::string_view attrText) {
  // The result is a 1-based position within the trimmed text, or 0 when the name is absent: "Pop"
  // in "Rock,Pop" gives 6. Items are compared as they stand, so a blank after a comma belongs to
  // the next item.
  const std::string_view l = TrimView(attrText);
  const size_t n = name.size();
  // An empty name is never found.
  if (n == 0) return 0;
  // A whole item begins at the start or after a comma and ends at the end or before one.
  for (size_t p = 0; p + n <= l.size();) {
    if ((p + n == l.size() || l[p + n] == ',') && SameNameView(l.substr(p, n), name))
      return static_cast<int32_t>(p + 1);
    const size_t comma = l.find(',', p);
    if (comma == std::string_view::npos) break;
    p = comma + 1;
  }
  return 0;
}
}  // namespace

int32_t AttributePos(const std::string& name, std::string_view attrText) {
  return AttributePosView(name, attrText);
}

void MergeAttribute(std::string& attrText, std::string_view f) { MergeAttribute(AttributeNames, attrText, f); }

void MergeAttribute(TAttributeList& names, std::string& attrText, std::string_view f) {
  if (f.empty()) return;  // a name is never empty: "Rock,,Pop" merges as "Rock,Pop"
  if (!names.Has(f)) names.Add(std::string(f));
  // Merging "Pop" into "Rock" gives "Rock,Pop", and into "" gives "Pop". Into "Rock,Pop" it
  // changes nothing, though the name is registered either way.
  if (AttributePosView(f, attrText) == 0) {
    if (!attrText.empty()) attrText += ',';
    attrText += f;
  }
}

int32_t AttributeFieldCount(std::string_view attrText) {
  // Counts the commas plus one, empty parts included: "Rock,,Pop" is three fields.
  return attrText.empty() ? 0 : static_cast<int32_t>(std::count(attrText.begin(), attrText.end(), ',')) + 1;
}

bool MergeSongAttribute(std::string& attrText, std::string_view f) {
  return MergeSongAttribute(AttributeNames, attrText, f);
}

bool MergeSongAttribute(TAttributeList& names, std::string& attrText, std::string_view f) {
  // Only a name new to the song is refused at the limit; an empty f, or a name already present,
  // goes on to MergeAttribute.
  if (!f.empty() && AttributeFieldCount(attrText) >= MaxAttributes && AttributePosView(f, attrText) == 0)
    return false;
  MergeAttribute(names, attrText, f);
  return true;
}

void MergeAttributes(std::string& attrText, std::string_view text) {
  const std::string source(text);  // attrText and text may be one string
  size_t start = 0;
  std::string_view f;
  while (NextFieldView(source, start, ",", f)) MergeAttribute(attrText, f);
}

std::string AttributesAsLoaded(std::string_view text) {
  std::string r;
  size_t start = 0;
  std::string_view f;
  while (NextFieldView(text, start, ",", f)) {
    f = TrimView(f);
    // " Jazz , ,Calm,Jazz" gives "Jazz,Calm".
    if (f.empty() || AttributePosView(f, r) != 0) continue;
    if (!r.empty()) r += ',';
    r += f;
  }
  return r;
}

bool AttributesMatch(std::string_view attrText, const std::string& wanted, bool emptyWantedMatches,
                     bool matchAll) {
  // emptyWantedMatches decides whether an empty wish is met by every song. Without it, an empty
  // wish, or a song with no attributes, never matches.
  if (emptyWantedMatches && wanted.empty()) return true;
  if (wanted.empty() || attrText.empty()) return false;
  size_t start = 0;
  std::string_view f;
  while (NextFieldView(wanted, start, ",", f)) {
    const bool has = AttributePosView(f, attrText) > 0;
    if (matchAll && !has) return false;
    if (!matchAll && has) return true;
  }
  // Reaching the end means every wanted name was found in all-mode, or none was found in any-mode.
  // With wanted "Jazz,Calm" against "Jazz", all-mode gives false at Calm and any-mode gives true
  // at Jazz.
  return matchAll;
}

// ---------------------------------------------------------------------------------------
// The store's messages

void TStoreUI::ShowMessage(const std::string& text) {
  // While holding, each message is queued with a flag for whether it is an error, so that Release
  // can show them in their order.
  if (FHolding)
    FKept.emplace_back(false, text);
  else
    FUI.ShowMessage(text);
}

void TStoreUI::ShowError(const std::string& text) {
  if (FHolding)
    FKept.emplace_back(true, text);
  else
    FUI.ShowError(text);
}

void TStoreUI::Release() {
  FHolding = false;
  // The swap empties FKept before anything is shown, and FHolding is already false, so a message
  // raised while showing goes straight to FUI.
  std::vector<std::pair<bool, std::string>> kept;
  kept.swap(FKept);
  for (const auto& [error, text] : kept) error ? FUI.ShowError(text) : FUI.ShowMessage(text);
}

// ---------------------------------------------------------------------------------------
// The songs' text storage

namespace {
// HugePage is 2 MiB and MinBlock is 1 MiB.
constexpr size_t HugePage = 2 << 20;
constexpr size_t MinBlock = 1 << 20;
}  // namespace

TTextStore::~TTextStore() {
  // Each block is unmapped with the rounded size that MapLarge wrote back for it.
  for (const Block& b : FBlocks) ::munmap(b.Data, b.Size);
}

TTextStore::Block TTextStore::NewBlock(size_t bytes) {
  // Every block is at least 1 MiB, which MapLarge rounds up to one 2 MiB page.
  bytes = std::max(bytes, MinBlock);
  return {static_cast<char*>(MapLarge(bytes)), bytes};
}

void* MapLarge(size_t& bytes) {
  // Whole huge pages, on a huge page boundary, offered as huge pages when large: one fault
  // for 2 MiB where the system allows, in place of 512. Untouched pages take no memory.
  bytes = (bytes + HugePage - 1) & ~(HugePage - 1);
  // From 8 MiB on, one extra page is mapped so that an aligned range can be cut from it. A mapping
  // that starts 1 MiB past a boundary loses its first 1 MiB and its last 1 MiB.
  const bool huge = bytes >= 4 * HugePage;
  const size_t mapped = bytes + (huge ? HugePage : 0);
  void* p = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  // A failed mapping throws bad_alloc, as a failed new does.
  if (p == MAP_FAILED) throw std::bad_alloc();
  char* data = static_cast<char*>(p);
  if (huge) {
    const auto at = reinterpret_cast<uintptr_t>(p);
    const size_t head = ((at + HugePage - 1) & ~(HugePage - 1)) - at;
    if (head) ::munmap(data, head);
    // head + bytes + (HugePage - head) equals mapped, so exactly the rest of the mapping is
    // released.
    if (HugePage - head) ::munmap(data + head + bytes, HugePage - head);
    data += head;
    ::madvise(data, bytes, MADV_HUGEPAGE);
  }
  return data;
}

void TTextStore::NextBlock(size_t atLeast) {
  // After a Clear, the blocks kept are filled again in turn.
  for (size_t b = FBlock + 1; b < FBlocks.size(); ++b)
    if (FBlocks[b].Size >= atLeast) {
      // A later block too small for atLeast is passed over, neither split nor used.
      FBlock = b;
      FUsed = 0;
      return;
    }
  // The new block is at least a quarter of everything already held: with 40 MiB held it is 10 MiB,
  // even for a small request.
  size_t held = 0;
  for (const Block& b : FBlocks) held += b.Size;
  FBlocks.push_back(NewBlock(std::max(atLeast, held / 4)));  // a growing store: fewer, larger blocks
  FBlock = FBlocks.size() - 1;
  FUsed = 0;
}

void TTextStore::Reserve(size_t bytes) {
  // Room is what is left of the current block plus every later block in whole; with no block at
  // all it starts at 0.
  size_t room = FBlock < FBlocks.size() ? FBlocks[FBlock].Size - FUsed : 0;
  for (size_t b = FBlock + 1; b < FBlocks.size(); ++b) room += FBlocks[b].Size;
  // The blocks held already have enough room, so nothing is mapped.
  if (room >= bytes) return;
  // With no block in hand, FBlock already names the new one.
  FBlocks.push_back(NewBlock(bytes - room));
}

// ---------------------------------------------------------------------------------------
// The store

namespace {
[[noreturn]] void OutOfBounds() { throw ELibraryLimit(MsgIndexOutOfBounds); }

// A drive letter with a colon ("C:") or a "\\" network path prefix.
bool IsWindowsAbsolute(std::string_view f) {
  const bool drive = f.size() >= 2 && f[1] == ':' &&
                     ((f[0] >= 'A' && f[0] <= 'Z') || (f[0] >= 'a' && f[0] <= 'z'));
  return drive || f.starts_with("\\\\");
}

// Replaces every from in s[start..] by to (a plain loop: a path holds a few of them, and a
// search call for each cost more than the bytes themselves).
void ReplaceFrom(std::string& s, size_t start, char from, char to) {
  for (size_t i = start, n = s.size(); i < n; ++i)
    if (s[i] == from) s[i] = to;
}

// Lists song at the end of album (artist: the album's artist name), which must not list it
// yet. The 400th song is listed and raises; later ones only raise.
void ListSong(TAlbum& album, int32_t song, const std::string& artist) {
  if (album.SongCount() < MaxSongsPerAlbum) album.SongIndices.push_back(song);
  if (album.SongCount() >= MaxSongsPerAlbum)
    throw ELibraryLimit(Compose(MsgMaxSongsPerAlbum, {artist, album.Name}));
}

}  // namespace

void ExpandPathInto(std::string& out, std::string_view fileName, const std::string& dataFolder,
                    std::string_view root) {
  // The name is kept as given when there is no data folder, when it is an absolute path of either
  // system, or when it already begins with the data folder.
  if (dataFolder.empty() || fileName.starts_with('/') || IsWindowsAbsolute(fileName) ||
      fileName.starts_with(dataFolder)) {
    out.assign(fileName);
    return;
  }
  // The stored form below the root: "\" between the parts, the first one included. A field
  // without its leading "\" (written by hand) still names a path below the root.
  out.assign(root);
  // With root "/data", both "\Artist\a.mp3" and "Artist\a.mp3" give "/data/Artist/a.mp3"; the root
  // part itself is not converted.
  if (!fileName.starts_with('\\')) out += '/';
  out += fileName;
  ReplaceFrom(out, root.size(), '\\', '/');
}

void AppendRelativePath(std::string& out, std::string_view fileName, const std::string& dataFolder,
                        std::string_view root) {
  // Below the root (at a folder boundary) and without "\" or an empty first part in the
  // part below it: "\" + that part with "\" between its parts. Anything else: as it is.
  if (!dataFolder.empty() && fileName.size() > root.size() + 1 && fileName.starts_with(root) &&
      fileName[root.size()] == '/' && fileName[root.size() + 1] != '/') {
    const std::string_view rest = fileName.substr(root.size());
    // A name below the root that holds '\' stays in full form, because ExpandPathInto would read
    // that '\' back as a folder separator. "/data/Artist/a.mp3" with root "/data" becomes
    // "\Artist\a.mp3".
    if (rest.find('\\') == std::string_view::npos) {
      const size_t from = out.size();
      out += rest;
      ReplaceFrom(out, from, '/', '\\');
      return;
    }
  }
  out += fileName;
}

TSongs::TSongs(const std::string& dataFolder, IModalUI& ui) : TSongs(dataFolder, ui, AttributeNames) {}

TSongs::TSongs(const std::string& dataFolder, IModalUI& ui, TAttributeList& names)
    : d(std::make_unique<Impl>()), FNames(&names), FUI(ui) {
  // The names list, the global one by default, is emptied before the library's attributes and
  // songs are loaded into it.
  FNames->Clear();
  SetDataFolder(dataFolder);
  LoadAttributes();
  LoadSongs(dataFolder);
}

TSongs::TSongs(IModalUI& ui) : d(std::make_unique<Impl>()), FNames(&AttributeNames), FUI(ui) { FNames->Clear(); }

// The shared names list is emptied when the object ends.
TSongs::~TSongs() { FNames->Clear(); }

void TSongs::TakeLibrary(TSongs& loaded) {
  // Refused while either library is in the middle of a change.
  if (FTransactionDepth > 0 || loaded.FTransactionDepth > 0) throw std::logic_error("TakeLibrary during a change");
  // The library data is swapped with loaded, but the attribute names are copied into this object's
  // list.
  std::swap(d, loaded.d);
  std::swap(SongCount, loaded.SongCount);
  std::swap(ArtistCount, loaded.ArtistCount);
  std::swap(AlbumCount, loaded.AlbumCount);
  std::swap(FDataFolder, loaded.FDataFolder);
  std::swap(FSongsLoaded, loaded.FSongsLoaded);
  std::swap(FAttributesLoaded, loaded.FAttributesLoaded);
  *FNames = *loaded.FNames;
}

void TSongs::SetDataFolder(const std::string& folder) {
  FDataFolder = folder;
  // Trailing slashes are cut so that paths join with a single slash: "/music/" gives root
  // "/music", and a folder made only of slashes gives an empty root.
  std::string_view root = folder;
  while (!root.empty() && root.back() == '/') root.remove_suffix(1);
  d->Root = std::string(root);
}

int32_t TSongs::FindArtist(const std::string& name) { return d->FindArtist(name); }

int32_t TSongs::FindAlbum(int32_t artistIndex, const std::string& name) {
  return d->FindAlbum(artistIndex, name);
}

int32_t TSongs::FindSong(int32_t artistIndex, int32_t albumIndex, const std::string& name) {
  return d->FindSong(artistIndex, albumIndex, name);
}

int32_t TSongs::FindSongByNames(const std::string& artist, const std::string& album,
                                const std::string& name) {
  const int32_t a = d->FindArtist(artist);
  return d->FindSong(a, d->FindAlbum(a, album), name);
}

int32_t TSongs::FindSongByPath(std::string_view fileName) const { return d->FindPath(fileName); }

int32_t TSongs::AddArtist(const std::string& name) {
  int32_t i = d->FindArtist(name);
  // FindArtist gives 0 when no artist has that name. The index NewArtist returns is also the new
  // artist count.
  if (!i) i = ArtistCount = d->NewArtist(name, NameHash(name));
  return i;
}

int32_t TSongs::AddAlbum(const std::string& name, int32_t artistIndex) {
  if (artistIndex < 1 || artistIndex > ArtistCount) OutOfBounds();
  int32_t i = d->FindAlbum(artistIndex, name);
  if (!i) i = AlbumCount = d->NewAlbum(name, artistIndex, NameHash(name, artistIndex));
  // An album found by name may already be linked, in which case AddAlbumToArtist does nothing.
  AddAlbumToArtist(i, artistIndex);
  return i;
}

void TSongs::AddAlbumToArtist(int32_t albumIndex, int32_t artistIndex) {
  if (artistIndex < 1 || artistIndex > ArtistCount || albumIndex < 1 || albumIndex > AlbumCount)
    OutOfBounds();
  std::vector<int32_t>& list = d->Artists[artistIndex - 1].AlbumIndices;
  // Songs come album by album: the album last linked saves a walk of all the artist's albums.
  if (!list.empty() && list.back() == albumIndex) return;
  if (std::find(list.begin(), list.end(), albumIndex) != list.end()) return;
  // The check fails once the list size reaches MaxAlbumsPerArtist, so an artist holds at most that
  // many albums.
  if (static_cast<int32_t>(list.size()) + 1 >= MaxAlbumsPerArtist + 1) OutOfBounds();
  list.push_back(albumIndex);
}

void TSongs::AddSongToAlbum(int32_t albumIndex, int32_t songIndex) {
  if (albumIndex < 1 || albumIndex > AlbumCount || songIndex < 1 || songIndex > SongCount)
    OutOfBounds();
  TAlbum& album = d->Albums[albumIndex - 1];
  const std::vector<int32_t>& list = album.SongIndices;
  // A song already listed is left as it is.
  if (std::find(list.begin(), list.end(), songIndex) == list.end())
    ListSong(album, songIndex, d->Artists[album.Artist - 1].Name);
}

int32_t TSongs::StoreSong(std::string artist, std::string album, std::string name,
                          std::string_view fileName, std::string_view attributes) {
  // The names are cleaned first so that the checks and lookups see them as they will be stored.
  CleanName(artist);
  CleanName(album);
  CleanName(name);
  // 0 means the song was refused with a message shown and nothing was stored.
  if (!AcceptSongText(fileName, {artist, album, name, fileName}, attributes)) return 0;
  // The store's texts never move: fileName may be one of them.
  return StoreSongNames(artist, album, name, fileName, AttributesAsLoaded(attributes));
}

std::string TSongs::WhyNoRoomForSong(std::string artist, std::string album, std::string name) const {
  CleanName(artist);
  CleanName(album);
  CleanName(name);
  const int32_t a = d->FindArtist(artist);
  const int32_t b = a ? d->FindAlbum(a, album) : 0;
  // A song that is already stored needs no room, since storing it again only lists it.
  if (b && d->FindSong(a, b, name)) return "";
  // Room ends one below MaxSongs because storing the song that brings SongCount to MaxSongs
  // raises. Likewise, ListSong raises when an album reaches MaxSongsPerAlbum.
  if (SongCount >= MaxSongs - 1) return MsgMaxSongs;
  if (b && d->Albums[b - 1].SongCount() >= MaxSongsPerAlbum - 1)
    return Compose(MsgMaxSongsPerAlbum, {d->Artists[a - 1].Name, d->Albums[b - 1].Name});
  // A new album is needed only when b is 0, and AddAlbumToArtist refuses one once the artist has
  // MaxAlbumsPerArtist albums.
  if (a && !b && d->Artists[a - 1].AlbumCount() >= MaxAlbumsPerArtist)
    return Compose(MsgMaxAlbumsPerArtist, {d->Artists[a - 1].Name});
  return "";
}

// StoreSong with the names already clean.
int32_t TSongs::StoreSongNames(std::string_view artist, std::string_view album, std::string_view name,
                               std::string_view fileName, std::string_view attributes) {
  if (SongCount >= MaxSongs) {
    // At the limit an existing song can still be found and returned; only a new one raises.
    const int32_t a = d->FindArtist(artist);
    const int32_t s = d->FindSong(a, d->FindAlbum(a, album), name);
    if (s) return s;
    throw ELibraryLimit(MsgMaxSongs);
  }
  int32_t a = d->FindArtist(artist);  // AddArtist and AddAlbum, on the clean names
  if (!a) a = ArtistCount = d->NewArtist(artist, NameHash(artist));
  int32_t b = d->FindAlbum(a, album);
  if (!b) b = AlbumCount = d->NewAlbum(album, a, NameHash(album, a));
  AddAlbumToArtist(b, a);

  const uint32_t songHash = NameHash(name);
  // The hash is computed once and serves both this lookup and the insert below.
  int32_t s = d->FindSong(a, b, name, songHash);
  if (s) {
    // The song already exists: it is listed in the album if it is not yet, and no second song is
    // made.
    AddSongToAlbum(b, s);
    return s;
  }
  TSongView& song = d->NewSong();
  // Scratch is reused so that each song does not allocate a string for its full path; Keep copies
  // the path into the text store.
  ExpandPathInto(d->Scratch, fileName, FDataFolder, d->Root);
  song.FileName = d->Texts.Keep(d->Scratch);
  song.Name = d->KeepName(name, song.FileName);
  song.Artist = a;
  song.Album = b;
  song.Attributes = d->KeepAttributes(attributes);
  // After NewSong, SongsUsed is the new song's 1-based index.
  s = SongCount = d->SongsUsed;
  d->AlbumSongs[b - 1].Insert(songHash, s);
  // The full path is indexed so that FindSongByPath can find the song.
  d->IndexPath(song.FileName, s);
  if (!attributes.empty()) RegisterAttributeNames(*FNames, std::string(attributes));
  // The song is counted and indexed before this raise, so the song that brings the count to
  // MaxSongs stays stored.
  if (SongCount >= MaxSongs) throw ELibraryLimit(MsgMaxSongs);
  ListSong(d->Albums[b - 1], s, d->Artists[a - 1].Name);  // a new song: not listed yet
  return s;
}

bool TSongs::AcceptSongText(std::string_view fileName, std::initializer_list<std::string_view> texts,
                            std::string_view attributes) {
  // Every text and the attributes are checked; when both a line break and a NUL occur, the message
  // names the line break.
  bool breaks = HasLineBreak(attributes), nul = HasNul(attributes);
  for (std::string_view t : texts) {
    breaks = breaks || HasLineBreak(t);
    nul = nul || HasNul(t);
  }
  if (breaks || nul) {
    FUI.ShowMessage(Compose(breaks ? MsgNotAddedLineBreak : MsgNotAddedNul, {Printable(fileName)}));
    return false;
  }
  // More than MaxAttributes fields refuses the whole song rather than cutting its attributes
  // short.
  if (AttributeFieldCount(attributes) > MaxAttributes) {
    FUI.ShowMessage(Compose(MsgAttributesNothingStored, {std::to_string(MaxAttributes), fileName}));
    return false;
  }
  return true;
}

void TSongs::ReportAttributeOverflow(int32_t songs, std::string_view firstFile) {
  FUI.ShowMessage(Compose(MsgAttributesOverflow, {std::to_string(MaxAttributes), firstFile}, songs));
}

void TSongs::GetArtist(int32_t index, TArtist& rec) const { rec = Artist(index); }
void TSongs::GetAlbum(int32_t index, TAlbum& rec) const { rec = Album(index); }
// The view is copied into a TSong.
void TSongs::GetSong(int32_t index, TSong& rec) const { rec = TSong(Song(index)); }

const TArtist& TSongs::Artist(int32_t index) const {
  // Indices are 1-based: 0, or anything past the count, raises ELibraryLimit.
  if (index < 1 || index > ArtistCount) OutOfBounds();
  return d->Artists[index - 1];
}

const TAlbum& TSongs::Album(int32_t index) const {
  if (index < 1 || index > AlbumCount) OutOfBounds();
  return d->Albums[index - 1];
}

const TSongView& TSongs::Song(int32_t index) const {
  if (index < 1 || index > SongCount) OutOfBounds();
  return d->Songs[index - 1];
}

std::string TSongs::ExpandSongPath(std::string_view fileName) const {
  std::string r;
  ExpandPathInto(r, fileName, FDataFolder, d->Root);
  return r;
}

std::string TSongs::RelativeSongPath(std::string_view fileName) const {
  std::string r;
  AppendRelativePath(r, fileName, FDataFolder, d->Root);
  return r;
}
