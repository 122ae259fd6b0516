#pragma once
// The iTunes edition's player and media library: an MPD server reached through
// libmpdclient, with TagLib writing artist and album into the song files.
//
// Connecting follows every MPD client (libmpdclient's defaults: MPD_HOST, MPD_PORT, the
// usual sockets). When no MPD answers and `mpd` is installed, a private one is started for
// this user on the root music folder (config, database, stickers and state in the settings
// folder's "mpd" folder, its socket in the user's runtime folder) and ended with this
// object. When none can be reached or started, "Please install iTunes" is shown once and
// every operation does nothing. A private MPD that has ended is started again by the next
// command, and follows the root music folder when the user changes it.
//
// Every call to MPD runs on a thread and a connection of its own: the window's thread
// never waits on MPD. Commands wait for their answer with the window's events running and
// fail within a few seconds when MPD does not answer; songs go over in the background and
// are reported through the listener once MPD took them; the now-playing text is asked on
// a further connection and thread.
//
// The library's tracks are MPD's database in file-URI order, so 1-based indices stay
// stable while the database does not change; the listing and the ratings are read once
// per TrackCount (or at the first track read).
//
// Must be used on one thread (the GUI thread, when a QApplication is in place).
#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "players/PlayerAPI.h"
#include "players/PlayerThread.h"
#include "players/itunes/MpdServer.h"

class IModalUI;
class QTimer;
class TTagJournal;
struct mpd_connection;

// The play list the program's songs go into.
inline constexpr const char* kOrvellaPlaylist = "Orvella";
inline constexpr const char* kPleaseInstalliTunes = "Please install iTunes";

// Rating 0..100 as marks: above 80 "xxxxx", above 60 "xxxx", above 40 "xxx", above 20 "xx",
// above 0 "x", else empty.
std::string RatingMarks(int rating);

// A tag value as MPD reports it once it has read it from a file: blanks and control
// characters at both ends dropped, other control characters turned into blanks.
std::string AsMpdReports(const std::string& value);

// One track of MPD's database as the tools see it.
struct TTrackInfo {
  std::string Uri, Genre, Grouping, Artist, Album, Name;
  int Rating = 0;           // 0..100
  bool Unreadable = false;  // MPD could not give its tags
};

class TiTunesAPI : public TPlayerAPIObj {
public:
  struct TOptions {
    // audio_output block of a private MPD; empty: MPD's default device (and no sound
    // rather than no library when that cannot be opened).
    std::string PrivateAudioOutput;
    int PrivateStartTimeoutMs = 15000;
    // Where MPD's music folder is seen on this machine; empty: the folder MPD tells (only
    // a local client learns it), else the root music folder.
    std::string MpdMusicFolder;
  };

  // rootMusicFolder: the music folder of a private MPD ("unassigned" or not a folder: none).
  TiTunesAPI(IModalUI& ui, const std::string& rootMusicFolder, TOptions options);
  TiTunesAPI(IModalUI& ui, const std::string& rootMusicFolder);
  // Sends the songs still waiting, then ends a private MPD.
  ~TiTunesAPI() override;
  TiTunesAPI(const TiTunesAPI&) = delete;
  TiTunesAPI& operator=(const TiTunesAPI&) = delete;

  // Adds the file to the "Orvella" play list (made by MPD on first use). ".wma" files, any
  // letter case, are refused ("Skipped File " + the path). Songs are sent in the background
  // as soon as events run or before any other operation, the list rewritten once for all of
  // them. Songs MPD refuses ("Error on " + the path + its reason) are told in one message
  // once the rest were sent.
  void AddSong(const std::string& fileName) override;
  bool ReportsTakenSongs() const override { return true; }
  // Deletes the "Orvella" play list.
  void ClearSongs() override;
  // Plays the "Orvella" play list from its first track (it becomes MPD's queue). When MPD
  // then reports an error (an output it cannot open, a song it cannot decode), the listener
  // is told once ("MPD cannot play: " + MPD's error), and NowPlaying says "Not playing: "
  // + the error while it holds MPD.
  void Play() override;
  void Pause() override;
  void Stop() override;
  // Full path of the playing (or paused) file; empty when stopped or for a stream. Never
  // waits long: while MPD is slow to answer, the last answer stands.
  std::string NowPlaying() override;
  // A private MPD is started again on the new folder.
  void RootMusicFolderChanged(const std::string& folder) override;

