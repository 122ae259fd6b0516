// Show new and missing songs, copy missing songs and export, offscreen, on real folder
// trees with the real file worker thread and the real song selection.
#include "controller/Maintenance.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <cstring>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "controller/SongSelect.h"
#include "support/FakeModalUI.h"
#include "support/QtTestApp.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Polls the worker every 2 ms until its queue is empty. It returns false once 10 s have passed, so
// a stuck copy fails the assertion that calls it instead of hanging the test. Tests wait on it
// before they read any copied file.
bool WaitForIdle(TutlThreadedFile& worker) {
  const auto end = std::chrono::steady_clock::now() + 10s;
  while (worker.PendingCount() > 0) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(2ms);
  }
  return true;
}

// The report's lines in sorted order, so the order of the folder walk does not matter. It returns
// an empty vector when the window is closed (no memo) or the memo holds no text. That empty-text
// check matters because QString::split on an empty string yields one empty line, not none.
std::vector<std::string> SortedLines(TProgressWindow& p) {
  std::vector<std::string> lines;
  if (!p.Memo()) return lines;
  const QString text = p.Memo()->toPlainText();
  if (text.isEmpty()) return lines;
  for (const QString& l : text.split('\n')) lines.push_back(l.toStdString());
  std::sort(lines.begin(), lines.end());
  return lines;
}

// Takes its vector by value, so a braced list of expected lines can be sorted in place and
// compared with SortedLines.
std::vector<std::string> Sorted(std::vector<std::string> v) {
  std::sort(v.begin(), v.end());
  return v;
}

class MaintenanceTest : public ::testing::Test {
protected:
  // The store and the worker are built before the maintenance object, since it is handed
  // references to both along with progress, ui and the two root strings.
  MaintenanceTest() {
    TestApp();
    fs::create_directories(rootMusic);
    songs = std::make_unique<TSongs>(rootMusic, ui);
    // With false, copies run without a call to Start; the test at the end builds one with true to
    // keep copies waiting.
    worker = std::make_unique<TutlThreadedFile>(false);
    maintenance = std::make_unique<TMaintenance>(*songs, *worker, progress, ui, rootMusic, rootExport,
                                                 ITunesMusicExtensions());
  }
  // Closes any progress window a test left open, before the members are torn down.
  ~MaintenanceTest() override { progress.FinishProgressWindow(); }

  // Adds a song to the library; its file is written unless onDisk is false.
  std::string AddSong(const std::string& artist, const std::string& album, const std::string& file,
                      bool onDisk = true, const std::string& folder = "") {
    // The file lands under rootMusic unless another folder is given; that folder must lie inside
    // dir.
    const std::string path = (folder.empty() ? rootMusic : folder) + "/" + artist + "/" + album + "/" + file;
    // dir.write takes a path relative to dir, so the prefix and its slash are cut off, e.g.
    // "<dir>/music/A/B/x.mp3" becomes "music/A/B/x.mp3".
    if (onDisk) dir.write(path.substr(dir.str().size() + 1), "bytes of " + file);
    songs->StoreSong(artist, album, file, path, "");
    return path;
  }

  // The export's selection: both attribute dialogs confirmed with nothing checked.
  TMaintenance::TExportSelection Selection() {
    // Two chooser answers are queued before the selection runs, one per attribute dialog. Begin
    // opens the progress window as the song selection. Collected returns StopRequested, so Cancel
    // can end the selection. Handle passes each chosen song to the export. The fixed seed 7 makes
    // any random choice the same on every run.
    return [this](const std::function<void(const TSong&)>& exportSong, int32_t a, int32_t b, int32_t s) {
      ui.chooserAnswers.push_back({1, ""});
      ui.chooserAnswers.push_back({1, ""});
      TSelectionSteps steps;
      steps.Begin = [this] { progress.OpenProgressWindow(ProgressSelectSongs); };
      steps.Collected = [this] { return progress.StopRequested(); };
      steps.Handle = [&exportSong](int32_t, const TSong& song) { exportSong(song); };
      std::mt19937 rng(7);
      RunSongSelection(*songs, ui, TSongScope{a, b, s}, steps, rng);
    };
  }

  // Three -1 values take the whole library as the scope; passing an artist and an album with -1
  // narrows it to one album.
  void Export(int32_t a = -1, int32_t b = -1, int32_t s = -1) {
    maintenance->ExportSongs(a, b, s, Selection(), [this] { ++propertiesShown; });
  }

