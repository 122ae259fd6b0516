// Maintenance and export as the user reaches them: the main window's menus, the tree's
// pop-up scope, the progress window and the tool bar's count of files to copy.
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include "controller/CommonTasks.h"
#include "controller/ProgressWindow.h"
#include "util/utlThreadedFile.h"
#include "MainWindowFixture.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

class MaintenanceFlowTest : public MainWindowTest {
protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    for (const char* rel : {"Abba/Gold/1.mp3", "Abba/Gold/2.mp3", "Abba/Arrival/3.mp3", "Queen/Jazz/4.mp3"})
      paths.push_back(music.write(rel, std::string("bytes of ") + rel));
    settings.dir().write("Orvella/params.ini", "[System]\nRootMusicFolder=" + music.str() +
                                                   "\nRootExportFolder=" + exported.str() +
                                                   "\nExportPlayList=0\n");  // the copies alone
    Open();
    form->show();
    for (const char* artist : {"Abba", "Queen"}) {
      ui.folderAnswers.push_back(music.str() + "/" + artist);
      ui.Choose("");
      form->AddbyArtistFolder1->trigger();
    }
    ASSERT_EQ(form->Tasks().Songs().SongCount, 4);
    ui.Clear();
  }

  TProgressWindow& Progress() { return form->Tasks().ProgressWindow(); }
  std::vector<std::string> Lines() {
    std::vector<std::string> out;
    QPlainTextEdit* memo = Progress().Memo();
    if (!memo || memo->toPlainText().isEmpty()) return out;
    for (const QString& l : memo->toPlainText().split('\n')) out.push_back(l.toStdString());
    std::sort(out.begin(), out.end());
    return out;
  }
  void CloseProgress() {
    if (Progress().CancelButton()) QTest::mouseClick(Progress().CancelButton(), Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // Ticks the main window's timer until the worker is idle and the label hidden.
  bool CopiesDone() {
    for (int i = 0; i < 1000; ++i) {
      form->Timer1Timer();
      if (form->Tasks().FileWorker().PendingCount() == 0) {
        form->Timer1Timer();
        return !form->LabelThreadedFile->isVisibleTo(form.get());
      }
      // While copies wait, the label counts them.
      if (form->LabelThreadedFile->isVisibleTo(form.get())) {
        EXPECT_TRUE(form->LabelThreadedFile->text().endsWith(" Files to Copy"));
      }
      std::this_thread::sleep_for(5ms);
    }
    return false;
  }
  void AnswerSelection() {
    ui.Choose("");  // desired: none checked, so every song
    ui.Choose("");  // unwanted: none
  }
  std::string Exported(const std::string& rel) { return exported.str() + "/" + rel; }

  TempDir exported;
  std::vector<std::string> paths;
};

}  // namespace

TEST_F(MaintenanceFlowTest, SelectForExportFromTheMenuAndThePopUp) {
  // Hold the worker on a failing line first, so that the export's copies wait behind it.
  TutlThreadedFile& worker = form->Tasks().FileWorker();
  std::atomic<bool> held{false}, release{false};
  worker.SetOnError([&](const std::string&) {
    held = true;
    while (!release) std::this_thread::sleep_for(1ms);
  });
  worker.QueueLine("CopyFile|" + music.str() + "/none.mp3|" + Exported("none.mp3") + "|0|0");
  for (int i = 0; i < 5000 && !held; ++i) std::this_thread::sleep_for(1ms);
  ASSERT_TRUE(held);

  AnswerSelection();
  form->SelectforExport1->trigger();
  form->Timer1Timer();
  EXPECT_EQ(form->LabelThreadedFile->text(), "5 Files to Copy");
  EXPECT_TRUE(form->LabelThreadedFile->isVisibleTo(form.get()));
  release = true;
  ASSERT_NE(Progress().Form(), nullptr);
  EXPECT_EQ(Progress().Form()->objectName(), "FSelectSongs");
  EXPECT_EQ(Progress().Form()->windowTitle(), "Completed");
  EXPECT_EQ(Progress().CancelButton()->text(), "Done");
  EXPECT_EQ(Lines().size(), 4u);
  EXPECT_TRUE(CopiesDone());
  worker.SetOnError(nullptr);
  for (const char* rel : {"Abba/Gold/1.mp3", "Abba/Gold/2.mp3", "Abba/Arrival/3.mp3", "Queen/Jazz/4.mp3"})
    EXPECT_EQ(ReadFileBytes(Exported(rel)), std::string("bytes of ") + rel) << rel;
  // The timer's next tick ends the report with the total, once.
  form->Timer1Timer();
  form->Timer1Timer();
  EXPECT_EQ(Lines().size(), 5u);
  EXPECT_EQ(Progress().Memo()->toPlainText().split('\n').last(), "4 copied, 0 skipped");

  // A second export finds everything in place: no copy line, nothing queued, its total.
  AnswerSelection();
  form->SelectforExport1->trigger();
  EXPECT_EQ(Lines().size(), 6u);
  EXPECT_EQ(Progress().Memo()->toPlainText().split('\n').last(), "0 copied, 4 skipped");
  EXPECT_EQ(form->Tasks().FileWorker().PendingCount(), 0);
  CloseProgress();

  // The pop-up menu exports the scope of the selected node: here one album.
  fs::remove_all(exported.path());
  Select({"Abba", "Gold"});
  AnswerSelection();
  form->SelectiveExport1->trigger();
  EXPECT_EQ(Lines(), (std::vector<std::string>{"Copy " + paths[0] + "  " + Exported("Abba/Gold/1.mp3"),
                                               "Copy " + paths[1] + "  " + Exported("Abba/Gold/2.mp3")}));
  EXPECT_TRUE(CopiesDone());
  EXPECT_TRUE(fs::exists(Exported("Abba/Gold/2.mp3")));
  EXPECT_FALSE(fs::exists(Exported("Abba/Arrival")));
  EXPECT_FALSE(fs::exists(Exported("Queen")));
}

