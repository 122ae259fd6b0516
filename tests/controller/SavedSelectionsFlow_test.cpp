// Saved selections as the user reaches them: "Save this selection as..." after the two
// attribute dialogs, File > Saved Selections to run one again without them (to the player
// or to export), and "Manage..." to rename and delete.
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <chrono>
#include <fstream>
#include <set>
#include <thread>

#include "MainWindowFixture.h"
#include "controller/FSavedSelections.h"
#include "store/SavedSelections.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

class SavedSelectionsFlowTest : public MainWindowTest {
protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    // Attributes by song: the choices below tell them apart.
    const std::pair<const char*, const char*> songs[] = {
        {"Nightfall Quartet/Blue Harbour/01 Lanterns.wav", "Jazz,Calm"},
        {"Nightfall Quartet/Blue Harbour/02 Tide.wav", "Jazz,Live"},
        {"Nightfall Quartet/Late Set/03 Ember.wav", "Jazz"},
        {"Harbour Lights/Shore/01 Gulls.wav", "Calm"},
        {"Harbour Lights/Shore/02 Pier.wav", "Jazz,Calm,Live"},
        {"Harbour Lights/Shore/03 Fog.wav", ""},
    };
    for (const auto& [rel, attributes] : songs) Song(rel);
    WriteParams(music.str());
    Open();
    form->show();
    for (const char* artist : {"Nightfall Quartet", "Harbour Lights"}) {
      ui.folderAnswers.push_back(music.str() + "/" + artist);
      ui.Choose("");
      form->AddbyArtistFolder1->trigger();
    }
    TSongs& store = form->Tasks().Songs();
    ASSERT_EQ(store.SongCount, 6);
    for (const auto& [rel, attributes] : songs) {
      RegisterAttributeNames(attributes);  // as the attribute prompt knows every name it offers
      store.SetSongAttributes(store.FindSongByPath(music.str() + "/" + rel), attributes);
    }
    ui.Clear();
  }

  std::string SelectionsFile() { return form->Tasks().SelectionsFile(); }
  void WriteSelections(const std::string& text) { std::ofstream(SelectionsFile(), std::ios::binary) << text; }
  std::multiset<std::string> Sent() { return {sent.begin(), sent.end()}; }

  // What Select For Player sends for these two answers, from an empty player.
  std::multiset<std::string> ByHand(const std::string& desired, const std::string& unwanted) {
    form->ClearSongs1->trigger();
    ui.Choose(desired);
    ui.Choose(unwanted);
    form->SelectForPlayer->trigger();
    return Sent();
  }
  // The items of the Saved Selections menu (or its Export submenu) as they show.
  std::vector<QAction*> MenuItems(QMenu* menu) {
    emit form->SavedSelections1->aboutToShow();
    std::vector<QAction*> items;
    for (QAction* a : menu->actions())
      if (a->objectName() == "SavedSelection" || a->objectName() == "ExportSavedSelection") items.push_back(a);
    return items;
  }
  QAction* MenuItem(QMenu* menu, const QString& caption) {
    for (QAction* a : MenuItems(menu))
      if (a->text() == caption) return a;
    ADD_FAILURE() << "no menu item " << caption.toStdString();
    return nullptr;
  }
  // Runs the saved selection from the menu, from an empty player; no dialog may open.
  void RunFromMenu(const QString& caption) {
    form->ClearSongs1->trigger();
    ui.CancelChooser();  // would answer a dialog that must not open
    ui.chooserCalls.clear();
    QAction* item = MenuItem(form->SavedSelections1, caption);
    ASSERT_NE(item, nullptr);
    item->trigger();
    EXPECT_TRUE(ui.chooserCalls.empty());
    ui.chooserAnswers.clear();
  }
};

