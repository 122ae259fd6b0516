// OViTunes: the iTunes edition, with MPD as its media library and player. One instance
// at a time, shared with the Winamp edition.
#include "FMain.h"
#include "controller/EditionMain.h"

int main(int argc, char* argv[]) {
  TEditionStart start;
  start.SingleInstance = true;
  start.ApplicationTitle = "Orvella iTunes";
  start.Description = QT_TRANSLATE_NOOP("EditionMain", "Orvella iTunes Edition: a music-library organiser that plays through an MPD music server.");
  start.MakeMainWindow = [](IModalUI& ui) { return std::make_unique<TFormMain>(ui); };
  return RunEdition(argc, argv, start);
}