  TempSettings settings;
  TempDir dir;
  FakeModalUI ui;
  // Both roots are built from dir.str(), which relies on dir being declared above them. Tests
  // reassign these strings later and expect the maintenance object to see the new value.
  std::string rootMusic = dir.str() + "/music";
  std::string rootExport = dir.str() + "/export";
  TProgressWindow progress;
  std::unique_ptr<TSongs> songs;
  std::unique_ptr<TutlThreadedFile> worker;
  std::unique_ptr<TMaintenance> maintenance;
  // Counts calls of the properties callback that ExportSongs is given; it is checked when no
  // export folder is set.
  int propertiesShown = 0;
};

}  // namespace

TEST_F(MaintenanceTest, ShowNewSongsListsEveryUnknownMusicFile) {
  AddSong("Abba", "Gold", "known.mp3");
  const std::vector<std::string> unknown = {
      dir.write("music/Abba/Gold/new.mp3", "x"),
      dir.write("music/Abba/Gold/TRACK.MP3", "x"),
      dir.write("music/Abba/.hidden/.secret.m4a", "x"),
      dir.write("music/loose.wma", "x"),
  };
  // Neither a picture nor an .ogv clip is listed.
  dir.write("music/Abba/Gold/cover.jpg", "x");
  dir.write("music/Abba/Gold/clip.ogv", "x");
  // An .flv clip, unlike the .ogv, is listed as new.
  const std::string video = dir.write("music/Abba/Gold/clip.flv", "x");
  // Letter case counts in paths: the same path in other case is another file.
  const std::string otherCase = dir.write("music/abba/Gold/known.mp3", "x");

  maintenance->FindNewSongs();
  std::vector<std::string> expected;
  for (const auto& p : unknown) expected.push_back(p + " NOT found");
  expected.push_back(otherCase + " NOT found");
  // What any program can add by artist folder, every program reports.
  expected.push_back(video + " NOT found");
  EXPECT_EQ(SortedLines(progress), Sorted(expected));
  ASSERT_NE(progress.Form(), nullptr);
  EXPECT_EQ(progress.Form()->objectName(), "FFindNew");
  EXPECT_EQ(progress.Form()->windowTitle(), "Completed");
  EXPECT_EQ(progress.CancelButton()->text(), "Done");
  // Pressing Done closes the finished window, so Form() is null before the next report.
  QTest::mouseClick(progress.CancelButton(), Qt::LeftButton);
  EXPECT_EQ(progress.Form(), nullptr);

  // A second maintenance object with the VLC extension list walks the same tree and must report
  // the very same lines.
  TMaintenance vlc(*songs, *worker, progress, ui, rootMusic, rootExport, VLCMusicExtensions());
  vlc.FindNewSongs();
  EXPECT_EQ(SortedLines(progress), Sorted(expected));
  // Nothing was changed on disk or in the library.
  EXPECT_EQ(songs->SongCount, 1);
  EXPECT_EQ(worker->PendingCount(), 0);
}

TEST_F(MaintenanceTest, ReportsThatFindNothingSaySo) {
  AddSong("A", "B", "here.mp3");
  maintenance->FindMissingSongs();
  EXPECT_EQ(SortedLines(progress), std::vector<std::string>{"No missing songs"});
  EXPECT_EQ(progress.Form()->windowTitle(), "Completed");
  QTest::mouseClick(progress.CancelButton(), Qt::LeftButton);

  maintenance->FindNewSongs();
  EXPECT_EQ(SortedLines(progress), std::vector<std::string>{"No new songs"});
  QTest::mouseClick(progress.CancelButton(), Qt::LeftButton);

  // Because rootMusic is reassigned, the next walk starts at a folder that does not exist; its
  // message names that folder.
  rootMusic = dir.str() + "/no such folder";
  maintenance->FindNewSongs();
  EXPECT_EQ(SortedLines(progress), std::vector<std::string>{"No new songs: the root music folder " + rootMusic +
                                                            " cannot be read"});
  EXPECT_EQ(progress.Form()->windowTitle(), "Completed");
}

TEST_F(MaintenanceTest, ShowMissingSongsThenShowNewSongsInTheSameWindow) {
  AddSong("A", "B", "here.mp3");
  const std::string gone = AddSong("A", "B", "gone.mp3", false);
  // A song stored outside the root music folder is still checked and reported when its file is
  // absent.
  const std::string elsewhere = AddSong("C", "D", "far.mp3", false, dir.str() + "/elsewhere");
  maintenance->FindMissingSongs();
  EXPECT_EQ(SortedLines(progress), Sorted({gone + " Missing", elsewhere + " Missing"}));
  QWidget* window = progress.Form();
  EXPECT_EQ(window->objectName(), "FFindMissing");

  // The finished window is taken over by the next report; its lines stay.
  const std::string fresh = dir.write("music/A/B/fresh.mp3", "x");
  maintenance->FindNewSongs();
  EXPECT_EQ(progress.Form(), window);
  EXPECT_EQ(SortedLines(progress), Sorted({gone + " Missing", elsewhere + " Missing", fresh + " NOT found"}));
  EXPECT_EQ(window->windowTitle(), "Completed");
}

