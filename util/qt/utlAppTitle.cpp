/*
 * Stores the message-box title in a function-local static; reading it falls back to the
 * application's name, then to "Orvella".
 */
#include "util/qt/utlAppTitle.h"

#include <QCoreApplication>

namespace {
QString& Title() {
  static QString title;
  return title;
}
}  // namespace

void SetApplicationTitle(const QString& title) { Title() = title; }

QString ApplicationTitle() {
  if (!Title().isEmpty()) return Title();
  const QString name = QCoreApplication::applicationName();
  return name.isEmpty() ? QStringLiteral("Orvella") : name;
}
