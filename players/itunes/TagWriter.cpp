#include "players/itunes/TagWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <taglib/fileref.h>
#include <taglib/tag.h>
#include <taglib/tfilestream.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "util/utlReplaceFile.h"
#include "util/utlSettingsFolder.h"

namespace {

std::string Errno() { return std::strerror(errno); }

// The file a path names, symbolic links followed; the path itself when it cannot be resolved.
std::string RealPath(const std::string& path) {
  char* real = ::realpath(path.c_str(), nullptr);
  if (!real) return path;
  std::string r(real);
  std::free(real);
  return r;
}

TagLib::String Utf8(const std::string& s) { return TagLib::String(s, TagLib::String::UTF8); }

bool Unchanged(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
         a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

class TFd {
public:
  explicit TFd(int fd) : FFd(fd) {}
  ~TFd() {
    if (FFd >= 0) ::close(FFd);
  }
  TFd(const TFd&) = delete;
  TFd& operator=(const TFd&) = delete;
  int get() const { return FFd; }
private:
  int FFd;
};

// The copy's stream under the song's own name: TagLib tells the file's type by its
// extension first (a short or unusual file is not always told by its content).
class TNamedStream : public TagLib::IOStream {
public:
  TNamedStream(TagLib::IOStream& inner, const std::string& name) : FInner(inner), FName(name) {}
  TagLib::FileName name() const override { return FName.c_str(); }
  TagLib::ByteVector readBlock(unsigned long length) override { return FInner.readBlock(length); }
  void writeBlock(const TagLib::ByteVector& data) override { FInner.writeBlock(data); }
  void insert(const TagLib::ByteVector& data, unsigned long start, unsigned long replace) override {
    FInner.insert(data, start, replace);
  }
  void removeBlock(unsigned long start, unsigned long length) override { FInner.removeBlock(start, length); }
  bool readOnly() const override { return FInner.readOnly(); }
  bool isOpen() const override { return FInner.isOpen(); }
  void seek(long offset, Position p) override { FInner.seek(offset, p); }
  void clear() override { FInner.clear(); }
  long tell() const override { return FInner.tell(); }
  long length() override { return FInner.length(); }
  void truncate(long length) override { FInner.truncate(length); }

private:
  TagLib::IOStream& FInner;
  std::string FName;
};

std::string Escape(const std::string& s) {
  std::string r;
  r.reserve(s.size());
  for (char c : s) {
    switch (c) {
      case '\\': r += "\\\\"; break;
      case '\t': r += "\\t"; break;
      case '\n': r += "\\n"; break;
      case '\r': r += "\\r"; break;
      default: r += c;
    }
  }
  return r;
}

// The tab-separated fields of a journal line, escapes undone.
std::vector<std::string> SplitLine(const std::string& line) {
  std::vector<std::string> fields(1);
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '\t') {
      fields.emplace_back();
    } else if (c == '\\' && i + 1 < line.size()) {
      const char e = line[++i];
      fields.back() += e == 't' ? '\t' : e == 'n' ? '\n' : e == 'r' ? '\r' : e;
    } else {
      fields.back() += c;
    }
  }
  return fields;
}

std::string JournalLine(const TTagChange& c) {
  return Escape(c.Path) + '\t' + Escape(c.OldArtist) + '\t' + Escape(c.OldAlbum) + '\t' + Escape(c.NewArtist) +
         '\t' + Escape(c.NewAlbum) + '\n';
}

// Replaces the whole journal with text.
std::string ReplaceJournal(const std::string& path, const std::string& text) {
  TutlReplacingFile file(path);
  if (!file.Open() || !file.Write(text) || !file.Commit()) return "the journal " + path + " cannot be written: " + Errno();
  return "";
}

}  // namespace

bool ReadArtistAlbum(const std::string& path, std::string& artist, std::string& album) {
  TagLib::FileRef ref(path.c_str(), false);
  if (ref.isNull() || !ref.tag()) return false;
  artist = ref.tag()->artist().to8Bit(true);
  album = ref.tag()->album().to8Bit(true);
  return true;
}

