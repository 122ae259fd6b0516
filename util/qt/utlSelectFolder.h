#pragma once
// Asks the user for a folder with the platform's folder dialog: modal, showing the
// caption, folders only, nothing preselected.
#include <QString>

class QWidget;

// True and the chosen folder's full path in folder when the user confirmed a folder;
// false (folder untouched) when the user cancelled.
bool SelectFolder(const QString& caption, QString& folder, QWidget* parent = nullptr);
