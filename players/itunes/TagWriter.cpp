#include "players/itunes/TagWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <taglib/aifffile.h>
#include <taglib/apefile.h>
#include <taglib/asffile.h>
#include <taglib/flacfile.h>
#include <taglib/id3v2tag.h>
#include <taglib/mp4file.h>
#include <taglib/mpcfile.h>
#include <taglib/mpegfile.h>
#include <taglib/oggflacfile.h>
#include <taglib/opusfile.h>
#include <taglib/speexfile.h>
#include <taglib/tag.h>
#include <taglib/trueaudiofile.h>
#include <taglib/vorbisfile.h>
#include <taglib/wavfile.h>
#include <taglib/wavpackfile.h>
#include <unistd.h>

#include <algorithm>
#include <memory>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <future>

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

// A descriptor as TagLib's stream. Every read and write is at the stream's own offset from
// the file's start (the descriptor's offset, wherever a copy left it, plays no part), and
// every write is checked: TagLib looks at none of them, so the first failure is kept here
// and every later write is refused, leaving a copy that is dropped.
class TFdStream : public TagLib::IOStream {
public:
  TFdStream(int fd, std::string name, bool writable) : FFd(fd), FName(std::move(name)), FWritable(writable) {}
  const std::string& Failure() const { return FFailure; }

  TagLib::FileName name() const override { return FName.c_str(); }
  TagLib::ByteVector readBlock(unsigned long length) override {
    // A malformed file may claim any size: never more than what is left of it.
    length = std::min<unsigned long>(length, static_cast<unsigned long>(std::max(0L, this->length() - FPos)));
    TagLib::ByteVector data(static_cast<unsigned int>(length), '\0');
    const long got = ReadAt(FPos, data.data(), length);
    data.resize(static_cast<unsigned int>(std::max(0L, got)));
    FPos += data.size();
    return data;
  }
  void writeBlock(const TagLib::ByteVector& data) override {
    if (WriteAt(FPos, data.data(), data.size())) FPos += data.size();
  }
  void insert(const TagLib::ByteVector& data, unsigned long start, unsigned long replace) override {
    if (data.size() > replace) {
      // The bytes after the replaced range move towards the end, the last chunk first.
      const long grow = static_cast<long>(data.size() - replace);
      const long tail = static_cast<long>(start + replace);
      std::vector<char> buffer(kChunk);
      for (long end = length(); end > tail && FFailure.empty();) {
        const long n = std::min<long>(kChunk, end - tail);
        end -= n;
        if (ReadAt(end, buffer.data(), n) != n) Fail("it cannot be read back", EIO);
        WriteAt(end + grow, buffer.data(), n);
      }
    } else if (data.size() < replace) {
      removeBlock(start + data.size(), replace - data.size());
    }
    if (WriteAt(static_cast<long>(start), data.data(), data.size())) FPos = static_cast<long>(start + data.size());
  }
  void removeBlock(unsigned long start, unsigned long length) override {
    const long size = this->length();
    std::vector<char> buffer(kChunk);
    for (long from = static_cast<long>(start + length); from < size && FFailure.empty();) {
      const long n = std::min<long>(kChunk, size - from);
      if (ReadAt(from, buffer.data(), n) != n) Fail("it cannot be read back", EIO);
      WriteAt(from - static_cast<long>(length), buffer.data(), n);
      from += n;
    }
    truncate(size - static_cast<long>(length));
  }
  bool readOnly() const override { return !FWritable; }
  bool isOpen() const override { return FFd >= 0; }
  void seek(long offset, Position p) override {
    FPos = std::max(0L, (p == Beginning ? 0 : p == Current ? FPos : length()) + offset);
  }
  void clear() override {}
  long tell() const override { return FPos; }
  long length() override {
    struct stat st;
    return ::fstat(FFd, &st) == 0 ? static_cast<long>(st.st_size) : 0;
  }
  void truncate(long length) override {
    if (!FFailure.empty()) return;
    if (!FWritable) return Fail("it is read only", EBADF);
    if (::ftruncate(FFd, length) != 0) Fail("its copy cannot be cut to size", errno);
  }

private:
  static constexpr long kChunk = 1 << 20;
  long ReadAt(long offset, char* data, unsigned long length) {
    unsigned long done = 0;
    while (done < length) {
      const ssize_t n = ::pread(FFd, data + done, length - done, offset + static_cast<long>(done));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) Fail("it cannot be read", errno);
      if (n <= 0) break;
      done += static_cast<unsigned long>(n);
    }
    return static_cast<long>(done);
  }
  bool WriteAt(long offset, const char* data, unsigned long length) {
    if (!FFailure.empty()) return false;
    if (!FWritable) return Fail("it is read only", EBADF), false;
    for (unsigned long done = 0; done < length;) {
      const ssize_t n = ::pwrite(FFd, data + done, length - done, offset + static_cast<long>(done));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return Fail("its copy cannot be written", n < 0 ? errno : ENOSPC), false;
      done += static_cast<unsigned long>(n);
    }
    return true;
  }
  void Fail(const char* what, int error) {
    if (FFailure.empty()) FFailure = std::string(what) + ": " + std::strerror(error);
  }

  int FFd;
  std::string FName;
  bool FWritable;
  long FPos = 0;
  std::string FFailure;
};

