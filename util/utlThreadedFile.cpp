#include "util/utlThreadedFile.h"

#include "util/utlReplaceFile.h"
#include "util/utlMessages.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <utility>
#include <ctime>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

const char* const ActionsName = "Actions";
constexpr auto IdleWait = std::chrono::milliseconds(20);

// Days from 1970-01-01 to the given civil date (proleptic Gregorian calendar).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

std::string FolderPart(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

bool Exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

// Clears the read-only state of an existing file: gives its owner the write right back,
// keeping every other permission bit.
void ClearReadOnly(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && !(st.st_mode & S_IWUSR))
    ::chmod(path.c_str(), (st.st_mode & 07777) | S_IWUSR);
}

// The missing folders of a target's folder part, made for one copy: a failed copy takes
// away again those that are still empty.
class TMadeFolders {
public:
  // Makes every missing folder of filePath's folder part; false when that fails.
  bool Make(const std::string& filePath) {
    fs::path folder = FolderPart(filePath);
    if (folder.empty()) return true;
    std::error_code ec;
    for (fs::path p = folder; !p.empty() && p != p.root_path() && !fs::exists(p, ec); p = p.parent_path())
      FMade.push_back(p.lexically_normal().string());
    fs::create_directories(folder, ec);
    if (ec) errno = ec.value();  // tells the caller why
    return !ec;
  }
  void RemoveEmpty() { RemoveEmptyFolders(Take()); }
  // The folders made, deepest first; they are no longer this object's to remove.
  std::vector<std::string> Take() { return std::exchange(FMade, {}); }
  static void RemoveEmptyFolders(const std::vector<std::string>& made) {
    for (const std::string& p : made) ::rmdir(p.c_str());  // deepest first; fails when not empty
  }
private:
  std::vector<std::string> FMade;  // deepest first
};

// Makes the entries of folders (each ending in "/") durable: a folder's own sync, or one sync
// of the file system that holds many of them, which costs about the same as one folder's.
void SyncFolders(const std::vector<std::string>& folders) {
  std::map<dev_t, std::vector<std::string>> byDevice;
  for (const std::string& f : folders) {
    struct stat st;
    if (::stat((f + ".").c_str(), &st) == 0) byDevice[st.st_dev].push_back(f + ".");
  }
  for (const auto& [device, list] : byDevice) {
    if (list.size() > 2) {
      const int fd = ::open(list.front().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      const bool synced = fd >= 0 && SyncfsCoversFiles(fd) && ::syncfs(fd) == 0;
      if (fd >= 0) ::close(fd);
      if (synced) continue;
    }
    for (const std::string& f : list) TutlReplacingFile::SyncFolderOf(f);
  }
}

// A copy made into a new file beside its target, not yet in the target's place.
struct TNewCopy {
  std::unique_ptr<TutlReplacingFile> File;
  TMadeFolders Folders;
  int Error = 0;  // errno of the failure; 0 when every byte is there
  bool SourceSide = false;  // the source could not be opened
  off_t Size = 0;           // of the source when opened
  dev_t Device = 0;         // of the new file, when DeviceKnown
  bool DeviceKnown = false;
};

// removeLeftover: false when the caller has cleaned the target's folder of crash leftovers.
TNewCopy MakeCopy(const std::string& source, const std::string& target, bool failIfExists,
                  bool removeLeftover = true) {
  TNewCopy c;
  // Non-blocking open: a named pipe as source must not hold the worker up.
  const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (in < 0) {
    c.Error = errno;
    c.SourceSide = true;
    return c;
  }
  struct stat st;
  // (O_NONBLOCK has no effect on the reads of a regular file.)
  const bool regular = ::fstat(in, &st) == 0 && S_ISREG(st.st_mode);
  if (!regular || (failIfExists && Exists(target))) {
    c.Error = regular ? EEXIST : EINVAL;
    c.SourceSide = !regular;
    ::close(in);
    return c;
  }
  c.Size = st.st_size;
  c.File = std::make_unique<TutlReplacingFile>(target);
  bool ok = c.File->Open(false, removeLeftover);
  if (!ok && errno == ENOENT)  // the target's folders are made only when missing
    ok = c.Folders.Make(target) && c.File->Open(false, removeLeftover);
  ok = ok && CopyBytes(in, c.File->Fd(), st.st_size);
  if (ok) {
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    struct stat made;
    c.DeviceKnown = ::fstat(c.File->Fd(), &made) == 0;
    c.Device = made.st_dev;
    // The rights it was made with are often the source's already.
    if (!c.DeviceKnown || (made.st_mode & 07777) != (st.st_mode & 07777))
      ::fchmod(c.File->Fd(), st.st_mode & 07777);
    ::futimens(c.File->Fd(), times);
  } else {
    c.Error = errno ? errno : EIO;
  }
  ::close(in);
  return c;
}

}  // namespace

