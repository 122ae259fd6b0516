// `orvella`: the music library from a terminal. No window: the application is a core one.
#include <QCoreApplication>

#include "cli/Commands.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("orvella"));
  return RunOrvella(QCoreApplication::arguments());
}
