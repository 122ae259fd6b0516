/*
 * Carries out the library's maintenance commands: listing music files the store lacks, listing
 * songs whose files are gone, copying missing songs from another folder tree, and exporting chosen
 * songs with an optional play list. Copies are queued on the threaded worker under a tag per run;
 * a run whose copies are still pending is kept in FRuns, and ReportExports later adds its failure
 * lines and its total once the worker's tally shows nothing left. LetEventsRun processes events at
 * most every 15 ms so long loops stay responsive. The export state (claimed names, target folders,
 * play-list entries, device names, root device) belongs to one run and is cleared around it.
 */
#include "controller/MaintenanceCore.h"

#include <algorithm>
#include <chrono>
#include <filesystem>

#include <sys/stat.h>
#include <set>

namespace {

constexpr int64_t EventsIntervalMs = 15;

int64_t NowMs() {
  using namespace std::chrono;
  // A steady clock, so that changes to the wall clock do not upset the throttling.
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

std::string CopyLine(const std::string& source, const std::string& target) {
  return Compose(MsgCopyLine, {source, target});
}

// An export folder that copies can go to: set, and an absolute folder (an empty or
// relative one would put the songs wherever the program happens to run).
bool ExportFolderUsable(const std::string& folder) {
  return folder != "unassigned" && !folder.empty() && folder.front() == '/';
}

}  // namespace

int32_t ExportNotCopied(const TutlThreadedFile::TCopyTally& tally) {
  // For example, 2 copies not made plus 3 lines left when the worker stopped gives 5; a negative
  // Left adds nothing.
  return tally.NotCopied + std::max(0, tally.Left());  // a stop of the worker drops its lines
}

std::string ExportTotal(const TExportRun& run, const TutlThreadedFile::TCopyTally& tally) {
  const std::string copied = std::to_string(tally.Copied), skipped = std::to_string(run.Skipped);
  // Failures of the worker plus copies this side refused before queuing.
  const int32_t failed = tally.Failed + run.Refused, notCopied = ExportNotCopied(tally);
  // The message is chosen by which counts are non-zero; for example, failed 1 and notCopied 0
  // gives MsgExportTotalFailed.
  if (failed > 0 && notCopied)
    return Compose(MsgExportTotalFailedNotCopied, {copied, skipped, std::to_string(failed), std::to_string(notCopied)});
  if (failed > 0) return Compose(MsgExportTotalFailed, {copied, skipped, std::to_string(failed)});
  if (notCopied) return Compose(MsgExportTotalNotCopied, {copied, skipped, std::to_string(notCopied)});
  return Compose(MsgExportTotal, {copied, skipped});
}

std::string FilesToCopyText(int32_t pending) {
  // Empty when nothing is pending, so no count is shown.
  return pending > 0 ? Compose(MsgFilesToCopy, {}, pending) : std::string();
}

TMaintenance::TMaintenance(TSongs& songs, TutlThreadedFile& worker, IProgressSink& progress,
                           IModalUI& ui, const std::string& rootMusicFolder,
                           const std::string& rootExportFolder,
                           std::vector<std::string> musicExtensions)
    : FSongs(songs),
      FWorker(worker),
      FProgress(progress),
      FUI(ui),
      FRootMusicFolder(rootMusicFolder),
      FRootExportFolder(rootExportFolder),
      FMusicExtensions(std::move(musicExtensions)) {}

std::string TMaintenance::BarLine(const std::string& path) {
  return Compose(MsgBarInName, {path});
}

std::string TMaintenance::ClimbLine(const std::string& path, const std::string& root) {
  return Compose(MsgClimbsOut, {root, path});
}

void TMaintenance::LetEventsRun() {
  const int64_t now = NowMs();
  // A FLastEvents of 0 makes the next call process events at once; each command resets it before
  // its loop.
  if (FLastEvents != 0 && now - FLastEvents < EventsIntervalMs) return;
  FLastEvents = now;
  FUI.ProcessEvents();
}

void TMaintenance::FindNewSongs() {
  FProgress.OpenProgressWindow(ProgressFindNew);
  FLastEvents = 0;
  const TReportEnd end = ScanForNewSongs(FRootMusicFolder);
  // The note tells an empty result from a music folder that could not be read.
  if (end.Found == 0 && !end.Stopped) {
    if (FolderReadable(FRootMusicFolder))
      FProgress.AddNote(NoteNoNewSongs);
    else
      FProgress.AddNote(Compose(MsgNoNewSongsUnreadable, {FRootMusicFolder}));
  }
  FProgress.FinishProgressWindow();
}

TMaintenance::TReportEnd TMaintenance::ScanForNewSongs(const std::string& folder) {
  TReportEnd end;
  WalkMusicFiles(
      folder, FMusicExtensions,
      [this, &end](const std::string& full) {
        // A non-zero index means the store already has this file.
        if (FSongs.FindSongByPath(full) != 0) return;
        FProgress.AddLine(Compose(MsgNotFound, {full}));
        ++end.Found;
      },
      [this, &end] {
        // Returning true ends the walk; end.Stopped keeps the note about no new songs from showing
        // after a stop.
        end.Stopped = FProgress.StopRequested();
        if (end.Stopped) return true;
        LetEventsRun();
        return false;
      });
  return end;
}

void TMaintenance::FindMissingSongs() {
  FProgress.OpenProgressWindow(ProgressFindMissing);
  FLastEvents = 0;
  const TReportEnd end = ListMissingSongs();
  if (end.Found == 0 && !end.Stopped) FProgress.AddNote(NoteNoMissingSongs);
  FProgress.FinishProgressWindow();
}

TMaintenance::TReportEnd TMaintenance::ListMissingSongs() {
  TReportEnd end;
  for (int32_t i = 1; i <= FSongs.SongCount; ++i) {
    const TSongView& song = FSongs.Song(i);
    if (!FileExists(song.FileName)) {
      FProgress.AddLine(Compose(MsgMissing, {song.FileName}));
      ++end.Found;
    }
    // Polled after each song, so a stop takes effect within one song.
    end.Stopped = FProgress.StopRequested();
    if (end.Stopped) break;
    LetEventsRun();
  }
  return end;
}

void TMaintenance::CopyMissingSongs() {
  std::string sourceRoot = FRootMusicFolder;  // the picker starts where the music is
  // Cancelling the picker opens no progress window.
  if (!FUI.PickFolder(CaptionSourceRoot, sourceRoot)) return;
  FProgress.OpenProgressWindow(ProgressCopyMissing);
  FLastEvents = 0;
  const TReportEnd end = CopyMissingFrom(sourceRoot);
  if (end.Found == 0 && !end.Stopped) FProgress.AddNote(NoteNoMissingSongs);
  FProgress.FinishProgressWindow();
}

TMaintenance::TReportEnd TMaintenance::CopyMissingFrom(const std::string& sourceRoot) {
  // Its copies are tallied like an export's, so that a song the other tree lacks says why and
  // the report ends with what was copied.
  FRun = TExportRun{};
  // A new tag keeps this run's tally apart from earlier runs still copying.
  FRun.Tag = TutlThreadedFile::NewTag();
  FRun.EndMessage = MsgCopyMissingEnd;
  // A root device of 0 lets QueueSongCopy make target folders without checking the device.
  FRootDevice = 0;
  FTargetFolders.clear();
  TReportEnd end;
  {
    // The queuing run ends at this scope, before EndCopyRun reads the tally.
    TutlThreadedFile::TQueuingRun run(FWorker);  // a full disk stops the copies of this run
    TSong song;
    for (int32_t i = 1; i <= FSongs.SongCount; ++i) {
      end.Stopped = FProgress.StopRequested();
      if (end.Stopped) break;
      FSongs.GetSong(i, song);
      FProgress.SetTitle(Compose(MsgChecking, {song.FileName}));
      if (!FileExists(song.FileName)) {
        // Maps the song's path from the music folder to the same place under sourceRoot.
        const TSongPlacement from = PlaceSong(song.FileName, FRootMusicFolder, sourceRoot);
        if (from.Kind == TSongPlacement::ClimbsOut) {
          FProgress.AddLine(ClimbLine(song.FileName, FRootMusicFolder));
          ++end.Found;
        } else if (from.Kind == TSongPlacement::Placed) {
          ++FRun.Chosen;
          ++end.Found;
          // A copy that could not be queued counts as refused, and appears in the total as failed.
          if (!QueueSongCopy(from.Path, song.FileName, FRun.Tag)) ++FRun.Refused;
        }
      }
      LetEventsRun();
    }
  }
  FTargetFolders.clear();
  EndCopyRun();
  return end;
}

void TMaintenance::EndCopyRun() {
  FRun.Report = FProgress.CurrentReport();
  const TutlThreadedFile::TCopyTally tally = FWorker.Tally(FRun.Tag);
  // With no copy and no text file queued there is nothing to wait for, so the tally is dropped;
  // otherwise the run waits in FRuns for ReportExports.
  if (tally.Queued == 0 && tally.Texts == 0) {
    if (FRun.Chosen > 0) FProgress.AddNote(ExportTotal(FRun, tally));  // nothing to wait for
    FWorker.ForgetTally(FRun.Tag);
  } else {
    FRuns.push_back(FRun);
  }
}

void TMaintenance::ExportSongs(int32_t artist, int32_t album, int32_t song,
                               const TExportSelection& select,
                               const std::function<void()>& editProperties) {
  // The list name is taken and reset, so it serves this export only.
  const std::string listName = std::exchange(FExportListName, {});
  if (!ExportFolderUsable(FRootExportFolder)) {
    FUI.ShowMessage(MsgSetExportFolder);
    if (editProperties) editProperties();
    FProgress.FinishProgressWindow();  // a report an earlier command left open goes
    return;
  }
  FLastEvents = 0;
  FRun = TExportRun{};
  FRun.Tag = TutlThreadedFile::NewTag();
  FNames = DeviceNamesOf(FRootExportFolder);
  struct stat st;
  // The device the export folder lives on; 0 when stat fails, which turns the device check in
  // QueueSongCopy off.
  FRootDevice = ::stat(FRootExportFolder.c_str(), &st) == 0 ? st.st_dev : 0;
  FEarlierCopies = FWorker.PendingCount() > 0;  // only then can a copy be queued already
  FClaimed.clear();
  FTargetFolders.clear();
  FListEntries.clear();
  {
    // A full disk or a device pulled out stops the copies of this run.
    TutlThreadedFile::TQueuingRun run(FWorker, FRootExportFolder);
    // The selection calls ExportSong once for each song it picks.
    if (select) select([this](const TSong& s) { ExportSong(s); }, artist, album, song);
    // Queued in the same tagged run after the songs, so the list sees which of their copies
    // failed.
    if (FWritePlayList && !FListEntries.empty()) QueueExportPlayList(listName);
  }
  FClaimed.clear();
  FTargetFolders.clear();
  FListEntries.clear();
  EndCopyRun();
  FLastExport = FRun;
  FProgress.FinishProgressWindow();
}

void TMaintenance::QueueExportPlayList(const std::string& listName) {
  // For example, a list named "Road/Trip" becomes "Road_Trip.m3u8", so the list stays in the
  // export folder.
  std::string name = listName.empty() ? std::string(ExportPlayListName) : listName + ".m3u8";
  for (char& c : name)
    if (c == '/') c = '_';
  name = DeviceName(name, FNames);
  const std::string& root = FRootExportFolder;
  // Joined with exactly one slash whether or not the root ends with one.
  const std::string path = root + (root.back() == '/' ? "" : "/") + name;
  // Only the songs that are in the folder when the list is written: not those whose copy failed.
  FWorker.QueueTextFile(
      path,
      [entries = std::move(FListEntries)](const std::set<std::string>& lost) {
        std::vector<TPlayListEntry> kept;
        kept.reserve(entries.size());
        // Entries whose target copy failed are left out of the written list.
        for (const auto& [entry, target] : entries)
          if (!lost.count(target)) kept.push_back(entry);
        return PlayListText(kept);
      },
      FRun.Tag);
}

void TMaintenance::ReportExports() {
  for (auto it = FRuns.begin(); it != FRuns.end();) {
    TExportRun& run = *it;
    const TutlThreadedFile::TCopyTally tally = FWorker.Tally(run.Tag);
    // FailuresShown counts lines already passed on, so each failure is shown once over repeated
    // calls.
    for (; run.FailuresShown < tally.Failures.size(); ++run.FailuresShown) {
      const std::string& line = tally.Failures[run.FailuresShown];
      // A report that no longer takes lines has the line kept for the end.
      if (!FProgress.AddLateLine(run.Report, line)) run.LateLines.push_back(line);
    }
    // The run stays while copies are left or text files are not yet written.
    if (tally.Left() > 0 || tally.TextsDone < tally.Texts) {
      ++it;
      continue;
    }
    const std::string total = ExportTotal(run, tally);
    // When the report no longer takes lines, the kept lines and the total go to an error dialog;
    // with no kept lines nothing is shown.
    if (!FProgress.AddLateLine(run.Report, total) && !run.LateLines.empty()) {
      std::string text;
      for (const std::string& line : run.LateLines) text += line + "\n";
      FUI.ShowError(text + Compose(run.EndMessage, {total}));
    }
    FWorker.ForgetTally(run.Tag);
    it = FRuns.erase(it);
  }
}

void TMaintenance::ExportSong(const TSong& song) {
  // Every song offered counts as chosen, also those skipped below.
  ++FRun.Chosen;
  if (!FileExists(song.FileName)) {
    ++FRun.Skipped;
    return;
  }
  const TSongPlacement to = PlaceSong(song.FileName, FRootMusicFolder, FRootExportFolder);
  // Only a path climbing out of the music folder gets a line; other unplaced songs are skipped
  // silently.
  if (to.Kind != TSongPlacement::Placed) {
    if (to.Kind == TSongPlacement::ClimbsOut) FProgress.AddLine(ClimbLine(song.FileName, FRootMusicFolder));
    ++FRun.Skipped;
    return;
  }
  // The part below the export folder, each of its names as the device takes it.
  const std::string& root = FRootExportFolder;
  size_t from = root.size();
  while (from < to.Path.size() && to.Path[from] == '/') ++from;
  const std::string relative = DevicePath(std::string_view(to.Path).substr(from), FNames);
  // Only restricted devices get the path rebuilt from device-safe names; otherwise the placed path
  // stands.
  const std::string target = FNames.Restricted ? root + (root.back() == '/' ? "" : "/") + relative : to.Path;
  FProgress.SetTitle(Compose(MsgChecking, {song.FileName}));
  // Keyed as the device compares names, so two songs landing on the same device name collide,
  // while the same song offered twice keeps its claim.
  const auto [claim, fresh] = FClaimed.try_emplace(DeviceNameKey(target, FNames), song.FileName);
  if (!fresh && claim->second != song.FileName) {
    FProgress.AddLine(Compose(MsgDeviceNameTaken, {claim->second, song.FileName}));
    ++FRun.Refused;
    return;
  }
  // Only the first claim of a target adds a play-list entry.
  if (fresh) FListEntries.push_back({{relative, ArtistName(song) + " - " + song.Name}, target});
  // A folder this export made holds no song from before it (an earlier export's queued copies
  // may land there meanwhile, so then it is looked at).
  const auto folder = FTargetFolders.find(target.substr(0, target.rfind('/')));
  // A folder this run made holds nothing yet, so the existence check is skipped unless earlier
  // copies might land there.
  const bool newFolder = fresh && folder != FTargetFolders.end() && folder->second && !FEarlierCopies;
  if (!newFolder && FileExists(target)) {
    ++FRun.Skipped;
  } else if (FEarlierCopies && FWorker.CopyQueued(song.FileName, target)) {
    // An earlier export queued this copy: its line again, the copy made once.
    FProgress.AddLine(CopyLine(song.FileName, target));
    ++FRun.Skipped;
  } else if (!QueueSongCopy(song.FileName, target, FRun.Tag)) {
    ++FRun.Refused;
  }
}

std::string TMaintenance::ArtistName(const TSong& song) const {
  return song.Artist >= 1 && song.Artist <= FSongs.ArtistCount ? FSongs.Artist(song.Artist).Name : std::string();
}

bool TMaintenance::QueueSongCopy(const std::string& source, const std::string& target, int32_t tag) {
  if (!TutlThreadedFile::PathFitsLine(source) || !TutlThreadedFile::PathFitsLine(target)) {
    // Names the path that does not fit, the source first.
    FProgress.AddLine(BarLine(TutlThreadedFile::PathFitsLine(source) ? target : source));
    return false;
  }
  FProgress.AddLine(CopyLine(source, target));
  // Not where a device pulled out during the export was mounted: the worker finds it gone.
  const std::string folder = target.substr(0, target.rfind('/'));
  struct stat st;
  if (tag != 0 && FTargetFolders.count(folder)) {
    // made or found by this export already
  } else if (tag == 0 || FRootDevice == 0 ||
             (::stat(FRootExportFolder.c_str(), &st) == 0 && st.st_dev == FRootDevice)) {
    std::error_code ec;
    // create_directories is true only when it made a folder; an error leaves the folder
    // unrecorded.
    const bool made = !folder.empty() && std::filesystem::create_directories(folder, ec);
    // The made flag is what ExportSong reads to skip its existence check.
    if (tag != 0 && !ec && !folder.empty()) FTargetFolders.emplace(folder, made);
  }
  // Queued even when no folder was made; the worker reports the copy's outcome through the tag's
  // tally.
  FWorker.QueueCopy(source, target, false, nullptr, tag);
  ++FCopiesQueued;
  return true;
}

int32_t RunExportSelection(TSongs& songs, IModalUI& ui, IProgressSink& progress, const TSongScope& scope,
                           const std::function<void(const TSong&)>& exportSong, std::mt19937& rng,
                           TDesiredMatch match) {
  TSelectionSteps steps;
  // Opens the progress display when the selection starts.
  steps.Begin = [&] { progress.OpenProgress(ProgressSelectSongs); };
  // The stop flag is polled between the collected songs, at most every 20 ms so that a
  // pass over a large library stays fast.
  auto lastPoll = std::chrono::steady_clock::now();
  steps.Collected = [&] {
    const auto now = std::chrono::steady_clock::now();
    if (now - lastPoll < std::chrono::milliseconds(20)) return false;
    lastPoll = now;
    // True stops the selection.
    return progress.StopRequested();
  };
  steps.Handle = [&](int32_t, const TSong& s) {
    if (exportSong) exportSong(s);
  };
  // The count is whatever RunSongSelection returns for this scope.
  return RunSongSelection(songs, ui, scope, steps, rng, match);
}
