#pragma once
// Files replaced in one step: written completely under a temporary name beside the target,
// flushed to disk, then renamed over it, so that the target is either the old file or the
// new one and never half written.
#include <string>
#include <string_view>

// A file name beside path for a file being written, unique to this process.
std::string TemporaryName(const std::string& path);

// The new file takes the old one's permissions; a symbolic link is followed, not replaced.
// A file not committed is removed when the object ends.
class TReplacingFile {
public:
  explicit TReplacingFile(std::string target);
  ~TReplacingFile();
  TReplacingFile(const TReplacingFile&) = delete;
  TReplacingFile& operator=(const TReplacingFile&) = delete;

  const std::string& Target() const { return FTarget; }
  // Creates the temporary file; false when that fails or the target is write-protected.
  bool Open();
  bool Write(std::string_view data);
  // Flushes, closes and renames over the target; false when any step fails.
  bool Commit();
  // The system's error number of the step that failed (0 when none did).
  int Error() const { return FError; }

private:
  bool Fail();
  std::string FTarget, FTemp;
  int FFd = -1;
  bool FCommitted = false;
  int FError = 0;
};

// path := bytes, replaced in one step; false with the system's reason in error when it fails.
bool ReplaceFile(const std::string& path, std::string_view bytes, std::string& error);
