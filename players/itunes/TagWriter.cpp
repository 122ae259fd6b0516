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

#include <QCoreApplication>

#include "util/utlMessages.h"
#include "util/utlReplaceFile.h"
#include "util/utlSettingsFolder.h"

namespace {

std::string Errno() { return std::strerror(errno); }

// Why a song was not written, in the user's language: text (marked in context "TTagWriter")
// with its %1, %2... filled by args as they are (paths, the system's reasons).
std::string Said(const char* text, std::initializer_list<std::string_view> args = {}) {
  return Compose(QCoreApplication::translate("TTagWriter", text).toStdString(), args);
}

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
  // Goes on in another file that holds the same bytes (a copy): a TagLib file read from
  // this one writes into that one without reading it again.
  void Retarget(int fd, bool writable) {
    FFd = fd;
    FWritable = writable;
  }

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
        if (ReadAt(end, buffer.data(), n) != n) Fail(QT_TRANSLATE_NOOP("TTagWriter", "it cannot be read back"), EIO);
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
      if (ReadAt(from, buffer.data(), n) != n) Fail(QT_TRANSLATE_NOOP("TTagWriter", "it cannot be read back"), EIO);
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
    if (!FWritable) return Fail(QT_TRANSLATE_NOOP("TTagWriter", "it is read only"), EBADF);
    if (::ftruncate(FFd, length) != 0) Fail(QT_TRANSLATE_NOOP("TTagWriter", "its copy cannot be cut to size"), errno);
  }

private:
  static constexpr long kChunk = 1 << 20;
  long ReadAt(long offset, char* data, unsigned long length) {
    unsigned long done = 0;
    while (done < length) {
      const ssize_t n = ::pread(FFd, data + done, length - done, offset + static_cast<long>(done));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) Fail(QT_TRANSLATE_NOOP("TTagWriter", "it cannot be read"), errno);
      if (n <= 0) break;
      done += static_cast<unsigned long>(n);
    }
    return static_cast<long>(done);
  }
  bool WriteAt(long offset, const char* data, unsigned long length) {
    if (!FFailure.empty()) return false;
    if (!FWritable) return Fail(QT_TRANSLATE_NOOP("TTagWriter", "it is read only"), EBADF), false;
    for (unsigned long done = 0; done < length;) {
      const ssize_t n = ::pwrite(FFd, data + done, length - done, offset + static_cast<long>(done));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return Fail(QT_TRANSLATE_NOOP("TTagWriter", "its copy cannot be written"), n < 0 ? errno : ENOSPC), false;
      done += static_cast<unsigned long>(n);
    }
    return true;
  }
  void Fail(const char* what, int error) {
    if (FFailure.empty()) FFailure = Said(what) + ": " + std::strerror(error);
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
    return {TKind::NotTaggable, QT_TRANSLATE_NOOP("TTagWriter", "an Ogg stream of a kind TagLib cannot tag")};
  }
  if (At(b, 4, "ftyp", 4)) return {TKind::Mp4, "MP4"};
  if (At(b, 0, "RIFF", 4) && At(b, 8, "WAVE", 4)) return {TKind::Wav, "WAV"};
  if (At(b, 0, "FORM", 4) && (At(b, 8, "AIFF", 4) || At(b, 8, "AIFC", 4))) return {TKind::Aiff, "AIFF"};
  if (At(b, 0, "\x30\x26\xb2\x75\x8e\x66\xcf\x11\xa6\xd9\x00\xaa\x00\x62\xce\x6c", 16)) return {TKind::Asf, "ASF (WMA)"};
  if (At(b, 0, "MAC ", 4)) return {TKind::Ape, "Monkey's Audio"};
  if (At(b, 0, "wvpk", 4)) return {TKind::WavPack, "WavPack"};
  if (At(b, 0, "TTA1", 4)) return {TKind::TrueAudio, "TrueAudio"};
  if (At(b, 0, "MPCK", 4) || At(b, 0, "MP+", 3)) return {TKind::Mpc, "Musepack"};
  if (At(b, 0, ".RMF", 4) || At(b, 0, ".ra\xfd", 4)) return {TKind::NotTaggable, QT_TRANSLATE_NOOP("TTagWriter", "a RealMedia file")};
  if (At(b, 0, "MThd", 4) || (At(b, 0, "RIFF", 4) && At(b, 8, "RMID", 4))) return {TKind::NotTaggable, QT_TRANSLATE_NOOP("TTagWriter", "a MIDI file")};
  if (At(b, 0, "FLV", 3)) return {TKind::NotTaggable, QT_TRANSLATE_NOOP("TTagWriter", "a Flash video file")};
  if (u(0) == 0xff && (u(1) & 0xf6) == 0xf0) return {TKind::NotTaggable, QT_TRANSLATE_NOOP("TTagWriter", "an ADTS AAC stream")};
  if (u(0) == 0xff && (u(1) & 0xe0) == 0xe0 && ((u(1) >> 1) & 3) != 0) return {TKind::Mpeg, QT_TRANSLATE_NOOP("TTagWriter", "MPEG audio")};
  if (id3v2) return {TKind::Mpeg, QT_TRANSLATE_NOOP("TTagWriter", "MPEG audio")};  // TagLib looks further for its first frame
  return {TKind::Unknown, QT_TRANSLATE_NOOP("TTagWriter", "a file of a kind TagLib does not know")};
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
  if (!file.Open() || !file.Write(text) || !file.Commit()) return Said(QT_TRANSLATE_NOOP("TTagWriter", "the journal %1 cannot be written: %2"), {path, Errno()});
  return "";
}

}  // namespace

