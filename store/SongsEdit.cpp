// The attribute prompts and the rename of a song and its file.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "Songs.h"
#include "SongsImpl.h"
#include "util/utlReplaceFile.h"
#include "util/utlMessages.h"

namespace {
// name with the extension of model: name's own one replaced, or model's appended; when model
// has none, name's is removed.
std::string WithExtensionOf(std::string_view name, std::string_view model) {
  const size_t own = ExtensionPos(name), other = ExtensionPos(model);
  std::string r(name.substr(0, own));
  if (other != std::string_view::npos) r += model.substr(other);
  return r;
}

bool HasControlCharacter(std::string_view s) {
  for (char c : s)
    if (static_cast<unsigned char>(c) < ' ') return true;
  return false;
}

// The names of an attribute text, each once.
std::vector<std::string> NamesOf(std::string_view text) {
  std::vector<std::string> names;
  size_t start = 0;
  std::string_view f;
  const std::string loaded = AttributesAsLoaded(text);
  while (NextFieldView(loaded, start, ",", f)) names.emplace_back(f);
  return names;
}

bool Holds(const std::vector<std::string>& names, const std::string& name) {
  for (const std::string& n : names)
    if (SameName(n, name)) return true;
  return false;
}

std::string Joined(const std::vector<std::string>& names) {
  std::string r;
  for (const std::string& n : names) r += (r.empty() ? "" : ",") + n;
  return r;
}
}  // namespace

// What the user changed in an attribute prompt, kept while it was open: applied to the
// library as it is on disk when the change is saved, so that what another program saved
// meanwhile stays.
struct TSongs::TAttributeEdit {
  std::vector<std::string> Shown, Chosen;  // the names the prompt showed checked, and those checked on OK
  std::vector<std::string> Listed;         // the names offered (AttributeNames as the prompt opened)

  TAttributeEdit(const std::string& shown, const std::string& chosen) : Shown(NamesOf(shown)), Chosen(NamesOf(chosen)) {
    for (int32_t i = 1; i < AttributeNames.Count(); ++i) Listed.push_back(AttributeNames[i]);
  }
  // A name the user checked that was offered and is no longer a name of the library:
  // another program deleted it. Empty when there is none.
  std::string Deleted() const {
    for (const std::string& n : Chosen)
      if (!Holds(Shown, n) && Holds(Listed, n) && AttributeNames.IndexOf(n) < 0) return n;
    return {};
  }
  // The attributes of a song that holds current now: the checked names in their order, but
  // those another program took away since the prompt opened, then those it added.
  std::string AppliedTo(const std::string& current) const {
    const std::vector<std::string> now = NamesOf(current);
    std::vector<std::string> r;
    for (const std::string& n : Chosen)
      if (!(Holds(Shown, n) && !Holds(now, n))) r.push_back(n);
    for (const std::string& n : now)
      if (!Holds(Shown, n) && !Holds(r, n)) r.push_back(n);
    return Joined(r);
  }
};

void TSongs::EditSongAttributes(const std::string& artist, const std::string& album, const std::string& name) {
  const int32_t s = FindSongByNames(artist, album, name);
  if (s > 0) EditSongAttributesAt(s, artist, album);
}

void TSongs::EditSongAttributesAt(int32_t index, const std::string& artist, const std::string& album) {
  if (index < 1 || index > SongCount) return;
  std::string selection(d->Songs[index - 1].Attributes);
  const std::string shown = selection;
  const std::string name(d->Songs[index - 1].Name);
  const std::string caption = Compose(MsgSongAttributesCaption, {artist, album, name});
  if (FUI.ChooseAttributes(caption, AttributeNames, selection, 2) != 1) return;
  const TAttributeEdit edit(shown, selection);
  // The library may have changed meanwhile (the dialog runs an event loop, another program
  // may have saved): the song is found again by its names, and gets the user's change.
  Change([&](IModalUI& ui) {
    const int32_t s = FindSongByNames(artist, album, name);
    if (s < 1) {
      ui.ShowMessage(Compose(MsgSongAttributesGone, {name, artist, album}));
      return SaveNothing;
    }
    if (!ReportDeletedName(ui, edit)) return SaveNothing;
    std::string_view& attributes = d->Songs[s - 1].Attributes;
    attributes = d->KeepAttributes(edit.AppliedTo(std::string(attributes)));
    return SaveSongList;
  });
}

bool TSongs::ReportDeletedName(IModalUI& ui, const TAttributeEdit& edit) {
  const std::string deleted = edit.Deleted();
  if (deleted.empty()) return true;
  ui.ShowMessage(Compose(MsgAttributeDeleted, {deleted}));
  return false;
}

void TSongs::EditAlbumAttributes(const std::string& artist, const std::string& album) {
  std::string chosen;
  if (FUI.ChooseAttributes("Select Attributes of Album", AttributeNames, chosen, 0) != 1) return;
  const TAttributeEdit edit({}, chosen);
  Change([&](IModalUI& ui) {
    const int32_t a = d->FindArtist(artist), b = a ? d->FindAlbum(a, album) : 0;
    if (b < 1) {
      ui.ShowMessage(Compose(MsgAlbumAttributesGone, {album, artist}));
      return SaveNothing;
    }
    if (!ReportDeletedName(ui, edit)) return SaveNothing;
    std::vector<int32_t> list;
    for (int32_t i = 1; i <= SongCount; ++i)
      if (d->Songs[i - 1].Artist == a && d->Songs[i - 1].Album == b) list.push_back(i);
    MergeIntoSongs(list, chosen);
    return SaveSongList;
  });
}

