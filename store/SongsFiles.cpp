// The library files: SongList.txt (with SongList.bak) and AttribFile.txt.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "LibraryLock.h"
#include "Songs.h"
#include "SongsImpl.h"
#include "util/utlReplaceFile.h"
#include "util/utlThreadedFile.h"
#include "utlTextFileRdr.h"
#include "util/utlMessages.h"

namespace fs = std::filesystem;

namespace {
const char* const SongListName = "SongList.txt";
const char* const SongListBackupName = "SongList.bak";
const char* const AttribFileName = "AttribFile.txt";
const char* const DefaultAttributes[] = {"Pop", "Rock", "Metal", "New Age", "Easy Listening", "Classical", "Jazz"};
constexpr int32_t LastFieldRead = 4 + MaxAttributes;  // artist, album, song, file, attributes

bool Exists(const std::string& path) {
  std::error_code ec;
  return fs::exists(path, ec);
}

// The file a symbolic link at path leads to (path itself when it is none): a save replaces
// that file and keeps the link.
std::string FollowLinks(std::string path) {
  std::error_code ec;
  for (int depth = 0; depth < 16 && fs::is_symlink(path, ec); ++depth) {
    const fs::path link = fs::read_symlink(path, ec);
    if (ec) break;
    path = (link.is_absolute() ? link : fs::path(path).parent_path() / link).string();
  }
  return path;
}

// A replacing file for target that takes the current target's permissions; false when it
// cannot be made or the target is write-protected.
bool OpenLike(TutlReplacingFile& file, const std::string& target) {
  struct stat st;
  const bool existed = ::stat(target.c_str(), &st) == 0;
  if (existed && ::access(target.c_str(), W_OK) != 0) return false;
  if (!file.Open()) return false;
  if (existed) ::fchmod(file.Fd(), st.st_mode & 07777);
  return true;
}

// Reads a quoted file field ("..." with "" for a quote) starting at line[from]; on success
// end gets the position after the closing quote, which is the end of the line or a comma.
bool ReadQuotedField(std::string_view line, size_t from, std::string& file, size_t& end) {
  file.clear();
  size_t i = from + 1;
  for (;;) {
    const size_t q = line.find('"', i);
    if (q == std::string_view::npos) return false;
    file.append(line.substr(i, q - i));
    if (q + 1 < line.size() && line[q + 1] == '"') {
      file += '"';
      i = q + 2;
      continue;
    }
    end = q + 1;
    return end == line.size() || line[end] == ',';
  }
}

// Whether the stored file field f, followed on its line by attributes, would not read back
// as it is: the reader ends the field at the first comma before which it has an extension,
// drops a line whose field never gets one, skips blanks at its start and takes a leading
// '"' for a quoted field when a closing quote ends the field there.
bool NeedsQuotes(std::string_view f, std::string_view attributes) {
  if (f.empty() || f.front() == ' ') return true;
  if (f.front() == '"') {
    std::string rest(f), ignored;
    if (!attributes.empty()) rest.append(", ").append(attributes);
    size_t end;
    if (ReadQuotedField(rest, 0, ignored, end)) return true;
  }
  for (size_t comma = f.find(','); comma != std::string_view::npos; comma = f.find(',', comma + 1)) {
    const size_t ext = ExtensionPos(f.substr(0, comma));
    if (ext != std::string_view::npos) return true;
  }
  return ExtensionPos(f) == std::string_view::npos;
}
}  // namespace

TFileStamp TFileStamp::Of(const std::string& path) {
  TFileStamp r;
  r.Path = path;
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return r;
  r.Exists = true;
  r.Dev = st.st_dev;
  r.Ino = st.st_ino;
  r.Size = static_cast<uint64_t>(st.st_size);
  r.MTime = st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec;
  r.CTime = st.st_ctim.tv_sec * 1000000000LL + st.st_ctim.tv_nsec;
  return r;
}

class TSongs::TTransaction {
public:
  explicit TTransaction(TSongs& songs) : S(songs) {
    if (S.FTransactionDepth == 0) {
      FLock = std::make_unique<TLibraryLock>(S.LockPath(), TLibraryLock::DefaultWait,
                                             [this](std::chrono::milliseconds ms) { S.FUI.Pause(ms); });
      if (!*FLock) {
        S.FUI.ShowMessage(FLock->Error());
        return;
      }
      S.FReloaded = false;
      S.FUI.Hold();
    }
    ++S.FTransactionDepth;
    Held = true;
  }
  ~TTransaction() {
    if (!Held || --S.FTransactionDepth > 0) return;
    FLock.reset();  // let go before any message box
    S.FUI.Release();
    if (S.FReloaded && S.FOnReloaded) S.FOnReloaded();
  }
  TTransaction(const TTransaction&) = delete;
  TTransaction& operator=(const TTransaction&) = delete;

