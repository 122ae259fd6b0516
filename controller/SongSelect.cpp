#include "controller/SongSelect.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>
#include <thread>
#include <unordered_map>
#include <string_view>

#include "util/utlIFifo.h"

void DrawInRandomOrder(const std::vector<int32_t>& indices, std::mt19937& rng,
                       const std::function<void(int32_t)>& handle) {
  TutlIFifo bag("aSongList", true);
  for (int32_t i : indices) bag.Push(i);
  while (bag.Count() > 0) {
    std::uniform_int_distribution<int32_t> pick(0, bag.Count() - 1);
    const int32_t r = pick(rng) + 1;
    const int32_t index = bag.Peek(r);
    handle(index);
    // The oldest entry takes the drawn one's place, then leaves the front.
    bag.ChangeValue(bag.Peek(1), r);
    bag.Pop();
  }
}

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
      const TSong& s = songs.Song(i);
      if (scope.Contains(i, s)) {
        MergeAttributes(desired, s.Attributes);
        preset = true;
      }
    }
  }

  const int r1 = ui.ChooseAttributes(CaptionDesired, AttributeNames, desired, preset ? 1 : 0);
  if (r1 == 1) {
    // Many songs share one attribute text; merging the same text twice adds nothing.
    const std::string* lastMerged = nullptr;
    for (int32_t i = 1; i <= count; ++i) {
      const TSong& s = songs.Song(i);
      if (scope.Contains(i, s) && AttributesMatch(s.Attributes, desired, true, matchAll)) {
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
    for (int32_t i = 1; i <= songs.SongCount; ++i) {
      const TSong& s = songs.Song(i);
      if (scope.Contains(i, s) && AttributesMatch(s.Attributes, desired, true, matchAll) &&
          !AttributesMatch(s.Attributes, unwanted, false, false)) {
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

namespace {
bool IsFileAt(const char* path) {
  struct stat st;
  return ::stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

// A path as a C string, in buf when it fits (paths from the library are views, not strings).
bool IsFileAt(std::string_view path) {
  char buf[PATH_MAX];
  if (path.size() >= sizeof buf) return false;  // no file has a longer name
  std::memcpy(buf, path.data(), path.size());
  buf[path.size()] = '\0';
  return IsFileAt(buf);
}

// The files of one folder: members are indices into paths and result, names[k] is the name
// of paths[members[k]] within the folder. Reading the listing stops once every member is found, which for a folder whose
// files all exist saves the read that would only report its end.
void LookUpFolder(const std::vector<std::string_view>& paths, std::string_view folder,
                  const std::vector<std::string_view>& names, const std::vector<size_t>& members,
                  std::vector<char>& result) {
  if (members.size() < 3) {  // a listing takes three calls; asking for each file is as cheap
    for (size_t i : members) result[i] = IsFileAt(paths[i]);
    return;
  }
  char path[PATH_MAX];
  if (folder.size() >= sizeof path) return;
  std::memcpy(path, folder.data(), folder.size());
  path[folder.size()] = '\0';
  const int fd = ::open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {  // a folder that may be searched but not read still holds playable files
    for (size_t i : members) result[i] = IsFileAt(paths[i]);
    return;
  }
  // Large folders are searched by name; a few names are compared in turn.
  std::vector<size_t> byName;
  if (names.size() > 16) {
    byName.resize(names.size());
    for (size_t k = 0; k < byName.size(); ++k) byName[k] = k;
    std::sort(byName.begin(), byName.end(), [&](size_t a, size_t b) { return names[a] < names[b]; });
  }
  size_t unfound = names.size();
  auto found = [&](size_t k, const dirent64* e) {
    --unfound;
    if (e->d_type == DT_REG)
      result[members[k]] = 1;
    else if (e->d_type == DT_LNK || e->d_type == DT_UNKNOWN) {  // follow the link, or ask when the listing cannot tell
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
        for (size_t k = 0; k < names.size(); ++k)
          if (names[k] == name) found(k, e);  // the same path may be asked twice
      } else {
        auto it = std::lower_bound(byName.begin(), byName.end(), name,
                                   [&](size_t k, std::string_view n) { return names[k] < n; });
        for (; it != byName.end() && names[*it] == name; ++it) found(*it, e);
      }
    }
  }
  ::close(fd);
}
}  // namespace

std::vector<char> FilesExist(const std::vector<std::string_view>& paths) {
  std::vector<char> result(paths.size(), 0);
  // Paths by folder (a library lists a folder's songs together, so most paths join the
  // folder of the path before them without a look in the map).
  struct TFolder {
    std::string_view Path;
    std::vector<std::string_view> Names;
    std::vector<size_t> Members;
  };
  std::vector<TFolder> folders;
  std::unordered_map<std::string_view, size_t> folderAt;
  size_t last = SIZE_MAX;
  for (size_t i = 0; i < paths.size(); ++i) {
    const std::string_view p = paths[i];
    const auto slash = p.rfind('/');
    if (slash == std::string_view::npos || slash + 1 == p.size()) {
      result[i] = IsFileAt(p);
      continue;
    }
    const std::string_view folder = p.substr(0, slash + 1);
    if (last == SIZE_MAX || folders[last].Path != folder) {
      auto [it, fresh] = folderAt.emplace(folder, folders.size());
      if (fresh) folders.push_back({folder, {}, {}});
      last = it->second;
    }
    folders[last].Names.push_back(p.substr(slash + 1));
    folders[last].Members.push_back(i);
  }
  // Each folder writes only its own members' results, so the folders can be shared out.
  const size_t threads = std::min<size_t>({std::max(1u, std::thread::hardware_concurrency()),
                                           folders.size() / 64 + 1, 8});
  auto lookUp = [&](size_t first) {
    for (size_t k = first; k < folders.size(); k += threads)
      LookUpFolder(paths, folders[k].Path, folders[k].Names, folders[k].Members, result);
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
