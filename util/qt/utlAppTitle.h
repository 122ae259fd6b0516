#pragma once
// The application title that message boxes carry. Kept apart from Qt's display name, which
// the window system would append to every window caption ("Orvella iTunes Edition — Orvella
// iTunes").
#include <QString>

void SetApplicationTitle(const QString& title);
// The title set, else the program's name.
QString ApplicationTitle();
