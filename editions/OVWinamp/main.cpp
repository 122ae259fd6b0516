// OVWinamp: the Winamp edition, driving Audacious. One instance per user: a second start
// is refused and raises the first.
#include "FMain.h"
#include "controller/EditionMain.h"

int main(int argc, char* argv[]) {
  TEditionStart start;
  start.SingleInstance = true;
  start.ApplicationTitle = "Orvella Winamp";
  start.Description = QT_TRANSLATE_NOOP("EditionMain", "Orvella Winamp Edition: a music-library organiser that plays through Audacious.");
  start.MakeMainWindow = [](IModalUI& ui) { return std::make_unique<TFormMain>(ui); };
  return RunEdition(argc, argv, start);
}