// A copy on its way through the pipeline: its line, and the new file once staged.
struct TutlThreadedFile::TStaged {
  std::string Source, Target, TagText;
  bool FailIfExists = false;
  TNewCopy Copy;
  ~TStaged() {
    if (Copy.File) Copy.File->Discard();
  }
};

TutlThreadedFile::TutlThreadedFile(bool createSuspended) : FActions(ActionsName) {
  if (!createSuspended) Start();
}

TutlThreadedFile::~TutlThreadedFile() { Stop(); }

void TutlThreadedFile::Start() {
  std::lock_guard<std::mutex> g(FThreadLock);
  if (FStarted || FTerminated) return;
  FStarted = true;
  FCommitThread = std::thread([this] { CommitStaged(); });
  FThread = std::thread([this] { Execute(); });
}

void TutlThreadedFile::Stop() {
  std::lock_guard<std::mutex> g(FThreadLock);
  FTerminated = true;
  {
    std::lock_guard<std::mutex> w(FWakeLock);
    FWoken = true;
  }
  FWake.notify_all();
  {
    std::lock_guard<std::mutex> st(FStageLock);  // so that no waiter misses it
  }
  FStageChanged.notify_all();
  if (FThread.joinable()) FThread.join();
  if (FCommitThread.joinable()) FCommitThread.join();
  FStaged.clear();
  RemoveEmptyFolders();
}

bool TutlThreadedFile::QueueCopy(const std::string& source, const std::string& target,
                                 bool failIfExists, TCopiedHook onCopied, int32_t tag) {
  SetOnCopied(std::move(onCopied));
  if (!PathFitsLine(source) || !PathFitsLine(target)) return false;
  const std::string line = "CopyFile|" + source + "|" + target + "|" + (failIfExists ? "1" : "0") +
                           "|" + std::to_string(tag);
  bool push;
  {
    // Looked at and queued at once: a stop that counts and removes the queued copies meanwhile
    // finds this one either queued or not yet asked for.
    std::lock_guard<std::mutex> g(FStageLock);
    const bool stopped = FStopped;
    if (stopped) ++FNotCopied;  // the run this copy belongs to was stopped: it counts as not copied
    push = !stopped && FActions.Find(line) < 0;
    if (tag != 0 && (stopped || push)) {
      std::lock_guard<std::mutex> h(FHookLock);
      TCopyTally& t = FTallies[tag];
      ++t.Queued;
      if (stopped) {
        ++t.NotCopied;
        FLostTargets[tag].insert(target);
      }
    }
    if (push) FActions.Push(line);
  }
  if (push) Wake();
  return true;
}

void TutlThreadedFile::BeginQueuing(const std::string& targetRoot) {
  struct stat st;
  const bool guard = !targetRoot.empty() && ::stat(targetRoot.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  std::lock_guard<std::mutex> g(FStageLock);
  ++FProducers;
  if (!guard) return;
  const std::string root = targetRoot.back() == '/' ? targetRoot : targetRoot + "/";
  const auto same = std::find_if(FRoots.begin(), FRoots.end(), [&](const auto& r) { return r.first == root; });
  if (same != FRoots.end())
    same->second = st.st_dev;  // a device plugged in again is another device
  else
    FRoots.emplace_back(root, st.st_dev);
}

void TutlThreadedFile::QueueTextFile(const std::string& target, TTextMaker makeText, int32_t tag) {
  if (!PathFitsLine(target)) return;
  int64_t number;
  {
    std::lock_guard<std::mutex> g(FHookLock);
    number = FNextTextMaker++;
    FTextMakers[number] = std::move(makeText);
    if (tag != 0) ++FTallies[tag].Texts;
  }
  QueueLine("WriteText|" + target + "|" + std::to_string(number) + "||" + std::to_string(tag));
}

int32_t TutlThreadedFile::NewTag() {
  static std::atomic<int32_t> last{0};
  return ++last;
}

TutlThreadedFile::TCopyTally TutlThreadedFile::Tally(int32_t tag) const {
  std::lock_guard<std::mutex> g(FHookLock);
  const auto it = FTallies.find(tag);
  return it == FTallies.end() ? TCopyTally{} : it->second;
}

void TutlThreadedFile::ForgetTally(int32_t tag) {
  std::lock_guard<std::mutex> g(FHookLock);
  FTallies.erase(tag);
  FLostTargets.erase(tag);
}

int32_t TutlThreadedFile::TagOf(const std::string& line) {
  const std::string text = LineField(line, 5);
  int32_t tag = 0;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), tag);
  return r.ec == std::errc() && r.ptr == text.data() + text.size() ? tag : 0;
}

