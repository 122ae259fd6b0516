/*
 * Runs the orvella command line over an Orvella library. RunOrvella picks the command from the
 * second argument. Each command parses its own options with ParseCommand, loads params.ini and the
 * song store through TLibrary, and then prints songs, writes a play list, copies files through a
 * worker thread or reports new or missing files. Every failure is thrown by Fail as ECliFailure,
 * and RunOrvella turns it into one "orvella: " line on standard error plus the exit status. Most
 * output is built in one string, written at once and checked by Finished before the status is
 * returned.
 */
#include "cli/Commands.h"

#include <unistd.h>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <chrono>
#include <cstring>
#include <initializer_list>
#include <cstdio>
#include <memory>
#include <mutex>
#include <random>
#include <stdexcept>
#include <thread>

#include "BuildInfo.h"
#include "cli/ConsoleUI.h"
#include "controller/MaintenanceCore.h"
#include "controller/Params.h"
#include "controller/SongSelect.h"
#include "store/PlayList.h"
#include "store/SavedSelections.h"
#include "store/SongFolders.h"
#include "store/Songs.h"
#include "util/i18n/utlShownText.h"
#include "util/utlReplaceFile.h"
#include "util/utlThreadedFile.h"

namespace {

// A command that cannot go on: its message and exit status.
struct ECliFailure {
  // The status RunOrvella returns after printing Text.
  int Code;
  std::string Text;
};

// Throwing rather than returning lets a failure deep in a helper unwind straight to RunOrvella's
// catch; [[noreturn]] lets callers go on as if the check had passed.
[[noreturn]] void Fail(int code, std::string text) { throw ECliFailure{code, std::move(text)}; }

// Wraps a name in double quotes for messages, so the name Late Night shows as "Late Night".
std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

// A text in the user's language (source marked with QT_TRANSLATE_NOOP("orvella", ...)), its
// %1, %2, ... filled in order and %n by count, which chooses the plural.
std::string Text(const char* source, std::initializer_list<std::string> args = {}, int count = -1) {
  // A count of -1 is Qt's default and asks for no plural form, so only callers that pass a count
  // get %n replaced and the plural chosen.
  QString text = QCoreApplication::translate("orvella", source, nullptr, count);
  // Each arg call fills the lowest-numbered placeholder still present. With "no album %1 of %2"
  // and {"\"Blue\"", "\"Ann\""}, Blue takes %1 and Ann takes %2.
  for (const std::string& a : args) text = text.arg(QString::fromStdString(a));
  return text.toStdString();
}

// It is only marked for extraction here; Text translates it when it is printed.
constexpr const char* Overview = QT_TRANSLATE_NOOP(
    "orvella",
    "Usage: orvella <command> [options]\n"
    "The Orvella music library from a terminal: the library, settings and rules of the Orvella\n"
    "programs. The library files (SongList.txt, AttribFile.txt) and params.ini are only read.\n"
    "\n"
    "Commands:\n"
    "  list        songs as artist, album, name, path and attributes (one a line, tab-separated)\n"
    "  select      the existing files of the songs matching attributes, in random order\n"
    "  export      copy the matching songs into the export folder\n"
    "  new         music files below the root music folder that the library lacks\n"
    "  missing     library songs whose file is gone\n"
    "  attributes  the attribute names\n"
    "  saved       the saved selections (Selections.txt), to run with select or export --saved\n"
    "\n"
    "`orvella <command> --help` describes a command; `orvella --version` gives the release.\n"
    "Exit status: 0 done, 1 no matching songs, 2 wrong arguments, 3 no root music folder, no\n"
    "export folder or a library that cannot be read, 4 a file that could not be written or\n"
    "copied, 130 interrupted.\n");

// ------------------------------------------------------------------ arguments

struct TCommandOptions {
  // Each flag makes ParseCommand add that group of options. A command with none accepts only
  // --help.
  bool Scope = false;      // --artist, --album
  bool Selection = false;  // --want, --not, --any
  bool Output = false;     // --m3u, -0
  bool Paths = false;      // --paths, -0
};

// The descriptions are English source texts; the add helper in ParseCommand shows them translated.
const QCommandLineOption OptArtist(QStringLiteral("artist"), QT_TRANSLATE_NOOP("orvella", "Only the songs of the artist A."), "A");
const QCommandLineOption OptAlbum(QStringLiteral("album"), QT_TRANSLATE_NOOP("orvella", "Only the songs of the album B (give --artist when several artists have one)."), "B");
const QCommandLineOption OptWant(QStringLiteral("want"), QT_TRANSLATE_NOOP("orvella", "Desired attributes, comma-separated: a song must have all of them (any of them with --any). None: every song."), "A,B");
const QCommandLineOption OptNot(QStringLiteral("not"), QT_TRANSLATE_NOOP("orvella", "Unwanted attributes, comma-separated: a song with any of them is left out."), "C");
const QCommandLineOption OptAny(QStringLiteral("any"), QT_TRANSLATE_NOOP("orvella", "A song needs only one of the desired attributes."));
const QCommandLineOption OptSaved(QStringLiteral("saved"), QT_TRANSLATE_NOOP("orvella", "Run the saved selection NAME (orvella saved lists them) in place of --want, --not, --any, --artist and --album."), "NAME");
const QCommandLineOption OptM3u(QStringLiteral("m3u"), QT_TRANSLATE_NOOP("orvella", "Write the files as an M3U8 play list to FILE instead of printing them (- for the standard output)."), "FILE");
// This and OptPathsNull share the names 0 and null. They never meet, because no command sets both
// Output and Paths.
const QCommandLineOption OptNull(QStringList{"0", "null"}, QT_TRANSLATE_NOOP("orvella", "End each printed path with a zero byte instead of a line feed."));
const QCommandLineOption OptPaths(QStringLiteral("paths"), QT_TRANSLATE_NOOP("orvella", "Print only the paths, one a line, for other programs."));
const QCommandLineOption OptPathsNull(QStringList{"0", "null"}, QT_TRANSLATE_NOOP("orvella", "Print only the paths, each ended with a zero byte instead of a line feed."));

// Parses the command's options; false when only its help was asked for (and printed).
bool ParseCommand(QCommandLineParser& parser, const QStringList& args, const char* name, const char* usage,
                  const char* description, TCommandOptions opts) {
  parser.setApplicationDescription(QString::fromStdString(Text(description)));
  // Help is added by hand rather than by Qt's helper so that its description is translated and the
  // usage line can be rewritten below.
  const QCommandLineOption help(QStringList{"h", "help"}, QCoreApplication::translate("orvella", "Show this help."));
  parser.addOption(help);
  const auto add = [&parser](std::initializer_list<const QCommandLineOption*> options) {
    for (const QCommandLineOption* o : options) {
      // The globals are const and shared by every command, so a copy carries the translated
      // description.
      QCommandLineOption shown = *o;  // the description in the user's language
      shown.setDescription(QCoreApplication::translate("orvella", o->description().toUtf8().constData()));
      parser.addOption(shown);
    }
  };
  if (opts.Selection) add({&OptWant, &OptNot, &OptAny, &OptSaved});
  if (opts.Scope) add({&OptArtist, &OptAlbum});
  if (opts.Output) add({&OptM3u, &OptNull});
  if (opts.Paths) add({&OptPaths, &OptPathsNull});
  QStringList rest = args;
  // args holds the program name at 0 and the command at 1. Removing the command leaves the program
  // name first, as parse expects, followed by the options.
  rest.removeAt(1);  // the command's name
  // An unknown option or a missing option value ends with the usage status and a pointer to the
  // command's help.
  if (!parser.parse(rest))
    Fail(ExitUsage, Text(QT_TRANSLATE_NOOP("orvella", "%1 (see orvella %2 --help)"), {parser.errorText().toStdString(), name}));
  if (parser.isSet(help)) {
    QString text = parser.helpText();
    // Qt's first help line, up to its line feed, is replaced by a usage line that names the
    // command and its options.
    text.replace(0, text.indexOf('\n'), QCoreApplication::translate("orvella", "Usage: orvella %1 %2").arg(QString::fromUtf8(name), QString::fromUtf8(usage)));
    std::fputs(text.toUtf8().constData(), stdout);
    return false;
  }
  // No command takes positional arguments; only the first extra one is named in the message.
  if (!parser.positionalArguments().isEmpty())
    Fail(ExitUsage, Text(QT_TRANSLATE_NOOP("orvella", "unexpected argument %1 (see orvella %2 --help)"),
                         {Quoted(parser.positionalArguments().first().toStdString()), name}));
  return true;
}

// The attribute text of the names given in values (each comma-separated), in the spelling of
// the attribute list; every name must be one of its entries.
std::string AttributeText(const QStringList& values) {
  // text collects the spelled attribute names across all values; unknown receives the offending
  // name from KnownAttributeText. With no values, text stays empty.
  std::string text, unknown;
  for (const QString& value : values)
    if (!KnownAttributeText(value.toStdString(), text, unknown))
      Fail(ExitUsage, Text(QT_TRANSLATE_NOOP("orvella", "unknown attribute name %1 (orvella attributes lists them)"), {Quoted(unknown)}));
  return text;
}

// ------------------------------------------------------------------ the library

// A text file holds no zero byte; a library file that does is something else (a picture,
// an archive, a file of another encoding) put in its place. The first 64 KiB tell.
bool HoldsZeroBytes(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  // A file that cannot be opened gives false here; the library load that follows is what reports
  // it.
  if (!f) return false;
  char buf[1 << 16];
  // Only the first read, at most 64 KiB, is checked, and memchr looks at just the n bytes read. An
  // empty file gives n 0 and therefore false.
  const size_t n = std::fread(buf, 1, sizeof buf, f);
  std::fclose(f);
  return std::memchr(buf, 0, n) != nullptr;
}

// params.ini and the library, read as the programs read them at their start.
struct TLibrary {
  TConsoleUI UI;
  TRootFolders Roots;
  std::unique_ptr<TSongs> Songs;