TEST_F(MaintenanceTest, CancelStopsALongWalkAtEveryLevel) {
  std::string rel = "music";
  int files = 0;
  // Six nested levels of 150 files each, 900 in all, so a walk that ignores Cancel at some depth
  // would report far more than 10 lines.
  for (int level = 0; level < 6; ++level) {
    for (int i = 0; i < 150; ++i, ++files) dir.write(rel + "/s" + std::to_string(i) + ".mp3", "x");
    rel += "/Level" + std::to_string(level);
  }
  // The user presses "&Cancel" the first time events run.
  ui.onProcessEvents = [this] {
    if (progress.CancelButton() && progress.CancelButton()->text() == "&Cancel")
      QTest::mouseClick(progress.CancelButton(), Qt::LeftButton);
  };
  maintenance->FindNewSongs();
  EXPECT_GE(ui.processEventsCalls, 1);
  EXPECT_LT(SortedLines(progress).size(), 10u);
  EXPECT_EQ(progress.Form(), nullptr);  // stopped: the window closed
  EXPECT_TRUE(progress.Cancelled());

  // A later report runs to its end again.
  ui.onProcessEvents = nullptr;
  // The cancelled state does not carry over: the new walk lists all 900 files.
  maintenance->FindNewSongs();
  EXPECT_EQ(SortedLines(progress).size(), size_t(files));
}

TEST_F(MaintenanceTest, CopyMissingSongsRestoresFromAnotherTree) {
  const std::string backup = dir.str() + "/backup";
  const std::string a = AddSong("Abba", "Gold", "a.mp3", false);
  const std::string b = AddSong("Abba", "Arrival", "b.mp3", false);
  const std::string lost = AddSong("Abba", "Gold", "lost.mp3", false);
  AddSong("Abba", "Gold", "present.mp3");
  // Stored outside the root, this song is neither copied back nor counted in the totals below.
  AddSong("Far", "Away", "outside.mp3", false, dir.str() + "/elsewhere");
  dir.write("backup/Abba/Gold/a.mp3", "backup a");
  dir.write("backup/Abba/Arrival/b.mp3", "backup b");
  // Cancelling the folder picker does nothing.
  ui.folderAnswers = {""};
  maintenance->CopyMissingSongs();
  EXPECT_EQ(ui.folderCaptions, std::vector<std::string>{"Select Source Root Folder"});
  EXPECT_EQ(ui.folderStarts, std::vector<std::string>{rootMusic});  // where the music is
  EXPECT_EQ(progress.Form(), nullptr);
  EXPECT_EQ(worker->PendingCount(), 0);

  ui.folderAnswers = {backup};
  // A copy line is written for each song as it is queued, lost.mp3 included, even though the
  // backup lacks it. Its failure shows up only in ReportExports.
  maintenance->CopyMissingSongs();
  EXPECT_EQ(progress.Form()->objectName(), "FCopyMissing");
  EXPECT_EQ(progress.Form()->windowTitle(), "Completed");
  EXPECT_EQ(SortedLines(progress), Sorted({"Copy " + backup + "/Abba/Gold/a.mp3  " + a,
                                           "Copy " + backup + "/Abba/Arrival/b.mp3  " + b,
                                           "Copy " + backup + "/Abba/Gold/lost.mp3  " + lost}));
  ASSERT_TRUE(WaitForIdle(*worker));
  EXPECT_EQ(ReadFileBytes(a), "backup a");
  EXPECT_EQ(ReadFileBytes(b), "backup b");
  EXPECT_FALSE(fs::exists(lost));  // not in the backup
  EXPECT_FALSE(fs::exists(dir.str() + "/elsewhere"));
  // Once the copies are done the report says why one failed and ends with the total.
  maintenance->ReportExports();
  const QStringList lines = progress.Memo()->toPlainText().split('\n');
  EXPECT_TRUE(lines.contains(QString::fromStdString("ERROR! Copy " + backup + "/Abba/Gold/lost.mp3 failed: " +
                                                    std::strerror(ENOENT) + ".")))
      << lines.join('\n').toStdString();
  // a.mp3 and b.mp3 were copied, lost.mp3 failed, and the song outside the root adds nothing.
  EXPECT_EQ(lines.last(), "2 copied, 0 skipped, 1 failed");

  // Found in the backup at last; then nothing is missing, which the report says.
  dir.write("backup/Abba/Gold/lost.mp3", "backup lost");
  ui.folderAnswers = {backup};
  // Only lost.mp3 is still missing, so this run queues one copy, and its total reads 1 copied.
  maintenance->CopyMissingSongs();
  ASSERT_TRUE(WaitForIdle(*worker));
  maintenance->ReportExports();
  EXPECT_EQ(progress.Memo()->toPlainText().split('\n').last(), "1 copied, 0 skipped");
  EXPECT_EQ(ReadFileBytes(lost), "backup lost");
  ui.folderAnswers = {backup};
  // Every song under the root is now on disk, so nothing is queued and the report says so.
  maintenance->CopyMissingSongs();
  EXPECT_EQ(progress.Memo()->toPlainText().split('\n').last(), "No missing songs");
  EXPECT_EQ(worker->PendingCount(), 0);
}