void TutlThreadedFile::Failed(const std::string& source, const std::string& target, int error,
                              const std::string& tagText) {
  const std::string message = Compose(MsgCopyFailed, {source, std::strerror(error)});
  const int32_t tag = TagOf("||||" + tagText);
  if (tag != 0) {
    std::lock_guard<std::mutex> g(FHookLock);
    TCopyTally& t = FTallies[tag];
    ++t.Failed;
    t.Failures.push_back(message);
    FLostTargets[tag].insert(target);
  }
  Report(message);
}

int TutlThreadedFile::CheckDevice(const std::string& target, int fd) {
  dev_t expected = 0;
  size_t longest = 0;  // the innermost root holding target
  {
    std::lock_guard<std::mutex> g(FStageLock);
    for (const auto& [root, device] : FRoots)
      if (root.size() > longest && target.compare(0, root.size(), root) == 0) {
        expected = device;
        longest = root.size();
      }
  }
  const bool guarded = longest > 0;
  if (!guarded) return 0;
  struct stat st;
  // Without a file: whether the root is still on its device.
  const bool known = fd >= 0 ? ::fstat(fd, &st) == 0 : ::stat(target.substr(0, longest).c_str(), &st) == 0;
  return known && st.st_dev == expected ? 0 : ENODEV;
}

void TutlThreadedFile::WriteText(const std::string& line) {
  const std::string target = LineField(line, 2);
  const int32_t tag = TagOf(line);
  TTextMaker make;
  std::set<std::string> lost;
  {
    std::lock_guard<std::mutex> g(FHookLock);
    const auto it = FTextMakers.find(std::stoll(LineField(line, 3)));
    if (it == FTextMakers.end()) {
      if (tag != 0) ++FTallies[tag].TextsDone;
      return;
    }
    make = std::move(it->second);
    FTextMakers.erase(it);
    const auto l = FLostTargets.find(tag);
    if (l != FLostTargets.end()) lost = l->second;
  }
  TutlReplacingFile file(target);
  errno = 0;
  bool ok = file.Open();
  int error = ok ? CheckDevice(target, file.Fd()) : 0;  // not onto the folder a pulled device left
  ok = ok && error == 0 && file.Write(make(lost)) && file.Commit();
  if (!ok && error == 0) error = errno ? errno : EIO;
  const std::string message = ok ? std::string() : Compose(MsgWriteFailed, {target, std::strerror(error)});
  bool said = false;  // the message that stopped the copies of its run says it already
  if (tag != 0) {
    std::lock_guard<std::mutex> g(FHookLock);
    TCopyTally& t = FTallies[tag];
    ++t.TextsDone;
    said = !ok && t.NotCopied > 0 && StopsCopying(error, false);
    if (!ok) t.WriteFailed = true;
    if (!ok && !said) t.Failures.push_back(message);
  }
  if (!ok && !said) Report(message);
}

void TutlThreadedFile::EndQueuing() {
  std::unique_lock<std::mutex> lock(FStageLock);
  if (--FProducers == 0 && FStopped) PublishStop(lock);
}

void TutlThreadedFile::QueueLine(const std::string& line) {
  FActions.Push(line);
  Wake();
}

void TutlThreadedFile::Wake() {
  {
    std::lock_guard<std::mutex> w(FWakeLock);
    FWoken = true;
  }
  FWake.notify_one();
}

