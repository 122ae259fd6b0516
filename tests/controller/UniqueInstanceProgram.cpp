// A program that starts behind the single-instance guard, for utlUniqueInstance_test.
//   UniqueInstanceProgram <start at, ms since the epoch> <run for, ms>
// Waits for the given moment, asks the guard, answers its message box at once. Let on:
// prints "first", runs for the given time and ends with 0. Refused: ends with 3.
#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cstdio>
#include <thread>

#include "controller/utlUniqueInstance.h"

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  const long long startAt = std::atoll(argv[1]);
  const int runFor = std::atoi(argv[2]);
  QApplication app(argc, argv);
  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, [] {
    if (QWidget* box = QApplication::activeModalWidget()) box->close();
  });
  answer.start(5);
  std::this_thread::sleep_until(std::chrono::system_clock::time_point(std::chrono::milliseconds(startAt)));
  TutlUniqueInstance guard;
  if (!guard.IsFirstInstance()) return 3;
  std::printf("first\n");
  std::fflush(stdout);
  QTimer::singleShot(runFor, &app, &QApplication::quit);
  app.exec();
  return 0;
}