void TSongs::EditArtistAttributes(const std::string& artist) {
  std::string chosen;
  if (FUI.ChooseAttributes("Select Attributes of Artist", AttributeNames, chosen, 0) != 1) return;
  const TAttributeEdit edit({}, chosen);
  Change([&](IModalUI& ui) {
    const int32_t a = d->FindArtist(artist);
    if (a < 1) {
      ui.ShowMessage(Compose(MsgArtistAttributesGone, {artist}));
      return SaveNothing;
    }
    if (!ReportDeletedName(ui, edit)) return SaveNothing;
    std::vector<int32_t> list;
    for (int32_t i = 1; i <= SongCount; ++i)
      if (d->Songs[i - 1].Artist == a) list.push_back(i);
    MergeIntoSongs(list, chosen);
    return SaveSongList;
  });
}

void TSongs::MergeIntoSongs(const std::vector<int32_t>& songs, const std::string& text) {
  int32_t overflows = 0;
  std::string first;
  for (int32_t i : songs) {
    TSongView& s = d->Songs[i - 1];
    std::string& attributes = d->Scratch;
    attributes.assign(s.Attributes);
    bool all = true;
    size_t start = 0;
    std::string_view f;
    while (NextFieldView(text, start, ",", f)) all = MergeSongAttribute(attributes, f) && all;
    if (attributes.size() != s.Attributes.size()) s.Attributes = d->KeepAttributes(attributes);
    if (!all && overflows++ == 0) first = s.FileName;
  }
  if (overflows) ReportAttributeOverflow(overflows, first);
}

void TSongs::SetSongAttributes(int32_t index, const std::string& text) {
  if (index < 1 || index > SongCount) return;
  if (!AcceptSongText(d->Songs[index - 1].FileName, {}, text)) return;
  d->Songs[index - 1].Attributes = d->KeepAttributes(AttributesAsLoaded(text));
}

void TSongs::RenameSong(const std::string& artist, const std::string& album, const std::string& oldNameArg,
                        std::string newName, std::string& resultName) {
  const std::string oldName = oldNameArg;  // resultName may be the caller's old name itself
  resultName = oldName;
  Change([&](IModalUI&) { return RenameSongNow(artist, album, oldName, newName, resultName); });
}

unsigned TSongs::RenameSongNow(const std::string& artist, const std::string& album, const std::string& oldName,
                               std::string newName, std::string& resultName) {
  CleanName(newName);  // a comma in a name would split its line in the song list
  newName = WithExtensionOf(newName, oldName);
  const int32_t s = FindSongByNames(artist, album, oldName);
  if (s <= 0 || s > SongCount) {
    FUI.ShowMessage("Name edit failed!  Name not found");
    return SaveNothing;
  }
  TSongView& song = d->Songs[s - 1];
  std::error_code ec;
  if (!std::filesystem::exists(song.FileName, ec)) {
    FUI.ShowMessage("Name edit failed!  File does not exist");
    return SaveNothing;
  }
  // A song named without an extension (taken from a tag, not from its file) keeps the
  // extension of its file.
  const size_t slash = song.FileName.rfind('/');
  const std::string folder(slash == std::string_view::npos ? std::string_view() : song.FileName.substr(0, slash + 1));
  std::string fileName = newName;
  if (ExtensionPos(oldName) == std::string_view::npos) {
    const std::string_view oldFile = std::string_view(song.FileName).substr(folder.size());
    const size_t ext = ExtensionPos(oldFile);
    if (ext != std::string_view::npos) fileName += oldFile.substr(ext);
  }
  const std::string newPath = folder + fileName;
  // The file stays in its folder, replaces no other file, and the album keeps one song of
  // each name; a name without control characters keeps its line in the song list whole.
  // "|" would keep the file out of every export: the file worker's lines cannot carry it.
  const int32_t sameName = d->FindSong(song.Artist, song.Album, newName);
  const std::string_view stem = std::string_view(fileName).substr(0, ExtensionPos(fileName));
  const bool ok = !newName.empty() && ExtensionPos(newName) != 0 &&  // a name before the extension
                  stem != "." && stem != ".." && fileName != "." && fileName != ".." &&
                  fileName.find_first_of("/|") == std::string::npos && !HasControlCharacter(newName) &&
                  (sameName == 0 || sameName == s) &&
                  (newPath == song.FileName || RenameNoReplace(std::string(song.FileName), newPath));
  if (!ok) {
    FUI.ShowMessage("Name edit failed!  Unable to rename the file");
    return SaveNothing;
  }
  TIndexTable& albumSongs = d->AlbumSongs[song.Album - 1];
  albumSongs.Erase(NameHash(song.Name), s);
  d->UnindexPath(song.FileName, s);
  song.FileName = d->Texts.Keep(newPath);
  song.Name = d->KeepName(newName, song.FileName);
  albumSongs.Insert(NameHash(song.Name), s);
  d->IndexPath(song.FileName, s);
  resultName = newName;
  FUI.ShowMessage(Compose(MsgRenamed, {oldName, newName, newPath}));
  return SaveSongList;
}