TEST_F(MaintenanceTest, ExportCopiesTheChosenSongsUnderTheSameFolders) {
  const std::string s1 = AddSong("Abba", "Gold", "1.mp3");
  const std::string s2 = AddSong("Abba", "Arrival", "2.mp3");
  const std::string s3 = AddSong("Queen", "Jazz", "3.mp3");
  AddSong("Queen", "Jazz", "missing.mp3", false);
  // A song under another folder is not exported; it and missing.mp3 make the 2 skipped of the
  // total.
  AddSong("Far", "Away", "outside.mp3", true, dir.str() + "/elsewhere");
  Export();
  EXPECT_EQ(progress.Form()->objectName(), "FSelectSongs");
  EXPECT_EQ(progress.Form()->windowTitle(), "Completed");
  const std::string e1 = rootExport + "/Abba/Gold/1.mp3", e2 = rootExport + "/Abba/Arrival/2.mp3",
                    e3 = rootExport + "/Queen/Jazz/3.mp3";
  EXPECT_EQ(SortedLines(progress), Sorted({"Copy " + s1 + "  " + e1, "Copy " + s2 + "  " + e2, "Copy " + s3 + "  " + e3}));
  ASSERT_TRUE(WaitForIdle(*worker));
  EXPECT_EQ(ReadFileBytes(e1), "bytes of 1.mp3");
  EXPECT_EQ(ReadFileBytes(e2), "bytes of 2.mp3");
  EXPECT_EQ(ReadFileBytes(e3), "bytes of 3.mp3");
  EXPECT_FALSE(fs::exists(rootExport + "/Queen/Jazz/missing.mp3"));
  EXPECT_FALSE(fs::exists(rootExport + "/Far"));
  // Once the copies are done the report ends with the total.
  maintenance->ReportExports();
  EXPECT_EQ(progress.Memo()->toPlainText().split('\n').last(), "3 copied, 2 skipped");

  // A second export finds every target in place and queues nothing; its total says so.
  const size_t lines = SortedLines(progress).size();
  Export();
  // Nothing is queued this time, so the only line added to the memo is the new total.
  EXPECT_EQ(SortedLines(progress).size(), lines + 1);
  EXPECT_EQ(progress.Memo()->toPlainText().split('\n').last(), "0 copied, 5 skipped");
  EXPECT_EQ(worker->PendingCount(), 0);
  QTest::mouseClick(progress.CancelButton(), Qt::LeftButton);

  // The scope of one album only.
  fs::remove_all(rootExport);
  // The scope is the Abba artist and its Arrival album, with -1 taking every song of that album.
  Export(songs->FindArtist("Abba"), songs->FindAlbum(songs->FindArtist("Abba"), "Arrival"), -1);
  ASSERT_TRUE(WaitForIdle(*worker));
  EXPECT_TRUE(fs::exists(e2));
  EXPECT_FALSE(fs::exists(e1));
  EXPECT_FALSE(fs::exists(e3));
}