TSongKind SniffSongKind(const std::string& path) {
  TFd fd(::open(RealPath(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (fd.get() < 0) return {QT_TRANSLATE_NOOP("TTagWriter", "a file that cannot be read"), false};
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

namespace {

TTagWriteOutcome Ended(TTagWrite result, std::string why) {
  TTagWriteOutcome o;
  o.Result = result;
  o.Why = std::move(why);
  return o;
}

// A song of a group being written: its copy, once checked, waits to take the song's place.
struct TPrepared {
  const TTagWriteJob* Job = nullptr;
  TTagWriteOutcome Outcome = Ended(TTagWrite::Written, "");
  bool Waiting = false;  // a checked copy waits to replace the song
  std::string Target;    // the file the path names
  std::unique_ptr<TFd> In;
  struct stat Before {};
  TSongState Old;
  std::unique_ptr<TutlReplacingFile> Out;
};

// Everything before the syncs: the song's own tags read, and where they differ a copy with
// the new tags written and read back. False, with the outcome set, when the song is not to
// be replaced.
bool Prepare(TPrepared& p) {
  const auto stop = [&p](TTagWrite result, std::string why) {
    p.Outcome = Ended(result, std::move(why));
    p.Out.reset();
    p.In.reset();
    return false;
  };
  const auto notWritten = [&](std::string why) { return stop(TTagWrite::NotWritten, std::move(why)); };
  p.Target = RealPath(p.Job->Path);
  p.In = std::make_unique<TFd>(::open(p.Target.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  const int in = p.In->get();
  if (in < 0) return notWritten(Said(QT_TRANSLATE_NOOP("TTagWriter", "it cannot be read: %1"), {Errno()}));
  if (::fstat(in, &p.Before) != 0) return notWritten(Said(QT_TRANSLATE_NOOP("TTagWriter", "it cannot be read: %1"), {Errno()}));
  if (!S_ISREG(p.Before.st_mode)) return notWritten(Said(QT_TRANSLATE_NOOP("TTagWriter", "it is not a file")));

  // The song's own tags, read as what its content is.
  TFdStream stream(in, p.Target, false);
  const TSniffed kind = Sniff(stream);
  if (kind.Kind == TKind::Unknown || kind.Kind == TKind::NotTaggable)
    return notWritten(Said(QT_TRANSLATE_NOOP("TTagWriter", "it is %1, whose tags TagLib cannot write"), {Said(kind.Name.c_str())}));
  std::unique_ptr<TagLib::File> f = OpenKind(kind.Kind, &stream);
  if (!ReadState(f.get(), p.Old)) return notWritten(Said(QT_TRANSLATE_NOOP("TTagWriter", "TagLib cannot read it as the %1 file it looks like"), {Said(kind.Name.c_str())}));
  if (!stream.Failure().empty()) return notWritten(stream.Failure());
  if (p.Old.Artist == p.Job->Artist && p.Old.Album == p.Job->Album) return stop(TTagWrite::AlreadyRight, "");

  if (p.Before.st_nlink > 1)
    return notWritten(Said(QT_TRANSLATE_NOOP("TTagWriter", "it has %1 names (hard links), and a new file would carry the tags under one of them only"),
                           {std::to_string(p.Before.st_nlink)}));
  p.Out = std::make_unique<TutlReplacingFile>(p.Target);
  if (!p.Out->Open(true)) return notWritten(Said(QT_TRANSLATE_NOOP("TTagWriter", "no copy can be made beside it: %1"), {Errno()}));
  const int out = p.Out->Fd();
  // The copy's room is taken before anything is written: a full disk or a quota stops here.
  if (::fallocate(out, FALLOC_FL_KEEP_SIZE, 0, p.Before.st_size + kTagRoom) != 0 && errno != EOPNOTSUPP &&
      errno != ENOSYS)
    return notWritten(Said(QT_TRANSLATE_NOOP("TTagWriter", "the disk has no room for its copy: %1"), {Errno()}));
  if (!CopyBytes(in, out, p.Before.st_size)) return notWritten(Said(QT_TRANSLATE_NOOP("TTagWriter", "it cannot be copied: %1"), {Errno()}));
  ::fchmod(out, p.Before.st_mode & 07777);
  if (::fchown(out, p.Before.st_uid, p.Before.st_gid) != 0) {
    // Only the owner's group may be given away: the file stays the writer's own.
  }
  // The copy holds the song's bytes (a song changed meanwhile is caught before the copy
  // takes its place): the file TagLib read from the song saves into the copy.
  stream.Retarget(out, true);
  f->tag()->setArtist(Utf8(p.Job->Artist));
  f->tag()->setAlbum(Utf8(p.Job->Album));
  const bool saved = SaveKeepingKinds(kind.Kind, *f);
  if (!stream.Failure().empty()) return notWritten(stream.Failure());
  if (!saved) return notWritten(Said(QT_TRANSLATE_NOOP("TTagWriter", "TagLib cannot write its tags")));
  ::ftruncate(out, stream.length());  // gives back the room taken beyond the end
  f.reset();

  // Read back as a new reader would: the same kind, the new tags, the same audio.
  TFdStream copy(out, p.Target, false);
  TSongState now;
  if (!ReadState(OpenKind(kind.Kind, &copy).get(), now) || !copy.Failure().empty())
    return notWritten(Said(QT_TRANSLATE_NOOP("TTagWriter", "its copy does not read back as a %1 file"), {Said(kind.Name.c_str())}));
  if (now.Artist != p.Job->Artist || now.Album != p.Job->Album)
    return notWritten(Said(QT_TRANSLATE_NOOP("TTagWriter", "its copy does not read back with the new tags")));
  if (now.LengthMs != p.Old.LengthMs || now.SampleRate != p.Old.SampleRate || now.Channels != p.Old.Channels)
    return notWritten(Said(QT_TRANSLATE_NOOP("TTagWriter", "its copy does not read back with the same audio")));
  p.Waiting = true;
  return true;
}

// The song is still the file that was read: another program's change is not to be lost.
bool StillTheSong(const TPrepared& p) {
  struct stat now, named;
  return ::fstat(p.In->get(), &now) == 0 && ::stat(p.Target.c_str(), &named) == 0 && Unchanged(p.Before, now) &&
         Unchanged(p.Before, named);
}

// Makes durable the files (or folders) fds name, several of one file system by one sync of it, the
// others each by its own. The errno of each (0: durable).
std::vector<int> SyncFiles(const std::vector<int>& fds, bool folders) {
  std::vector<int> errors(fds.size(), 0);
  std::vector<bool> done(fds.size(), false);
  for (size_t i = 0; i < fds.size(); ++i) {
    if (done[i]) continue;
    struct stat st;
    std::vector<size_t> same{i};
    if (::fstat(fds[i], &st) == 0)
      for (size_t j = i + 1; j < fds.size(); ++j) {
        struct stat other;
        if (!done[j] && ::fstat(fds[j], &other) == 0 && other.st_dev == st.st_dev) same.push_back(j);
      }
    for (size_t j : same) done[j] = true;
    if (same.size() > 1 && SyncfsCoversFiles(fds[i]) && ::syncfs(fds[i]) == 0) continue;
    // One file, or a file system that cannot be synced as a whole: each file on its own
    // (which also tells which one failed).
    for (size_t j : same)
      if (::fsync(fds[j]) != 0 && !(folders && errno == EINVAL)) errors[j] = errno;  // some cannot sync folders
  }
  return errors;
}

// The folder of a path, with its trailing "/".
std::string FolderOf(const std::string& path) { return path.substr(0, path.rfind('/') + 1); }

// Makes the waiting copies of a group durable, puts them in their songs' places in order,
// and syncs their folders once.
void CommitGroup(const std::vector<TPrepared*>& group, const TBeforeTagCommits& beforeCommit) {
  std::vector<TPrepared*> waiting;
  for (TPrepared* p : group) {
    if (!p->Waiting) continue;
    if (StillTheSong(*p)) {
      waiting.push_back(p);
      continue;
    }
    p->Waiting = false;
    p->Outcome = Ended(TTagWrite::NotWritten, Said(QT_TRANSLATE_NOOP("TTagWriter", "it changed while its tags were written")));
  }
  if (waiting.empty()) return;
  std::vector<TTagChange> changes;
  std::vector<int> fds;
  for (TPrepared* p : waiting) {
    changes.push_back({p->Job->Path, p->Old.Artist, p->Old.Album, p->Job->Artist, p->Job->Album});
    fds.push_back(p->Out->Fd());
  }
  // The copies are synced while the caller records the changes (its journal syncs too): the
  // waits for the disk overlap, and both are done before any copy takes its song's place.
  std::future<std::vector<int>> synced = std::async(std::launch::async, [&fds] { return SyncFiles(fds, false); });
  const std::string refused = beforeCommit ? beforeCommit(changes) : "";
  const std::vector<int> syncErrors = synced.get();
  std::vector<std::string> folders;
  std::vector<int> folderFds;
  for (size_t i = 0; i < waiting.size(); ++i) {
    TPrepared& p = *waiting[i];
    p.Waiting = false;
    if (!refused.empty()) {
      p.Outcome = Ended(TTagWrite::NotWritten, refused);
    } else if (syncErrors[i] != 0) {
      p.Outcome = Ended(TTagWrite::NotWritten,
                        Said(QT_TRANSLATE_NOOP("TTagWriter", "its copy cannot be synced: %1"), {std::strerror(syncErrors[i])}));
    } else if (!StillTheSong(p)) {
      p.Outcome = Ended(TTagWrite::NotWritten, Said(QT_TRANSLATE_NOOP("TTagWriter", "it changed while its tags were written")));
    } else if (!p.Out->Place(false)) {
      p.Outcome = Ended(TTagWrite::NotWritten, Said(QT_TRANSLATE_NOOP("TTagWriter", "the new file cannot take its place: %1"), {Errno()}));
    } else {
      const std::string folder = FolderOf(p.Target);
      if (std::find(folders.begin(), folders.end(), folder) == folders.end()) folders.push_back(folder);
    }
    p.Out.reset();
  }
  // The songs are in place, so written, even when their folder cannot be made durable.
  std::vector<std::string> folderProblems(folders.size());
  for (size_t i = 0; i < folders.size(); ++i) {
    folderFds.push_back(::open((folders[i] + ".").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folderFds.back() < 0) folderProblems[i] = Errno();
  }
  std::vector<int> opened;
  for (int fd : folderFds)
    if (fd >= 0) opened.push_back(fd);
  const std::vector<int> folderErrors = SyncFiles(opened, true);
  for (size_t i = 0, k = 0; i < folders.size(); ++i) {
    if (folderFds[i] < 0) continue;
    if (folderErrors[k] != 0) folderProblems[i] = std::strerror(folderErrors[k]);
    ::close(folderFds[i]);
    ++k;
  }
  for (TPrepared* p : waiting) {
    if (p->Outcome.Result != TTagWrite::Written) continue;
    const size_t i = static_cast<size_t>(std::find(folders.begin(), folders.end(), FolderOf(p->Target)) - folders.begin());
    if (folderProblems[i].empty()) continue;
    p->Outcome.Why = Said(QT_TRANSLATE_NOOP("TTagWriter", "its folder cannot be synced: %1"), {folderProblems[i]});
    p->Outcome.FolderProblem = folderProblems[i];
  }
}

}  // namespace

std::vector<TTagWriteOutcome> WriteArtistAlbums(const std::vector<TTagWriteJob>& jobs,
                                                const TBeforeTagCommits& beforeCommit) {
  std::vector<TPrepared> songs(jobs.size());
  std::vector<TPrepared*> group;
  size_t copies = 0;
  long bytes = 0;
  // A group is made durable and put in place on a thread of its own while the next one is
  // prepared; groups are put in place one after the other, in order.
  std::future<void> committing;
  for (size_t i = 0; i < jobs.size(); ++i) {
    TPrepared& p = songs[i];
    p.Job = &jobs[i];
    group.push_back(&p);
    if (Prepare(p)) {
      ++copies;
      bytes += static_cast<long>(p.Before.st_size);
    }
    if (copies >= kGroupSongs || bytes >= kGroupBytes || i + 1 == jobs.size()) {
      if (committing.valid()) committing.get();
      committing = std::async(std::launch::async, [group = std::move(group), &beforeCommit] {
        CommitGroup(group, beforeCommit);
        // The replaced songs are let go of here: freeing their room waits for the disk's journal.
        for (TPrepared* done : group) done->In.reset();
      });
      group.clear();
      copies = 0;
      bytes = 0;
    }
  }
  if (committing.valid()) committing.get();
  std::vector<TTagWriteOutcome> outcomes;
  for (TPrepared& p : songs) outcomes.push_back(std::move(p.Outcome));
  return outcomes;
}

TTagWriteOutcome WriteArtistAlbum(const std::string& path, const std::string& artist, const std::string& album,
                                  const TBeforeTagCommit& beforeCommit) {
  return WriteArtistAlbums({{path, artist, album}}, [&](const std::vector<TTagChange>& changes) {
    return beforeCommit ? beforeCommit(changes.front().OldArtist, changes.front().OldAlbum) : std::string();
  }).front();
}

void RemoveTagWriteLeftover(const std::string& path) {
  TutlReplacingFile::RemoveLeftover(TutlReplacingFile::TempNameFor(RealPath(path)), false);
}

TTagJournal::TTagJournal(std::string path) : FPath(std::move(path)) {}

std::string TTagJournal::DefaultPath() { return SettingsFolder() + "MatchTagsJournal.txt"; }

std::string TTagJournal::Start() { return ReplaceJournal(FPath, ""); }

TTagWriteOutcome TTagJournal::Write(const std::string& path, const std::string& artist, const std::string& album) {
  return Write(std::vector<TTagWriteJob>{{path, artist, album}}).front();
}

std::vector<TTagWriteOutcome> TTagJournal::Write(const std::vector<TTagWriteJob>& jobs) {
  return WriteArtistAlbums(jobs, [&](const std::vector<TTagChange>& changes) -> std::string {
    std::string lines;
    for (const TTagChange& c : changes) lines += JournalLine(c);
    TFd fd(::open(FPath.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666));
    bool ok = fd.get() >= 0;
    for (size_t done = 0; ok && done < lines.size();) {
      const ssize_t n = ::write(fd.get(), lines.data() + done, lines.size() - done);
      if (n < 0 && errno == EINTR) continue;
      ok = n > 0;
      if (ok) done += static_cast<size_t>(n);
    }
    ok = ok && ::fdatasync(fd.get()) == 0;
    return ok ? "" : Said(QT_TRANSLATE_NOOP("TTagWriter", "the journal %1 cannot be written: %2"), {FPath, Errno()});
  });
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
      problem = Said(QT_TRANSLATE_NOOP("TTagWriter", "its tags cannot be read"));
    else if (artist == it->OldArtist && album == it->OldAlbum)
      ;  // never replaced (the run was killed, or the song changed, before it took its place)
    else if (artist != it->NewArtist || album != it->NewAlbum)
      problem = Said(QT_TRANSLATE_NOOP("TTagWriter", "its tags changed since the run"));
    else {
      // Checked again inside the write: a change made meanwhile is kept.
      const TTagWriteOutcome back =
          WriteArtistAlbum(it->Path, it->OldArtist, it->OldAlbum, [&](const std::string& a, const std::string& b) {
            return a == it->NewArtist && b == it->NewAlbum ? std::string()
                                                           : Said(QT_TRANSLATE_NOOP("TTagWriter", "its tags changed since the run"));
          });
      if (back.Result == TTagWrite::NotWritten) problem = back.Why;
    }
    if (!problem.empty()) left.insert(0, JournalLine(*it));
    report(*it, problem);
  }
  if (const std::string problem = ReplaceJournal(FPath, left); !problem.empty()) report({}, problem);
}
