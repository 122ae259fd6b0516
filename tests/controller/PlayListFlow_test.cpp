// "Save Selection as Play List..." as the user reaches it: the selection pane's songs go,
// through the save picker, to an M3U8 file that libvlc then plays from start to end.
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <QUrl>
#include <vlc/vlc.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <sstream>
#include <thread>

#include "MainWindowFixture.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

std::vector<std::string> FileLines(const std::string& path) {
  std::vector<std::string> lines;
  std::istringstream in(ReadFileBytes(path));
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

// What libvlc's media list player plays, in order, when handed the play-list file.
class PlayedByLibvlc {
public:
  explicit PlayedByLibvlc(const std::string& playList) {
    const char* args[] = {"--aout=dummy", "--no-video", "--quiet", "--file-caching=50"};
    FVlc = libvlc_new(4, args);
    if (!FVlc) return;
    libvlc_media_t* media = libvlc_media_new_path(FVlc, playList.c_str());
    FList = libvlc_media_list_new(FVlc);
    libvlc_media_list_add_media(FList, media);
    libvlc_media_release(media);
    FPlayer = libvlc_media_list_player_new(FVlc);
    libvlc_media_list_player_set_media_list(FPlayer, FList);
    libvlc_event_manager_t* events = libvlc_media_list_player_event_manager(FPlayer);
    libvlc_event_attach(events, libvlc_MediaListPlayerNextItemSet, &PlayedByLibvlc::OnEvent, this);
    libvlc_event_attach(events, libvlc_MediaListPlayerPlayed, &PlayedByLibvlc::OnEvent, this);
    libvlc_media_list_player_play(FPlayer);
  }
  ~PlayedByLibvlc() {
    if (FPlayer) {
      libvlc_media_list_player_stop(FPlayer);
      libvlc_media_list_player_release(FPlayer);
    }
    if (FList) libvlc_media_list_release(FList);
    if (FVlc) libvlc_release(FVlc);
  }
  // The address libvlc gives the file at path.
  std::string Mrl(const std::string& path) const {
    libvlc_media_t* m = libvlc_media_new_path(FVlc, path.c_str());
    char* mrl = libvlc_media_get_mrl(m);
    std::string out = mrl ? mrl : "";
    libvlc_free(mrl);
    libvlc_media_release(m);
    return out;
  }
  bool WaitUntilPlayed() {
    for (int i = 0; i < 3000 && !FDone; ++i) std::this_thread::sleep_for(10ms);
    return FDone;
  }
  std::vector<std::string> Items() {
    std::lock_guard<std::mutex> lock(FMutex);
    return FItems;
  }
  bool Ok() const { return FVlc != nullptr; }

private:
  static void OnEvent(const libvlc_event_t* e, void* self) {
    auto* me = static_cast<PlayedByLibvlc*>(self);
    if (e->type == libvlc_MediaListPlayerPlayed) {
      me->FDone = true;
      return;
    }
    char* mrl = libvlc_media_get_mrl(e->u.media_list_player_next_item_set.item);
    std::lock_guard<std::mutex> lock(me->FMutex);
    me->FItems.push_back(mrl ? mrl : "");
    libvlc_free(mrl);
  }
  libvlc_instance_t* FVlc = nullptr;
  libvlc_media_list_t* FList = nullptr;
  libvlc_media_list_player_t* FPlayer = nullptr;
  std::mutex FMutex;
  std::vector<std::string> FItems;
  std::atomic<bool> FDone{false};
};

class PlayListFlowTest : public MainWindowTest {
protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    for (const char* rel : {"Nightfall Quartet/Blue Harbour/01 Lanterns.wav",
                            "Nightfall Quartet/Blue Harbour/02 Tide #2 100%.wav",
                            "Mötley Dawn/Ünder/03 Für Élise.wav"})
      Song(rel);
    WriteParams(music.str());
    Open();
    form->show();
    for (const char* artist : {"Nightfall Quartet", "Mötley Dawn"}) {
      ui.folderAnswers.push_back(music.str() + "/" + artist);
      ui.Choose("");
      form->AddbyArtistFolder1->trigger();
    }
    ASSERT_EQ(form->Tasks().Songs().SongCount, 3);
    ui.Choose("");
    ui.Choose("");
    form->SelectForPlayer->trigger();
    ASSERT_EQ(PaneLines().size(), 3);
    ui.Clear();
  }
  TempDir lists;
};

}  // namespace

