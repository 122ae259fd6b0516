// OVVLC: the VLC edition. Any number of instances may run side by side.
#include <QApplication>

#include "FMain.h"
#include "store/qt/QtModalUI.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  TQtModalUI ui;
  TFormMain form(ui);
  ui.SetParentWidget(&form);
  form.show();
  return app.exec();
}
