#include "controller/SongSelect.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <iterator>
#include <new>
#include <span>
#include <thread>
#include <unordered_map>
#include <string_view>

#include "store/FieldScan.h"
#include "store/SongFolders.h"
#include "util/utlIFifo.h"
#include "util/utlMessages.h"

void DrawInRandomOrder(const std::vector<int32_t>& indices, std::mt19937& rng,
                       const std::function<void(int32_t)>& handle) {
  TutlIFifo bag("aSongList", true);
  for (int32_t i : indices) bag.Push(i);
  // Only this draw takes from the bag: its count is kept here rather than asked twice a song.
  for (int32_t count = bag.Count(); count > 0; --count) {
    std::uniform_int_distribution<int32_t> pick(0, count - 1);
    const int32_t r = pick(rng) + 1;
    const int32_t index = bag.Peek(r);
    handle(index);
    // The oldest entry takes the drawn one's place, then leaves the front.
    bag.ChangeValue(bag.Peek(1), r);
    bag.Pop();
  }
}

namespace {
// A test of a song's attribute text, answered again without a look for a text met lately:
// songs share their stored attribute texts (a library repeats a few of them), so one text is
// known by its place.
template <class Test>
class TRecentAnswers {
public:
  explicit TRecentAnswers(Test test) : FTest(std::move(test)) {}
  bool operator()(std::string_view text) {
    for (const Answer& a : FAnswers)
      if (a.Data == text.data() && a.Size == text.size() && a.Data) return a.Result;
    const bool result = FTest(text);
    FAnswers[FNext++ % std::size(FAnswers)] = {text.data(), text.size(), result};
    return result;
  }

private:
  struct Answer {
    const char* Data = nullptr;
    size_t Size = 0;
    bool Result = false;
  };
  Test FTest;
  Answer FAnswers[4];
  unsigned FNext = 0;
};
}  // namespace

int32_t RunSongSelection(TSongs& songs, IModalUI& ui, const TSongScope& scope,
                         const TSelectionSteps& steps, std::mt19937& rng, TDesiredMatch match) {
  const bool matchAll = match == TDesiredMatch::All;
  std::string desired;
  std::string unwanted;
  bool preset = false;
  bool found = false;
  const int32_t count = songs.SongCount;

  if (scope.Narrowed()) {
    for (int32_t i = 1; i <= count; ++i) {
      const TSongView& s = songs.Song(i);
      if (scope.Contains(i, s)) {
        MergeAttributes(desired, s.Attributes);
        preset = true;
      }
    }
  }

  const int r1 = ui.ChooseAttributes(CaptionDesired, AttributeNames, desired, preset ? 1 : 0);
  if (r1 == 1) {
    // Many songs share one attribute text; merging the same text twice adds nothing.
    const std::string_view* lastMerged = nullptr;
    TRecentAnswers wanted([&](std::string_view text) { return AttributesMatch(text, desired, true, matchAll); });
    for (int32_t i = 1; i <= count; ++i) {
      const TSongView& s = songs.Song(i);
      if (scope.Contains(i, s) && wanted(s.Attributes)) {
        if (!lastMerged || *lastMerged != s.Attributes) {
          MergeAttributes(unwanted, s.Attributes);
          lastMerged = &s.Attributes;
        }
        found = true;
      }
    }
  }
  if (!found) {
    if (r1 == 1) ui.ShowMessage(MsgNoMatchingSongs);
    return 0;
  }

  found = false;
  const int r2 = ui.ChooseAttributes(CaptionUnwanted, AttributeNames, unwanted, 1);
  int32_t handed = 0;
  if (r2 == 1) {
    if (steps.Begin) steps.Begin();
    std::vector<int32_t> collected;
    // The store does not change during this pass: the texts stay where they are.
    TRecentAnswers takes([&](std::string_view text) {
      return AttributesMatch(text, desired, true, matchAll) && !AttributesMatch(text, unwanted, false, false);
    });
    for (int32_t i = 1; i <= songs.SongCount; ++i) {
      const TSongView& s = songs.Song(i);
      if (scope.Contains(i, s) && takes(s.Attributes)) {
        found = true;
        collected.push_back(i);
        if (steps.Collected && steps.Collected()) break;
      }
    }
    if (steps.Prepare) steps.Prepare(collected);
    TSong copy;  // one record reused: its texts keep their room from song to song
    DrawInRandomOrder(collected, rng, [&](int32_t index) {
      if (index < 1 || index > songs.SongCount) return;  // the library changed meanwhile
      ++handed;
      if (steps.HandleIndex) {
        steps.HandleIndex(index);
      } else if (steps.Handle) {
        songs.GetSong(index, copy);
        steps.Handle(index, copy);
      }
    });
  }
  if (!found && r2 == 1) ui.ShowMessage(MsgNoMatchingSongs);
  return handed;
}

void TChoosingUI::Preset(std::string desired, std::string unwanted) {
  FPreset = true;
  FDesired = std::move(desired);
  FUnwanted = std::move(unwanted);
}

