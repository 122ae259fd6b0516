#include "util/i18n/utlTranslations.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

QStringList TranslationFolders() {
  const QString programDir = QCoreApplication::applicationDirPath();
  QStringList folders{QDir::cleanPath(QDir(programDir).filePath(QStringLiteral(ORVELLA_QM_FROM_BINDIR)))};
  // A program of the build tree (its tests too) reads the build's own files; an installed one never.
  const QString buildDir = QStringLiteral(ORVELLA_BUILD_DIR);
  if (programDir == buildDir || programDir.startsWith(buildDir + QLatin1Char('/')))
    folders << QStringLiteral(ORVELLA_BUILD_QM_DIR);
  return folders;
}

QString InstallTranslations(const QStringList& uiLanguages) {
  for (const QString& wanted : uiLanguages) {
    // "de-DE" and "de_DE" both mean German; a variant we lack falls back to the language.
    const QString lang = QLocale(wanted).name().section(QLatin1Char('_'), 0, 0);
    if (lang == QLatin1String("en") || lang == QLatin1String("C")) return {};
    for (const QString& folder : TranslationFolders()) {
      auto* own = new QTranslator(QCoreApplication::instance());
      if (!own->load(QStringLiteral("orvella_") + lang, folder)) {
        delete own;
        continue;
      }
      QCoreApplication::installTranslator(own);
      // Qt's own texts (standard buttons, file dialogs, --help); missing only leaves them English.
      auto* qt = new QTranslator(QCoreApplication::instance());
      if (qt->load(QStringLiteral("qtbase_") + lang, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qt);
      else
        delete qt;
      return lang;
    }
  }
  return {};
}

QString InstallTranslations() { return InstallTranslations(QLocale::system().uiLanguages()); }