std::string WriteArtistAlbum(const std::string& path, const std::string& artist, const std::string& album,
                             const TBeforeTagCommit& beforeCommit) {
  const std::string target = RealPath(path);
  TFd in(::open(target.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (in.get() < 0) return "it cannot be read: " + Errno();
  struct stat before;
  if (::fstat(in.get(), &before) != 0) return "it cannot be read: " + Errno();
  if (!S_ISREG(before.st_mode)) return "it is not a file";
  if (before.st_nlink > 1)
    return "it has " + std::to_string(before.st_nlink) +
           " names (hard links), and a new file would carry the tags under one of them only";

  TutlReplacingFile out(target);
  if (!out.Open(true)) return "no copy can be made beside it: " + Errno();
  if (!CopyBytes(in.get(), out.Fd(), before.st_size)) return "it cannot be copied: " + Errno();
  ::fchmod(out.Fd(), before.st_mode & 07777);
  if (::fchown(out.Fd(), before.st_uid, before.st_gid) != 0) {
    // Only the owner's group may be given away: the file stays the writer's own.
  }
  std::string oldArtist, oldAlbum;
  {
    TagLib::FileStream copy(::dup(out.Fd()), false);  // closes its own descriptor
    if (!copy.isOpen()) return "its copy cannot be opened: " + Errno();
    TNamedStream stream(copy, target);
    TagLib::FileRef ref(&stream, false);
    if (ref.isNull() || !ref.tag()) return "TagLib cannot read its tags";
    oldArtist = ref.tag()->artist().to8Bit(true);
    oldAlbum = ref.tag()->album().to8Bit(true);
    ref.tag()->setArtist(Utf8(artist));
    ref.tag()->setAlbum(Utf8(album));
    if (!ref.save()) return "TagLib cannot write its tags";
  }
  // Another program wrote the song meanwhile: its change is not to be lost.
  struct stat now, named;
  if (::fstat(in.get(), &now) != 0 || ::stat(target.c_str(), &named) != 0 || !Unchanged(before, now) ||
      !Unchanged(before, named))
    return "it changed while its tags were written";
  if (beforeCommit && !beforeCommit(oldArtist, oldAlbum)) return "the journal cannot be written";
  if (!out.Commit()) return "the new file cannot take its place: " + Errno();
  return "";
}

void RemoveTagWriteLeftover(const std::string& path) {
  TutlReplacingFile::RemoveLeftover(TutlReplacingFile::TempNameFor(RealPath(path)), false);
}

TTagJournal::TTagJournal(std::string path) : FPath(std::move(path)) {}

std::string TTagJournal::DefaultPath() { return SettingsFolder() + "MatchTagsJournal.txt"; }

std::string TTagJournal::Start() { return ReplaceJournal(FPath, ""); }

std::string TTagJournal::Write(const std::string& path, const std::string& artist, const std::string& album) {
  std::string journalProblem;
  const std::string problem = WriteArtistAlbum(path, artist, album, [&](const std::string& oldArtist, const std::string& oldAlbum) {
    const std::string line = JournalLine({path, oldArtist, oldAlbum, artist, album});
    TFd fd(::open(FPath.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666));
    bool ok = fd.get() >= 0;
    for (size_t done = 0; ok && done < line.size();) {
      const ssize_t n = ::write(fd.get(), line.data() + done, line.size() - done);
      if (n < 0 && errno == EINTR) continue;
      ok = n > 0;
      if (ok) done += static_cast<size_t>(n);
    }
    ok = ok && ::fdatasync(fd.get()) == 0;
    if (!ok) journalProblem = "the journal " + FPath + " cannot be written: " + Errno();
    return ok;
  });
  return journalProblem.empty() ? problem : journalProblem;
}

std::vector<TTagChange> TTagJournal::Read() const {
  std::vector<TTagChange> changes;
  std::ifstream in(FPath, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    const std::vector<std::string> f = SplitLine(line);
    if (f.size() != 5) continue;  // a line a killed run left unfinished
    changes.push_back({f[0], f[1], f[2], f[3], f[4]});
  }
  return changes;
}

void TTagJournal::Undo(const std::function<void(const TTagChange&, const std::string& problem)>& report) {
  const std::vector<TTagChange> changes = Read();
  std::string left;  // the changes not undone, kept for a later try
  for (auto it = changes.rbegin(); it != changes.rend(); ++it) {
    std::string artist, album, problem;
    if (!ReadArtistAlbum(it->Path, artist, album))
      problem = "its tags cannot be read";
    else if (artist != it->NewArtist || album != it->NewAlbum)
      problem = "its tags changed since the run";
    else
      problem = WriteArtistAlbum(it->Path, it->OldArtist, it->OldAlbum);
    if (!problem.empty()) left.insert(0, JournalLine(*it));
    report(*it, problem);
  }
  if (const std::string problem = ReplaceJournal(FPath, left); !problem.empty()) report({}, problem);
}