TEST_F(SavedSelectionsFlowTest, SavedAfterTheDialogsAndRunFromTheMenuAsTheSameChoicesByHand) {
  EXPECT_FALSE(form->Tasks().HasLastSelection());
  const std::multiset<std::string> byHand = ByHand("Jazz", "Live");
  ASSERT_EQ(byHand.size(), 2u);  // Lanterns and Ember

  ui.textAnswers = {"  Dinner  "};
  emit form->SavedSelections1->aboutToShow();
  ASSERT_TRUE(form->SaveSelectionAs1->isEnabled());
  EXPECT_FALSE(form->ManageSelections1->isEnabled());
  EXPECT_TRUE(form->NoSavedSelections1->isVisible());
  form->SaveSelectionAs1->trigger();
  ASSERT_EQ(ui.textCalls.size(), 1u);
  EXPECT_EQ(ui.textCalls[0].caption, "Save this selection as...");
  EXPECT_EQ(ui.textCalls[0].proposed, "Jazz, not Live");
  EXPECT_TRUE(ui.errors.empty() && ui.messages.empty());
  EXPECT_EQ(ReadFileBytes(SelectionsFile()), "Dinner, all, Jazz, Live\r\n");

  RunFromMenu("Dinner");
  EXPECT_EQ(Sent(), byHand);
  EXPECT_EQ(PaneLines().size(), 2 * 2);  // the pane keeps both runs
  // Shown, the menu lists it; Manage... now has something to manage.
  EXPECT_FALSE(form->NoSavedSelections1->isVisible());
  EXPECT_TRUE(form->ManageSelections1->isEnabled());

  // A scoped selection from the tree's pop-up keeps its scope by name.
  Select({"Nightfall Quartet"});
  form->ClearSongs1->trigger();
  ui.Choose("");
  ui.Choose("Live");
  form->SelectiveAddtoPlaylist1->trigger();
  const std::multiset<std::string> quartet = Sent();
  ASSERT_EQ(quartet.size(), 2u);
  ui.textAnswers = {"  "};
  form->SaveSelectionAs2->trigger();
  EXPECT_EQ(ui.textCalls.back().proposed, "Nightfall Quartet: All songs, not Live");
  // A name of blanks is refused.
  EXPECT_EQ(ui.messages, std::vector<std::string>{"Not saved: a saved selection needs a name"});
  ui.textAnswers = {"Quartet, quiet"};
  form->SaveSelectionAs2->trigger();
  EXPECT_EQ(ReadFileBytes(SelectionsFile()),
            "Dinner, all, Jazz, Live\r\n\"Quartet, quiet\", all, , Live, Nightfall Quartet\r\n");
  Select({"Harbour Lights"});  // the tree's selection does not matter to a saved one
  RunFromMenu("Quartet, quiet");
  EXPECT_EQ(Sent(), quartet);

  // The same name again replaces it, once confirmed.
  ByHand("Calm", "");
  ui.textAnswers = {"dinner", "DINNER"};
  ui.confirmAnswers = {false, true};
  form->SaveSelectionAs1->trigger();
  EXPECT_EQ(ui.confirmTexts, std::vector<std::string>{"Replace the saved selection \"Dinner\"?"});
  form->SaveSelectionAs1->trigger();
  EXPECT_EQ(ReadFileBytes(SelectionsFile()),
            "DINNER, all, Calm, \r\n\"Quartet, quiet\", all, , Live, Nightfall Quartet\r\n");
}

TEST_F(SavedSelectionsFlowTest, ExportedFromTheExportItem) {
  TempDir exported;
  form->Tasks().SetRootFolders(music.str(), exported.str());
  WriteSelections("Pier, all, \"Jazz,Calm,Live\", , Harbour Lights, Shore\r\n");
  QAction* item = MenuItem(form->ExportSaved1, "Pier");
  ASSERT_NE(item, nullptr);
  ui.CancelChooser();
  item->trigger();
  EXPECT_EQ(ui.chooserAnswers.size(), 1u);  // no dialog opened
  EXPECT_TRUE(ui.messages.empty() && ui.errors.empty()) << (ui.messages.empty() ? "" : ui.messages[0]);
  for (int i = 0; i < 500 && form->Tasks().PendingFileCount() > 0; ++i) std::this_thread::sleep_for(10ms);
  EXPECT_EQ(form->Tasks().PendingFileCount(), 0);
  EXPECT_TRUE(fs::exists(exported.str() + "/Harbour Lights/Shore/02 Pier.wav"));
  // Two folders, one song, and the play list named after the saved selection.
  EXPECT_EQ(std::distance(fs::recursive_directory_iterator(exported.path()), {}), 4);
  EXPECT_EQ(ReadFileBytes(exported.str() + "/Pier.m3u8"),
            "#EXTM3U\n#EXTINF:-1,Harbour Lights - 02 Pier.wav\nHarbour Lights/Shore/02 Pier.wav\n");
  EXPECT_TRUE(sent.empty());
}

