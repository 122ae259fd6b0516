// OVVLC: the VLC edition. Any number of instances may run side by side.
#include "FMain.h"
#include "controller/EditionMain.h"

int main(int argc, char* argv[]) {
  TEditionStart start;
  start.Description = QT_TRANSLATE_NOOP("EditionMain", "Orvella VLC Edition: a music-library organiser that plays in player windows of its own.");
  start.MakeMainWindow = [](IModalUI& ui) { return std::make_unique<TFormMain>(ui); };
  return RunEdition(argc, argv, start);
}
