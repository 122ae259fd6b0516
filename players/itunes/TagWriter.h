#pragma once
// Artist and album written into a song file without ever leaving the song half written:
// the tags go into a copy beside the song (a hidden name), which is synced and renamed over
// the song; the song is therefore either the old file or the whole new one, whatever
// happens meanwhile. The journal of a Match Tags run keeps what each write replaced, so
// that the run can be undone the same way.
#include <functional>
#include <string>
#include <vector>

// Artist and album as the song's file holds them (UTF-8), read by the TagLib class its
// content calls for; false when TagLib cannot read it.
bool ReadArtistAlbum(const std::string& path, std::string& artist, std::string& album);

// The kind of song a file's first bytes show ("MP3", "FLAC", "Ogg Vorbis", "MP4", ...), and
// whether TagLib can write its tags; why not in kind otherwise ("a RealMedia file").
struct TSongKind {
  std::string Name;
  bool Writable = false;
};
TSongKind SniffSongKind(const std::string& path);

enum class TTagWrite { Written, AlreadyRight, NotWritten };
struct TTagWriteOutcome {
  TTagWrite Result = TTagWrite::NotWritten;
  // NotWritten: why. Written: what went wrong once the song was in place (its folder could
  // not be synced), else empty.
  std::string Why;
  // Written: why its folder could not be synced (the system's text), else empty.
  std::string FolderProblem;
};

// Writes artist and album into the song at path, through the TagLib class of what its
// content is (its extension is not trusted). A song whose own tags already hold them is
// not touched. Only the tag kinds the song has are kept up to date (ID3v2 is added to an
// MPEG file that has none); the audio is not touched. The copy has its room allocated
// before it is written, every write is checked, and the copy is read back (same kind,
// the new tags, the same length, sample rate and channels) before it replaces the song.
// The file keeps its permissions (and owner where allowed). A song with more than one
// name (hard links) is refused: a new file would take only one of them. A symbolic link
// has its target written. beforeCommit, when given, learns the values the file held just
// before the new file replaces it; a text from it (why not) leaves the song as it was.
// The song's folder is synced once it is in place.
using TBeforeTagCommit = std::function<std::string(const std::string& oldArtist, const std::string& oldAlbum)>;
TTagWriteOutcome WriteArtistAlbum(const std::string& path, const std::string& artist, const std::string& album,
                                  const TBeforeTagCommit& beforeCommit = {});

// One write of a Match Tags run.
struct TTagChange {
  std::string Path, OldArtist, OldAlbum, NewArtist, NewAlbum;
};

// One song of many to write: where, and the artist and album it gets.
struct TTagWriteJob {
  std::string Path, Artist, Album;
};

// Writes many songs, each as WriteArtistAlbum does, in groups made durable together (up to
// kGroupSongs copies or kGroupBytes): the copies of a group are written and read back first;
// then beforeCommit learns the change each one makes (a text from it, why not, leaves every
// song of the group as it was) while the copies are synced together; then each copy still
// meant for an unchanged song takes its place, in order; then the group's folders are synced
// once. One outcome a job, in order.
using TBeforeTagCommits = std::function<std::string(const std::vector<TTagChange>& changes)>;
std::vector<TTagWriteOutcome> WriteArtistAlbums(const std::vector<TTagWriteJob>& jobs,
                                                const TBeforeTagCommits& beforeCommit = {});
constexpr size_t kGroupSongs = 32;
constexpr long kGroupBytes = 16L << 20;
// How many groups a caller best hands over at once: a group is made durable and put in place
// while the next one is written.
constexpr size_t kGroupsAtOnce = 4;

// Removes the copy that a write killed half way left beside path (if no process writes it).
void RemoveTagWriteLeftover(const std::string& path);

// The journal of the last Match Tags run: a plain text file, one change a line (path, old
// artist, old album, new artist, new album, separated by tabs; tab, line break and
// backslash written as \t, \n, \r and \\). Each change is in the file, synced, before the
// song is replaced, so that a killed run can be undone as well.
class TTagJournal {
public:
  explicit TTagJournal(std::string path);
  // The journal in the settings folder.
  static std::string DefaultPath();
  const std::string& Path() const { return FPath; }

  // Starts a new run: the journal is emptied. Empty on success, else why not.
  std::string Start();
  // Writes the new tags into the song, journaled.
  TTagWriteOutcome Write(const std::string& path, const std::string& artist, const std::string& album);
  // Writes many songs (WriteArtistAlbums), the changes of each group journaled with one sync.
  std::vector<TTagWriteOutcome> Write(const std::vector<TTagWriteJob>& jobs);
  // The changes of the journal, in the order they were made.
  std::vector<TTagChange> Read() const;

  // Writes the old tags back, last change first, into each song that still holds the tags
  // the run wrote (checked again just before each song is replaced); a song that holds its
  // old tags (never replaced) needs nothing. report gets each change with an empty text when
  // it was undone, else why not. The journal is emptied once every change was undone.
  void Undo(const std::function<void(const TTagChange&, const std::string& problem)>& report);

private:
  std::string FPath;
};