int32_t TutlThreadedFile::PendingCount() const { return FActions.Count(); }

void TutlThreadedFile::SetOnCopied(TCopiedHook hook) {
  std::lock_guard<std::mutex> g(FHookLock);
  FOnCopied = std::move(hook);
}

void TutlThreadedFile::SetOnError(TErrorHook hook) {
  std::lock_guard<std::mutex> g(FHookLock);
  FOnError = std::move(hook);
}

std::string TutlThreadedFile::TakeStopMessage() {
  std::lock_guard<std::mutex> g(FHookLock);
  return std::exchange(FStopMessage, {});
}

std::string TutlThreadedFile::LineField(std::string_view line, int32_t number) {
  size_t start = 0;
  for (int32_t k = 1; k < number; ++k) {
    const size_t bar = line.find('|', start);
    if (bar == std::string_view::npos) return {};
    start = bar + 1;
  }
  const size_t end = line.find('|', start);
  return std::string(line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
}

double TutlThreadedFile::NowDayNumber() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t t = system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&t, &local);
  const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
  const int64_t days = DaysFromCivil(local.tm_year + 1900, static_cast<unsigned>(local.tm_mon + 1),
                                     static_cast<unsigned>(local.tm_mday)) -
                       DaysFromCivil(1899, 12, 30);
  const double secs = local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + (ms < 0 ? 0 : ms) / 1000.0;
  return static_cast<double>(days) + secs / 86400.0;
}

std::string TutlThreadedFile::FormatDayNumber(double value) {
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 10);
  return std::string(buf, r.ptr);
}

double TutlThreadedFile::ParseDayNumber(const std::string& text) {
  std::string s = text;
  for (char& c : s)
    if (c == ',') c = '.';
  size_t b = s.find_first_not_of(' ');
  size_t e = s.find_last_not_of(' ');
  if (b == std::string::npos) throw std::invalid_argument("'" + text + "' is not a valid floating point value");
  s = s.substr(b, e - b + 1);
  const char* first = s.data();
  if (*first == '+') ++first;
  double v = 0;
  const auto r = std::from_chars(first, s.data() + s.size(), v);
  // "nan" and "inf" are no day numbers: a delete line carrying one is dropped.
  if (r.ec != std::errc() || r.ptr != s.data() + s.size() || !std::isfinite(v))
    throw std::invalid_argument("'" + text + "' is not a valid floating point value");
  return v;
}

bool TutlThreadedFile::CopyWholeFile(const std::string& source, const std::string& target,
                                     bool failIfExists) {
  TNewCopy c = MakeCopy(source, target, failIfExists);
  const bool ok = c.Error == 0 && c.File->Commit(failIfExists);
  if (!ok) {
    if (c.File) c.File->Discard();  // gone before its folder is
    c.Folders.RemoveEmpty();
  }
  return ok;
}

bool TutlThreadedFile::StopsCopying(int error, bool sourceSide) {
  if (error == ENOSPC || error == EDQUOT || error == EROFS) return true;
  // The device is gone: every copy after this one would fail too.
  return !sourceSide && (error == EIO || error == ENODEV || error == ENOTCONN || error == ENXIO);
}