  bool Connected() const { return FConnected; }
  // The tracks of MPD's database. When MPD cannot list them, MpdError() tells why and, with
  // tellFailure, "The library could not be read: " + the reason is shown (once).
  int32_t TrackCount(bool tellFailure = true);
  // Track index (1-based): location (full path), attributes (genre "," grouping "," rating
  // marks), artist, album and name (the title, else the file name without extension).
  // False when not connected or the index is out of range.
  bool GetTrackInfo(int32_t index, std::string& artist, std::string& album, std::string& name,
                    std::string& location, std::string& attributes);
  // Whether the track at index (1-based) is one MPD could not give (its answer could not be
  // read, or it went missing meanwhile); location names it.
  bool TrackUnreadable(int32_t index, std::string& location) const;
  // Writes artist and album into the track's file (a copy replaces the file, see
  // TagWriter.h; with a journal the change is journaled), then has MPD read that file again
  // in the background. False, with the reason in problem, when the file was left as it was.
  bool SetTrackArtistAlbum(int32_t index, const std::string& artist, const std::string& album,
                           TTagJournal* journal = nullptr, std::string* problem = nullptr);
  // The track's file got these tags (written by the caller): the listing keeps them and
  // MPD reads the file again.
  void TrackTagsWritten(int32_t index, const std::string& artist, const std::string& album);
  // Has MPD read the song at path again (its tags were written); never waits for MPD.
  void FileTagsChanged(const std::string& path);
  // Why MPD could not be reached or could not list its tracks in the last TrackCount or
  // tag write; empty when it could.
  const std::string& MpdError() const { return FMpdError; }
  // Where MPD's music folder is seen here (see TOptions::MpdMusicFolder) and the root
  // music folder, which stands in for it when MPD does not tell its own.
  void SetMusicFolders(const std::string& mpdMusicFolder, const std::string& rootMusicFolder);

  // Sends the songs AddSong keeps waiting and waits until MPD has them.
  void SendPendingSongs();
  void SendAddedSongs() override { SendPendingSongs(); }
  // MPD's music folder ("" when unknown) and the private MPD's process (-1 when none).
  std::string MusicFolder() const;
  pid_t PrivateServerPid() const;

private:
  struct TSendResult {
    std::vector<std::string> Taken;
    std::vector<TRefusedSong> Refused;
    size_t Unsent = 0;  // songs not sent: MPD did not answer
  };

  void Connect(const std::string& rootMusicFolder);
  bool StartPrivateServer();
  // On the worker: a private MPD that has ended is started again. connectionLost: it has
  // just closed this program's connection.
  void RestartPrivateServer(bool connectionLost = false);
  bool OpenConnection(const std::string& host);
  mpd_connection* Conn(bool connectionLost = false);
  // Raises the connection's error (a lost connection is dropped for the next call).
  [[noreturn]] void Fail();
  // Runs op on the worker with its connection and waits for it.
  template <class Op>
  auto Call(Op op) -> decltype(op(static_cast<mpd_connection*>(nullptr)));
  void ReadMusicFolder();
  void SetMusicFolder(const std::string& folder);
  void ChooseMusicFolder(const std::string& rootMusicFolder);
  void ListTracks();
  void ListTracksOneByOne();
  void LoadLibrary();
  void SendRescans();
  void FoldRescans();
  size_t RescanEach(mpd_connection* c, const std::vector<std::string>& uris);
  void WaitForUpdate();
  bool FindPlaylist(const std::string& name);
  std::string UriOf(const std::string& path) const;
  std::string PathOf(const std::string& uri) const;
  bool SendSongs(mpd_connection* c, const std::vector<std::string>& paths, size_t from, size_t to,
                 size_t& failed, std::string& why, bool absolute, bool toQueue);
  void AddEach(mpd_connection* c, const std::vector<std::string>& paths, bool toQueue,
               std::vector<TRefusedSong>& refused);
  bool FillInPartition(mpd_connection* c, const std::vector<std::string>& paths,
                       std::vector<TRefusedSong>& refused);
  // Hands the waiting songs to the worker, all in one fill; returns at once.
  void HandOverSongs();
  TSendResult SendBatch(const std::vector<std::string>& batch, unsigned group);
  void BatchDone(TSendResult result);
  void ShowOnWindow(const std::string& message);
  // On the poll thread.
  std::string AskNowPlaying();
  // On the poll thread: the error in MPD's status (empty: none), told once on the window's
  // thread.
  void NotePlayerError(const std::string& error);

  IModalUI& FUI;
  TOptions FOptions;
  bool FConnected = false;
  std::string FHost;  // empty: libmpdclient's defaults
  mpd_connection* FConn = nullptr;  // the worker's (the constructor's before it)
  std::unique_ptr<TMpdServer> FServer;
  TMpdServerConfig FPrivateConfig;  // how the private MPD is (or would be) started
  bool FAdoptedPrivate = false;     // a private MPD left running by an earlier run
  mutable std::mutex FFolderLock;   // FMusicFolder, read by the poll thread
  std::string FMusicFolder;
  std::string FMpdToldFolder;  // what MPD's config command gave
  std::vector<TTrackInfo> FTracks;
  bool FTracksLoaded = false;
  // Songs waiting to be sent, lists on their way, and what MPD refused of them.
  std::vector<std::string> FPending;
  std::unique_ptr<QTimer> FSendTimer;
  int FListsUnderWay = 0;
  unsigned FSendGroup = 0;   // lists sent together; after one found MPD silent the rest are not tried
  unsigned FSilentGroup = 0;  // worker's
  std::vector<TRefusedSong> FRefused;
  size_t FUnsent = 0;
  mpd_connection* FPollConn = nullptr;  // the poll thread's
  mutable TPlayerThread FWorker;
  std::unique_ptr<TNowPlayingPoll> FPoll;
  bool FPollSawError = false;  // the poll thread's: MPD's status held an error last time
  std::string FToldError;      // MPD's error told since the last Play
  std::string FMpdError;
  std::vector<std::string> FRescans;  // URIs whose files MPD is still to read again
  bool FRescansUnderWay = false;
  std::unique_ptr<QTimer> FRescanTimer;
};
