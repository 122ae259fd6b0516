#pragma once
// The program's texts in the desktop's language: loads orvella_<lang>.qm and Qt's own
// qtbase_<lang>.qm for the first language of the desktop's list (LANGUAGE, LC_MESSAGES,
// LANG, as QLocale::system() reads them) that Orvella is translated into. English needs
// nothing: the texts in the code are English.
#include <QString>
#include <QStringList>

// Installs the translators on the running application; call right after creating it.
// Returns the language chosen ("de", "fr"), empty for English.
QString InstallTranslations();
// As above, for an explicit list of languages in order of preference ("de-DE", "fr", ...).
QString InstallTranslations(const QStringList& uiLanguages);
// The folders looked in for orvella_<lang>.qm: the installed one, then, for a program run
// from the build tree, the build's.
QStringList TranslationFolders();