  // The checks run in order: params.ini is readable if it exists, a root music folder is set, that
  // folder is readable, and then the store is loaded. The first check to fail ends the command.
  TLibrary() {
    const std::string params = ParamsFile().FileName();
    // A missing params.ini passes this check; only one that exists but cannot be read stops here.
    if (::access(params.c_str(), F_OK) == 0 && ::access(params.c_str(), R_OK) != 0)
      Fail(ExitLibrary, Text(QT_TRANSLATE_NOOP("orvella", "Unable to read %1"), {params}));
    Roots = SavedRootFolders();
    if (Roots.Music == Unassigned || Roots.Music.empty())
      Fail(ExitLibrary, Text(QT_TRANSLATE_NOOP("orvella", "no root music folder is set: choose one with Properties... in an Orvella program")));
    if (!FolderReadable(Roots.Music)) Fail(ExitLibrary, Text(QT_TRANSLATE_NOOP("orvella", "the root music folder %1 cannot be read"), {Roots.Music}));
    Songs = std::make_unique<TSongs>(Roots.Music, UI);
    // A zero byte only warns, because the load has already taken place. The check also depends on
    // the store to name the song list's path.
    if (HoldsZeroBytes(Songs->SongListPath()))
      std::fprintf(stderr, "orvella: %s\n",
                   Text(QT_TRANSLATE_NOOP("orvella", "warning: %1 is not a text file; what was read from it may not be songs"),
                        {Songs->SongListPath()})
                       .c_str());
    // A load the store does not report as complete, or any error handed to UI during it, fails
    // with both library file paths.
    if (!Songs->SongsLoaded() || !UI.Errors.empty())
      Fail(ExitLibrary, Text(QT_TRANSLATE_NOOP("orvella", "the library cannot be read: %1, %2"), {Songs->SongListPath(), Songs->AttribFilePath()}));
  }
};

// The albums of that name, of every artist; none is an error.
std::vector<int32_t> AlbumsNamed(const TSongs& songs, const std::string& name) {
  std::vector<int32_t> albums;
  // Albums are numbered 1 to AlbumCount. Two artists each with an album "Live" give two indices
  // here.
  for (int32_t i = 1; i <= songs.AlbumCount; ++i)
    if (SameName(songs.Album(i).Name, name)) albums.push_back(i);
  if (albums.empty()) Fail(ExitUsage, Text(QT_TRANSLATE_NOOP("orvella", "no album %1 in the library"), {Quoted(name)}));
  return albums;
}

// The scope named by --artist and --album; a name the library lacks is an error.
TSongScope ScopeOf(const QCommandLineParser& parser, TSongs& songs) {
  TSongScope scope;
  const std::string artist = parser.value(OptArtist).toStdString();
  const std::string album = parser.value(OptAlbum).toStdString();
  // The album is read whether or not it was given, but the artist is looked up only when --artist
  // is set. An index of 0 or below means the artist was not found.
  if (parser.isSet(OptArtist)) {
    scope.Artist = songs.FindArtist(artist);
    if (scope.Artist <= 0) Fail(ExitUsage, Text(QT_TRANSLATE_NOOP("orvella", "no artist %1 in the library"), {Quoted(artist)}));
  }
  if (!parser.isSet(OptAlbum)) return scope;
  // With an artist, the album is searched only among that artist's albums, so same-named albums of
  // other artists do not matter.
  if (scope.Artist > 0) {
    scope.Album = songs.FindAlbum(scope.Artist, album);
    if (scope.Album <= 0) Fail(ExitUsage, Text(QT_TRANSLATE_NOOP("orvella", "no album %1 of %2 in the library"), {Quoted(album), Quoted(artist)}));
    return scope;
  }
  // Without an artist, the album name must be unique across the library. Otherwise the user is
  // asked to add --artist.
  const std::vector<int32_t> albums = AlbumsNamed(songs, album);
  if (albums.size() > 1)
    Fail(ExitUsage, Text(QT_TRANSLATE_NOOP("orvella", "several artists have an album %1: name one with --artist"), {Quoted(album)}));
  // front is always valid here, because AlbumsNamed fails rather than return an empty list.
  scope.Album = albums.front();
  return scope;
}

// What a selection is asked for: by --want, --not, --any and the scope, or by --saved NAME;
// the chooser answers go to lib's user.
struct TAskedSelection {
  TSongScope Scope;
  TDesiredMatch Match;
  std::string SavedName;  // of the saved selection run, if one was
};
// The plain options fill the scope and set lib.UI's desired and unwanted texts; --saved fills the
// same three from Selections.txt. The selection steps that follow read them from lib.UI.
TAskedSelection AskedSelection(const QCommandLineParser& parser, TLibrary& lib) {
  TSongs& songs = *lib.Songs;
  if (!parser.isSet(OptSaved)) {
    lib.UI.Desired = AttributeText(parser.values(OptWant));
    lib.UI.Unwanted = AttributeText(parser.values(OptNot));
    return {ScopeOf(parser, songs), parser.isSet(OptAny) ? TDesiredMatch::Any : TDesiredMatch::All, {}};
  }
  // --saved replaces all five options, so naming any of them beside it is a usage error that names
  // the first such option.
  for (const QCommandLineOption* o : {&OptWant, &OptNot, &OptAny, &OptArtist, &OptAlbum})
    if (parser.isSet(*o)) Fail(ExitUsage, Text(QT_TRANSLATE_NOOP("orvella", "--saved takes the place of --%1: give one of them"), {o->names().first().toStdString()}));
  const std::string name = parser.value(OptSaved).toStdString();
  const TSavedSelections all = TSavedSelections::Load(SelectionsFilePath(songs));
  if (all.Unreadable()) Fail(ExitLibrary, ShownText(all.ReadError()));
  const TSavedSelection* saved = all.Find(name);
  if (!saved) Fail(ExitUsage, Text(QT_TRANSLATE_NOOP("orvella", "no saved selection %1 (orvella saved lists them)"), {Quoted(name)}));
  // The scope starts empty and ResolveSavedSelection fills it, along with the desired and unwanted
  // texts, from the saved names. why receives the reason when a name no longer resolves.
  TAskedSelection asked{{}, saved->MatchAny ? TDesiredMatch::Any : TDesiredMatch::All, saved->Name};
  std::string why;
  if (!ResolveSavedSelection(songs, *saved, asked.Scope, lib.UI.Desired, lib.UI.Unwanted, why))
    Fail(ExitUsage, ShownText(SavedSelectionNotRunText(saved->Name, why)));
  return asked;
}

std::mt19937 ClockSeeded() {
  // The seed comes from the clock, so each run draws a different order that cannot be repeated.
  // The tick count is cut down to the generator's result type.
  return std::mt19937(static_cast<std::mt19937::result_type>(
      std::chrono::high_resolution_clock::now().time_since_epoch().count()));
}

std::string ArtistName(const TSongs& songs, int32_t i) {
  // An index outside 1 to ArtistCount prints as an empty field rather than reading outside the
  // store.
  return i >= 1 && i <= songs.ArtistCount ? songs.Artist(i).Name : std::string();
}
std::string AlbumName(const TSongs& songs, int32_t i) {
  return i >= 1 && i <= songs.AlbumCount ? songs.Album(i).Name : std::string();
}

// Everything written to standard output must arrive.
int Finished(int code) {
  // Buffered output can fail only at the flush, for example on a closed pipe or a full disk.
  // Checking ferror as well catches earlier write failures, which then end with the write-failed
  // status.
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) Fail(ExitWriteFailed, Text(QT_TRANSLATE_NOOP("orvella", "cannot write to the standard output")));
  return code;
}