void TutlThreadedFile::Execute() {
  std::unique_lock<std::mutex> lock(FStageLock);
  // Tells the commit thread that what is staged is all it gets for now.
  auto idle = [this] {
    if (FCopierWaiting) return;
    FCopierWaiting = true;
    FStageChanged.notify_all();
  };
  while (!FTerminated) {
    // At most MaxStaged copies wait for their batch.
    if (FStaged.size() >= MaxStaged) {
      idle();
      FStageChanged.wait(lock, [this] { return FStaged.size() < MaxStaged || FTerminated; });
      continue;
    }
    const int32_t at = FAhead + 1;
    const bool have = FActions.Count() >= at;
    const std::string line = have ? FActions.Peek(at) : std::string();
    if (!have && FAhead == 0) {  // no copy in flight
      RemoveEmptyFolders();
      FCleanFolders.clear();  // a crash meanwhile may leave more
    }
    const std::string command = LineField(line, 1);
    // A copy reading what a copy before it writes waits until that one is in place.
    const bool copy = command == "CopyFile" && !FTargetsAhead.count(LineField(line, 2));
    if (copy) {
      FCopierWaiting = false;
      ++FAhead;
      FTargetsAhead.insert(LineField(line, 3));
      const uint64_t generation = FGeneration;
      lock.unlock();
      StageCopy(line, generation);
      lock.lock();
      continue;
    }
    if (have && FAhead > 0) {
      // The other commands are carried out in queue order: after the copies before them.
      idle();
      FStageChanged.wait(lock, [this] { return FAhead == 0 || FTerminated; });
      continue;
    }
    bool carried = false;
    if (have) {
      lock.unlock();
      const double startTime = NowDayNumber();
      try {
        carried = Carry(FActions.Peek(1), startTime);
      } catch (...) {
        carried = true;  // a line that cannot be carried out is dropped
      }
      if (FLineStop.second != 0) {
        const auto [source, error] = std::exchange(FLineStop, {});
        StopCopying(source, error);  // its line goes with the others
        lock.lock();
      } else {
        lock.lock();
        try {
          FActions.Pop();
        } catch (...) {
        }
      }
    }
    if (!carried) {
      // Nothing was due: wait 20 ms, or less when new work arrives or a stop is asked.
      idle();
      lock.unlock();
      {
        std::unique_lock<std::mutex> w(FWakeLock);
        FWake.wait_for(w, IdleWait, [this] { return FWoken || FTerminated.load(); });
        FWoken = false;
      }
      lock.lock();
      FCopierWaiting = false;
    }
  }
  FCopierDone = true;
  FStageChanged.notify_all();
}

void TutlThreadedFile::StageCopy(const std::string& line, uint64_t generation) {
  auto staged = std::make_unique<TStaged>();
  staged->Source = LineField(line, 2);
  staged->Target = LineField(line, 3);
  staged->FailIfExists = LineField(line, 4) != "0";
  staged->TagText = LineField(line, 5);
  // What crashed replacements left in the target's folder goes once per run of copies, not
  // with a look-up per copy.
  const std::string folder = FolderPart(staged->Target);
  if (!folder.empty() && FCleanFolders.insert(folder).second) TutlReplacingFile::RemoveLeftovers(folder);
  staged->Copy = MakeCopy(staged->Source, staged->Target, staged->FailIfExists, folder.empty());
  if (staged->Copy.Error == 0) staged->Copy.Error = CheckDevice(staged->Target, staged->Copy.File->Fd());
  if (staged->Copy.Error != 0 && staged->Copy.File) staged->Copy.File->Discard();
  std::lock_guard<std::mutex> g(FStageLock);
  // Folders made for a copy that failed go once nothing is in flight in them.
  if (staged->Copy.Error != 0) FEmptyFolders.push_back(staged->Copy.Folders.Take());
  if (generation != FGeneration) return;  // its line was dropped meanwhile
  // After a stop only the line in hand, the oldest, is finished.
  if (FTerminated && (FAhead > 1 || FInHandDone)) return;
  FStagedBytes += staged->Copy.Size;
  FStaged.push_back(std::move(staged));
  FStageChanged.notify_all();
}

bool TutlThreadedFile::Carry(const std::string& line, double startTime) {
  const std::string command = LineField(line, 1);
  if (command == "CopyFile") {
    DoCopy(line, false);
  } else if (command == "SafeCopy") {
    DoCopy(line, true);
  } else if (command == "DeleteFile") {
    const std::string notBefore = LineField(line, 3);
    if (!notBefore.empty() && ParseDayNumber(notBefore) > startTime) {
      FActions.Push(line);  // moves to the back; the front copy is popped by the caller
      return false;
    }
    ::unlink(LineField(line, 2).c_str());
  } else if (command == "RenameFile") {
    // Like the platform's move, an existing file at the new path is never replaced.
    const std::string from = LineField(line, 2), to = LineField(line, 3);
    bool ok = RenameNoReplace(from, to);
    if (!ok && errno == EXDEV && CopyWholeFile(from, to, true)) ok = ::unlink(from.c_str()) == 0;
    if (ok) TutlReplacingFile::SyncFolderOf(to);
    else Report(Compose(MsgRenameFailed, {from}));
  } else if (command == "WriteText") {
    WriteText(line);
  } else if (command == "FileTimeStamp") {
    const std::string source = LineField(line, 2), target = LineField(line, 3);
    const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in >= 0) {
      struct stat st;
      const bool got = ::fstat(in, &st) == 0 && st.st_mtim.tv_sec > 0;
      ::close(in);
      if (got) {
        const int out = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
        if (out >= 0) {
          const struct timespec times[2] = {{0, UTIME_OMIT}, st.st_mtim};
          ::futimens(out, times);
          ::close(out);
        }
      }
    }
  }
  return true;
}