  bool Held = false;

private:
  TSongs& S;
  std::unique_ptr<TLibraryLock> FLock;
};

std::string TSongs::LockPath() const { return TLibraryLock::PathFor(SongListPath()); }

bool TSongs::ChangedOnDisk() const {
  return !(TFileStamp::Of(SongListPath()) == d->SongListStamp && TFileStamp::Of(AttribFilePath()) == d->AttribStamp);
}

bool TSongs::ReadAgainIfChanged() {
  if (!ChangedOnDisk()) return false;
  LoadAttributes();
  LoadSongs(FDataFolder);
  FReloaded = true;
  return true;
}

bool TSongs::Change(const TChange& change) {
  TTransaction t(*this);
  if (!t.Held) return false;
  ReadAgainIfChanged();
  const unsigned what = change(FUI);
  bool saved = what != SaveNothing;
  if (what & SaveSongList) saved = SaveSongs() && saved;
  if (what & SaveAttribFile) saved = SaveAttributes() && saved;
  return saved;
}

std::string TSongs::LibraryFilePath(const char* name) const {
  if (!FDataFolder.empty()) {
    std::string inRoot = d->Root + "/" + name;
    if (Exists(inRoot)) return inRoot;
  }
  return ExeRelativePath(name);
}

std::string TSongs::SongListPath() const { return LibraryFilePath(SongListName); }
std::string TSongs::AttribFilePath() const { return LibraryFilePath(AttribFileName); }

void TSongs::LoadSongs(const std::string& dataFolder) {
  SetDataFolder(dataFolder);
  d->Clear();
  SongCount = ArtistCount = AlbumCount = 0;
  FSongsLoaded = false;

  const std::string path = SongListPath();
  d->SongListStamp = TFileStamp::Of(path);
  const bool exists = d->SongListStamp.Exists;
  // A missing song list is an empty library; one that exists but cannot be read is reported
  // and is never written over (SaveSongs refuses).
  TutlTextFileRdr reader(path, !exists, &FUI);
  if (!reader.Opened() && exists) return;
  // Room for the songs at once (a line takes at least a dozen bytes): growing the table
  // step by step would need more memory at its peak.
  std::error_code ec;
  const uintmax_t size = exists ? fs::file_size(path, ec) : 0;
  if (!ec) {
    d->Songs.reserve(static_cast<size_t>(std::min<uintmax_t>(MaxSongs, size / 12 + 1)));
    // The texts take less than their lines but for the root folder that each file name
    // gets in place of its leading "\" (one per 40 bytes of a line, say).
    d->Texts.Reserve(static_cast<size_t>(size + (size / 40 + 1) * (d->Root.size() + 1)));
  }
  try {
    std::string line;
    d->Overflowed.clear();
    int32_t lineNumber = 0, nulLines = 0, firstNulLine = 0;
    while (reader.ReadLine(line)) {
      ++lineNumber;
      // No file name holds a NUL byte, and the system would read the name only up to it.
      if (HasNul(line)) {
        if (nulLines++ == 0) firstNulLine = lineNumber;
        continue;
      }
      LoadSongLine(line);
    }
    FSongsLoaded = true;
    if (nulLines)
      FUI.ShowMessage(Compose(nulLines > 1 ? MsgNotReadNulMore : MsgNotReadNul, {std::to_string(firstNulLine), path},
                              nulLines - 1));
    std::sort(d->Overflowed.begin(), d->Overflowed.end());
    const auto songs = std::unique(d->Overflowed.begin(), d->Overflowed.end()) - d->Overflowed.begin();
    if (songs) ReportAttributeOverflow(static_cast<int32_t>(songs), d->FirstOverflow);
  } catch (const ELibraryLimit& e) {
    FUI.ShowMessage(e.what());
  } catch (const std::exception& e) {  // the file could not be read to its end
    FUI.ShowError(e.what());
  }
}