// ------------------------------------------------------------------ commands

int ListSongs(const QStringList& args) {
  QCommandLineParser parser;
  // false means help was printed, which counts as done.
  if (!ParseCommand(parser, args, "list", "[--artist A] [--album B]",
                    QT_TRANSLATE_NOOP("orvella",
                                      "Prints the library's songs, one a line: artist, album, name, path and attributes,\n"
                                      "separated by tabs, in the library's order."),
                    {.Scope = true}))
    return ExitDone;
  TLibrary lib;
  TSongs& songs = *lib.Songs;
  // An album name without an artist takes that album of every artist.
  const bool everyArtist = parser.isSet(OptAlbum) && !parser.isSet(OptArtist);
  // An album without an artist skips ScopeOf, which would refuse an album name that several
  // artists share.
  const TSongScope scope = everyArtist ? TSongScope{} : ScopeOf(parser, songs);
  std::vector<char> albumWanted;
  if (everyArtist) {
    // albumWanted holds one flag per album number 1 to AlbumCount; index 0 is unused. It is
    // non-empty only in the every-artist case, which the loop uses to choose its test.
    albumWanted.assign(static_cast<size_t>(songs.AlbumCount) + 1, 0);
    for (int32_t i : AlbumsNamed(songs, parser.value(OptAlbum).toStdString())) albumWanted[static_cast<size_t>(i)] = 1;
  }
  std::string out;
  // The reserve estimates 160 bytes a song to avoid repeated growth; 40,000 songs reserve 6.4 MB.
  out.reserve(static_cast<size_t>(songs.SongCount) * 160);
  for (int32_t i = 1; i <= songs.SongCount; ++i) {
    const TSongView& s = songs.Song(i);
    if (!albumWanted.empty()) {
      // A song whose album number is out of range is skipped instead of indexing past albumWanted.
      if (s.Album < 1 || s.Album > songs.AlbumCount || !albumWanted[static_cast<size_t>(s.Album)]) continue;
    } else if (!scope.Contains(i, s)) {
      continue;
    }
    out.append(ArtistName(songs, s.Artist)).append(1, '\t');
    out.append(AlbumName(songs, s.Album)).append(1, '\t');
    out.append(s.Name).append(1, '\t').append(s.FileName).append(1, '\t').append(s.Attributes).append(1, '\n');
  }
  // All lines go out in one write. Its failure is caught by Finished, not here.
  std::fwrite(out.data(), 1, out.size(), stdout);
  return Finished(ExitDone);
}