TEST_F(SavedSelectionsFlowTest, AMissingAttributeOrArtistIsNamedAndNothingRuns) {
  WriteSelections(
              "Blues night, all, \"Jazz,Blues\", \r\n"
              "Old band, all, Jazz, , Gone Band\r\n");
  for (const char* name : {"Blues night", "Old band"}) {
    RunFromMenu(name);
    EXPECT_TRUE(sent.empty());
    EXPECT_TRUE(PaneLines().isEmpty());
  }
  EXPECT_EQ(ui.messages,
            (std::vector<std::string>{
                "The saved selection \"Blues night\" was not run: the attribute \"Blues\" is no longer in the "
                "attribute list (AttribFile.txt)",
                "The saved selection \"Old band\" was not run: the artist \"Gone Band\" is no longer in the library"}));
}

TEST_F(SavedSelectionsFlowTest, ManageRenamesAndDeletesAndKeepsDamagedLines) {
  WriteSelections(
              "Dinner, all, Jazz, Live\r\n"
              "a line someone broke\r\n"
              "Workout, any, \"Live,Calm\", \r\n");
  std::vector<QString> captions;
  for (QAction* a : MenuItems(form->SavedSelections1)) captions.push_back(a->text());
  EXPECT_EQ(captions, (std::vector<QString>{"Dinner", "Workout"}));

  TFormSavedSelections manage(form->Tasks(), form.get());
  QListWidget* list = manage.ListSelections();
  ASSERT_EQ(list->count(), 2);
  EXPECT_TRUE(manage.LabelDamaged()->text().startsWith("Line 2 of Selections.txt is no saved selection"))
      << manage.LabelDamaged()->text().toStdString();

  list->setCurrentRow(1);
  ui.textAnswers = {"dinner", "Run"};  // the first clashes with another selection
  manage.ButtonRename()->click();
  EXPECT_EQ(ui.messages, std::vector<std::string>{"Not renamed: a saved selection is named \"Dinner\" already"});
  manage.ButtonRename()->click();
  EXPECT_EQ(list->item(1)->text(), "Run");
  EXPECT_EQ(list->currentRow(), 1);
  EXPECT_EQ(ReadFileBytes(SelectionsFile()),
            "Dinner, all, Jazz, Live\r\na line someone broke\r\nRun, any, \"Live,Calm\", \r\n");

  list->setCurrentRow(0);
  ui.confirmAnswers = {false, true};
  manage.ButtonDelete()->click();
  EXPECT_EQ(list->count(), 2);
  manage.ButtonDelete()->click();
  EXPECT_EQ(ui.confirmTexts, (std::vector<std::string>{"Delete the saved selection \"Dinner\"?",
                                                       "Delete the saved selection \"Dinner\"?"}));
  ASSERT_EQ(list->count(), 1);
  EXPECT_EQ(list->item(0)->text(), "Run");
  EXPECT_EQ(ReadFileBytes(SelectionsFile()), "a line someone broke\r\nRun, any, \"Live,Calm\", \r\n");

  // The renamed selection runs under its new name, as its choices by hand would.
  const std::multiset<std::string> byHand = [&] {
    form->ClearSongs1->trigger();
    ui.Choose("Live,Calm");
    ui.Choose("");
    // By hand the programs need every desired attribute: only "any" by the saved one.
    form->SelectForPlayer->trigger();
    return Sent();
  }();
  RunFromMenu("Run");
  EXPECT_GT(Sent().size(), byHand.size());  // any of Live, Calm: more than both of them
  EXPECT_EQ(Sent().size(), 4u);             // Lanterns, Tide, Gulls, Pier
  EXPECT_TRUE(ui.errors.empty());
}

}  // namespace
