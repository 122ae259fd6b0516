#pragma once
// Asks the user for a folder with the platform's folder dialog: modal, showing the
// caption, folders only.
#include <QString>

class QWidget;

// Whether the dialog can start in folder: an existing folder given by its full path (a
// relative one would depend on the folder the program happens to run in).
bool IsFolderToStartIn(const QString& folder);

// On entry folder is the folder to start in; the home folder when it is not one to start
// in. True and the chosen folder's full path in folder when the user confirmed a folder;
// false (folder untouched) when the user cancelled.
bool SelectFolder(const QString& caption, QString& folder, QWidget* parent = nullptr);
