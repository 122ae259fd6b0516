// One of two programs changing one song of one library at the same time, for
// ConcurrentEdit_test: the main window of an edition without a player, given one command.
// The program "slow" opens its dialog, lets the other know, and answers the dialog only
// once the other has saved; the program "quick" waits for the dialog to be open, then
// makes its change at once.
//   ConcurrentEditProgram slow|quick <root music folder> <sync folder> <command> <argument>
// Commands (on the song "Band / Album / s.mp3"):
//   song <names>      the song's attribute prompt, answered with these names checked
//   album <names>     the album's attribute prompt, these names checked
//   rename <name>     the song renamed in the tree
//   configure <name>  Configure Song Attributes, the name typed into the first empty row
//   unlist <name>     the name taken out of AttribFile.txt with an editor (no program)
// The messages the program showed go to standard output, one a line. Exit 0 when the
// command ran; 1 with a line on stderr otherwise.
#include <QApplication>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

#include "controller/FMainCommon.h"
#include "store/qt/FFieldName.h"
#include "support/LibraryLoad.h"
#include "support/TestQtUI.h"

namespace fs = std::filesystem;

namespace {
int Fail(const std::string& why) {
  std::fprintf(stderr, "%s\n", why.c_str());
  return 1;
}

bool WaitFor(const std::string& path) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!fs::exists(path))
    if (std::chrono::steady_clock::now() > until) return false;
    else std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return true;
}

void Touch(const std::string& path) { std::ofstream(path) << "x"; }

// A chooser that, for the slow program, says it is open and waits for the other's save.
class TSyncedUI : public TestQtUI {
public:
  std::function<void()> whileOpen;
  int ChooseAttributes(const std::string& caption, const TAttributeList& names, std::string& selection,
                       int mode) override {
    if (whileOpen) whileOpen();
    return TestQtUI::ChooseAttributes(caption, names, selection, mode);
  }
};
}  // namespace

int main(int argc, char** argv) {
  if (argc != 6) return Fail("usage: slow|quick root sync command argument");
  const std::string role = argv[1], root = argv[2], sync = argv[3], command = argv[4], argument = argv[5];
  const bool slow = role == "slow";
  QApplication app(argc, argv);
  TSyncedUI ui;
  TFormMainCommon::TEdition edition{"Orvella\\Concurrent" + role, QRect(0, 0, 600, 400), "OVVLC", "Concurrent",
                                    nullptr, {".mp3"}, ""};
  TFormMainCommon form(ui, edition);
  if (!WaitForLibrary(form)) return Fail("the library never came in");
  TSongs& songs = form.Tasks().Songs();
  // The slow one's dialog is open; the other has saved.
  const auto open = [&] {
    Touch(sync + "/open");
    if (!WaitFor(sync + "/saved")) std::exit(Fail("the other program never saved"));
  };
  if (slow)
    ui.whileOpen = open;
  else if (!WaitFor(sync + "/open"))
    return Fail("the other program's dialog never opened");

  if (command == "song") {
    ui.Choose(argument);
    songs.EditSongAttributes("Band", "Album", "s.mp3");
  } else if (command == "album") {
    ui.Choose(argument);
    songs.EditAlbumAttributes("Band", "Album");
  } else if (command == "rename") {
    if (slow) open();
    std::string result;
    songs.RenameSong("Band", "Album", "s.mp3", argument, result);
  } else if (command == "configure") {
    // Types the name into the first empty row of the real dialog and presses OK.
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<TFormFieldName*>(QApplication::activeModalWidget());
      if (!dialog) std::exit(Fail("Configure Song Attributes did not open"));
      if (slow) open();
      QTableWidget* grid = dialog->Grid();
      for (int r = 0; r < grid->rowCount(); ++r)
        if (grid->item(r, 0)->text().isEmpty()) {
          grid->item(r, 0)->setText(QString::fromStdString(argument));
          break;
        }
      dialog->ButtonOk()->click();
    });
    form.Tasks().ConfigureAttributes();
  } else if (command == "unlist") {
    if (slow) open();
    std::ifstream in(root + "/AttribFile.txt", std::ios::binary);
    std::string kept, line;
    while (std::getline(in, line))
      if (line != argument + "\r") kept += line + "\n";
    in.close();
    std::ofstream(root + "/AttribFile.txt.new", std::ios::binary) << kept;
    fs::rename(root + "/AttribFile.txt.new", root + "/AttribFile.txt");
  } else {
    return Fail("no such command: " + command);
  }
  QApplication::processEvents();
  if (!slow) Touch(sync + "/saved");
  for (const std::string& m : ui.messages) std::printf("%s\n", m.c_str());
  for (const std::string& m : ui.errors) std::printf("error: %s\n", m.c_str());
  return 0;
}
