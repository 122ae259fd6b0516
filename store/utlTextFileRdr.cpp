/*
 * Reads a text file line by line through one 64 KiB block over a raw file descriptor, and splits
 * lines into fields by separator characters. ReadLine takes a line straight from the block when
 * its LF lies there; otherwise it gathers blocks through Fill until an LF or the end of the file.
 * TakeLine then drops the CRs and stops the file at a leading Ctrl-Z. A file that reaches its end
 * with no LF but with a CR switches the reader to CR-only mode, and NextCrOnlyLine then walks the
 * whole text kept in FRest. The two static field functions use no reader state.
 */
#include "utlTextFileRdr.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "FieldScan.h"
#include "ModalUI.h"
#include "util/utlMessages.h"

namespace {
constexpr size_t BlockSize = 64 * 1024;
constexpr char CtrlZ = 26;
}  // namespace

TutlTextFileRdr::TutlTextFileRdr(const std::string& fileName, bool quiet, IModalUI* ui)
    : FQuiet(quiet), FFileName(fileName) {
  FFd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st;
  // A descriptor that fstat cannot describe, or one that names a folder, is closed, so the reader
  // counts as not opened.
  if (FFd >= 0 && (::fstat(FFd, &st) != 0 || S_ISDIR(st.st_mode))) {
    ::close(FFd);
    FFd = -1;
  }
  FOpened = FFd >= 0;
  // The buffer exists only for an opened file; ReadLine returns before touching it otherwise.
  if (FOpened) FBuf.reset(new char[BlockSize]);
  else if (!FQuiet && ui) ui->ShowError(Compose(MsgUnableToOpenFileBox, {fileName}));
}

TutlTextFileRdr::~TutlTextFileRdr() {
  if (FFd >= 0) ::close(FFd);
}

bool TutlTextFileRdr::Fill() {
  for (;;) {
    const ssize_t n = ::read(FFd, FBuf.get(), BlockSize);
    // A read cut short by a signal is retried rather than taken as a failure.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw std::runtime_error(Compose(MsgUnableToReadFile, {FFileName}));
    FPos = 0;
    FLen = static_cast<size_t>(n);
    // FPos goes back to 0 because the new block is unread from its start; zero bytes read means
    // end of file.
    return n > 0;
  }
}

// Hands out the raw line p[0..n) with its CRs dropped; a Ctrl-Z in front ends the file.
bool TutlTextFileRdr::TakeLine(std::string& line, const char* p, size_t n) {
  if (n > 0 && p[0] == CtrlZ) {
    FAtEnd = true;
    return false;
  }
  // With no CR the line is copied in one step.
  const char* cr = static_cast<const char*>(std::memchr(p, '\r', n));
  if (!cr) {
    line.assign(p, n);
    return true;
  }
  line.clear();
  const char* end = p + n;
  while (cr) {
    line.append(p, cr);
    p = cr + 1;
    cr = static_cast<const char*>(std::memchr(p, '\r', end - p));
  }
  line.append(p, end);
  return true;
}

bool TutlTextFileRdr::NextCrOnlyLine(std::string& line) {
  if (FRestPos >= FRest.size()) {
    FAtEnd = true;
    return false;
  }
  size_t cr = FRest.find('\r', FRestPos);
  if (cr == std::string::npos) cr = FRest.size();
  const size_t start = FRestPos;
  // For a last line with no CR after it, FRestPos goes one past the end, and the check at the top
  // turns that into end of file on the next call.
  FRestPos = cr + 1;
  if (FRest[start] == CtrlZ) {
    FAtEnd = true;
    return false;
  }
  line.assign(FRest, start, cr - start);
  return true;
}

bool TutlTextFileRdr::ReadLine(std::string& line) {
  if (!FOpened || FAtEnd) return false;
  if (FCrOnly) return NextCrOnlyLine(line);
  const char* buf = FBuf.get();
  if (FPos < FLen) {  // common case: the whole line lies in the block
    const char* p = buf + FPos;
    const char* lf = static_cast<const char*>(std::memchr(p, '\n', FLen - FPos));
    if (lf) {
      FPos = static_cast<size_t>(lf - buf) + 1;
      FSawLineFeed = true;
      return TakeLine(line, p, static_cast<size_t>(lf - p));
    }
  }
  // The line runs past the end of the block, or the block is used up. Its tail is carried in acc,
  // and blocks are appended until an LF turns up.
  std::string acc(buf + FPos, FLen - FPos);
  FPos = FLen;
  while (Fill()) {
    const char* lf = static_cast<const char*>(std::memchr(buf, '\n', FLen));
    if (lf) {
      acc.append(buf, lf);
      FPos = static_cast<size_t>(lf - buf) + 1;
      FSawLineFeed = true;
      return TakeLine(line, acc.data(), acc.size());
    }
    acc.append(buf, FLen);
    FPos = FLen;
  }
  FAtEnd = true;
  if (acc.empty()) return false;
  // FSawLineFeed is still false only when no block so far held an LF. For "a\rb\r" the calls
  // return "a", then "b", then false.
  if (!FSawLineFeed && acc.find('\r') != std::string::npos) {
    // Not one line with stray CRs but a file whose lines end at CR alone.
    FCrOnly = true;
    // The end flag is cleared because the CR-only lines are still to be handed out.
    FAtEnd = false;
    FRest = std::move(acc);
    return NextCrOnlyLine(line);
  }
  return TakeLine(line, acc.data(), acc.size());
}

bool TutlTextFileRdr::NextField(std::string_view s, int32_t start, std::string_view separators,
                                int32_t& endPos, std::string& field) {
  // A start below 1 is taken as 1. When no field is found, endPos equals that start.
  if (start < 1) start = 1;
  endPos = start;
  size_t next = static_cast<size_t>(start) - 1;
  std::string_view f;
  if (!NextFieldView(s, next, separators, f)) {
    field.clear();
    return false;
  }
  field.assign(f);
  endPos = static_cast<int32_t>(next);  // the caller's next start, EndPos + 1, is next + 1
  return true;
}

bool TutlTextFileRdr::FieldByNumber(std::string_view s, int32_t number, std::string_view separators,
                                    std::string& field) {
  field.clear();
  if (s.empty()) return false;
  const size_t len = s.size();
  int32_t k = 1;
  size_t start = len;  // 0-based; len when the walk runs through
  // Counts separators before the wanted field; a blank followed by another blank does not count,
  // so a run of blanks separates only once. For "a  b" with separator ' ' and number 2: the blank
  // at 1 is passed over, the blank at 2 makes k 2, and at 3 the start is set, giving "b".
  for (size_t p = 0; p < len; ++p) {
    if (k >= number) {
      start = p;
      break;
    }
    if (separators.find(s[p]) != std::string_view::npos &&
        !(s[p] == ' ' && p + 1 < len && s[p + 1] == ' '))
      ++k;
  }
  size_t end = start;
  while (end < len && separators.find(s[end]) == std::string_view::npos) ++end;
  field.assign(s.data() + start, end - start);
  // An empty field returns false. This happens for two separators in a row, or for a number past
  // the last field, where start stays len.
  return !field.empty();
}