void TutlThreadedFile::DoCopy(const std::string& line, bool safe) {
  const std::string source = LineField(line, 2), target = LineField(line, 3);
  const std::string field4 = LineField(line, 4);
  // A read-only target needs no change of its rights: the finished copy replaces the file
  // by a rename in its folder. SafeCopy goes through the named temporary file of field 4;
  // the target keeps its rights until a complete copy replaces it.
  const std::string copyTo = safe ? field4 : target;
  const bool failIfExists = !safe && field4 != "0";
  TMadeFolders folders;
  int error = 0;
  bool sourceSide = false;
  if (copyTo.empty())
    error = EINVAL;
  else if (safe && !folders.Make(target))
    error = errno ? errno : EIO;
  if (error == 0) {
    TNewCopy c = MakeCopy(source, copyTo, failIfExists);
    error = c.Error;
    sourceSide = c.SourceSide;
    if (error == 0) error = CheckDevice(target, c.File->Fd());
    if (error == 0 && !c.File->Commit(failIfExists)) error = errno ? errno : EIO;
    if (error != 0) {
      if (c.File) c.File->Discard();  // gone before its folder is
      c.Folders.RemoveEmpty();
    }
  }
  if (safe && error == 0 && !(::rename(field4.c_str(), target.c_str()) == 0 && TutlReplacingFile::SyncFolderOf(target))) {
    error = errno ? errno : EIO;
    ::unlink(field4.c_str());
  }
  if (error != 0) folders.RemoveEmpty();
  else if (safe) ClearReadOnly(target);
  // A copy that failed while its device is gone failed because of that.
  if (error != 0 && !sourceSide && !StopsCopying(error, false) && CheckDevice(target, -1) != 0) error = ENODEV;
  if (error == 0)
    Copied(target, source, LineField(line, 5));
  else if (StopsCopying(error, sourceSide))
    FLineStop = {source, error};  // the caller drops the copies behind it
  else
    Failed(source, target, error, LineField(line, 5));
}

void TutlThreadedFile::Copied(const std::string& target, const std::string& source,
                              const std::string& tagText) {
  TCopiedHook hook;
  {
    std::lock_guard<std::mutex> g(FHookLock);
    hook = FOnCopied;
  }
  int32_t tag = 0;
  const auto r = std::from_chars(tagText.data(), tagText.data() + tagText.size(), tag);
  if (r.ec != std::errc() || r.ptr != tagText.data() + tagText.size()) tag = 0;
  if (tag != 0) {
    std::lock_guard<std::mutex> g(FHookLock);
    ++FTallies[tag].Copied;
  }
  if (hook) hook(target, FolderPart(source), tag);
}

void TutlThreadedFile::Report(const std::string& message) {
  TErrorHook hook;
  {
    std::lock_guard<std::mutex> g(FHookLock);
    hook = FOnError;
  }
  if (hook) hook(message);
}

void TutlThreadedFile::CommitStaged() {
  std::unique_lock<std::mutex> lock(FStageLock);
  for (;;) {
    // A batch holds many copies: it is taken once the copying thread waits, or enough is staged.
    FStageChanged.wait(lock, [this] {
      return FCopierDone || FTerminated ||
             (!FStaged.empty() && (FCopierWaiting || FStaged.size() >= MaxStaged || FStagedBytes >= BatchBytes)) ||
             (FStaged.empty() && !FDeferredTargets.empty());
    });
    if (FTerminated) {
      // Only the line in hand is finished: the oldest, once the copying thread is done with it.
      FStageChanged.wait(lock, [this] { return FCopierDone; });
      if (!FDeferredTargets.empty()) {
        // The line in hand is the one whose names wait for their folders' sync.
        lock.unlock();
        FinishDeferred({});
        lock.lock();
        FInHandDone = true;
      }
      if (FInHandDone || FStaged.empty()) return;
    } else if (FStaged.empty()) {
      lock.unlock();
      FinishDeferred({});  // no batch comes to sync them
      lock.lock();
      if (FCopierDone) return;
      continue;
    }
    // Everything staged meanwhile is one batch (after a stop: the line in hand only).
    std::vector<TStagedPtr> batch;
    do {
      batch.push_back(std::move(FStaged.front()));
      FStagedBytes -= batch.back()->Copy.Size;
      FStaged.pop_front();
    } while (!FStaged.empty() && !FTerminated);
    FStageChanged.notify_all();  // room for more
    lock.unlock();
    CommitBatch(batch);
    batch.clear();
    lock.lock();
  }
}