// The M3U8 play list of songs, replaced in one step: a failed write leaves the old file as it was.
void WriteM3U8(const QString& file, const TSongs& songs, const std::vector<int32_t>& chosen) {
  std::string error;
  // error receives WritePlayList's reason, which is appended to the message.
  if (!WritePlayList(file.toStdString(), PlayListOfSongs(songs, chosen), error))
    Fail(ExitWriteFailed, Text(QT_TRANSLATE_NOOP("orvella", "cannot write %1: %2"), {file.toStdString(), error}));
}

// A play list must not take the place of a library or settings file.
void RefuseLibraryName(const QString& file) {
  // Only the last path component is compared, so the refusal applies whatever folder the name is
  // in.
  const QString name = QFileInfo(file).fileName();
  if (IsLibraryFileName(name.toStdString()))
    Fail(ExitUsage, Text(QT_TRANSLATE_NOOP("orvella", "will not write a play list named %1, the name of an Orvella library or settings file"), {name.toStdString()}));
}

int SelectSongs(const QStringList& args) {
  QCommandLineParser parser;
  if (!ParseCommand(parser, args, "select", "[--want A,B] [--not C] [--artist A] [--album B] [--any] | [--saved NAME] [--m3u FILE] [-0]",
                    QT_TRANSLATE_NOOP("orvella",
                                      "Prints, in random order, the files of the songs that have the desired attributes\n"
                                      "and none of the unwanted ones, as Select For Player hands them to the player:\n"
                                      "songs whose file is missing are left out."),
                    {.Scope = true, .Selection = true, .Output = true}))
    return ExitDone;
  // The name is checked before the library loads, so a refused name fails at once; "-" means the
  // standard output and is never a file.
  if (parser.isSet(OptM3u) && parser.value(OptM3u) != "-") RefuseLibraryName(parser.value(OptM3u));
  TLibrary lib;
  TSongs& songs = *lib.Songs;
  const TAskedSelection asked = AskedSelection(parser, lib);

  // Only songs whose file exists are handed over, as to the player; the files of all
  // collected songs are looked up at once.
  std::vector<char> exists;
  std::vector<int32_t> chosen;  // song indices, in the order drawn
  size_t collected = 0;
  TSelectionSteps steps;
  // Prepare receives every collected index at once, so all their files are checked in one
  // FilesExist call. exists is then indexed by song number 1 to SongCount, and songs not collected
  // stay 0.
  steps.Prepare = [&](const std::vector<int32_t>& indices) {
    std::vector<std::string_view> paths;
    paths.reserve(indices.size());
    for (int32_t i : indices) paths.push_back(songs.Song(i).FileName);
    const std::vector<char> found = FilesExist(paths);
    exists.assign(static_cast<size_t>(songs.SongCount) + 1, 0);
    for (size_t k = 0; k < indices.size(); ++k) exists[static_cast<size_t>(indices[k])] = found[k];
    // collected is kept so that, if every file is missing, the message can give how many songs
    // matched.
    collected = indices.size();
    chosen.reserve(indices.size());
  };
  // Nothing changes the store while the command runs: the index stands for the song.
  steps.HandleIndex = [&](int32_t index) {
    // HandleIndex reads exists, so it relies on Prepare having run first. Songs whose file is
    // missing are dropped here, and the rest keep the drawn order.
    if (exists[static_cast<size_t>(index)]) chosen.push_back(index);
  };
  std::mt19937 rng = ClockSeeded();
  RunSongSelection(songs, lib.UI, asked.Scope, steps, rng, asked.Match);
  // The no-match message has already been shown through the UI, so only the status is returned.
  if (lib.UI.Showed(MsgNoMatchingSongs)) return ExitNoMatch;
  // Songs matched but none of their files exist. With 3 collected, the message reads "the files of
  // all 3 matching songs are missing", and the count picks the plural form.
  if (chosen.empty())
    Fail(ExitNoMatch, Text(QT_TRANSLATE_N_NOOP("orvella", "the files of all %n matching songs are missing"), {}, static_cast<int>(collected)));

  // "-" prints the play list text on the standard output instead of writing a file.
  if (parser.isSet(OptM3u) && parser.value(OptM3u) == "-") {
    const std::string text = PlayListText(PlayListOfSongs(songs, chosen));
    std::fwrite(text.data(), 1, text.size(), stdout);
    return Finished(ExitDone);
  }
  if (parser.isSet(OptM3u)) {
    WriteM3U8(parser.value(OptM3u), songs, chosen);
    // The count goes to standard error so that standard output carries nothing but the list's
    // data.
    std::fprintf(stderr, "orvella: %s\n",
                 Text(QT_TRANSLATE_N_NOOP("orvella", "%n songs written to %1"), {parser.value(OptM3u).toStdString()},
                      static_cast<int>(chosen.size()))
                     .c_str());
    return ExitDone;
  }
  // -0 ends each path with a zero byte, which lets file names that contain line feeds pass through
  // to other programs.
  const char end = parser.isSet(OptNull) ? '\0' : '\n';
  std::string out;
  // The reserve estimates from the first chosen file name plus 16 bytes; chosen cannot be empty
  // after the check above.
  out.reserve(chosen.size() * (songs.Song(chosen.front()).FileName.size() + 16));
  for (int32_t i : chosen) out.append(songs.Song(i).FileName).append(1, end);
  std::fwrite(out.data(), 1, out.size(), stdout);
  return Finished(ExitDone);
}