TEST_F(PlayListFlowTest, SavedFromTheFileMenuAndPlayedByLibvlc) {
  // A file the library does not know and a dropped tree caption join the selection.
  const std::string loose = lists.str() + "/loose tone.wav";
  fs::copy_file(Sound(), loose);
  form->SelectionPane->addItem(QString::fromStdString(loose));
  form->SelectionPane->addItem("Nightfall Quartet");
  const QStringList pane = PaneLines();

  const std::string target = lists.str() + "/Evening.m3u8";
  ui.saveAnswers = {target};
  form->SavePlayList1->trigger();
  EXPECT_EQ(ui.saveCaptions, std::vector<std::string>{"Save Selection as Play List"});
  EXPECT_EQ(ui.saveProposals, std::vector<std::string>{music.str() + "/Selection.m3u8"});
  EXPECT_TRUE(ui.errors.empty());
  EXPECT_TRUE(ui.messages.empty());

  std::vector<std::string> expected{"#EXTM3U"};
  const TSongs& songs = form->Tasks().Songs();
  for (int i = 0; i < 4; ++i) {
    const std::string path = pane[i].toStdString();
    const int32_t song = songs.FindSongByPath(path);
    const std::string title =
        song ? songs.Artist(songs.Song(song).Artist).Name + " - " + std::string(songs.Song(song).Name) : "loose tone.wav";
    expected.push_back("#EXTINF:-1," + title);
    // A name holding '#' or '%' goes as its file:// address.
    const bool uri = path.find('#') != std::string::npos;
    expected.push_back(uri ? QUrl::fromLocalFile(pane[i]).toString(QUrl::FullyEncoded).toStdString() : path);
  }
  EXPECT_EQ(FileLines(target), expected);
  // Nothing but the list and the song beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(lists.path()), fs::directory_iterator()), 2);

  PlayedByLibvlc vlc(target);
  ASSERT_TRUE(vlc.Ok());
  ASSERT_TRUE(vlc.WaitUntilPlayed());
  std::vector<std::string> played;
  for (const std::string& mrl : vlc.Items())
    if (mrl.find(".m3u8") == std::string::npos) played.push_back(mrl);
  std::vector<std::string> wanted;
  for (int i = 0; i < 4; ++i) wanted.push_back(vlc.Mrl(pane[i].toStdString()));
  EXPECT_EQ(played, wanted);
}

TEST_F(PlayListFlowTest, PopUpReportsWhatCannotBeWrittenAndLeavesNothing) {
  const std::string missing = lists.str() + "/no such folder/list.m3u8";
  ui.saveAnswers = {missing};
  form->SavePlayList2->trigger();
  ASSERT_EQ(ui.errors.size(), 1u);
  EXPECT_EQ(ui.errors[0], "Unable to save the play list " + missing + ": No such file or directory");
  EXPECT_FALSE(fs::exists(lists.str() + "/no such folder"));

  // A library or settings file is never replaced by a play list.
  ui.Clear();
  const std::string library = music.str() + "/SongList.txt";
  const std::string before = ReadFileBytes(library);
  ui.saveAnswers = {music.str() + "/songlist.TXT", library};
  form->SavePlayList2->trigger();
  form->SavePlayList2->trigger();
  EXPECT_EQ(ui.errors, (std::vector<std::string>{
                           "A play list cannot be named songlist.TXT: that is the name of a library or settings file",
                           "A play list cannot be named SongList.txt: that is the name of a library or settings file"}));
  EXPECT_EQ(ReadFileBytes(library), before);
  EXPECT_FALSE(fs::exists(music.str() + "/songlist.TXT"));

  // Cancelled: nothing written, nothing said.
  ui.Clear();
  ui.saveAnswers = {""};
  form->SavePlayList2->trigger();
  EXPECT_EQ(ui.saveCaptions.size(), 1u);
  EXPECT_TRUE(ui.errors.empty() && ui.messages.empty());
  EXPECT_TRUE(fs::is_empty(lists.path()));

  // An existing list is replaced whole.
  const std::string target = lists.write("old.m3u8", std::string(100000, 'x'));
  ui.saveAnswers = {target};
  form->SavePlayList2->trigger();
  EXPECT_EQ(FileLines(target).size(), 7u);
  EXPECT_EQ(FileLines(target)[0], "#EXTM3U");

  // A pane without songs has nothing to save.
  ui.Clear();
  form->SelectionPane->clear();
  form->SelectionPane->addItem("Nightfall Quartet");
  form->SavePlayList2->trigger();
  EXPECT_EQ(ui.messages, std::vector<std::string>{"The selection holds no songs to save"});
  EXPECT_TRUE(ui.saveCaptions.empty());
}

TEST_F(PlayListFlowTest, TheSavePickerAddsTheSuffixAndRemembersTheFolder) {
  const std::string first = lists.str() + "/first.m3u8";
  ui.saveAnswers = {first};
  form->SavePlayList1->trigger();
  ASSERT_TRUE(fs::exists(first));
  // The real picker, proposed beside the last list; a name typed without suffix gets ".m3u8".
  WhenModal<QFileDialog>([](QFileDialog* d) {
    EXPECT_EQ(d->windowTitle(), "Save Selection as Play List");
    // Typed into the name field: selectFile leaves a field that has the focus as it is, and
    // whether the field has it yet depends on how soon this runs.
    auto* name = d->findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(name, nullptr);
    name->setText("Morning");
    static_cast<QDialog*>(d)->accept();  // the dialog's own accept, as its Save button does
  });
  form->SavePlayList1->trigger();
  EXPECT_EQ(ui.saveProposals.back(), lists.str() + "/Selection.m3u8");
  EXPECT_TRUE(ui.errors.empty());
  EXPECT_EQ(FileLines(lists.str() + "/Morning.m3u8"), FileLines(first));
}
