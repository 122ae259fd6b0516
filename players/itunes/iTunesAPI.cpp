#include "players/itunes/iTunesAPI.h"

#include <mpd/client.h>
#include <signal.h>
#include <sys/stat.h>

#include <QCoreApplication>
#include <QStandardPaths>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <memory>
#include <optional>
#include <stdexcept>
#include <thread>

#include "players/itunes/MpdServer.h"
#include "players/itunes/TagWriter.h"
#include "store/ModalUI.h"
#include "store/SongFolders.h"
#include "store/utlTextFileRdr.h"
#include "util/qt/utlNestedWait.h"
#include "util/utlMessages.h"

namespace {

// How long MPD may take to answer one request before it counts as not answering.
constexpr unsigned kAnswerTimeoutMs = 1500;
// Songs sent in one command list; a selection sends more lists of this size as it goes.
constexpr size_t kSongsPerList = 1000;
constexpr const char* kNoAnswer = QT_TRANSLATE_NOOP("Messages", "MPD does not answer");
constexpr const char* kRestarted = QT_TRANSLATE_NOOP("Messages", "MPD had ended and was started again");
// MPD's own error (an output it cannot open, a song it cannot decode), told once, and the
// now-playing text while it holds MPD.
constexpr const char* kCannotPlay = QT_TRANSLATE_NOOP("Messages", "MPD cannot play: %1");
constexpr const char* kNotPlaying = QT_TRANSLATE_NOOP("Messages", "Not playing: %1");
// A message in the user's language: text (marked in context "Messages") with its %1, %2...
// filled by args byte for byte (paths, MPD's own words).
std::string Said(const char* text, std::initializer_list<std::string_view> args) {
  return Compose(QCoreApplication::translate("Messages", text).toStdString(), args);
}
// Songs kept before they are handed over at once (else when events run, or before any
// other operation): more than a library holds, so a selection fills the list once.
constexpr size_t kSongsPerFill = 50000;

// MPD answered with an error (ACK); the connection stays usable.
struct TServerError : std::runtime_error {
  TServerError(const std::string& m, mpd_server_error c, unsigned at)
      : std::runtime_error(m), Code(c), At(at) {}
  mpd_server_error Code;
  unsigned At;  // index of the failing command in a command list
};
// The connection is gone (MPD ended, or closed an idle client), or MPD did not answer in
// time (then a fresh connection is not tried at once).
struct TConnectionLost : std::runtime_error {
  TConnectionLost(const std::string& m, bool silent) : std::runtime_error(m), Silent(silent) {}
  bool Silent;
};

bool IsFolder(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string Tag(const mpd_song* song, mpd_tag_type type) {
  const char* v = mpd_song_get_tag(song, type, 0);
  return v ? v : "";
}

// The file name without its extension, as a track without a title is named.
std::string NameFromUri(const std::string& uri) {
  const size_t slash = uri.rfind('/');
  std::string name = slash == std::string::npos ? uri : uri.substr(slash + 1);
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  return name;
}

// The `rating` sticker: 0..10 (fractions allowed) as 0..100.
int ParseRating(const char* value) {
  char* end = nullptr;
  const double v = std::strtod(value, &end);
  if (end == value || !std::isfinite(v)) return 0;
  return static_cast<int>(std::lround(std::clamp(v, 0.0, 10.0) * 10.0));
}

bool EndsWithWma(const std::string& path) {
  if (path.size() < 4) return false;
  std::string ext = path.substr(path.size() - 4);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".wma";
}

std::string RuntimeFolder() {
  QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (dir.isEmpty()) dir = QStringLiteral("/tmp");
  return dir.toStdString();
}

}  // namespace

std::string AsMpdReports(const std::string& value) {
  auto blankOrControl = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
  size_t b = 0, e = value.size();
  while (b < e && blankOrControl(value[b])) ++b;
  while (e > b && blankOrControl(value[e - 1])) --e;
  std::string r = value.substr(b, e - b);
  for (char& c : r)
    if (static_cast<unsigned char>(c) < 0x20) c = ' ';
  return r;
}

std::string RatingMarks(int rating) {
  if (rating > 80) return "xxxxx";
  if (rating > 60) return "xxxx";
  if (rating > 40) return "xxx";
  if (rating > 20) return "xx";
  if (rating > 0) return "x";
  return "";
}

TiTunesAPI::TiTunesAPI(IModalUI& ui, const std::string& rootMusicFolder)
    : TiTunesAPI(ui, rootMusicFolder, TOptions{}) {}

TiTunesAPI::TiTunesAPI(IModalUI& ui, const std::string& rootMusicFolder, TOptions options)
    : FUI(ui), FOptions(std::move(options)) {
  // libmpdclient writes to a socket MPD may have closed (idle clients are dropped): that
  // must be an error to handle, not the end of the program.
  ::signal(SIGPIPE, SIG_IGN);
  try {
    Connect(rootMusicFolder);
  } catch (...) {
    FConnected = false;
  }
  if (!FConnected) {
    if (FConn) mpd_connection_free(FConn);
    FConn = nullptr;
    FServer.reset();
    FUI.ShowMessage(kPleaseInstalliTunes);
    return;
  }
  FPoll = std::make_unique<TNowPlayingPoll>([this] { return AskNowPlaying(); });
}

TiTunesAPI::~TiTunesAPI() {
  HandOverSongs();
  FSendTimer.reset();
  FRescanTimer.reset();
  if (FPoll) FPoll->Stop();
  // The last rescans go with what was handed over, without the window's events (the
  // window is going).
  FoldRescans();
  if (!FRescans.empty())
    FWorker.Post([this, uris = FRescans] {
      if (FConn) RescanEach(FConn, uris);  // a gone server: nothing more can reach it
    });
  FWorker.Stop();  // sends what was handed over (quickly given up when MPD does not answer)
  if (FPollConn) mpd_connection_free(FPollConn);
  if (FConn && FAdoptedPrivate) mpd_send_command(FConn, "kill", nullptr);
  if (FConn) mpd_connection_free(FConn);
  FConn = nullptr;
  FServer.reset();  // ends the private MPD
}

pid_t TiTunesAPI::PrivateServerPid() const {
  pid_t pid = -1;
  FWorker.Run([&] { pid = FServer ? FServer->Pid() : -1; });
  return pid;
}

std::string TiTunesAPI::MusicFolder() const {
  std::lock_guard<std::mutex> lock(FFolderLock);
  return FMusicFolder;
}

void TiTunesAPI::SetMusicFolder(const std::string& folder) {
  std::lock_guard<std::mutex> lock(FFolderLock);
  FMusicFolder = folder;
}

void TiTunesAPI::ShowOnWindow(const std::string& message) {
  FWorker.ToOwner([this, message] { FUI.ShowMessage(message); });
}

void TiTunesAPI::Connect(const std::string& rootMusicFolder) {
  const bool haveRoot = rootMusicFolder != "unassigned" && IsFolder(rootMusicFolder);
  if (OpenConnection("")) {
    FConnected = true;
    ReadMusicFolder();
    ChooseMusicFolder(rootMusicFolder);
    return;
  }
  FPrivateConfig.Folder = SettingsFolder() + "mpd";
  FPrivateConfig.Socket = RuntimeFolder() + "/orvella-mpd.socket";
  if (haveRoot) FPrivateConfig.MusicFolder = rootMusicFolder;
  FPrivateConfig.AudioOutput = FOptions.PrivateAudioOutput;
  if (MpdAnswers(FPrivateConfig.Socket) && OpenConnection(FPrivateConfig.Socket)) {
    FAdoptedPrivate = true;
  } else if (!StartPrivateServer() || !OpenConnection(FPrivateConfig.Socket)) {
    return;
  }
  FConnected = true;
  ReadMusicFolder();
  if (FMpdToldFolder.empty() && haveRoot) SetMusicFolder(rootMusicFolder);
  // A private MPD keeps its database between runs: catch up with the music folder.
  if (!MusicFolder().empty()) {
    if (mpd_run_update(FConn, nullptr) == 0) mpd_connection_clear_error(FConn);
  }
}

bool TiTunesAPI::StartPrivateServer() {
  if (!MpdInstalled()) return false;
  FServer = std::make_unique<TMpdServer>();
  if (FServer->Start(FPrivateConfig, FOptions.PrivateStartTimeoutMs)) return true;
  if (!FPrivateConfig.AudioOutput.empty()) return false;
  // No sound device it can open: keep the library and the play list working.
  FPrivateConfig.AudioOutput = NullAudioOutput();
  return FServer->Start(FPrivateConfig, FOptions.PrivateStartTimeoutMs);
}

void TiTunesAPI::RestartPrivateServer(bool connectionLost) {
  if (FHost.empty() || FHost != FPrivateConfig.Socket) return;  // not an MPD of this program's
  // One that still listens is only slow (or stopped): it is left alone. But the one this
  // program started, that has just closed its connections, may still be ending (its
  // listening socket is closed last): that is waited for a little.
  const bool ours = FServer && FServer->Running();
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  for (;;) {
    if ((ours && FServer->Ended()) || MpdGone(FHost)) break;
    if (!ours || !connectionLost || MpdAnswers(FHost, 200) || std::chrono::steady_clock::now() >= until) return;
  }
  FServer.reset();  // reaps one that is still ending
  FAdoptedPrivate = false;
  if (!StartPrivateServer()) throw TConnectionLost(QT_TRANSLATE_NOOP("Messages", "MPD has ended and could not be started again"), true);
  ShowOnWindow(kRestarted);
}

void TiTunesAPI::RootMusicFolderChanged(const std::string& folder) {
  if (!FConnected || FHost.empty() || FHost != FPrivateConfig.Socket) return;  // a shared MPD keeps its own folder
  if (folder == "unassigned" || !IsFolder(folder) || folder == MusicFolder()) return;
  HandOverSongs();
  FWorker.Run([&] {
    if (FConn && FAdoptedPrivate) mpd_send_command(FConn, "kill", nullptr);
    if (FConn) mpd_connection_free(FConn);
    FConn = nullptr;
    FServer.reset();
    for (int i = 0; i < 100 && !MpdGone(FHost); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    FAdoptedPrivate = false;
    FPrivateConfig.MusicFolder = folder;
    if (!StartPrivateServer() || !OpenConnection(FHost))
      throw std::runtime_error(
          QCoreApplication::translate("Messages", "MPD could not be started on the music folder %1").arg(QString::fromStdString(folder)).toStdString());
    ReadMusicFolder();
    if (MusicFolder().empty()) SetMusicFolder(folder);
    FTracks.clear();
    FTracksLoaded = false;
    if (mpd_run_update(FConn, nullptr) == 0) mpd_connection_clear_error(FConn);
  });
}

bool TiTunesAPI::OpenConnection(const std::string& host) {
  if (FConn) mpd_connection_free(FConn);
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kAnswerTimeoutMs);
  for (;;) {
    FConn = mpd_connection_new(host.empty() ? nullptr : host.c_str(), 0, kAnswerTimeoutMs);
    if (FConn && mpd_connection_get_error(FConn) == MPD_ERROR_SUCCESS) {
      if (FHost != host) FHost = host;  // read by the poll thread: set once, before it starts
      return true;
    }
    // A full queue of waiting connections (an MPD that was held up and is catching up)
    // refuses at once: tried again while an answer could still come in time.
    const bool busy = FConn && mpd_connection_get_error(FConn) == MPD_ERROR_SYSTEM &&
                      (mpd_connection_get_system_error(FConn) == EAGAIN || mpd_connection_get_system_error(FConn) == EINVAL);
    if (FConn) mpd_connection_free(FConn);
    FConn = nullptr;
    if (!busy || std::chrono::steady_clock::now() + std::chrono::milliseconds(50) >= until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

mpd_connection* TiTunesAPI::Conn(bool connectionLost) {
  if (FConn) return FConn;
  RestartPrivateServer(connectionLost);
  if (!OpenConnection(FHost)) throw TConnectionLost(kNoAnswer, true);
  return FConn;
}

void TiTunesAPI::Fail() {
  const mpd_error error = mpd_connection_get_error(FConn);
  const std::string message = error == MPD_ERROR_TIMEOUT ? kNoAnswer : mpd_connection_get_error_message(FConn);
  if (error == MPD_ERROR_SERVER) {
    const auto code = mpd_connection_get_server_error(FConn);
    const unsigned at = mpd_connection_get_server_error_location(FConn);
    mpd_connection_clear_error(FConn);
    throw TServerError(message, code, at);
  }
  mpd_connection_free(FConn);
  FConn = nullptr;
  throw TConnectionLost(message, error == MPD_ERROR_TIMEOUT);
}

template <class Op>
auto TiTunesAPI::Call(Op op) -> decltype(op(static_cast<mpd_connection*>(nullptr))) {
  std::optional<decltype(op(static_cast<mpd_connection*>(nullptr)))> result;
  FWorker.Run([&] {
    try {
      result = op(Conn());
    } catch (const TConnectionLost& e) {
      if (e.Silent) throw;
      result = op(Conn(true));  // MPD closes idle clients, or ended: one fresh connection, then give up
    }
  });
  if (!result) throw std::runtime_error(kNoAnswer);  // the worker has ended (the object is going)
  return std::move(*result);
}

void TiTunesAPI::ReadMusicFolder() {
  // Only a local (unix socket) client may ask; others learn nothing here.
  FMpdToldFolder.clear();
  if (!mpd_send_command(FConn, "config", nullptr)) Fail();
  if (mpd_pair* pair = mpd_recv_pair_named(FConn, "music_directory")) {
    FMpdToldFolder = pair->value;
    mpd_return_pair(FConn, pair);
  }
  if (!mpd_response_finish(FConn)) {
    if (mpd_connection_get_error(FConn) != MPD_ERROR_SERVER) Fail();
    mpd_connection_clear_error(FConn);
  }
  while (FMpdToldFolder.size() > 1 && FMpdToldFolder.back() == '/') FMpdToldFolder.pop_back();
  SetMusicFolder(FMpdToldFolder);
}

void TiTunesAPI::ChooseMusicFolder(const std::string& rootMusicFolder) {
  // Over TCP MPD does not tell its folder: the root music folder stands in, or the
  // folder the user gave, where MPD's files are seen on this machine.
  std::string folder = FOptions.MpdMusicFolder;
  if (folder.empty()) folder = FMpdToldFolder;
  if (folder.empty() && rootMusicFolder != "unassigned") folder = rootMusicFolder;
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  SetMusicFolder(folder);
}

void TiTunesAPI::SetMusicFolders(const std::string& mpdMusicFolder, const std::string& rootMusicFolder) {
  HandOverSongs();
  FWorker.Run([&] {
    if (FServer || FAdoptedPrivate) return;  // a private MPD runs on the root music folder itself
    FOptions.MpdMusicFolder = mpdMusicFolder;
    ChooseMusicFolder(rootMusicFolder);
  });
}

void TiTunesAPI::WaitForUpdate() {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < deadline) {
    mpd_status* status = mpd_run_status(Conn());
    if (!status) Fail();
    const unsigned job = mpd_status_get_update_id(status);
    mpd_status_free(status);
    if (job == 0) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));  // one file takes MPD a few ms
  }
}

namespace {
TTrackInfo TrackFromSong(const mpd_song* s) {
  TTrackInfo t;
  t.Uri = mpd_song_get_uri(s);
  t.Genre = Tag(s, MPD_TAG_GENRE);
  t.Grouping = Tag(s, MPD_TAG_GROUPING);
  t.Artist = Tag(s, MPD_TAG_ARTIST);
  t.Album = Tag(s, MPD_TAG_ALBUM);
  t.Name = Tag(s, MPD_TAG_TITLE);
  if (t.Name.empty()) t.Name = NameFromUri(t.Uri);
  return t;
}

TTrackInfo UnreadableTrack(const std::string& uri) {
  TTrackInfo t;
  t.Uri = uri;
  t.Name = NameFromUri(uri);
  t.Unreadable = true;
  return t;
}
}  // namespace

// Every track with its tags in one answer. A track libmpdclient cannot take (a tag line of
// 4 KB or more) or a garbled answer breaks that answer: then the names alone are listed
// and the tags are asked track by track, so that only such a track is passed over.
void TiTunesAPI::ListTracks() {
  Call([this](mpd_connection* c) {
    FTracks.clear();
    WaitForUpdate();
    if (!mpd_send_list_all_meta(c, "")) Fail();
    while (mpd_entity* e = mpd_recv_entity(c)) {
      if (mpd_entity_get_type(e) == MPD_ENTITY_TYPE_SONG) FTracks.push_back(TrackFromSong(mpd_entity_get_song(e)));
      mpd_entity_free(e);
    }
    if (!mpd_response_finish(c)) {
      if (mpd_connection_get_error(c) == MPD_ERROR_MALFORMED) {
        mpd_connection_free(FConn);
        FConn = nullptr;
        ListTracksOneByOne();
        return 0;
      }
      if (mpd_connection_get_error(c) != MPD_ERROR_SERVER) Fail();
      mpd_connection_clear_error(c);  // no database: an empty library
    }
    return 0;
  });
}

void TiTunesAPI::ListTracksOneByOne() {
  std::vector<std::string> uris;
  Call([&](mpd_connection* c) {
    uris.clear();
    if (!mpd_send_list_all(c, "")) Fail();
    while (mpd_entity* e = mpd_recv_entity(c)) {
      if (mpd_entity_get_type(e) == MPD_ENTITY_TYPE_SONG) uris.push_back(mpd_song_get_uri(mpd_entity_get_song(e)));
      mpd_entity_free(e);
    }
    if (!mpd_response_finish(c)) Fail();
    return 0;
  });
  FTracks.clear();
  FTracks.reserve(uris.size());
  constexpr size_t kPerList = 500;
  for (size_t from = 0; from < uris.size();) {
    // One list of lsinfo commands; an answer that breaks marks its track and the rest
    // goes on from the track after it, on a new connection.
    const size_t to = std::min(uris.size(), from + kPerList);
    // On the worker, sending and reading alike; a retry on a fresh connection goes on from
    // the first track not yet listed.
    Call([&](mpd_connection* c) {
      if (!mpd_command_list_begin(c, true)) Fail();
      for (size_t i = from; i < to; ++i)
        if (!mpd_send_list_meta(c, uris[i].c_str())) Fail();
      if (!mpd_command_list_end(c)) Fail();
      std::optional<TTrackInfo> got;
      for (;;) {
        if (mpd_song* song = mpd_recv_song(c)) {
          got = TrackFromSong(song);
          mpd_song_free(song);
          continue;
        }
        const mpd_error error = mpd_connection_get_error(c);
        if (error != MPD_ERROR_SUCCESS) {
          // MPD refused this one (the list ends there) or its answer is unreadable.
          if (error != MPD_ERROR_SERVER && error != MPD_ERROR_MALFORMED) Fail();
          FTracks.push_back(UnreadableTrack(uris[from++]));
          if (error == MPD_ERROR_SERVER) {
            mpd_connection_clear_error(c);
          } else {
            mpd_connection_free(FConn);
            FConn = nullptr;
          }
          break;
        }
        FTracks.push_back(got ? *got : UnreadableTrack(uris[from]));  // the end of one track's answer
        got.reset();
        if (++from == to) {
          if (!mpd_response_finish(c)) Fail();
          break;
        }
        if (!mpd_response_next(c)) Fail();
      }
      return 0;
    });
  }
}

void TiTunesAPI::LoadLibrary() {
  FTracks.clear();
  FTracksLoaded = false;
  // The files written last are read again first, so that the listing shows their tags.
  for (int round = 0; !FRescans.empty() && round < 1000; ++round) {
    Call([this](mpd_connection*) {
      WaitForUpdate();
      return 0;
    });
    SendRescans();
  }
  ListTracks();
  std::sort(FTracks.begin(), FTracks.end(), [](const TTrackInfo& a, const TTrackInfo& b) { return a.Uri < b.Uri; });

  // Every rating in one answer: "file" pairs, each followed by its "sticker" pair.
  Call([this](mpd_connection* c) {
    if (!mpd_send_sticker_find(c, "song", "", "rating")) Fail();
    std::string uri;
    while (mpd_pair* pair = mpd_recv_pair(c)) {
      const std::string name = pair->name;
      if (name == "file") {
        uri = pair->value;
      } else if (name == "sticker") {
        size_t n = 0;
        if (const char* value = mpd_parse_sticker(pair->value, &n)) {
          auto it = std::lower_bound(FTracks.begin(), FTracks.end(), uri,
                                     [](const TTrackInfo& t, const std::string& u) { return t.Uri < u; });
          if (it != FTracks.end() && it->Uri == uri) it->Rating = ParseRating(value);
        }
      }
      mpd_return_pair(c, pair);
    }
    if (!mpd_response_finish(c)) {
      if (mpd_connection_get_error(c) != MPD_ERROR_SERVER) Fail();
      mpd_connection_clear_error(c);  // no sticker database: no ratings
    }
    return 0;
  });
  FTracksLoaded = true;
}

int32_t TiTunesAPI::TrackCount(bool tellFailure) {
  if (!FConnected) return 0;
  FMpdError.clear();
  try {
    SendPendingSongs();
    SendRescans();
    LoadLibrary();
  } catch (const std::exception& e) {
    // Kept for the caller, told unless the caller reports it itself, and taken as an empty
    // library until the next TrackCount asks again.
    FTracks.clear();
    FTracksLoaded = true;
    FMpdError = e.what();
    if (tellFailure) FUI.ShowMessage(QCoreApplication::translate("Messages", "The library could not be read: %1").arg(QString::fromStdString(FMpdError)).toStdString());
  }
  return static_cast<int32_t>(FTracks.size());
}

bool TiTunesAPI::GetTrackInfo(int32_t index, std::string& artist, std::string& album, std::string& name,
                              std::string& location, std::string& attributes) {
  if (!FConnected) return false;
  if (!FTracksLoaded) TrackCount();
  if (index < 1 || static_cast<size_t>(index) > FTracks.size()) return false;
  const TTrackInfo& t = FTracks[static_cast<size_t>(index) - 1];
  if (t.Unreadable) return false;
  location = PathOf(t.Uri);
  attributes = t.Genre + "," + t.Grouping + "," + RatingMarks(t.Rating);
  artist = t.Artist;
  album = t.Album;
  name = t.Name;
  return true;
}

bool TiTunesAPI::TrackUnreadable(int32_t index, std::string& location) const {
  if (index < 1 || static_cast<size_t>(index) > FTracks.size()) return false;
  const TTrackInfo& t = FTracks[static_cast<size_t>(index) - 1];
  location = PathOf(t.Uri);
  return t.Unreadable;
}

bool TiTunesAPI::SetTrackArtistAlbum(int32_t index, const std::string& artist, const std::string& album,
                                     TTagJournal* journal, std::string* problem) {
  if (!FConnected) return false;
  if (!FTracksLoaded) TrackCount();
  if (index < 1 || static_cast<size_t>(index) > FTracks.size()) return false;
  const TTrackInfo& t = FTracks[static_cast<size_t>(index) - 1];
  const std::string path = PathOf(t.Uri);
  const TTagWriteOutcome done = journal ? journal->Write(path, artist, album) : WriteArtistAlbum(path, artist, album);
  if (done.Result == TTagWrite::NotWritten) {
    if (problem) *problem = done.Why;
    return false;
  }
  TrackTagsWritten(index, artist, album);
  return true;
}

void TiTunesAPI::TrackTagsWritten(int32_t index, const std::string& artist, const std::string& album) {
  if (index < 1 || static_cast<size_t>(index) > FTracks.size()) return;
  TTrackInfo& t = FTracks[static_cast<size_t>(index) - 1];
  t.Artist = artist;
  t.Album = album;
  FileTagsChanged(PathOf(t.Uri));
}

void TiTunesAPI::FileTagsChanged(const std::string& path) {
  if (!FConnected) return;
  const std::string uri = UriOf(path);
  if (uri.rfind("file://", 0) == 0) return;  // not in MPD's database
  if (std::find(FRescans.begin(), FRescans.end(), uri) == FRescans.end()) FRescans.push_back(uri);
  try {
    SendRescans();
  } catch (const std::exception& e) {
    FMpdError = e.what();
  }
}

void TiTunesAPI::FoldRescans() {
  if (FRescans.size() <= 64) return;
  // Many waiting: their folders instead, each read once.
  std::vector<std::string> folders;
  for (const std::string& uri : FRescans) {
    const size_t slash = uri.rfind('/');
    const std::string folder = slash == std::string::npos ? uri : uri.substr(0, slash);
    if (std::find(folders.begin(), folders.end(), folder) == folders.end()) folders.push_back(folder);
  }
  FRescans = std::move(folders);
}

// On the worker: the first of uris MPD took (its queue of such jobs may be full).
size_t TiTunesAPI::RescanEach(mpd_connection* c, const std::vector<std::string>& uris) {
  size_t sent = 0;
  for (; sent < uris.size(); ++sent) {
    if (mpd_run_rescan(c, uris[sent].c_str()) != 0) continue;
    try {
      Fail();
    } catch (const TServerError& e) {
      if (e.Code != MPD_SERVER_ERROR_UPDATE_ALREADY) continue;  // that file is gone: nothing to read
      break;                                                    // the queue is full
    }
  }
  return sent;
}

// A rescan, not an update: a file written in the second MPD last read it keeps its time
// stamp. MPD queues a few dozen such jobs; when its queue is full the rest wait here and go
// at the next write, on a timer, or before the next listing, so no caller waits for MPD.
void TiTunesAPI::SendRescans() {
  // The window's events run while MPD is asked: a write told meanwhile (Undo's songs, the
  // timer) lands here and is sent by the call under way, on its next turn.
  if (FRescansUnderWay) return;
  FoldRescans();
  const std::vector<std::string> uris = FRescans;  // the worker's own: more may be added meanwhile
  size_t sent = 0;
  FRescansUnderWay = true;
  try {
    Call([&](mpd_connection* c) {
      sent = RescanEach(c, uris);
      return 0;
    });
  } catch (...) {
    FRescansUnderWay = false;
    throw;
  }
  FRescansUnderWay = false;
  FRescans.erase(FRescans.begin(), FRescans.begin() + static_cast<ptrdiff_t>(sent));
  if (FRescans.empty() || !QCoreApplication::instance()) {
    if (FRescanTimer) FRescanTimer->stop();
    return;
  }
  if (!FRescanTimer) {
    FRescanTimer = std::make_unique<QTimer>();
    FRescanTimer->setInterval(50);
    QObject::connect(FRescanTimer.get(), &QTimer::timeout, [this] {
      if (utlNestedWait::Waiting()) return;  // not inside a wait: its next turn sends them
      try {
        SendRescans();
      } catch (const std::exception& e) {
        FMpdError = e.what();
        FRescanTimer->stop();
      }
    });
  }
  if (!FRescanTimer->isActive()) FRescanTimer->start();
}

std::string TiTunesAPI::UriOf(const std::string& path) const {
  const std::string folder = MusicFolder();
  if (!folder.empty() && BelongsToRoot(path, folder)) return RelativePart(path, folder).substr(1);
  return "file://" + path;
}

std::string TiTunesAPI::PathOf(const std::string& uri) const {
  if (uri.rfind("file://", 0) == 0) return uri.substr(7);
  if (!uri.empty() && uri.front() == '/') return uri;
  const std::string folder = MusicFolder();
  return folder.empty() ? uri : folder + "/" + uri;
}

void TiTunesAPI::AddSong(const std::string& fileName) {
  if (!FConnected) return;
  if (EndsWithWma(fileName)) {
    FRefused.push_back({fileName, Said(QT_TRANSLATE_NOOP("Messages", "Skipped File %1"), {fileName})});
  } else {
    FPending.push_back(fileName);
    if (FPending.size() >= kSongsPerFill) {
      HandOverSongs();
      return;
    }
  }
  if (!QCoreApplication::instance()) return;  // sent by the next operation
  if (!FSendTimer) {
    FSendTimer = std::make_unique<QTimer>();
    FSendTimer->setSingleShot(true);
    FSendTimer->setInterval(0);
    QObject::connect(FSendTimer.get(), &QTimer::timeout, [this] { HandOverSongs(); });
  }
  if (!FSendTimer->isActive()) FSendTimer->start();
}

// Sends paths[from, to) in one command list, as adds to the queue or to the "Orvella"
// list. MPD stops a list at its first failing command: failed is then that path's index,
// why MPD's reason and the result false.
bool TiTunesAPI::SendSongs(mpd_connection* c, const std::vector<std::string>& paths, size_t from, size_t to,
                           size_t& failed, std::string& why, bool absolute, bool toQueue) {
  if (!mpd_command_list_begin(c, true)) Fail();
  for (size_t i = from; i < to; ++i) {
    const std::string uri = absolute ? "file://" + paths[i] : UriOf(paths[i]);
    if (!(toQueue ? mpd_send_add(c, uri.c_str()) : mpd_send_playlist_add(c, kOrvellaPlaylist, uri.c_str()))) Fail();
  }
  if (!mpd_command_list_end(c)) Fail();
  if (mpd_response_finish(c)) return true;
  try {
    Fail();
  } catch (const TServerError& e) {
    failed = from + e.At;
    why = e.what();
    return false;
  }
  return false;
}

// Every path in lists of kSongsPerList. A file below the music folder that MPD's database
// does not hold yet is added by its path; what MPD refuses both ways goes to refused, with
// MPD's reason.
void TiTunesAPI::AddEach(mpd_connection* c, const std::vector<std::string>& paths, bool toQueue,
                         std::vector<TRefusedSong>& refused) {
  for (size_t begin = 0; begin < paths.size(); begin += kSongsPerList) {
    const size_t end = std::min(paths.size(), begin + kSongsPerList);
    size_t from = begin, failed = 0;
    std::string why;
    while (from < end && !SendSongs(c, paths, from, end, failed, why, false, toQueue)) {
      size_t again = 0;
      const bool byPath = UriOf(paths[failed]).rfind("file://", 0) != 0;
      if (!byPath || !SendSongs(c, paths, failed, failed + 1, again, why, true, toQueue))
        refused.push_back({paths[failed], Said(QT_TRANSLATE_NOOP("Messages", "Error on %1: %2"), {paths[failed], why})});
      from = failed + 1;
    }
  }
}

namespace {
// A server error that is one of codes is cleared (true); any other raises through fail.
template <class FailFn>
bool ServerErrorIs(mpd_connection* c, std::initializer_list<mpd_server_error> codes, FailFn fail) {
  if (mpd_connection_get_error(c) == MPD_ERROR_SERVER &&
      std::find(codes.begin(), codes.end(), mpd_connection_get_server_error(c)) != codes.end()) {
    mpd_connection_clear_error(c);
    return true;
  }
  fail();
  return false;
}
}  // namespace

// The "Orvella" list written once for all the songs: MPD rewrites a stored list on every
// playlistadd. In a partition of its own (a queue apart from the one the user hears) the
// list is loaded, the songs are added and the queue is saved as the list. False when MPD
// has no partitions (before 0.22): nothing was changed.
bool TiTunesAPI::FillInPartition(mpd_connection* c, const std::vector<std::string>& paths,
                                 std::vector<TRefusedSong>& refused) {
  const std::string name = "orvella-fill-" + std::to_string(::getpid());
  auto fail = [this] { Fail(); };
  if (!mpd_run_newpartition(c, name.c_str())) {
    // One left by a run that was cut off is taken again.
    if (mpd_connection_get_error(c) == MPD_ERROR_SERVER && mpd_connection_get_server_error(c) != MPD_SERVER_ERROR_EXIST) {
      mpd_connection_clear_error(c);
      return false;
    }
    ServerErrorIs(c, {MPD_SERVER_ERROR_EXIST}, fail);
  }
  if (!mpd_run_switch_partition(c, name.c_str())) {
    ServerErrorIs(c, {MPD_SERVER_ERROR_UNKNOWN_CMD, MPD_SERVER_ERROR_NO_EXIST, MPD_SERVER_ERROR_ARG}, fail);
    return false;
  }
  try {
    if (!mpd_run_clear(c)) Fail();
    bool listed = true;
    if (!mpd_run_load(c, kOrvellaPlaylist)) listed = !ServerErrorIs(c, {MPD_SERVER_ERROR_NO_EXIST}, fail);
    AddEach(c, paths, true, refused);
    if (listed || refused.size() < paths.size()) {
      if (!mpd_run_rm(c, kOrvellaPlaylist)) ServerErrorIs(c, {MPD_SERVER_ERROR_NO_EXIST}, fail);
      if (!mpd_run_save(c, kOrvellaPlaylist)) Fail();
    }
    if (!mpd_run_clear(c) || !mpd_run_switch_partition(c, "default")) Fail();
  } catch (...) {
    // Never left in that partition: the next command must reach the user's queue.
    if (FConn && (mpd_connection_get_error(FConn) != MPD_ERROR_SUCCESS || !mpd_run_switch_partition(FConn, "default"))) {
      mpd_connection_free(FConn);
      FConn = nullptr;
    }
    throw;
  }
  if (!mpd_run_delete_partition(c, name.c_str())) mpd_connection_clear_error(c);
  return true;
}

// On the worker: the whole batch in one fill of the list (plain playlistadd lists when MPD
// has no partitions).
TiTunesAPI::TSendResult TiTunesAPI::SendBatch(const std::vector<std::string>& batch, unsigned group) {
  TSendResult r;
  try {
    if (group == FSilentGroup) throw TConnectionLost(kNoAnswer, true);
    Call([&](mpd_connection* c) {
      r.Refused.clear();
      if (!FillInPartition(c, batch, r.Refused)) {
        r.Refused.clear();
        AddEach(c, batch, false, r.Refused);
      }
      return 0;
    });
    size_t k = 0;  // refused songs keep the batch's order
    for (const std::string& path : batch) {
      if (k < r.Refused.size() && r.Refused[k].Path == path)
        ++k;
      else
        r.Taken.push_back(path);
    }
  } catch (const std::exception&) {
    // MPD does not answer (or the connection broke twice): the rest of this selection waits
    // no further. What a fill MPD did not finish took is not known: reported as not sent.
    FSilentGroup = group;
    r.Refused.clear();
    r.Taken.clear();
    r.Unsent = batch.size();
  }
  return r;
}

void TiTunesAPI::HandOverSongs() {
  if (FSendTimer) FSendTimer->stop();
  if (FListsUnderWay == 0) ++FSendGroup;
  // Everything waiting goes in one batch: the list is rewritten once for the selection.
  if (!FPending.empty()) {
    std::vector<std::string> batch;
    batch.swap(FPending);
    ++FListsUnderWay;
    FWorker.Post([this, batch = std::move(batch), group = FSendGroup] {
      TSendResult r = SendBatch(batch, group);
      FWorker.ToOwner([this, r = std::move(r)]() mutable {
        --FListsUnderWay;
        BatchDone(std::move(r));
      });
    });
  }
  if (FListsUnderWay == 0) BatchDone({});
}

void TiTunesAPI::BatchDone(TSendResult result) {
  SongsTaken(result.Taken);
  FRefused.insert(FRefused.end(), result.Refused.begin(), result.Refused.end());
  FUnsent += result.Unsent;
  if (FListsUnderWay > 0 || (FRefused.empty() && FUnsent == 0)) return;
  // Everything sent: one message for all that did not reach the play list.
  std::string message;
  if (FUnsent) message = SongsNotSentMessage(kNoAnswer, FUnsent);
  if (!FRefused.empty()) message += (message.empty() ? "" : "\n\n") + RefusedSongsMessage(FRefused);
  FRefused.clear();
  FUnsent = 0;
  FUI.ShowMessage(message);
}

void TiTunesAPI::SendPendingSongs() {
  HandOverSongs();
  FWorker.Run([] {});  // every list handed over has been sent
}

bool TiTunesAPI::FindPlaylist(const std::string& name) {
  return Call([&](mpd_connection* c) {
    if (!mpd_send_list_playlists(c)) Fail();
    bool found = false;
    while (mpd_playlist* p = mpd_recv_playlist(c)) {
      found = found || name == mpd_playlist_get_path(p);  // the first match wins
      mpd_playlist_free(p);
    }
    if (!mpd_response_finish(c)) Fail();
    return found;
  });
}

void TiTunesAPI::ClearSongs() {
  if (!FConnected) return;
  HandOverSongs();
  Call([](mpd_connection* c) {
    if (mpd_run_rm(c, kOrvellaPlaylist)) return 0;
    if (mpd_connection_get_error(c) == MPD_ERROR_SERVER &&
        mpd_connection_get_server_error(c) == MPD_SERVER_ERROR_NO_EXIST) {
      mpd_connection_clear_error(c);  // nothing to delete
      return 0;
    }
    throw std::runtime_error(mpd_connection_get_error_message(c));
  });
}

void TiTunesAPI::Play() {
  if (!FConnected) return;
  HandOverSongs();
  if (!FindPlaylist(kOrvellaPlaylist)) return;  // an empty list: nothing to play
  // The error of an earlier try goes: one that comes back belongs to this Play, told anew.
  // MPD may refuse the play itself (an output it cannot open at once); that is the player's
  // error, told once as the poll tells it, not a failed command.
  auto refused = std::make_shared<std::string>();
  Call([this, refused](mpd_connection* c) {
    constexpr unsigned kPlayInList = 3;
    if (!mpd_command_list_begin(c, false) || !mpd_send_clearerror(c) || !mpd_send_clear(c) ||
        !mpd_send_load(c, kOrvellaPlaylist) || !mpd_send_play_pos(c, 0) || !mpd_command_list_end(c) ||
        !mpd_response_finish(c)) {
      if (mpd_connection_get_error(c) == MPD_ERROR_SERVER &&
          mpd_connection_get_server_error_location(c) == kPlayInList) {
        *refused = mpd_connection_get_error_message(c);
        if (mpd_connection_clear_error(c)) return 0;
      }
      Fail();
    }
    return 0;
  });
  FToldError.clear();
  if (!refused->empty()) {
    FToldError = *refused;
    Tell(Said(kCannotPlay, {*refused}));
  }
}

void TiTunesAPI::Pause() {
  if (!FConnected) return;
  Call([this](mpd_connection* c) {
    if (!mpd_run_pause(c, true)) Fail();
    return 0;
  });
}

void TiTunesAPI::Stop() {
  if (!FConnected) return;
  Call([this](mpd_connection* c) {
    if (!mpd_run_stop(c)) Fail();
    return 0;
  });
}

std::string TiTunesAPI::NowPlaying() {
  if (!FConnected) return "";
  return FPoll->Get();
}

void TiTunesAPI::NotePlayerError(const std::string& error) {
  if (error.empty() && !FPollSawError) return;
  FPollSawError = !error.empty();
  FWorker.ToOwner([this, error] {
    if (error.empty() || error == FToldError) {
      FToldError = error;
      return;
    }
    FToldError = error;
    Tell(Said(kCannotPlay, {error}));
  });
}

std::string TiTunesAPI::AskNowPlaying() {
  for (int attempt = 0;; ++attempt) {
    if (!FPollConn) {
      FPollConn = mpd_connection_new(FHost.empty() ? nullptr : FHost.c_str(), 0, kAnswerTimeoutMs);
      if (!FPollConn || mpd_connection_get_error(FPollConn) != MPD_ERROR_SUCCESS) {
        if (FPollConn) mpd_connection_free(FPollConn);
        FPollConn = nullptr;
        throw std::runtime_error(kNoAnswer);
      }
    }
    mpd_connection* c = FPollConn;
    std::string uri, playerError;
    bool ok = false;
    if (mpd_status* status = mpd_run_status(c)) {
      const mpd_state state = mpd_status_get_state(status);
      if (const char* e = mpd_status_get_error(status)) playerError = e;
      mpd_status_free(status);
      NotePlayerError(playerError);
      // Held by its error (stopped at a song it cannot decode, paused at an output it
      // cannot open): not playing, whatever song it names.
      if (!playerError.empty() && state != MPD_STATE_PLAY) return Said(kNotPlaying, {playerError});
      ok = true;
      // After stop MPD still names a current song.
      if (state == MPD_STATE_PLAY || state == MPD_STATE_PAUSE) {
        if (mpd_song* song = mpd_run_current_song(c)) {
          uri = mpd_song_get_uri(song);
          mpd_song_free(song);
        } else {
          ok = mpd_connection_get_error(c) == MPD_ERROR_SUCCESS;
        }
      }
    }
    if (ok) {
      if (uri.rfind("file://", 0) == 0) uri.erase(0, 7);
      if (uri.empty() || uri.find("://") != std::string::npos) return "";  // none, or a stream
      return PathOf(uri);
    }
    const mpd_error error = mpd_connection_get_error(c);
    const std::string message = error == MPD_ERROR_TIMEOUT ? kNoAnswer : mpd_connection_get_error_message(c);
    if (error == MPD_ERROR_SERVER && mpd_connection_clear_error(c)) throw std::runtime_error(message);
    mpd_connection_free(FPollConn);
    FPollConn = nullptr;
    // MPD closes idle clients: one fresh connection, then give up.
    if (error == MPD_ERROR_TIMEOUT || attempt > 0) throw std::runtime_error(message);
  }
}