void TutlThreadedFile::FinishDeferred(const std::vector<dev_t>& syncedDevices) {
  if (FDeferredTargets.empty()) return;
  std::vector<std::string> folders;
  for (const std::string& f : FDeferredFolders) {
    struct stat st;
    const bool covered = ::stat((f + ".").c_str(), &st) == 0 &&
                         std::find(syncedDevices.begin(), syncedDevices.end(), st.st_dev) != syncedDevices.end();
    if (!covered) folders.push_back(f);
  }
  SyncFolders(folders);
  FDeferredFolders.clear();
  std::lock_guard<std::mutex> g(FStageLock);
  for (const std::string& target : FDeferredTargets) {
    try {
      FActions.Pop();
    } catch (...) {
    }
    --FAhead;
    const auto it = FTargetsAhead.find(target);
    if (it != FTargetsAhead.end()) FTargetsAhead.erase(it);
  }
  FDeferredTargets.clear();
  FStageChanged.notify_all();
}

void TutlThreadedFile::CommitBatch(std::vector<TStagedPtr>& batch) {
  // 1. The bytes of every copy on the disk: one sync of each file system, or of the one file.
  std::vector<TStaged*> made;
  for (const TStagedPtr& s : batch)
    if (s->Copy.Error == 0) made.push_back(s.get());
  std::vector<dev_t> synced, wholeSynced;  // wholeSynced: by syncfs, names included
  for (TStaged* s : made) {
    const int fd = s->Copy.File->Fd();
    struct stat st;
    st.st_dev = s->Copy.Device;
    const bool known = s->Copy.DeviceKnown || ::fstat(fd, &st) == 0;
    if (known && std::find(synced.begin(), synced.end(), st.st_dev) != synced.end()) continue;
    if (known && made.size() > 1 && SyncfsCoversFiles(fd) && ::syncfs(fd) == 0) {
      synced.push_back(st.st_dev);
      wholeSynced.push_back(st.st_dev);
      continue;
    }
    // One file, or the file system's sync failed: each file of it on its own tells which.
    for (TStaged* t : made) {
      struct stat other;
      other.st_dev = t->Copy.Device;
      if (t->Copy.Error == 0 && (t == s || (known && (t->Copy.DeviceKnown || ::fstat(t->Copy.File->Fd(), &other) == 0) &&
                                            other.st_dev == st.st_dev)))
        if (!t->Copy.File->Sync()) t->Copy.Error = errno;
    }
    if (known) synced.push_back(st.st_dev);
  }
  FinishDeferred(wholeSynced);

  // 2. Each copy named at its target, in queue order; the hooks learn of each. A line is
  // removed once the next one is taken up; the last one after step 3, so that the count
  // reaches 0 only once every copy is durable.
  std::vector<std::string> folders;
  size_t finished = 0, popped = 0;
  int32_t stopped = -1;  // index of a failure that stops the copying
  auto popFinished = [&] {
    std::lock_guard<std::mutex> g(FStageLock);
    for (; popped < finished; ++popped) {
      try {
        FActions.Pop();
      } catch (...) {
      }
      --FAhead;
      const auto it = FTargetsAhead.find(batch[popped]->Target);
      if (it != FTargetsAhead.end()) FTargetsAhead.erase(it);
    }
    FStageChanged.notify_all();
  };
  for (; finished < batch.size(); ++finished) {
    if (FTerminated && FInHandDone) break;
    popFinished();
    TStaged& s = *batch[finished];
    if (s.Copy.Error == 0 && !s.Copy.File->Place(s.FailIfExists)) {
      s.Copy.Error = errno ? errno : EIO;
      s.Copy.File->Discard();
      std::lock_guard<std::mutex> g(FStageLock);
      FEmptyFolders.push_back(s.Copy.Folders.Take());
    }
    if (s.Copy.Error != 0 && !s.Copy.SourceSide && !StopsCopying(s.Copy.Error, false) &&
        CheckDevice(s.Target, -1) != 0)
      s.Copy.Error = ENODEV;  // failed because its device is gone
    if (s.Copy.Error == 0) {
      const std::string folder = FolderPart(s.Target);
      if (std::find(folders.begin(), folders.end(), folder) == folders.end()) folders.push_back(folder);
      Copied(s.Target, s.Source, s.TagText);
    } else if (StopsCopying(s.Copy.Error, s.Copy.SourceSide)) {
      stopped = static_cast<int32_t>(finished);
      break;
    } else {
      Failed(s.Source, s.Target, s.Copy.Error, s.TagText);
    }
    if (FTerminated) FInHandDone = true;
  }

  // 3. Their folders' entries on the disk, each folder once. When the next batch is staged
  // already, its own sync of the file system does it: the last line waits for that.
  bool defer = false;
  if (stopped < 0 && finished == batch.size() && finished > popped) {
    std::lock_guard<std::mutex> g(FStageLock);
    defer = !FStaged.empty() && !FTerminated;
  }
  if (defer) {
    FDeferredFolders = std::move(folders);
    for (; popped < finished; ++popped) FDeferredTargets.push_back(batch[popped]->Target);
    return;
  }
  SyncFolders(folders);

  // 4. Only now is the last line done.
  popFinished();
  if (stopped >= 0) StopCopying(batch[stopped]->Source, batch[stopped]->Copy.Error);
}

