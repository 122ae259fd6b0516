#include "controller/EditionMain.h"

#include <QApplication>

#include "controller/FMainCommon.h"
#include "controller/utlUniqueInstance.h"
#include "store/qt/QtModalUI.h"

int RunEdition(int argc, char* argv[], const TEditionStart& start) {
  QApplication app(argc, argv);
  if (!start.ApplicationTitle.isEmpty()) QApplication::setApplicationDisplayName(start.ApplicationTitle);

  // Lives as long as the program: it answers later starts.
  TutlUniqueInstance guard;
  if (start.SingleInstance && !IsFirstInstance(guard)) return 0;

  TQtModalUI ui;
  std::unique_ptr<TFormMainCommon> form = start.MakeMainWindow(ui);
  ui.SetParentWidget(form.get());
  if (start.SingleInstance) guard.SetMainWindow(form.get());
  form->show();
  return app.exec();
}
