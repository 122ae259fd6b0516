#include "controller/EditionMain.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QIcon>

#include "BuildInfo.h"
#include "controller/FMainCommon.h"
#include "controller/utlUniqueInstance.h"
#include "store/qt/QtModalUI.h"
#include "util/i18n/utlTranslations.h"
#include "util/qt/utlAppTitle.h"

namespace {
// The application icon in every size it is drawn in (built into the program).
QIcon OrvellaIcon() {
  QIcon icon;
  for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
    icon.addFile(QStringLiteral(":/icons/orvella-%1.png").arg(size), QSize(size, size));
  return icon;
}

// --help and --version answer without a display: they are looked for before the window
// system is reached, and answered by a console application object.
void AnswerInfoOptions(int argc, char* argv[], QCommandLineParser& parser) {
  QStringList args;
  for (int i = 0; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
  parser.parse(args);  // errors (Qt's own options among them) wait for the full parse
  if (parser.isSet("help") || parser.isSet("help-all") || parser.isSet("version")) {
    QCoreApplication console(argc, argv);
    InstallTranslations();
    parser.setApplicationDescription(
        QCoreApplication::translate("EditionMain", parser.applicationDescription().toUtf8().constData()));
    parser.process(console);  // prints and ends the process
  }
}
}  // namespace

int RunEdition(int argc, char* argv[], const TEditionStart& start) {
  QCoreApplication::setApplicationVersion(QStringLiteral(ORVELLA_VERSION));
  QCommandLineParser parser;
  parser.setApplicationDescription(start.Description);
  parser.addHelpOption();
  parser.addVersionOption();
  AnswerInfoOptions(argc, argv, parser);

  QApplication app(argc, argv);
  InstallTranslations();
  parser.setApplicationDescription(QCoreApplication::translate("EditionMain", start.Description.toUtf8().constData()));
  parser.process(app);  // an unknown option ends the program with a message
  // The program's name (the executable's) also names its desktop entry.
  QGuiApplication::setDesktopFileName(QStringLiteral(ORVELLA_APP_ID_PREFIX) + QCoreApplication::applicationName());
  QApplication::setWindowIcon(OrvellaIcon());
  SetApplicationTitle(start.ApplicationTitle);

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