// One line of SongList.txt: "artist, album, song, file[, attribute]...". The file field
// may hold commas: it ends at the first comma before which it has an extension, or it is
// quoted. A line without a complete file field stores nothing.
void TSongs::LoadSongLine(std::string_view line) {
  const size_t len = line.size();
  std::string_view artist, album, song, field;
  size_t start = 0, sepPos = 0, from = 0;
  size_t scanned = 0;  // the file candidate line[from, scanned) has been looked at
  char lastMark = 0;   // its last "." or path separator ('/' for any), 0 when none
  bool joining = false;
  int32_t current = 0;
  std::string quoted;
  // The song's attributes as this line leaves them, kept once the line is read.
  std::string& attributes = d->LineAttributes;
  bool attributesRead = false;
  std::string_view rawAttributes;  // the line after its file field, for a song that had none
  size_t overflowsBefore = 0;
  int32_t n = 1;
  for (; n <= LastFieldRead;) {
    if (n == 5 && !attributesRead && rawAttributes.empty() && start < len &&
        d->Songs[current - 1].Attributes.empty()) {
      rawAttributes = line.substr(start);
      if (const std::string_view* kept = d->LineAttributesFor(rawAttributes)) {
        d->Songs[current - 1].Attributes = *kept;
        return;
      }
      overflowsBefore = d->Overflowed.size();
    }
    if (n == 4 && !joining && from < len && line[from] == '"') {
      size_t end;
      if (ReadQuotedField(line, from, quoted, end)) {
        current = StoreSongNames(TrimView(artist), TrimView(album), TrimView(song), quoted, {});
        n = 5;
        if (end == len) break;
        start = end;
        while (start + 2 < len && line[start + 1] == ' ') ++start;
        ++start;
        continue;
      }
    }
    if (!NextFieldView(line, start, ",", field, &sepPos)) break;
    if (n == 4) {
      // The candidate is line[from, sepPos): the field itself, or while joining, the text
      // from the file field's start up to the comma that ended this field.
      if (!joining) {
        scanned = from;
        lastMark = 0;
      }
      // It has an extension when its last "." comes after its last separator. Only the part
      // added since the last look is scanned, backwards: a long line costs linear time.
      for (size_t i = sepPos; i > scanned;) {
        const char c = line[--i];
        if (c == '.' || IsPathSeparator(c)) {
          lastMark = c == '.' ? '.' : '/';
          break;
        }
      }
      scanned = sepPos;
      if (lastMark == '.') {
        current = StoreSongNames(TrimView(artist), TrimView(album), TrimView(song),
                                 line.substr(from, sepPos - from), {});
        joining = false;
        n = 5;
      } else {
        joining = true;
      }
      continue;
    }
    switch (n) {
      case 1: artist = field; break;
      case 2: album = field; break;
      case 3: song = field; from = start; break;
      default:
        if (!attributesRead) {
          attributes.assign(d->Songs[current - 1].Attributes);
          attributesRead = true;
        }
        // A song on two lines may gather more attributes than its one line can carry.
        if (!MergeSongAttribute(*FNames, attributes, TrimView(field))) d->NoteOverflow(current);
        break;
    }
    ++n;
  }
  if (attributesRead && attributes.size() != d->Songs[current - 1].Attributes.size())
    d->Songs[current - 1].Attributes = d->KeepAttributes(attributes);
  // Read whole and taken whole: the same part on another line gives the same attributes.
  if (!rawAttributes.empty() && n <= LastFieldRead && d->Overflowed.size() == overflowsBefore)
    d->RememberLineAttributes(rawAttributes, d->Songs[current - 1].Attributes);
  // A line of more attribute fields than are read: the rest is left out, and said so.
  if (n > LastFieldRead && current > 0) {
    std::string_view more;
    while (NextFieldView(line, start, ",", more))
      if (!TrimView(more).empty()) {
        d->NoteOverflow(current);
        break;
      }
  }
}

bool TSongs::SaveSongs() {
  if (!FSongsLoaded) {  // also after a load that stopped early or could not read the file
    FUI.ShowMessage("Song Database not saved");
    return false;
  }
  TTransaction t(*this);
  if (!t.Held) return false;
  if (ReadAgainIfChanged()) {
    FUI.ShowMessage("Song Database not saved: the library was changed on disk and has been read again");
    return false;
  }
  return WriteSongList();
}