// What a song file is, told by its first bytes.
enum class TKind { Unknown, Mpeg, Flac, OggVorbis, OggOpus, OggFlac, OggSpeex, Mp4, Wav, Aiff, Asf, Ape, WavPack,
                   TrueAudio, Mpc, NotTaggable };

struct TSniffed {
  TKind Kind = TKind::Unknown;
  std::string Name;
};

bool At(const TagLib::ByteVector& b, unsigned int offset, const char* text, unsigned int n) {
  return b.size() >= offset + n && std::memcmp(b.data() + offset, text, n) == 0;
}

TSniffed Sniff(TagLib::IOStream& s) {
  s.seek(0, TagLib::IOStream::Beginning);
  TagLib::ByteVector b = s.readBlock(64);
  bool id3v2 = false;
  if (At(b, 0, "ID3", 3) && b.size() >= 10) {
    // An ID3v2 tag may stand in front of MPEG, FLAC, APE and other streams: what follows counts.
    const long size = (long(b[6] & 0x7f) << 21) | (long(b[7] & 0x7f) << 14) | (long(b[8] & 0x7f) << 7) | long(b[9] & 0x7f);
    s.seek(10 + size + ((b[5] & 0x10) ? 10 : 0), TagLib::IOStream::Beginning);
    b = s.readBlock(64);
    id3v2 = true;
  }
  const auto u = [&](unsigned int i) { return i < b.size() ? static_cast<unsigned char>(b[i]) : 0u; };
  if (At(b, 0, "fLaC", 4)) return {TKind::Flac, "FLAC"};
  if (At(b, 0, "OggS", 4)) {
    const unsigned int packet = 27 + u(26);
    if (At(b, packet, "\x01vorbis", 7)) return {TKind::OggVorbis, "Ogg Vorbis"};
    if (At(b, packet, "OpusHead", 8)) return {TKind::OggOpus, "Ogg Opus"};
    if (At(b, packet, "\x7f" "FLAC", 5)) return {TKind::OggFlac, "Ogg FLAC"};
    if (At(b, packet, "Speex   ", 8)) return {TKind::OggSpeex, "Ogg Speex"};
    return {TKind::NotTaggable, "an Ogg stream of a kind TagLib cannot tag"};
  }
  if (At(b, 4, "ftyp", 4)) return {TKind::Mp4, "MP4"};
  if (At(b, 0, "RIFF", 4) && At(b, 8, "WAVE", 4)) return {TKind::Wav, "WAV"};
  if (At(b, 0, "FORM", 4) && (At(b, 8, "AIFF", 4) || At(b, 8, "AIFC", 4))) return {TKind::Aiff, "AIFF"};
  if (At(b, 0, "\x30\x26\xb2\x75\x8e\x66\xcf\x11\xa6\xd9\x00\xaa\x00\x62\xce\x6c", 16)) return {TKind::Asf, "ASF (WMA)"};
  if (At(b, 0, "MAC ", 4)) return {TKind::Ape, "Monkey's Audio"};
  if (At(b, 0, "wvpk", 4)) return {TKind::WavPack, "WavPack"};
  if (At(b, 0, "TTA1", 4)) return {TKind::TrueAudio, "TrueAudio"};
  if (At(b, 0, "MPCK", 4) || At(b, 0, "MP+", 3)) return {TKind::Mpc, "Musepack"};
  if (At(b, 0, ".RMF", 4) || At(b, 0, ".ra\xfd", 4)) return {TKind::NotTaggable, "a RealMedia file"};
  if (At(b, 0, "MThd", 4) || (At(b, 0, "RIFF", 4) && At(b, 8, "RMID", 4))) return {TKind::NotTaggable, "a MIDI file"};
  if (At(b, 0, "FLV", 3)) return {TKind::NotTaggable, "a Flash video file"};
  if (u(0) == 0xff && (u(1) & 0xf6) == 0xf0) return {TKind::NotTaggable, "an ADTS AAC stream"};
  if (u(0) == 0xff && (u(1) & 0xe0) == 0xe0 && ((u(1) >> 1) & 3) != 0) return {TKind::Mpeg, "MPEG audio"};
  if (id3v2) return {TKind::Mpeg, "MPEG audio"};  // TagLib looks further for its first frame
  return {TKind::Unknown, "a file of a kind TagLib does not know"};
}

