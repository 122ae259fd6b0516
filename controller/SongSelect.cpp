#include "controller/SongSelect.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstring>
#include <new>
#include <thread>
#include <unordered_map>
#include <unordered_set>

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
      songs.GetSong(index, copy);
      ++handed;
      if (steps.Handle) steps.Handle(index, copy);
    });
  }
  if (!found && r2 == 1) ui.ShowMessage(MsgNoMatchingSongs);
  return handed;
}

namespace {
bool IsFileAt(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}
void LookUpFolder(const std::string& folder, const std::vector<size_t>& members,
                  const std::vector<std::string>& paths, std::vector<char>& result);
}  // namespace

std::vector<char> FilesExist(const std::vector<std::string>& paths) {
  std::vector<char> result(paths.size(), 0);
  // Paths by folder.
  std::unordered_map<std::string, std::vector<size_t>> byFolder;
  for (size_t i = 0; i < paths.size(); ++i) {
    const auto slash = paths[i].rfind('/');
    if (slash == std::string::npos || slash + 1 == paths[i].size()) {
      result[i] = IsFileAt(paths[i]);
      continue;
    }
    byFolder[paths[i].substr(0, slash + 1)].push_back(i);
  }
  std::vector<const std::pair<const std::string, std::vector<size_t>>*> folders;
  folders.reserve(byFolder.size());
  for (const auto& f : byFolder) folders.push_back(&f);
  // Each folder writes only its own members' results, so the folders can be shared out.
  auto lookUp = [&](size_t first, size_t step) {
    for (size_t k = first; k < folders.size(); k += step) {
      const auto& [folder, members] = *folders[k];
      LookUpFolder(folder, members, paths, result);
    }
  };
  const size_t threads = std::min<size_t>(std::max(1u, std::thread::hardware_concurrency()),
                                          folders.size() / 64 + 1);
  std::vector<std::thread> helpers;
  for (size_t t = 1; t < std::min<size_t>(threads, 8); ++t) helpers.emplace_back(lookUp, t, std::min<size_t>(threads, 8));
  lookUp(0, std::min<size_t>(threads, 8));
  for (auto& h : helpers) h.join();
  return result;
}

namespace {
void LookUpFolder(const std::string& folder, const std::vector<size_t>& members,
                  const std::vector<std::string>& paths, std::vector<char>& result) {
  {
    if (members.size() < 4) {  // a listing only pays off for several files
      for (size_t i : members) result[i] = IsFileAt(paths[i]);
      return;
    }
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;  // a folder that cannot be listed holds no file we can play
    std::unordered_map<std::string, unsigned char> entries;
    while (const dirent* e = ::readdir(dir)) entries.emplace(e->d_name, e->d_type);
    ::closedir(dir);
    for (size_t i : members) {
      const auto it = entries.find(paths[i].substr(folder.size()));
      if (it == entries.end()) continue;
      if (it->second == DT_REG)
        result[i] = 1;
      else if (it->second == DT_LNK || it->second == DT_UNKNOWN)
        result[i] = IsFileAt(paths[i]);  // follow the link, or ask when the listing cannot tell
    }
  }
}
}  // namespace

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