bool TSongs::WriteSongList() {
  const std::string path = SongListPath();
  const std::string target = FollowLinks(path);
  TutlReplacingFile file(target);
  bool ok = OpenLike(file, target);
  int32_t left = 0;  // songs left out: their line would not read back as that one song
  std::string firstLeft;
  std::string buf;
  constexpr size_t Chunk = 256 * 1024;
  buf.reserve(Chunk + 4096);
  for (int32_t i = 0; ok && i < SongCount; ++i) {
    const TSongView& s = d->Songs[i];
    const size_t lineStart = buf.size();
    buf += d->Artists[s.Artist - 1].Name;
    buf += ", ";
    buf += d->Albums[s.Album - 1].Name;
    buf += ", ";
    buf += s.Name;
    buf += ", ";
    const size_t fileStart = buf.size();
    AppendRelativePath(buf, s.FileName, FDataFolder, d->Root);
    if (NeedsQuotes(std::string_view(buf).substr(fileStart), s.Attributes)) {
      const std::string stored = buf.substr(fileStart);
      buf.resize(fileStart);
      buf += '"';
      for (char c : stored) {
        if (c == '"') buf += '"';
        buf += c;
      }
      buf += '"';
    }
    if (!s.Attributes.empty()) {
      buf += ", ";
      buf += s.Attributes;
    }
    if (HasLineBreak(std::string_view(buf).substr(lineStart))) {
      if (left++ == 0) firstLeft.assign(s.FileName);
      buf.resize(lineStart);
      continue;
    }
    buf += "\r\n";
    if (buf.size() >= Chunk) {
      ok = file.Write(buf);
      buf.clear();
    }
  }
  ok = ok && file.Write(buf) && file.Sync();
  // The backup is the former song list, and it is in place before the new list is, so
  // that a save cut short at any step leaves the list just replaced as SongList.bak. Once
  // the new list is whole: a second name (hard link) for the former list, put over the
  // former backup in one rename where the file system allows; else a copy.
  const std::string backup = (fs::path(path).parent_path() / SongListBackupName).string();
  const std::string backupTemp = TutlReplacingFile::TempNameFor(backup);
  if (ok && Exists(target)) {
    TutlReplacingFile::RemoveLeftover(backupTemp, false);
    bool linked = ::link(target.c_str(), backupTemp.c_str()) == 0;
    if (linked && ::rename(backupTemp.c_str(), backup.c_str()) != 0) linked = false;
    // Also after a rename onto a second name of the same file (left so by a save cut
    // short), which takes no name away.
    ::unlink(backupTemp.c_str());
    if (linked)
      TutlReplacingFile::SyncFolderOf(backup);
    else
      TutlThreadedFile::CopyWholeFile(target, backup, false);  // failing, it leaves the former backup
  }
  ok = ok && file.Commit();
  if (!ok) {
    FUI.ShowMessage("Unable to create database.  Backup file is: SongList.bak");
    if (!file.HeldBy().empty()) FUI.ShowMessage(Compose(MsgAnotherProcessHolds, {file.HeldBy()}));
    return false;
  }
  d->SongListStamp = TFileStamp::Of(path);
  if (left)
    FUI.ShowMessage(Compose(MsgSavedWithout, {firstLeft}, left));
  return true;
}

void TSongs::LoadAttributes() {
  const std::string path = AttribFilePath();
  d->AttribStamp = TFileStamp::Of(path);
  const bool exists = d->AttribStamp.Exists;
  TutlTextFileRdr reader(path, !exists, &FUI);
  d->AttribFileUnreadable = exists && !reader.Opened();
  TAttributeList& names = *FNames;
  names.Clear();
  try {
    std::string line;
    int32_t count = 0;
    while (reader.ReadLine(line)) {
      const std::string_view name = TrimView(line);
      if (name.empty()) continue;
      if (++count > MaxAttributes) {
        FUI.ShowMessage(Compose(MsgAttributesSupported, {std::to_string(MaxAttributes)}));
        break;
      }
      names.Add(std::string(name));
    }
  } catch (const std::exception& e) {
    d->AttribFileUnreadable = true;  // read in part: never written over
    FUI.ShowError(e.what());
  }
  if (names.Count() == 1)  // entry 0 only
    for (const char* name : DefaultAttributes) names.Add(name);
  FAttributesLoaded = true;
}

bool TSongs::SaveAttributes() {
  if (!FAttributesLoaded || d->AttribFileUnreadable) {
    FUI.ShowMessage("Attributes not saved");
    return false;
  }
  TTransaction t(*this);
  if (!t.Held) return false;
  if (ReadAgainIfChanged()) {
    FUI.ShowMessage("Attributes not saved: the library was changed on disk and has been read again");
    return false;
  }
  return WriteAttribFile();
}

bool TSongs::WriteAttribFile() {
  std::string text;
  for (int32_t i = 1; i < FNames->Count(); ++i) {
    text += (*FNames)[i];
    text += "\r\n";
  }
  const std::string path = AttribFilePath(), target = FollowLinks(path);
  TutlReplacingFile file(target);
  if (!(OpenLike(file, target) && file.Write(text) && file.Commit())) {
    FUI.ShowMessage(file.HeldBy().empty() ? Compose(MsgUnableToSaveAttributes, {target})
                                          : Compose(MsgUnableToSaveAttributesHeld, {target, file.HeldBy()}));
    return false;
  }
  d->AttribStamp = TFileStamp::Of(path);
  return true;
}

void TSongs::Reload() {
  LoadAttributes();
  LoadSongs(FDataFolder);
}
