#pragma once
// The iTunes edition's player and media library: an MPD server reached through
// libmpdclient, with TagLib writing artist and album into the song files.
//
// Connecting follows every MPD client (libmpdclient's defaults: MPD_HOST, MPD_PORT, the
// usual sockets). When no MPD answers and `mpd` is installed, a private one is started for
// this user on the root music folder (config, database, stickers and state in the settings
// folder's "mpd" folder, its socket in the user's runtime folder) and ended with this
// object. When none can be reached or started, "Please install iTunes" is shown once and
// every operation does nothing.
//
// The library's tracks are MPD's database in file-URI order, so 1-based indices stay
// stable while the database does not change; the listing and the ratings are read once
// per TrackCount (or at the first track read).
//
// Must be used on one thread (the GUI thread, when a QApplication is in place).
#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "players/PlayerAPI.h"

class IModalUI;
class QTimer;
class TTagJournal;
class TMpdServer;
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
  // letter case, are refused with "Skipped File " + the path. Songs are sent together as
  // soon as events run or before any other operation, the list rewritten once for all of
  // them. A song MPD refuses is reported as "Error on " + the path; the rest go on.
  void AddSong(const std::string& fileName) override;
  // Deletes the "Orvella" play list.
  void ClearSongs() override;
  // Plays the "Orvella" play list from its first track (it becomes MPD's queue).
  void Play() override;
  void Pause() override;
  void Stop() override;
  // Full path of the playing (or paused) file; empty when stopped or for a stream.
  std::string NowPlaying() override;

  bool Connected() const { return FConnected; }
  int32_t TrackCount();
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

  // Sends the songs AddSong keeps waiting.
  void SendPendingSongs();
  // MPD's music folder ("" when unknown) and the private MPD's process (-1 when none).
  const std::string& MusicFolder() const { return FMusicFolder; }
  pid_t PrivateServerPid() const;

private:
  void Connect(const std::string& rootMusicFolder);
  bool OpenConnection(const std::string& host);
  mpd_connection* Conn();
  // Raises the connection's error (a lost connection is dropped for the next call).
  [[noreturn]] void Fail();
  template <class Op>
  auto Call(Op op) -> decltype(op(static_cast<mpd_connection*>(nullptr)));
  void ReadMusicFolder();
  void ChooseMusicFolder(const std::string& rootMusicFolder);
  void ListTracks();
  void ListTracksOneByOne();
  void LoadLibrary();
  void SendRescans();
  void WaitForUpdate();
  bool FindPlaylist(const std::string& name);
  std::string UriOf(const std::string& path) const;
  std::string PathOf(const std::string& uri) const;
  bool SendSongs(mpd_connection* c, const std::vector<std::string>& paths, size_t from, size_t to,
                 size_t& failed, bool absolute, bool toQueue);
  void AddEach(mpd_connection* c, const std::vector<std::string>& paths, bool toQueue,
               std::vector<std::string>& refused);
  bool FillInPartition(mpd_connection* c, const std::vector<std::string>& paths,
                       std::vector<std::string>& refused);

  IModalUI& FUI;
  TOptions FOptions;
  bool FConnected = false;
  std::string FHost;  // empty: libmpdclient's defaults
  mpd_connection* FConn = nullptr;
  std::unique_ptr<TMpdServer> FServer;
  bool FAdoptedPrivate = false;  // a private MPD left running by an earlier run
  std::string FMusicFolder;
  std::string FMpdToldFolder;  // what MPD's config command gave
  std::vector<TTrackInfo> FTracks;
  bool FTracksLoaded = false;
  std::vector<std::string> FPending;
  std::unique_ptr<QTimer> FSendTimer;
  std::string FMpdError;
  std::vector<std::string> FRescans;  // URIs whose files MPD is still to read again
  std::unique_ptr<QTimer> FRescanTimer;
};
