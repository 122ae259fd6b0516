#pragma once
// Widget tests: one QApplication per test program, and answering modal dialogs from
// inside their own event loop.
#include <QApplication>
#include <QDeadlineTimer>
#include <QTimer>
#include <QWidget>
#include <functional>

#include <gtest/gtest.h>

inline QApplication& TestApp() {
  static int argc = 1;
  static char name[] = "orvella-test";
  static char* argv[] = {name, nullptr};
  static auto* app = new QApplication(argc, argv);  // lives until the process ends
  return *app;
}

// Calls act with the first modal widget of type T that becomes active within
// timeoutMs. Without one the test fails and any other modal widget is closed, so
// a wrongly opened dialog cannot hang the test.
template <class T>
void WhenModal(std::function<void(T*)> act, int timeoutMs = 5000) {
  auto* timer = new QTimer;
  timer->setInterval(10);
  QDeadlineTimer deadline(timeoutMs);
  QObject::connect(timer, &QTimer::timeout, [timer, act, deadline] {
    QWidget* modal = QApplication::activeModalWidget();
    if (T* w = qobject_cast<T*>(modal)) {
      timer->stop();
      timer->deleteLater();
      act(w);
    } else if (deadline.hasExpired()) {
      timer->stop();
      timer->deleteLater();
      ADD_FAILURE() << "expected modal dialog did not appear";
      if (modal) modal->close();
    }
  });
  timer->start();
}
