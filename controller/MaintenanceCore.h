#pragma once
// Library maintenance and export: the reports of new and missing songs, copying missing
// songs from another folder tree, and exporting chosen songs to the export folder. Every
// operation reports into a progress sink (the progress window in the programs, the terminal
// in the command line); copies are handed to the file worker. Free of any window.
//
// The controller owns one, made once its store, file worker and progress window exist;
// the folder references stay bound to the controller's own fields, so a change in the
// Properties dialog takes effect at the next command:
//   FMaintenance = std::make_unique<TMaintenance>(*FSongs, *FFileWorker, FProgress, FUI,
//                                                FRootMusicFolder, FRootExportFolder,
//                                                VLCMusicExtensions());
//   void TCommonTasks::FindNewSongs() { FMaintenance->FindNewSongs(); }
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <random>

#include "controller/SongSelect.h"
#include "store/ModalUI.h"
#include "store/ProgressSink.h"
#include "store/SongFolders.h"
#include "store/PlayList.h"
#include "store/Songs.h"
#include "util/utlDeviceNames.h"
#include "util/utlThreadedFile.h"
#include "util/utlMessages.h"

// Progress window names, which are also their geometry sections.
inline constexpr const char* ProgressFindNew = "FFindNew";
inline constexpr const char* ProgressFindMissing = "FFindMissing";
inline constexpr const char* ProgressCopyMissing = "FCopyMissing";
inline constexpr const char* ProgressSelectSongs = "FSelectSongs";

inline constexpr const char* MsgSetExportFolder = "Please set the export folder";
// What a report that found nothing says, in place of an empty window.
inline constexpr const char* NoteNoNewSongs = MsgNoNewSongs;
inline constexpr const char* NoteNoMissingSongs = MsgNoMissingSongs;
inline constexpr const char* CaptionSourceRoot = "Select Source Root Folder";
// The play list an export writes into the export folder when no saved selection was run.
inline constexpr const char* ExportPlayListName = "Orvella Export.m3u8";

// One export: what its selection handed over and what became of it.
struct TExportRun {
  int32_t Tag = 0;      // of its copies in the file worker
  int32_t Chosen = 0;   // songs the selection handed over
  int32_t Skipped = 0;  // already in the export folder, missing, or outside the root music folder
  int32_t Refused = 0;  // not queued, a line says why (a name another song has on the device, "|")
  long long Report = 0; // the progress report it wrote into
  size_t FailuresShown = 0;
  std::vector<std::string> LateLines;  // failures its report was no longer there to show
  const char* EndMessage = MsgExportEnd;  // the message its total goes into when its report is gone
};
// "N copied, M skipped", then ", F failed" and ", K not copied" when there are any: copied are
// the files in place, failed those that failed on their own (each said why), not copied
// those dropped when the copying stopped.
std::string ExportTotal(const TExportRun& run, const TutlThreadedFile::TCopyTally& tally);
int32_t ExportNotCopied(const TutlThreadedFile::TCopyTally& tally);

// The text of the tool-bar label for n pending copies ("3 Files to Copy"); empty for 0,
// when the label is hidden.
std::string FilesToCopyText(int32_t pending);

// The selection of an export over scope: the song selection whose progress "FSelectSongs"
// opens once both dialogs are confirmed and whose stop flag ends the collecting; exportSong
// gets each chosen song. Returns the number of songs handed over.
int32_t RunExportSelection(TSongs& songs, IModalUI& ui, IProgressSink& progress, const TSongScope& scope,
                           const std::function<void(const TSong&)>& exportSong, std::mt19937& rng,
                           TDesiredMatch match = TDesiredMatch::All);

class TMaintenance {
public:
  // Runs the export selection: the desired and unwanted attribute dialogs over the scope,
  // the progress window "FSelectSongs", then exportSong for each chosen song.
  using TExportSelection = std::function<void(const std::function<void(const TSong&)>& exportSong,
                                              int32_t artist, int32_t album, int32_t song)>;

  TMaintenance(TSongs& songs, TutlThreadedFile& worker, IProgressSink& progress, IModalUI& ui,
               const std::string& rootMusicFolder, const std::string& rootExportFolder,
               std::vector<std::string> musicExtensions);

