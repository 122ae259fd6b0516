#include "players/itunes/iTunesAPI.h"

#include <mpd/client.h>
#include <signal.h>
#include <sys/stat.h>
#include <taglib/fileref.h>
#include <taglib/tag.h>

#include <QCoreApplication>
#include <QStandardPaths>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <thread>

#include "store/ModalUI.h"
#include "store/SongFolders.h"
#include "store/utlTextFileRdr.h"

namespace {

// How long MPD may take to answer one request before it counts as not answering.
constexpr unsigned kAnswerTimeoutMs = 1500;
// Songs sent in one command list; a selection sends more lists of this size as it goes.
constexpr size_t kSongsPerList = 1000;
constexpr const char* kNoAnswer = "MPD does not answer";
constexpr const char* kRestarted = "MPD had ended and was started again";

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
  if (FPoll) FPoll->Stop();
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
  if (MusicFolder().empty() && haveRoot) SetMusicFolder(rootMusicFolder);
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

void TiTunesAPI::RestartPrivateServer() {
  if (FHost.empty() || FHost != FPrivateConfig.Socket) return;  // not an MPD of this program's
  // One that still listens is only slow (or stopped): it is left alone.
  if (!MpdGone(FHost)) return;
  FServer.reset();  // reaps one that is still ending
  FAdoptedPrivate = false;
  if (!StartPrivateServer()) throw TConnectionLost("MPD has ended and could not be started again", true);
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
      throw std::runtime_error("MPD could not be started on the music folder " + folder);
    ReadMusicFolder();
    if (MusicFolder().empty()) SetMusicFolder(folder);
    FTracks.clear();
    FTracksLoaded = false;
    if (mpd_run_update(FConn, nullptr) == 0) mpd_connection_clear_error(FConn);
  });
}

bool TiTunesAPI::OpenConnection(const std::string& host) {
  if (FConn) mpd_connection_free(FConn);
  FConn = mpd_connection_new(host.empty() ? nullptr : host.c_str(), 0, kAnswerTimeoutMs);
  if (FConn && mpd_connection_get_error(FConn) == MPD_ERROR_SUCCESS) {
    FHost = host;
    return true;
  }
  if (FConn) mpd_connection_free(FConn);
  FConn = nullptr;
  return false;
}

mpd_connection* TiTunesAPI::Conn() {
  if (FConn) return FConn;
  RestartPrivateServer();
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
      result = op(Conn());  // MPD closes idle clients, or ended: one fresh connection, then give up
    }
  });
  if (!result) throw std::runtime_error(kNoAnswer);  // the worker has ended (the object is going)
  return std::move(*result);
}

