/*
 * Doubles every "&" so Qt shows it literally in a caption; CaptionText undoes this, so "A&B"
 * becomes "A&&B" and back.
 */
#include "util/qt/utlCaption.h"

QString PlainCaption(const QString& text) {
  QString out = text;
  return out.replace(QLatin1Char('&'), QLatin1String("&&"));
}

QString PlainCaption(const std::string& utf8) { return PlainCaption(QString::fromStdString(utf8)); }

QString CaptionText(const QString& caption) {
  QString out = caption;
  return out.replace(QLatin1String("&&"), QLatin1String("&"));
}