std::unique_ptr<TagLib::File> OpenKind(TKind kind, TagLib::IOStream* s) {
  s->seek(0, TagLib::IOStream::Beginning);
  auto* frames = TagLib::ID3v2::FrameFactory::instance();
  switch (kind) {
    case TKind::Mpeg: return std::make_unique<TagLib::MPEG::File>(s, frames);
    case TKind::Flac: return std::make_unique<TagLib::FLAC::File>(s, frames);
    case TKind::OggVorbis: return std::make_unique<TagLib::Ogg::Vorbis::File>(s);
    case TKind::OggOpus: return std::make_unique<TagLib::Ogg::Opus::File>(s);
    case TKind::OggFlac: return std::make_unique<TagLib::Ogg::FLAC::File>(s);
    case TKind::OggSpeex: return std::make_unique<TagLib::Ogg::Speex::File>(s);
    case TKind::Mp4: return std::make_unique<TagLib::MP4::File>(s);
    case TKind::Wav: return std::make_unique<TagLib::RIFF::WAV::File>(s);
    case TKind::Aiff: return std::make_unique<TagLib::RIFF::AIFF::File>(s);
    case TKind::Asf: return std::make_unique<TagLib::ASF::File>(s);
    case TKind::Ape: return std::make_unique<TagLib::APE::File>(s);
    case TKind::WavPack: return std::make_unique<TagLib::WavPack::File>(s);
    case TKind::TrueAudio: return std::make_unique<TagLib::TrueAudio::File>(s, frames);
    case TKind::Mpc: return std::make_unique<TagLib::MPC::File>(s);
    default: return nullptr;
  }
}

TagLib::ID3v2::Version KeptVersion(TagLib::ID3v2::Tag* tag, bool present) {
  return present && tag && tag->header()->majorVersion() == 3 ? TagLib::ID3v2::v3 : TagLib::ID3v2::v4;
}

// Saves only the tag kinds the file has (an MPEG or WAV file without any gets ID3v2):
// TagLib would otherwise add an ID3v1 tag to every MPEG file, which some decoders play.
bool SaveKeepingKinds(TKind kind, TagLib::File& f) {
  if (kind == TKind::Mpeg) {
    auto& m = static_cast<TagLib::MPEG::File&>(f);
    int tags = TagLib::MPEG::File::ID3v2;
    if (m.hasID3v1Tag()) tags |= TagLib::MPEG::File::ID3v1;
    if (m.hasAPETag()) tags |= TagLib::MPEG::File::APE;
    return m.save(tags, TagLib::File::StripNone, KeptVersion(m.ID3v2Tag(), m.hasID3v2Tag()), TagLib::File::DoNotDuplicate);
  }
  if (kind == TKind::Wav) {
    auto& w = static_cast<TagLib::RIFF::WAV::File&>(f);
    int tags = w.hasInfoTag() ? TagLib::RIFF::WAV::File::Info : 0;
    if (w.hasID3v2Tag() || tags == 0) tags |= TagLib::RIFF::WAV::File::ID3v2;
    return w.save(static_cast<TagLib::RIFF::WAV::File::TagTypes>(tags), TagLib::File::StripNone,
                  KeptVersion(w.ID3v2Tag(), w.hasID3v2Tag()));
  }
  return f.save();
}

