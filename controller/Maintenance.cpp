#include "controller/MaintenanceCore.h"

#include <chrono>

namespace {

constexpr int64_t EventsIntervalMs = 15;

int64_t NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

std::string CopyLine(const std::string& source, const std::string& target) {
  return "Copy " + source + "  " + target;
}

// An export folder that copies can go to: set, and an absolute folder (an empty or
// relative one would put the songs wherever the program happens to run).
bool ExportFolderUsable(const std::string& folder) {
  return folder != "unassigned" && !folder.empty() && folder.front() == '/';
}

}  // namespace

std::string FilesToCopyText(int32_t pending) {
  return pending > 0 ? std::to_string(pending) + " Files to Copy" : std::string();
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
  return "Not copied, a name holding \"|\" cannot be queued: " + path;
}

std::string TMaintenance::ClimbLine(const std::string& path, const std::string& root) {
  return "Skipped, the path leads out of " + root + ": " + path;
}

void TMaintenance::LetEventsRun() {
  const int64_t now = NowMs();
  if (FLastEvents != 0 && now - FLastEvents < EventsIntervalMs) return;
  FLastEvents = now;
  FUI.ProcessEvents();
}

void TMaintenance::FindNewSongs() {
  FProgress.OpenProgressWindow(ProgressFindNew);
  FLastEvents = 0;
  const TReportEnd end = ScanForNewSongs(FRootMusicFolder);
  if (end.Found == 0 && !end.Stopped) {
    if (FolderReadable(FRootMusicFolder))
      FProgress.AddNote(NoteNoNewSongs);
    else
      FProgress.AddNote(std::string(NoteNoNewSongs) + ": the root music folder " + FRootMusicFolder +
                        " cannot be read");
  }
  FProgress.FinishProgressWindow();
}

TMaintenance::TReportEnd TMaintenance::ScanForNewSongs(const std::string& folder) {
  TReportEnd end;
  WalkMusicFiles(
      folder, FMusicExtensions,
      [this, &end](const std::string& full) {
        if (FSongs.FindSongByPath(full) != 0) return;
        FProgress.AddLine(full + " NOT found");
        ++end.Found;
      },
      [this, &end] {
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
    const TSong& song = FSongs.Song(i);
    if (!FileExists(song.FileName)) {
      FProgress.AddLine(song.FileName + " Missing");
      ++end.Found;
    }
    end.Stopped = FProgress.StopRequested();
    if (end.Stopped) break;
    LetEventsRun();
  }
  return end;
}

void TMaintenance::CopyMissingSongs() {
  std::string sourceRoot = FRootMusicFolder;  // the picker starts where the music is
  if (!FUI.PickFolder(CaptionSourceRoot, sourceRoot)) return;
  FProgress.OpenProgressWindow(ProgressCopyMissing);
  FLastEvents = 0;
  CopyMissingFrom(sourceRoot);
  FProgress.FinishProgressWindow();
}

void TMaintenance::CopyMissingFrom(const std::string& sourceRoot) {
  TutlThreadedFile::TQueuingRun run(FWorker);  // a full disk stops the copies of this run
  TSong song;
  for (int32_t i = 1; i <= FSongs.SongCount; ++i) {
    if (FProgress.StopRequested()) break;
    FSongs.GetSong(i, song);
    FProgress.SetTitle("Checking " + song.FileName);
    if (!FileExists(song.FileName)) {
      const TSongPlacement from = PlaceSong(song.FileName, FRootMusicFolder, sourceRoot);
      if (from.Kind == TSongPlacement::ClimbsOut)
        FProgress.AddLine(ClimbLine(song.FileName, FRootMusicFolder));
      else if (from.Kind == TSongPlacement::Placed)
        QueueSongCopy(from.Path, song.FileName);
    }
    LetEventsRun();
  }
}

void TMaintenance::ExportSongs(int32_t artist, int32_t album, int32_t song,
                               const TExportSelection& select,
                               const std::function<void()>& editProperties) {
  if (!ExportFolderUsable(FRootExportFolder)) {
    FUI.ShowMessage(MsgSetExportFolder);
    if (editProperties) editProperties();
    FProgress.FinishProgressWindow();  // a report an earlier command left open goes
    return;
  }
  FLastEvents = 0;
  {
    TutlThreadedFile::TQueuingRun run(FWorker);  // a full disk stops the copies of this run
    if (select) select([this](const TSong& s) { ExportSong(s); }, artist, album, song);
  }
  FProgress.FinishProgressWindow();
}

void TMaintenance::ExportSong(const TSong& song) {
  if (!FileExists(song.FileName)) return;
  const TSongPlacement to = PlaceSong(song.FileName, FRootMusicFolder, FRootExportFolder);
  if (to.Kind == TSongPlacement::Outside) return;
  if (to.Kind == TSongPlacement::ClimbsOut) {
    FProgress.AddLine(ClimbLine(song.FileName, FRootMusicFolder));
    return;
  }
  FProgress.SetTitle("Checking " + song.FileName);
  if (!FileExists(to.Path)) QueueSongCopy(song.FileName, to.Path);
}

void TMaintenance::QueueSongCopy(const std::string& source, const std::string& target) {
  if (!TutlThreadedFile::PathFitsLine(source) || !TutlThreadedFile::PathFitsLine(target)) {
    FProgress.AddLine(BarLine(TutlThreadedFile::PathFitsLine(source) ? target : source));
    return;
  }
  FProgress.AddLine(CopyLine(source, target));
  MakeFolderPart(target);
  FWorker.QueueCopy(source, target, false, nullptr, 0);
  ++FCopiesQueued;
}

int32_t RunExportSelection(TSongs& songs, IModalUI& ui, IProgressSink& progress, const TSongScope& scope,
                           const std::function<void(const TSong&)>& exportSong, std::mt19937& rng,
                           TDesiredMatch match) {
  TSelectionSteps steps;
  steps.Begin = [&] { progress.OpenProgress(ProgressSelectSongs); };
  // The stop flag is polled between the collected songs, at most every 20 ms so that a
  // pass over a large library stays fast.
  auto lastPoll = std::chrono::steady_clock::now();
  steps.Collected = [&] {
    const auto now = std::chrono::steady_clock::now();
    if (now - lastPoll < std::chrono::milliseconds(20)) return false;
    lastPoll = now;
    return progress.StopRequested();
  };
  steps.Handle = [&](int32_t, const TSong& s) {
    if (exportSong) exportSong(s);
  };
  return RunSongSelection(songs, ui, scope, steps, rng, match);
}
