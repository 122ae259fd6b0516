// One of two programs on one library, for SharedLibrary_test: the main window of an
// edition without a player, driven through the commands a user gives. It makes `changes`
// changes, alternately adding an artist folder of one song and setting that song's
// attributes, and after each one checks that its tree shows every song the other program
// had reported added before the change began.
//   SharedLibraryProgram <id> <other id> <root music folder> <changes> <progress folder>
// The progress folder gets a line per song added ("<id> <n>") in the file "<id>".
// Exit 0 when every check held; 1 with a line on stderr otherwise.
#include <QApplication>
#include <QLabel>
#include <QTreeView>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "controller/FMainCommon.h"
#include "support/LibraryLoad.h"
#include "support/TestQtUI.h"

namespace fs = std::filesystem;

namespace {
int Lines(const std::string& path) {
  std::ifstream in(path);
  int n = 0;
  for (std::string line; std::getline(in, line);) ++n;
  return n;
}

// Artists shown in the tree whose name begins with prefix.
int Shown(QTreeView* tree, const QString& prefix) {
  int n = 0;
  const QAbstractItemModel* m = tree->model();
  for (int i = 0; i < m->rowCount(); ++i) n += m->index(i, 0).data().toString().startsWith(prefix);
  return n;
}

int Fail(const std::string& why) {
  std::fprintf(stderr, "%s\n", why.c_str());
  return 1;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 6) return Fail("usage: id other root changes progress");
  const std::string id = argv[1], other = argv[2], root = argv[3], progress = argv[5];
  const int changes = std::atoi(argv[4]);
  QApplication app(argc, argv);
  TestQtUI ui;
  TFormMainCommon::TEdition edition{"Orvella\\Shared" + id, QRect(0, 0, 600, 400), "OVVLC", "Shared", nullptr,
                                    {".mp3"}, ""};
  TFormMainCommon form(ui, edition);
  if (!WaitForLibrary(form)) return Fail("the library never came in");
  TSongs& songs = form.Tasks().Songs();
  const std::string otherProgress = progress + "/" + other;
  std::ofstream mine(progress + "/" + id, std::ios::app);
  std::mt19937 random(static_cast<unsigned>(std::atoi(argv[1])));
  const QString otherPrefix = QString::fromStdString("P" + other + "-"), note = "Library reloaded: it was changed on disk";
  int reloadsShown = 0, added = 0;

  auto change = [&](int i) -> int {
    const int otherAdded = Lines(otherProgress);
    const std::string artist = "P" + id + "-" + std::to_string(i / 2);
    if (i % 2 == 0) {
      const std::string folder = root + "/" + artist;
      fs::create_directories(folder + "/Album");
      std::ofstream(folder + "/Album/s.mp3") << "x";
      ui.folderAnswers.push_back(folder);
      ui.chooserAnswers.push_back({1, ""});
      form.Tasks().AddArtistFolder();
    } else {
      ui.chooserAnswers.push_back({1, "Tag" + id});
      songs.EditSongAttributes(artist, "Album", "s.mp3");
    }
    QApplication::processEvents();  // the tree built anew after a reload
    if (!ui.messages.empty()) return Fail("change " + std::to_string(i) + ": message " + ui.messages.front());
    if (Shown(form.TreeView1, otherPrefix) < otherAdded)
      return Fail("change " + std::to_string(i) + ": the tree shows " +
                  std::to_string(Shown(form.TreeView1, otherPrefix)) + " songs of the other program, which had added " +
                  std::to_string(otherAdded));
    reloadsShown += form.StatusPanels[3]->text() == note;
    if (i % 2 == 0) {
      mine << id << " " << ++added << std::endl;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 2000)(random)));
    return 0;
  };
  // Both begin together, so that their changes interleave.
  std::ofstream(progress + "/" + id + ".ready") << "ready";
  const auto ready = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!fs::exists(otherProgress + ".ready") && std::chrono::steady_clock::now() < ready)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  for (int i = 0; i < changes; ++i)
    if (change(i)) return 1;
  // Once the other is done, one more change shows all it added.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (Lines(otherProgress) < changes / 2 && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ui.chooserAnswers.push_back({1, "Tag" + id});
  songs.EditSongAttributes("P" + id + "-0", "Album", "s.mp3");
  QApplication::processEvents();
  if (Shown(form.TreeView1, otherPrefix) != changes / 2)
    return Fail("at the end the tree shows " + std::to_string(Shown(form.TreeView1, otherPrefix)) +
                " songs of the other program");
  if (reloadsShown == 0) return Fail("the status bar never said the library was reloaded");
  std::printf("reloads shown: %d\n", reloadsShown);
  return 0;
}