// What the copy is checked against: the song's tags and its audio as TagLib reads them.
struct TSongState {
  std::string Artist, Album;
  int LengthMs = 0, SampleRate = 0, Channels = 0;
};

bool ReadState(TagLib::File* f, TSongState& state) {
  if (!f || !f->isValid() || !f->tag()) return false;
  state.Artist = f->tag()->artist().to8Bit(true);
  state.Album = f->tag()->album().to8Bit(true);
  if (const TagLib::AudioProperties* p = f->audioProperties()) {
    state.LengthMs = p->lengthInMilliseconds();
    state.SampleRate = p->sampleRate();
    state.Channels = p->channels();
  }
  return true;
}

// Room the copy gets beyond the song's size: the new tag and the padding TagLib adds.
constexpr off_t kTagRoom = 256 * 1024;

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

TSongKind SniffSongKind(const std::string& path) {
  TFd fd(::open(RealPath(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (fd.get() < 0) return {"a file that cannot be read", false};
  TFdStream s(fd.get(), path, false);
  const TSniffed k = Sniff(s);
  return {k.Name, k.Kind != TKind::Unknown && k.Kind != TKind::NotTaggable};
}

bool ReadArtistAlbum(const std::string& path, std::string& artist, std::string& album) {
  TFd fd(::open(RealPath(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (fd.get() < 0) return false;
  TFdStream s(fd.get(), path, false);
  TSongState state;
  if (!ReadState(OpenKind(Sniff(s).Kind, &s).get(), state)) return false;
  artist = state.Artist;
  album = state.Album;
  return true;
}

TTagWriteOutcome WriteArtistAlbum(const std::string& path, const std::string& artist, const std::string& album,
                                  const TBeforeTagCommit& beforeCommit, bool syncFolder) {
  const auto notWritten = [](std::string why) { return TTagWriteOutcome{TTagWrite::NotWritten, std::move(why)}; };
  const std::string target = RealPath(path);
  TFd in(::open(target.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (in.get() < 0) return notWritten("it cannot be read: " + Errno());
  struct stat before;
  if (::fstat(in.get(), &before) != 0) return notWritten("it cannot be read: " + Errno());
  if (!S_ISREG(before.st_mode)) return notWritten("it is not a file");

  // The song's own tags, read as what its content is.
  TFdStream song(in.get(), target, false);
  const TSniffed kind = Sniff(song);
  if (kind.Kind == TKind::Unknown || kind.Kind == TKind::NotTaggable)
    return notWritten("it is " + kind.Name + ", whose tags TagLib cannot write");
  TSongState old;
  if (!ReadState(OpenKind(kind.Kind, &song).get(), old))
    return notWritten("TagLib cannot read it as the " + kind.Name + " file it looks like");
  if (!song.Failure().empty()) return notWritten(song.Failure());
  if (old.Artist == artist && old.Album == album) return {TTagWrite::AlreadyRight, ""};

  if (before.st_nlink > 1)
    return notWritten("it has " + std::to_string(before.st_nlink) +
                      " names (hard links), and a new file would carry the tags under one of them only");
  TutlReplacingFile out(target);
  if (!out.Open(true)) return notWritten("no copy can be made beside it: " + Errno());
  // The copy's room is taken before anything is written: a full disk or a quota stops here.
  if (::fallocate(out.Fd(), FALLOC_FL_KEEP_SIZE, 0, before.st_size + kTagRoom) != 0 && errno != EOPNOTSUPP &&
      errno != ENOSYS)
    return notWritten("the disk has no room for its copy: " + Errno());
  if (!CopyBytes(in.get(), out.Fd(), before.st_size)) return notWritten("it cannot be copied: " + Errno());
  ::fchmod(out.Fd(), before.st_mode & 07777);
  if (::fchown(out.Fd(), before.st_uid, before.st_gid) != 0) {
    // Only the owner's group may be given away: the file stays the writer's own.
  }
  {
    TFdStream copy(out.Fd(), target, true);
    std::unique_ptr<TagLib::File> f = OpenKind(kind.Kind, &copy);
    TSongState same;
    if (!ReadState(f.get(), same)) return notWritten("its copy cannot be read: " + copy.Failure());
    f->tag()->setArtist(Utf8(artist));
    f->tag()->setAlbum(Utf8(album));
    const bool saved = SaveKeepingKinds(kind.Kind, *f);
    if (!copy.Failure().empty()) return notWritten(copy.Failure());
    if (!saved) return notWritten("TagLib cannot write its tags");
    ::ftruncate(out.Fd(), copy.length());  // gives back the room taken beyond the end
  }
  {
    // Read back as a new reader would: the same kind, the new tags, the same audio.
    TFdStream copy(out.Fd(), target, false);
    TSongState now;
    if (!ReadState(OpenKind(kind.Kind, &copy).get(), now) || !copy.Failure().empty())
      return notWritten("its copy does not read back as a " + kind.Name + " file");
    if (now.Artist != artist || now.Album != album) return notWritten("its copy does not read back with the new tags");
    if (now.LengthMs != old.LengthMs || now.SampleRate != old.SampleRate || now.Channels != old.Channels)
      return notWritten("its copy does not read back with the same audio");
  }
  // Another program wrote the song meanwhile: its change is not to be lost.
  struct stat now, named;
  if (::fstat(in.get(), &now) != 0 || ::stat(target.c_str(), &named) != 0 || !Unchanged(before, now) ||
      !Unchanged(before, named))
    return notWritten("it changed while its tags were written");
  // The copy is synced while the caller records the change (its journal syncs too): the
  // two waits for the disk overlap, and both are done before the copy takes the song's place.
  std::future<int> synced = std::async(std::launch::async, [&out] { return out.Sync() ? 0 : errno; });
  const std::string refused = beforeCommit ? beforeCommit(old.Artist, old.Album) : "";
  const int syncError = synced.get();
  if (!refused.empty()) return notWritten(refused);
  if (syncError != 0) return notWritten(std::string("its copy cannot be synced: ") + std::strerror(syncError));
  if (!out.Place(false)) return notWritten("the new file cannot take its place: " + Errno());
  if (!syncFolder) return {TTagWrite::Written, "", target.substr(0, target.rfind('/') + 1)};
  if (!TutlReplacingFile::SyncFolderOf(target)) return {TTagWrite::Written, "its folder cannot be synced: " + Errno(), ""};
  return {TTagWrite::Written, "", ""};
}

void RemoveTagWriteLeftover(const std::string& path) {
  TutlReplacingFile::RemoveLeftover(TutlReplacingFile::TempNameFor(RealPath(path)), false);
}

TTagJournal::TTagJournal(std::string path) : FPath(std::move(path)) {}

std::string TTagJournal::DefaultPath() { return SettingsFolder() + "MatchTagsJournal.txt"; }

std::string TTagJournal::Start() { return ReplaceJournal(FPath, ""); }

TTagWriteOutcome TTagJournal::Write(const std::string& path, const std::string& artist, const std::string& album,
                                    bool syncFolder) {
  return WriteArtistAlbum(path, artist, album, [&](const std::string& oldArtist, const std::string& oldAlbum) -> std::string {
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
    return ok ? "" : "the journal " + FPath + " cannot be written: " + Errno();
  }, syncFolder);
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
    else {
      // Checked again inside the write: a change made meanwhile is kept.
      const TTagWriteOutcome back =
          WriteArtistAlbum(it->Path, it->OldArtist, it->OldAlbum, [&](const std::string& a, const std::string& b) {
            return a == it->NewArtist && b == it->NewAlbum ? "" : "its tags changed since the run";
          });
      if (back.Result == TTagWrite::NotWritten) problem = back.Why;
    }
    if (!problem.empty()) left.insert(0, JournalLine(*it));
    report(*it, problem);
  }
  if (const std::string problem = ReplaceJournal(FPath, left); !problem.empty()) report({}, problem);
}