TEST_F(MaintenanceTest, ExportOfSongsStillWaitingQueuesNothingNew) {
  // The maintenance object is rebuilt at once so that it uses the new worker rather than the one
  // just replaced.
  worker = std::make_unique<TutlThreadedFile>(true);  // copies wait until started
  maintenance = std::make_unique<TMaintenance>(*songs, *worker, progress, ui, rootMusic, rootExport,
                                               ITunesMusicExtensions());
  AddSong("Abba", "Gold", "1.mp3");
  AddSong("Abba", "Gold", "2.mp3");
  Export();
  EXPECT_EQ(worker->PendingCount(), 2);
  // Two pending copies give "2 Files to Copy"; a count of zero gives an empty string.
  EXPECT_EQ(FilesToCopyText(worker->PendingCount()), "2 Files to Copy");
  Export();
  // Two copy lines from each export, plus the second export's total.
  EXPECT_EQ(SortedLines(progress).size(), 5u);  // the lines are written again
  EXPECT_EQ(worker->PendingCount(), 2);         // but nothing more is queued
  // The songs an earlier export is copying count as skipped: nothing to wait for.
  EXPECT_EQ(progress.Memo()->toPlainText().split('\n').last(), "0 copied, 2 skipped");
  worker->Start();
  ASSERT_TRUE(WaitForIdle(*worker));
  EXPECT_EQ(FilesToCopyText(worker->PendingCount()), "");
  EXPECT_TRUE(fs::exists(rootExport + "/Abba/Gold/2.mp3"));
}

TEST_F(MaintenanceTest, ExportWithoutAnExportFolderAsksForIt) {
  AddSong("Abba", "Gold", "1.mp3");
  // An "unassigned" value, an empty value and a relative path each count as no export folder.
  for (const std::string folder : {"unassigned", "", "relative/folder"}) {
    SCOPED_TRACE(folder);
    rootExport = folder;
    // The report of an earlier command, finished and still open, ends with the export.
    maintenance->FindMissingSongs();
    ASSERT_NE(progress.Form(), nullptr);
    ASSERT_EQ(progress.Form()->windowTitle(), "Completed");
    ui.messages.clear();
    ui.chooserCalls.clear();
    propertiesShown = 0;
    Export();
    EXPECT_EQ(ui.messages, std::vector<std::string>{"Please set the export folder"});
    EXPECT_EQ(propertiesShown, 1);
    EXPECT_TRUE(ui.chooserCalls.empty());  // the attribute dialogs never open
    EXPECT_EQ(worker->PendingCount(), 0);
    EXPECT_EQ(progress.Form(), nullptr);
  }
  // The relative folder was never created under the working directory.
  EXPECT_FALSE(fs::exists("relative"));
}

TEST_F(MaintenanceTest, CopiesNeverLeaveTheirTargetFolder) {
  // Root and export folder one level down, so that ".." leads somewhere writable.
  rootMusic = dir.str() + "/lib/music";
  rootExport = dir.str() + "/out/export";
  fs::create_directories(rootMusic);
  dir.write("lib/songs/x.mp3", "x");
  // The ".." leads out of the root music folder into lib/songs, so the copy would leave its tree;
  // it is refused with ClimbLine.
  const std::string climbing = rootMusic + "/../songs/x.mp3";
  songs->StoreSong("Up", "There", "x.mp3", climbing, "");
  // The album name holds '|', the separator of the worker's queued fields, so this song is refused
  // with BarLine instead of being queued.
  const std::string barred = AddSong("Bar", "A|B", "y.mp3");
  Export();
  ASSERT_TRUE(WaitForIdle(*worker));
  EXPECT_EQ(SortedLines(progress), Sorted({TMaintenance::ClimbLine(climbing, rootMusic), TMaintenance::BarLine(barred),
                                          "0 copied, 1 skipped, 1 failed"}));
  EXPECT_FALSE(fs::exists(dir.str() + "/out/songs"));
  EXPECT_FALSE(fs::exists(rootExport + "/Bar"));
  QTest::mouseClick(progress.CancelButton(), Qt::LeftButton);

  // The same rules when copying missing songs in.
  fs::remove(barred);
  fs::remove(dir.str() + "/lib/songs/x.mp3");
  dir.write("backup/Bar/A|B/y.mp3", "b");
  // From the backup root, the same "../songs/x.mp3" leads to dir/songs/x.mp3. That file is written
  // so a source outside the backup really exists, and the copy is still refused.
  dir.write("songs/x.mp3", "b");
  ui.folderAnswers = {dir.str() + "/backup"};
  maintenance->CopyMissingSongs();
  ASSERT_TRUE(WaitForIdle(*worker));
  EXPECT_EQ(SortedLines(progress), Sorted({TMaintenance::ClimbLine(climbing, rootMusic),
                                           TMaintenance::BarLine(dir.str() + "/backup/Bar/A|B/y.mp3"),
                                           "0 copied, 0 skipped, 1 failed"}));
  EXPECT_FALSE(fs::exists(barred));
  // The climbing song is not restored to its place outside the root, even though a source file
  // existed.
  EXPECT_FALSE(fs::exists(dir.str() + "/lib/songs/x.mp3"));
}