TEST_F(MaintenanceFlowTest, ShowNewAndMissingSongsThenCopyThemBack) {
  const std::string fresh = music.write("Queen/Jazz/.Hidden.MP3", "x");
  music.write("Queen/Jazz/notes.txt", "x");
  fs::remove(paths[3]);

  form->FindNewSongs1->trigger();
  EXPECT_EQ(Lines(), std::vector<std::string>{fresh + " NOT found"});
  EXPECT_EQ(Progress().Form()->windowTitle(), "Completed");
  // The finished window is reused by the next report.
  form->FindMissingSongs1->trigger();
  EXPECT_EQ(Lines(), (std::vector<std::string>{fresh + " NOT found", paths[3] + " Missing"}));
  CloseProgress();
  EXPECT_EQ(Progress().Form(), nullptr);

  // Restore it from a copy of the tree elsewhere.
  TempDir backup;
  backup.write("Queen/Jazz/4.mp3", "from the backup");
  ui.folderAnswers = {backup.str()};
  form->CopyMissingSongs1->trigger();
  EXPECT_EQ(ui.folderCaptions, std::vector<std::string>{"Select Source Root Folder"});
  EXPECT_EQ(Lines(), std::vector<std::string>{"Copy " + backup.str() + "/Queen/Jazz/4.mp3  " + paths[3]});
  EXPECT_TRUE(CopiesDone());
  EXPECT_EQ(ReadFileBytes(paths[3]), "from the backup");
  // The window's timer ends the report with the total once the copy is in place.
  EXPECT_TRUE(QTest::qWaitFor([&] { return Lines().size() == 2 && Lines()[0] == "1 copied, 0 skipped"; }, 5000));
  CloseProgress();
  form->FindMissingSongs1->trigger();
  EXPECT_EQ(Lines(), std::vector<std::string>{"No missing songs"});
}

// Real files of the open formats and a .wav: "Show New Songs" lists each of them, "Add to
// Library by Artist Folder" takes each of them, and then none is new any more.
TEST_F(MaintenanceFlowTest, OpenFormatsAndWavAreReportedThenAdded) {
  const std::string folder = music.str() + "/Nightfall Quartet/Blue Harbour";
  fs::create_directories(folder);
  const std::string wav = folder + "/05 Tide.wav";
  ASSERT_EQ(std::system(("sox -q -n -r 48000 -b 16 -c 1 '" + wav + "' synth 0.2 sine 440 vol 0.5").c_str()), 0);
  struct Kind { const char* file; std::string command; } kinds[] = {
      {"01 Lanterns.flac", "sox -q '" + wav + "' '%s'"},
      {"02 Harbour.ogg", "sox -q '" + wav + "' '%s'"},
      {"03 Mooring.oga", "sox -q '" + wav + "' -t ogg '%s'"},
      {"04 Ebb.opus", "opusenc --quiet '" + wav + "' '%s'"},
  };
  std::vector<std::string> expected{wav + " NOT found"};
  for (const auto& k : kinds) {
    const std::string path = folder + "/" + k.file;
    std::string cmd = k.command;
    cmd.replace(cmd.find("%s"), 2, path);
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    ASSERT_GT(fs::file_size(path), 100u) << path;
    expected.push_back(path + " NOT found");
  }
  std::sort(expected.begin(), expected.end());

  form->FindNewSongs1->trigger();
  EXPECT_EQ(Lines(), expected);
  CloseProgress();

  ui.folderAnswers.push_back(music.str() + "/Nightfall Quartet");
  ui.Choose("");
  form->AddbyArtistFolder1->trigger();
  EXPECT_EQ(form->Tasks().Songs().SongCount, 9);
  form->FindNewSongs1->trigger();
  EXPECT_EQ(Lines(), std::vector<std::string>{"No new songs"});
}