void TutlThreadedFile::StopCopying(const std::string& source, int error) {
  std::unique_lock<std::mutex> lock(FStageLock);
  if (!FStopped) {
    FStopped = true;
    FStopSource = source;
    FStopError = error;
    FNotCopied = 0;
  }
  // The copies counted are those queued when the failure came (this one among them).
  int32_t lines = FActions.Count();
  {
    std::lock_guard<std::mutex> g(FHookLock);
    for (int32_t k = 1; k <= lines; ++k) {
      const std::string line = FActions.Peek(k);
      if (!IsCopyLine(line)) continue;
      ++FNotCopied;
      if (const int32_t tag = TagOf(line)) {
        ++FTallies[tag].NotCopied;
        FLostTargets[tag].insert(LineField(line, 3));
      }
    }
  }
  // With no run of copies being queued, the message goes out at once, before the count
  // drops, so that whoever waits for the count to reach 0 has it then.
  if (FProducers == 0) PublishStop(lock);

  // Everything the copying thread holds goes too: its lines are among those removed.
  for (TStagedPtr& staged : FStaged) FEmptyFolders.push_back(staged->Copy.Folders.Take());
  FStaged.clear();
  FAhead = 0;
  FTargetsAhead.clear();
  ++FGeneration;
  std::vector<std::string> kept;
  for (; lines > 0; --lines) {
    std::string line = FActions.Pop();
    if (!IsCopyLine(line)) kept.push_back(std::move(line));
  }
  for (std::string& line : kept) FActions.Push(std::move(line));
  FStageChanged.notify_all();
}

void TutlThreadedFile::PublishStop(std::unique_lock<std::mutex>& lock) {
  const std::string message =
      Compose(FNotCopied == 1 ? MsgCopyingStoppedOne : MsgCopyingStopped, {FStopSource, std::strerror(FStopError)}, FNotCopied);
  FStopped = false;
  lock.unlock();
  {
    std::lock_guard<std::mutex> g(FHookLock);
    FStopMessage = message;
  }
  Report(message);
  lock.lock();
}

bool TutlThreadedFile::IsCopyLine(const std::string& line) {
  const std::string command = LineField(line, 1);
  return command == "CopyFile" || command == "SafeCopy";
}

void TutlThreadedFile::RemoveEmptyFolders() {
  for (const auto& made : FEmptyFolders) TMadeFolders::RemoveEmptyFolders(made);
  FEmptyFolders.clear();
}
