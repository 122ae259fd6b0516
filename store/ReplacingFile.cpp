/*
 * Replaces a file in one step through a temporary file beside it, to be called in the order Open,
 * Write, Commit. The constructor follows symbolic links so that the link's target is replaced, not
 * the link. Commit renames the temporary over the target; the destructor removes a temporary that
 * was never committed. ReplaceFile chains the three calls.
 */
#include "ReplacingFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace fs = std::filesystem;

// With pid 412 and attempt 0, "a.txt" gets "a.txt.new412-0", in the target's own folder.
std::string TemporaryName(const std::string& path) { return path + ".new" + std::to_string(::getpid()); }

TReplacingFile::TReplacingFile(std::string target) : FTarget(std::move(target)) {
  std::error_code ec;
  // A relative link is resolved against the link's folder; 16 steps at most stop a link loop.
  for (int depth = 0; depth < 16 && fs::is_symlink(FTarget, ec); ++depth) {
    const fs::path link = fs::read_symlink(FTarget, ec);
    if (ec) break;
    FTarget = (link.is_absolute() ? link : fs::path(FTarget).parent_path() / link).string();
  }
}

TReplacingFile::~TReplacingFile() {
  if (FFd >= 0) ::close(FFd);
  if (!FTemp.empty() && !FCommitted) ::unlink(FTemp.c_str());
}

// A failure with errno 0 is still reported, as EIO.
bool TReplacingFile::Fail() {
  FError = errno ? errno : EIO;
  return false;
}

bool TReplacingFile::Open() {
  struct stat st;
  const bool existed = ::stat(FTarget.c_str(), &st) == 0;
  if (existed && S_ISDIR(st.st_mode)) {
    errno = EISDIR;
    return Fail();
  }
  // Without this check, the rename would replace a read-only file in a writable folder.
  if (existed && ::access(FTarget.c_str(), W_OK) != 0) return Fail();
  for (int attempt = 0; attempt < 100 && FFd < 0; ++attempt) {
    FTemp = TemporaryName(FTarget) + "-" + std::to_string(attempt);
    FFd = ::open(FTemp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    // Only a name already taken moves on to the next attempt.
    if (FFd < 0 && errno != EEXIST) break;
  }
  if (FFd < 0) {
    FTemp.clear();
    return Fail();
  }
  if (existed) ::fchmod(FFd, st.st_mode & 07777);
  return true;
}

bool TReplacingFile::Write(std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(FFd, data.data(), data.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return Fail();
    data.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

bool TReplacingFile::Commit() {
  // The data reaches the disk before the rename gives it the target's name.
  if (::fsync(FFd) != 0) return Fail();
  const int fd = FFd;
  // Cleared before closing, so the destructor never closes the descriptor a second time.
  FFd = -1;
  if (::close(fd) != 0 || ::rename(FTemp.c_str(), FTarget.c_str()) != 0) return Fail();
  FCommitted = true;
  return true;
}

bool ReplaceFile(const std::string& path, std::string_view bytes, std::string& error) {
  TReplacingFile file(path);
  if (file.Open() && file.Write(bytes) && file.Commit()) return true;
  error = std::strerror(file.Error());
  return false;
}