void TiTunesAPI::ReadMusicFolder() {
  // Only a local (unix socket) client may ask; others learn nothing here.
  std::string folder;
  if (!mpd_send_command(FConn, "config", nullptr)) Fail();
  if (mpd_pair* pair = mpd_recv_pair_named(FConn, "music_directory")) {
    folder = pair->value;
    mpd_return_pair(FConn, pair);
  }
  if (!mpd_response_finish(FConn)) {
    if (mpd_connection_get_error(FConn) != MPD_ERROR_SERVER) Fail();
    mpd_connection_clear_error(FConn);
  }
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  SetMusicFolder(folder);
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

void TiTunesAPI::LoadLibrary() {
  FTracks.clear();
  FTracksLoaded = false;
  Call([this](mpd_connection* c) {
    FTracks.clear();
    WaitForUpdate();
    if (!mpd_send_list_all_meta(c, "")) Fail();
    while (mpd_entity* e = mpd_recv_entity(c)) {
      if (mpd_entity_get_type(e) == MPD_ENTITY_TYPE_SONG) {
        const mpd_song* s = mpd_entity_get_song(e);
        TTrack t;
        t.Uri = mpd_song_get_uri(s);
        t.Genre = Tag(s, MPD_TAG_GENRE);
        t.Grouping = Tag(s, MPD_TAG_GROUPING);
        t.Artist = Tag(s, MPD_TAG_ARTIST);
        t.Album = Tag(s, MPD_TAG_ALBUM);
        t.Name = Tag(s, MPD_TAG_TITLE);
        if (t.Name.empty()) t.Name = NameFromUri(t.Uri);
        FTracks.push_back(std::move(t));
      }
      mpd_entity_free(e);
    }
    if (!mpd_response_finish(c)) {
      if (mpd_connection_get_error(c) != MPD_ERROR_SERVER) Fail();
      mpd_connection_clear_error(c);  // no database: an empty library
    }
    return 0;
  });
  std::sort(FTracks.begin(), FTracks.end(), [](const TTrack& a, const TTrack& b) { return a.Uri < b.Uri; });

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
                                     [](const TTrack& t, const std::string& u) { return t.Uri < u; });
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

int32_t TiTunesAPI::TrackCount() {
  if (!FConnected) return 0;
  try {
    SendPendingSongs();
    LoadLibrary();
  } catch (const std::exception& e) {
    // Told, and taken as an empty library until the next TrackCount asks again.
    FTracks.clear();
    FTracksLoaded = true;
    FUI.ShowMessage("The library could not be read: " + std::string(e.what()));
  }
  return static_cast<int32_t>(FTracks.size());
}

bool TiTunesAPI::GetTrackInfo(int32_t index, std::string& artist, std::string& album, std::string& name,
                              std::string& location, std::string& attributes) {
  if (!FConnected) return false;
  if (!FTracksLoaded) TrackCount();
  if (index < 1 || static_cast<size_t>(index) > FTracks.size()) return false;
  const TTrack& t = FTracks[static_cast<size_t>(index) - 1];
  location = PathOf(t.Uri);
  attributes = t.Genre + "," + t.Grouping + "," + RatingMarks(t.Rating);
  artist = t.Artist;
  album = t.Album;
  name = t.Name;
  return true;
}

bool TiTunesAPI::SetTrackArtistAlbum(int32_t index, const std::string& artist, const std::string& album) {
  if (!FConnected) return false;
  if (!FTracksLoaded) TrackCount();
  if (index < 1 || static_cast<size_t>(index) > FTracks.size()) return false;
  TTrack& t = FTracks[static_cast<size_t>(index) - 1];
  {
    TagLib::FileRef file(PathOf(t.Uri).c_str());
    if (file.isNull() || !file.tag()) return false;
    file.tag()->setArtist(TagLib::String(artist, TagLib::String::UTF8));
    file.tag()->setAlbum(TagLib::String(album, TagLib::String::UTF8));
    if (!file.save()) return false;
  }
  // MPD reads the file again in the background; the next listing waits for it. A rescan,
  // not an update: a file written in the second MPD last read it keeps its time stamp.
  try {
    Call([&](mpd_connection* c) {
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (mpd_run_rescan(c, t.Uri.c_str()) == 0) {
        try {
          Fail();
        } catch (const TServerError& e) {
          // MPD's queue of jobs is full: one of them ends within milliseconds.
          if (e.Code != MPD_SERVER_ERROR_UPDATE_ALREADY || std::chrono::steady_clock::now() > deadline) throw;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
      return 0;
    });
  } catch (const std::exception&) {
    return false;
  }
  t.Artist = artist;
  t.Album = album;
  return true;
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
    FRefused.push_back({fileName, "Skipped File " + fileName});
  } else {
    FPending.push_back(fileName);
    if (FPending.size() >= kSongsPerList) {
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

// Sends paths[from..] as playlistadd commands in one list. MPD stops a list at its first
// failing command: failed is then that path's index, why MPD's reason and the result false.
bool TiTunesAPI::SendSongs(const std::vector<std::string>& paths, size_t from, size_t& failed,
                           std::string& why, bool absolute) {
  return Call([&](mpd_connection* c) {
    if (!mpd_command_list_begin(c, true)) Fail();
    for (size_t i = from; i < paths.size(); ++i) {
      const std::string uri = absolute ? "file://" + paths[i] : UriOf(paths[i]);
      if (!mpd_send_playlist_add(c, kOrvellaPlaylist, uri.c_str())) Fail();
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
  });
}

TiTunesAPI::TSendResult TiTunesAPI::SendBatch(const std::vector<std::string>& batch, unsigned group) {
  TSendResult r;
  size_t from = 0;
  try {
    if (group == FSilentGroup) throw TConnectionLost(kNoAnswer, true);
    size_t failed = 0;
    std::string why;
    while (from < batch.size() && !SendSongs(batch, from, failed, why, false)) {
      r.Taken.insert(r.Taken.end(), batch.begin() + static_cast<ptrdiff_t>(from),
                     batch.begin() + static_cast<ptrdiff_t>(failed));
      // A file below the music folder that MPD's database does not hold yet is added by
      // its path; only when that fails too is it refused.
      size_t again = 0;
      const bool byPath = UriOf(batch[failed]).rfind("file://", 0) != 0;
      if (byPath && SendSongs({batch[failed]}, 0, again, why, true))
        r.Taken.push_back(batch[failed]);
      else
        r.Refused.push_back({batch[failed], "Error on " + batch[failed] + ": " + why});
      from = failed + 1;
    }
    if (from < batch.size())
      r.Taken.insert(r.Taken.end(), batch.begin() + static_cast<ptrdiff_t>(from), batch.end());
  } catch (const std::exception&) {
    // MPD does not answer (or the connection broke twice): the rest of this selection waits
    // no further.
    FSilentGroup = group;
    r.Unsent = batch.size() - std::min(from, batch.size());
    // What a list MPD did not finish took is not known: it is reported as not sent.
  }
  return r;
}

void TiTunesAPI::HandOverSongs() {
  if (FSendTimer) FSendTimer->stop();
  if (FListsUnderWay == 0) ++FSendGroup;
  while (!FPending.empty()) {
    const size_t n = std::min(FPending.size(), kSongsPerList);
    std::vector<std::string> batch(FPending.begin(), FPending.begin() + static_cast<ptrdiff_t>(n));
    FPending.erase(FPending.begin(), FPending.begin() + static_cast<ptrdiff_t>(n));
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
  Call([this](mpd_connection* c) {
    if (!mpd_command_list_begin(c, false) || !mpd_send_clear(c) || !mpd_send_load(c, kOrvellaPlaylist) ||
        !mpd_send_play_pos(c, 0) || !mpd_command_list_end(c) || !mpd_response_finish(c))
      Fail();
    return 0;
  });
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
    std::string uri;
    bool ok = false;
    if (mpd_status* status = mpd_run_status(c)) {
      const mpd_state state = mpd_status_get_state(status);
      mpd_status_free(status);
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