int TChoosingUI::ChooseAttributes(const std::string& caption, const TAttributeList& names,
                                  std::string& selection, int mode) {
  const bool isDesired = caption == CaptionDesired, isUnwanted = caption == CaptionUnwanted;
  if (!isDesired && !isUnwanted) return FUI.ChooseAttributes(caption, names, selection, mode);
  std::string& answer = isDesired ? FDesired : FUnwanted;
  bool& chosen = isDesired ? FDesiredChosen : FUnwantedChosen;
  if (FPreset) {
    selection = answer;
    chosen = true;
    return 1;
  }
  const int result = FUI.ChooseAttributes(caption, names, selection, mode);
  chosen = result == 1;
  if (chosen) answer = selection;
  return result;
}

bool KnownAttributeText(std::string_view text, std::string& spelled, std::string& unknown) {
  size_t start = 0;
  std::string_view field;
  while (NextFieldView(text, start, ",", field)) {
    const std::string name(TrimView(field));
    if (name.empty()) continue;
    const int32_t at = AttributeNames.IndexOf(name);
    if (at <= 0) {
      unknown = name;
      return false;
    }
    if (AttributePos(AttributeNames[at], spelled) == 0) spelled += (spelled.empty() ? "" : ",") + AttributeNames[at];
  }
  return true;
}

bool ResolveSavedSelection(TSongs& songs, const TSavedSelection& saved, TSongScope& scope,
                           std::string& desired, std::string& unwanted, std::string& why) {
  std::string missing;
  desired.clear();
  unwanted.clear();
  if (!KnownAttributeText(saved.Desired, desired, missing) || !KnownAttributeText(saved.Unwanted, unwanted, missing)) {
    why = Compose(MsgAttributeGone, {missing});
    return false;
  }
  scope = {};
  auto gone = [&](const char* text, const std::string& name) {
    why = Compose(text, {name});
    return false;
  };
  if (saved.Artist.empty()) return true;
  scope.Artist = songs.FindArtist(saved.Artist);
  if (scope.Artist <= 0) return gone(MsgArtistGone, saved.Artist);
  if (saved.Album.empty()) return true;
  scope.Album = songs.FindAlbum(scope.Artist, saved.Album);
  if (scope.Album <= 0) return gone(MsgAlbumGone, saved.Album);
  if (saved.Song.empty()) return true;
  scope.Song = songs.FindSong(scope.Artist, scope.Album, saved.Song);
  if (scope.Song <= 0) return gone(MsgSongGone, saved.Song);
  return true;
}

std::string SavedSelectionNotRunText(const std::string& name, const std::string& why) {
  return Compose(MsgSelectionNotRun, {name, why});
}

namespace {
// path with its closing zero in buf; false for a path longer than any the system takes.
bool AsCString(std::string_view path, char (&buf)[PATH_MAX]) {
  if (path.size() >= sizeof buf) return false;
  std::memcpy(buf, path.data(), path.size());
  buf[path.size()] = '\0';
  return true;
}

bool IsFileAt(std::string_view path) {
  char buf[PATH_MAX];
  struct stat st;
  return path.find('\0') == std::string_view::npos && AsCString(path, buf) && ::stat(buf, &st) == 0 && S_ISREG(st.st_mode);
}

// Whether the system says that nothing is at path (or that a part of it is no folder).
bool NothingAt(std::string_view path) {
  char buf[PATH_MAX];
  struct stat st;
  return AsCString(path, buf) && ::stat(buf, &st) != 0 && (errno == ENOENT || errno == ENOTDIR);
}

// The files of one folder: members are indices into paths and result, each path lying in
// folder. Reading the listing stops once every member is found, which for a folder whose
// files all exist saves the read that would only report its end. False when the folder
// itself is not there: none of its files is.
bool LookUpFolder(const std::vector<std::string_view>& paths, std::string_view folder,
                  std::span<const size_t> members, std::vector<char>& result) {
  auto askEach = [&] {
    for (size_t i : members) result[i] = IsFileAt(paths[i]);
  };
  char path[PATH_MAX];
  // A listing takes three calls: for fewer files asking for each is as cheap.
  const int fd = members.size() < 3 || !AsCString(folder, path)
                     ? -1
                     : ::open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0 && members.size() >= 3 && (errno == ENOENT || errno == ENOTDIR)) return false;
  if (fd < 0) {  // also a folder that may be searched but not read: it still holds playable files
    askEach();
    return true;
  }
  auto nameOf = [&](size_t k) {
    const std::string_view p = paths[members[k]];
    return std::string_view(p.data() + folder.size(), p.size() - folder.size());
  };
  // Large folders are searched by name; a few names are compared in turn.
  std::vector<size_t> byName;
  if (members.size() > 16) {
    byName.resize(members.size());
    for (size_t k = 0; k < byName.size(); ++k) byName[k] = k;
    std::sort(byName.begin(), byName.end(), [&](size_t a, size_t b) { return nameOf(a) < nameOf(b); });
  }
  size_t unfound = members.size();
  auto found = [&](size_t k, const dirent64* e) {
    --unfound;
    if (!PathFits(paths[members[k]])) return;  // as a look at the path itself would say
    if (e->d_type == DT_REG) {
      result[members[k]] = 1;
    } else if (e->d_type == DT_LNK || e->d_type == DT_UNKNOWN) {
      // Follows the link, or asks when the listing cannot tell.
      struct stat st;
      result[members[k]] = ::fstatat(fd, e->d_name, &st, 0) == 0 && S_ISREG(st.st_mode);
    }
  };
  alignas(dirent64) char buf[32768];
  while (unfound > 0) {
    const ssize_t got = ::getdents64(fd, buf, sizeof buf);
    if (got <= 0) break;
    for (ssize_t at = 0; at < got;) {
      const auto* e = reinterpret_cast<const dirent64*>(buf + at);
      at += e->d_reclen;
      const std::string_view name(e->d_name);
      if (byName.empty()) {
        for (size_t k = 0; k < members.size(); ++k)
          if (nameOf(k) == name) found(k, e);  // the same path may be asked twice
      } else {
        auto it = std::lower_bound(byName.begin(), byName.end(), name,
                                   [&](size_t k, std::string_view n) { return nameOf(k) < n; });
        for (; it != byName.end() && nameOf(*it) == name; ++it) found(*it, e);
      }
    }
  }
  ::close(fd);
  return true;
}

