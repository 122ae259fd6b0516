#include "util/utlThreadedFile.h"

#include "util/utlReplaceFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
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
    return !ec;
  }
  void RemoveEmpty() {
    for (const std::string& p : FMade) ::rmdir(p.c_str());  // deepest first; fails when not empty
    FMade.clear();
  }
private:
  std::vector<std::string> FMade;  // deepest first
};

}  // namespace

TutlThreadedFile::TutlThreadedFile(bool createSuspended) : FActions(ActionsName) {
  if (!createSuspended) Start();
}

TutlThreadedFile::~TutlThreadedFile() { Stop(); }

void TutlThreadedFile::Start() {
  std::lock_guard<std::mutex> g(FThreadLock);
  if (FStarted || FTerminated) return;
  FStarted = true;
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
  if (FThread.joinable()) FThread.join();
}

bool TutlThreadedFile::QueueCopy(const std::string& source, const std::string& target,
                                 bool failIfExists, TCopiedHook onCopied, int32_t tag) {
  SetOnCopied(std::move(onCopied));
  if (!PathFitsLine(source) || !PathFitsLine(target)) return false;
  const std::string line = "CopyFile|" + source + "|" + target + "|" + (failIfExists ? "1" : "0") +
                           "|" + std::to_string(tag);
  if (FActions.Find(line) < 0) QueueLine(line);
  return true;
}

void TutlThreadedFile::QueueLine(const std::string& line) {
  FActions.Push(line);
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
  // Non-blocking open: a named pipe as source must not hold the worker up.
  const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (in < 0) return false;
  struct stat st;
  // (O_NONBLOCK has no effect on the reads of a regular file.)
  if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode) || (failIfExists && Exists(target))) {
    ::close(in);
    return false;
  }
  TutlReplacingFile out(target);
  TMadeFolders folders;
  bool ok = out.Open();
  if (!ok && errno == ENOENT)  // the target's folders are made only when missing
    ok = folders.Make(target) && out.Open();
  ok = ok && CopyBytes(in, out.Fd(), st.st_size);
  if (ok) {
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    ::fchmod(out.Fd(), st.st_mode & 07777);
    ::futimens(out.Fd(), times);
  }
  ::close(in);
  ok = ok && out.Commit(failIfExists);
  if (!ok) {
    out.Discard();  // gone before its folder is
    folders.RemoveEmpty();
  }
  return ok;
}

void TutlThreadedFile::Execute() {
  while (!FTerminated) {
    bool carried = false;
    if (FActions.Count() > 0) {
      const double startTime = NowDayNumber();
      try {
        carried = Carry(FActions.Peek(1), startTime);
      } catch (...) {
        carried = true;  // a line that cannot be carried out is dropped
      }
      try {
        FActions.Pop();
      } catch (...) {
      }
    }
    if (!carried) {
      // Nothing was due: wait 20 ms, or less when new work arrives or a stop is asked.
      std::unique_lock<std::mutex> w(FWakeLock);
      FWake.wait_for(w, IdleWait, [this] { return FWoken || FTerminated.load(); });
      FWoken = false;
    }
  }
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
    else Report("ERROR! Rename " + from + " failed!");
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
  bool ok;
  if (!safe) {
    // A read-only target needs no change of its rights: the finished copy replaces the
    // file by a rename in its folder.
    ok = CopyWholeFile(source, target, field4 != "0");
  } else {
    // Through the named temporary file; the target is replaced only by a complete copy,
    // and keeps its rights until then.
    TMadeFolders folders;
    ok = !field4.empty() && folders.Make(target) && CopyWholeFile(source, field4, false);
    if (ok && !(::rename(field4.c_str(), target.c_str()) == 0 && TutlReplacingFile::SyncFolderOf(target))) {
      ::unlink(field4.c_str());
      ok = false;
    }
    if (ok) ClearReadOnly(target);
    else folders.RemoveEmpty();
  }
  if (ok)
    Copied(target, source, LineField(line, 5));
  else
    Report("ERROR! Copy " + source + " failed!");
}

void TutlThreadedFile::Copied(const std::string& target, const std::string& source,
                              const std::string& tagText) {
  TCopiedHook hook;
  {
    std::lock_guard<std::mutex> g(FHookLock);
    hook = FOnCopied;
  }
  if (!hook) return;
  int32_t tag = 0;
  const auto r = std::from_chars(tagText.data(), tagText.data() + tagText.size(), tag);
  if (r.ec != std::errc() || r.ptr != tagText.data() + tagText.size()) tag = 0;
  hook(target, FolderPart(source), tag);
}

void TutlThreadedFile::Report(const std::string& message) {
  TErrorHook hook;
  {
    std::lock_guard<std::mutex> g(FHookLock);
    hook = FOnError;
  }
  if (hook) hook(message);
}