int ExportSongs(const QStringList& args) {
  QCommandLineParser parser;
  if (!ParseCommand(parser, args, "export", "[--want A,B] [--not C] [--artist A] [--album B] [--any] | [--saved NAME]",
                    QT_TRANSLATE_NOOP("orvella",
                                      "Copies the songs that have the desired attributes and none of the unwanted ones\n"
                                      "into the export folder, each to the same place below it as below the root music\n"
                                      "folder, as Select for Export does; files already there are kept. Prints a line per\n"
                                      "copy, waits until the copies are done and ends with how many files were copied and\n"
                                      "skipped (already in the export folder, missing, or outside the root music folder),\n"
                                      "and how many failed (each says why) or were not copied (the copying stopped). Names\n"
                                      "a FAT or exFAT device refuses are mapped to names it takes. A play list of the\n"
                                      "selection, in its order, goes into the export folder (\"Orvella Export.m3u8\", or the\n"
                                      "saved selection's name) unless Properties turns it off."),
                    {.Scope = true, .Selection = true}))
    return ExitDone;
  TLibrary lib;
  TSongs& songs = *lib.Songs;
  const TAskedSelection asked = AskedSelection(parser, lib);
  const TSongScope& scope = asked.Scope;

  std::mutex failedLock;  // before the worker, whose thread may report until it is stopped
  std::vector<std::string> failed;
  TutlThreadedFile worker(true);
  // The callback runs on the worker's thread, so each failure is appended under failedLock.
  worker.SetOnError([&](const std::string& text) {
    std::lock_guard<std::mutex> g(failedLock);
    failed.push_back(text);
  });
  worker.Start();
  TConsoleProgress progress(stdout);
  // Interrupts are caught so that the wait below can see Interrupted(), stop waiting and report
  // what was not copied.
  TConsoleProgress::CatchInterrupts();
  TMaintenance maintenance(songs, worker, progress, lib.UI, lib.Roots.Music, lib.Roots.Export,
                           ArtistFolderMusicExtensions());
  maintenance.SetWriteExportPlayList(SavedExportPlayList());
  maintenance.SetExportListName(asked.SavedName);
  bool noExportFolder = false;
  std::mt19937 rng = ClockSeeded();
  // TMaintenance calls the first callback with its exportSong function and the scope. The
  // selection then hands each chosen song to exportSong, which queues its copy on the worker.
  maintenance.ExportSongs(
      scope.Artist, scope.Album, scope.Song,
      [&](const std::function<void(const TSong&)>& exportSong, int32_t a, int32_t b, int32_t s) {
        RunExportSelection(songs, lib.UI, progress, TSongScope{a, b, s}, exportSong, rng, asked.Match);
      },
      [&] { noExportFolder = true; });
  if (noExportFolder) Fail(ExitLibrary, Text(QT_TRANSLATE_NOOP("orvella", "set it with Properties... in an Orvella program")));
  if (lib.UI.Showed(MsgNoMatchingSongs)) return ExitNoMatch;

  // The copies run on the worker's thread; wait for them, showing how many are left.
  TTerminalLine line(stderr);
  int32_t pending;
  // The loop polls every 50 ms until the queue is empty or an interrupt arrives; an interrupt
  // leaves the remaining copies for Stop to drop.
  while ((pending = worker.PendingCount()) > 0 && !TConsoleProgress::Interrupted()) {
    line.Show(ShownText(FilesToCopyText(pending)));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  line.Clear();
  worker.Stop();  // finishes the copy in hand; a stop drops the rest
  // The per-copy lines on standard output are flushed before the summary goes to standard error.
  // The result is unused because Finished throws on failure.
  Finished(ExitDone);
  std::lock_guard<std::mutex> g(failedLock);
  for (const std::string& f : failed) std::fprintf(stderr, "orvella: %s\n", ShownText(f).c_str());
  // What is in place counts as copied; what a stop dropped as not copied.
  const TExportRun& run = maintenance.LastExport();
  // The tally counts only the copies tagged with this run, not any others the worker handled.
  const TutlThreadedFile::TCopyTally tally = worker.Tally(run.Tag);
  std::fprintf(stderr, "orvella: %s\n", ShownText(ExportTotal(run, tally)).c_str());
  const int32_t notMade = ExportNotCopied(tally);
  // An interrupt is checked first, so it decides the status even when copies also failed.
  if (TConsoleProgress::Interrupted()) {
    std::fprintf(stderr, "orvella: %s\n",
                 Text(QT_TRANSLATE_N_NOOP("orvella", "interrupted, %n copies not made"), {}, notMade).c_str());
    return ExitInterrupted;
  }
  // A run is whole only when no copy failed, nothing was refused, nothing was dropped and no write
  // failed; anything else gives the write-failed status.
  const bool whole = tally.Failed + run.Refused == 0 && notMade == 0 && !tally.WriteFailed;
  return whole ? ExitDone : ExitWriteFailed;
}

// "Show New Songs" and "Show Missing Songs": their lines, to the standard output.
int Report(const QStringList& args, bool newSongs) {
  QCommandLineParser parser;
  // newSongs chooses which command's help and usage text are parsed; both commands take the same
  // --paths and -0 options.
  if (newSongs ? !ParseCommand(parser, args, "new", "[--paths] [-0]",
                               QT_TRANSLATE_NOOP("orvella",
                                                 "Prints every music file below the root music folder that no library song has,\n"
                                                 "as \"<path> NOT found\", as Show New Songs does."),
                               {.Paths = true})
               : !ParseCommand(parser, args, "missing", "[--paths] [-0]",
                               QT_TRANSLATE_NOOP("orvella",
                                                 "Prints every library song whose file is gone, as \"<path> Missing\", as Show\n"
                                                 "Missing Songs does."),
                               {.Paths = true}))
    return ExitDone;
  TLibrary lib;
  TutlThreadedFile worker(true);  // never started: a report copies nothing
  TConsoleProgress progress(stdout);
  // With --paths or -0, the progress is given the suffix its report lines carry and the line end,
  // so it prints the paths alone.
  if (parser.isSet(OptPaths) || parser.isSet(OptPathsNull))
    progress.PrintPathsOnly(newSongs ? " NOT found" : " Missing", parser.isSet(OptPathsNull) ? '\0' : '\n');
  TConsoleProgress::CatchInterrupts();
  TMaintenance maintenance(*lib.Songs, worker, progress, lib.UI, lib.Roots.Music, lib.Roots.Export,
                           ArtistFolderMusicExtensions());
  if (newSongs)
    maintenance.FindNewSongs();
  else
    maintenance.FindMissingSongs();
  // Finished runs before the interrupt check, so a failed write to the standard output wins over
  // the interrupted status.
  Finished(ExitDone);
  return TConsoleProgress::Interrupted() ? ExitInterrupted : ExitDone;
}

int ListAttributes(const QStringList& args) {
  QCommandLineParser parser;
  if (!ParseCommand(parser, args, "attributes", "",
                    QT_TRANSLATE_NOOP("orvella",
                                      "Prints the attribute names, one a line: those of AttribFile.txt, then any that\n"
                                      "only songs carry."),
                    {}))
    return ExitDone;
  // lib is not read below. Constructing it checks the settings and loads the library before the
  // global attribute names are listed.
  TLibrary lib;
  std::string out;
  // Attribute names are numbered from 1 to AttributeCount().
  for (int32_t i = 1; i <= AttributeCount(); ++i) out.append(AttributeNames[i]).append(1, '\n');
  std::fwrite(out.data(), 1, out.size(), stdout);
  return Finished(ExitDone);
}

int ListSavedSelections(const QStringList& args) {
  QCommandLineParser parser;
  if (!ParseCommand(parser, args, "saved", "",
                    QT_TRANSLATE_NOOP("orvella",
                                      "Prints the saved selections of Selections.txt, one a line: name, all or any, the\n"
                                      "desired and the unwanted attributes, then the artist, album and song the selection\n"
                                      "keeps to, separated by tabs. Lines of the file that are no selection are named on\n"
                                      "the standard error."),
                    {}))
    return ExitDone;
  TLibrary lib;
  // Selections.txt is located through the loaded store.
  const std::string path = SelectionsFilePath(*lib.Songs);
  const TSavedSelections all = TSavedSelections::Load(path);
  if (all.Unreadable()) Fail(ExitLibrary, ShownText(all.ReadError()));
  // Damaged lines are reported on standard error with their line numbers, and the readable
  // selections are still listed.
  for (const auto& d : all.Damaged())
    std::fprintf(stderr, "orvella: %s\n",
                 Text(QT_TRANSLATE_NOOP("orvella", "%1 line %2 skipped: %3"), {path, std::to_string(d.Line), ShownText(d.Why)}).c_str());
  std::string out;
  for (const TSavedSelection& s : all.Items()) {
    // Each selection prints seven tab-separated fields; MatchAny prints as "any", otherwise "all".
    out.append(s.Name).append(1, '\t').append(s.MatchAny ? "any" : "all").append(1, '\t');
    out.append(s.Desired).append(1, '\t').append(s.Unwanted).append(1, '\t');
    out.append(s.Artist).append(1, '\t').append(s.Album).append(1, '\t').append(s.Song).append(1, '\n');
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
  return Finished(ExitDone);
}

}  // namespace

int RunOrvella(const QStringList& args) {
  // Full 64 KiB buffering keeps large listings from being written line by line; Finished does the
  // final flush and catches its failure.
  std::setvbuf(stdout, nullptr, _IOFBF, 1 << 16);
  // args[0] is the program name. With no command the text is empty, so the overview goes to
  // standard error with the usage status and no "unknown command" line.
  const QString command = args.size() > 1 ? args[1] : QString();
  try {
    if (command == "list") return ListSongs(args);
    if (command == "select") return SelectSongs(args);
    if (command == "export") return ExportSongs(args);
    if (command == "new") return Report(args, true);
    if (command == "missing") return Report(args, false);
    if (command == "attributes") return ListAttributes(args);
    if (command == "saved") return ListSavedSelections(args);
    // --version and --help are recognised only as the first argument, in the command's place.
    if (command == "--version") {
      std::printf("orvella %s\n", ORVELLA_VERSION);
      return Finished(ExitDone);
    }
    if (command == "--help" || command == "-h" || command == "help") {
      std::fputs(Text(Overview).c_str(), stdout);
      return Finished(ExitDone);
    }
    std::fputs(Text(Overview).c_str(), stderr);
    if (!command.isEmpty()) std::fprintf(stderr, "\norvella: %s\n",
                   Text(QT_TRANSLATE_NOOP("orvella", "unknown command %1"), {Quoted(command.toStdString())}).c_str());
    return ExitUsage;
  } catch (const ECliFailure& f) {
    // Standard output is flushed first, so output already produced comes before the error line.
    std::fflush(stdout);
    std::fprintf(stderr, "orvella: %s\n", f.Text.c_str());
    return f.Code;
  } catch (const std::exception& e) {
    std::fflush(stdout);
    std::fprintf(stderr, "orvella: %s\n", Text(QT_TRANSLATE_NOOP("orvella", "error: %1"), {ShownText(e.what())}).c_str());
    return ExitLibrary;
  }
}