  // How a report's walk ended: the lines it wrote, and whether it was stopped.
  struct TReportEnd {
    int32_t Found = 0;
    bool Stopped = false;
  };

  // "Show New Songs": every music file below the root music folder that no library song
  // has, as "<path> NOT found"; a run that finds none says "No new songs".
  void FindNewSongs();
  TReportEnd ScanForNewSongs(const std::string& folder);
  // "Show Missing Songs": every library song whose file is gone, as "<path> Missing"; a run
  // that finds none says "No missing songs".
  void FindMissingSongs();
  TReportEnd ListMissingSongs();

  // "Copy Missing Songs From...": asks for the source root, then queues a copy for every
  // missing song of the root music folder from the same place below that root. Its copies
  // are reported as an export's are (ReportExports): each failure with its reason, then the
  // total; a run that finds no song missing says "No missing songs".
  void CopyMissingSongs();
  TReportEnd CopyMissingFrom(const std::string& sourceRoot);

  // "Select for Export" over a scope (-1 at a level: no restriction). Without an export
  // folder: "Please set the export folder" and editProperties; nothing is exported.
  void ExportSongs(int32_t artist, int32_t album, int32_t song, const TExportSelection& select,
                   const std::function<void()>& editProperties);
  // The per-song action of the export selection: queues the copy of a song of the root
  // music folder to the same place below the export folder, unless the target exists. Names
  // the export folder's file system refuses are mapped (DeviceName); a song whose mapped
  // name another song of the export has already is not copied, and a line says so.
  void ExportSong(const TSong& song);

  // Whether an export writes its play list into the export folder, and its name (a saved
  // selection's name; empty: ExportPlayListName) for the next export only.
  void SetWriteExportPlayList(bool write) { FWritePlayList = write; }
  void SetExportListName(const std::string& name) { FExportListName = name; }
  // The last export (its tally is the worker's, under its tag).
  const TExportRun& LastExport() const { return FLastExport; }
  // For a window: adds the failures of the exports still copying to their report as they
  // come, and each export's total once its copies are done (in a message when its report is
  // gone and copies failed). Called by the window's timer.
  void ReportExports();

  // Copies handed to the file worker since this object was made.
  int32_t CopiesQueued() const { return FCopiesQueued; }

  // The lines written for songs that cannot be copied.
  static std::string BarLine(const std::string& path);
  static std::string ClimbLine(const std::string& path, const std::string& root);

private:
  // Queues one copy, writing its line first; false (and a line) when it cannot be queued.
  bool QueueSongCopy(const std::string& source, const std::string& target, int32_t tag = 0);
  std::string ArtistName(const TSong& song) const;
  // Ends the queuing of the run in hand (FRun): its total at once when nothing is left to
  // wait for, else the run is kept for ReportExports.
  void EndCopyRun();
  // Queues the export's play list behind its copies.
  void QueueExportPlayList(const std::string& listName);
  // Lets pending events run, at most every few milliseconds.
  void LetEventsRun();

  TSongs& FSongs;
  TutlThreadedFile& FWorker;
  IProgressSink& FProgress;
  IModalUI& FUI;
  const std::string& FRootMusicFolder;
  const std::string& FRootExportFolder;
  std::vector<std::string> FMusicExtensions;
  int64_t FLastEvents = 0;
  int32_t FCopiesQueued = 0;
  bool FWritePlayList = false;  // the programs set it from params.ini
  std::string FExportListName;
  // The export in hand.
  TExportRun FRun;
  TDeviceNames FNames;
  bool FEarlierCopies = false;  // the worker had copies queued when the export began
  unsigned long long FRootDevice = 0;  // of the export folder when the export began; 0: not known
  std::map<std::string, std::string> FClaimed;  // name key on the device -> the song's file
  // Folders of the export folder this export made or found there (so not made or looked at
  // again); true: made by it, so no file in it was there before the export.
  std::map<std::string, bool> FTargetFolders;
  std::vector<std::pair<TPlayListEntry, std::string>> FListEntries;  // entry, absolute target
  TExportRun FLastExport;
  std::vector<TExportRun> FRuns;  // exports still copying, for ReportExports
};
