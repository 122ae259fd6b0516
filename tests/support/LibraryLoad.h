#pragma once
// The main window reads its library on a thread of its own once its event loop runs; a test
// (or a benchmark) that works on the library waits for it to be in, running the window's
// events meanwhile.
#include <QEventLoop>
#include <QTimer>

#include "controller/FMainCommon.h"

// True once the library is in; false when it did not come within timeoutMs.
inline bool WaitForLibrary(TFormMainCommon& form, int timeoutMs = 120000) {
  if (!form.Tasks().LibraryLoading()) return true;
  QEventLoop loop;
  QObject::connect(&form, &TFormMainCommon::LibraryIn, &loop, &QEventLoop::quit);
  QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
  loop.exec();
  return !form.Tasks().LibraryLoading();
}