// The highest folder above a missing folder (given with its trailing "/") that is missing
// too, with its trailing "/": nothing below it needs a look of its own. A library whose
// files are gone loses whole artists' folders at once.
std::string_view MissingTop(std::string_view folder) {
  std::string_view top = folder;
  for (int up = 0; up < 8; ++up) {
    const size_t slash = top.substr(0, top.size() - 1).rfind('/');
    if (slash == std::string_view::npos || slash == 0) break;
    const std::string_view parent = top.substr(0, slash + 1);
    if (!NothingAt(parent)) break;
    top = parent;
  }
  return top;
}
}  // namespace

std::vector<char> FilesExist(const std::vector<std::string_view>& paths) {
  std::vector<char> result(paths.size(), 0);
  // Each path's folder, numbered in the order met; the map is asked only where a path's
  // folder is not the one of the path before (a library lists a folder's songs together).
  constexpr uint32_t None = UINT32_MAX;
  std::vector<std::string_view> folders;
  std::vector<uint32_t> folderOf(paths.size(), None);
  std::unordered_map<std::string_view, uint32_t> folderAt;
  folderAt.reserve(paths.size() / 8 + 16);
  uint32_t last = None;
  for (size_t i = 0; i < paths.size(); ++i) {
    const std::string_view p = paths[i];
    const auto slash = p.rfind('/');
    if (slash == std::string_view::npos || slash + 1 == p.size()) {
      result[i] = IsFileAt(p);
      continue;
    }
    const std::string_view folder = p.substr(0, slash + 1);
    if (last == None || folders[last] != folder) {
      auto [it, fresh] = folderAt.emplace(folder, static_cast<uint32_t>(folders.size()));
      if (fresh) folders.push_back(folder);
      last = it->second;
    }
    folderOf[i] = last;
  }
  // The members of each folder side by side in one array (folder f's from first[f] to
  // first[f + 1]), in the order of paths: no allocation a folder.
  std::vector<size_t> first(folders.size() + 1, 0);
  for (uint32_t f : folderOf)
    if (f != None) ++first[f + 1];
  for (size_t f = 1; f < first.size(); ++f) first[f] += first[f - 1];
  std::vector<size_t> members(first.back());
  {
    std::vector<size_t> next(first.begin(), first.end() - 1);
    for (size_t i = 0; i < paths.size(); ++i)
      if (folderOf[i] != None) members[next[folderOf[i]]++] = i;
  }
  // Each folder writes only its own members' results, so the folders can be shared out: each
  // thread a run of them, so that a missing artist's albums are mostly one thread's to skip.
  const size_t threads = std::min<size_t>({std::max(1u, std::thread::hardware_concurrency()),
                                           folders.size() / 64 + 1, 8});
  auto lookUp = [&](size_t part) {
    std::string_view missing;  // a folder found missing (ending in "/"), and so all below it
    for (size_t k = part * folders.size() / threads, end = (part + 1) * folders.size() / threads; k < end; ++k) {
      if (!missing.empty() && folders[k].starts_with(missing)) continue;
      const std::span<const size_t> in(members.data() + first[k], first[k + 1] - first[k]);
      if (!LookUpFolder(paths, folders[k], in, result)) missing = MissingTop(folders[k]);
    }
  };
  std::vector<std::thread> helpers;
  for (size_t t = 1; t < threads; ++t) helpers.emplace_back(lookUp, t);
  lookUp(0);
  for (auto& h : helpers) h.join();
  return result;
}

std::optional<std::vector<uint8_t>> BuildDropBlock(const std::vector<std::string>& lines) {
  size_t size = 25;
  for (const auto& l : lines) size += l.size() + 1;
  std::vector<uint8_t> block;
  try {
    block.assign(size, 0);
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
  block[0] = 24;  // offset of the first name, a little-endian 32-bit field
  size_t at = 24;
  for (const auto& l : lines) {
    std::memcpy(block.data() + at, l.data(), l.size());
    at += l.size() + 1;
  }
  return block;
}
