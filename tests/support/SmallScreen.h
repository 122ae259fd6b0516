#pragma once
// Gives the offscreen platform one 1366x768 screen, a small laptop's. Qt reads the file once,
// when the application starts: the variable is set before main, so before any test makes it.
// Include it in one file of a test program.
#include <fstream>
#include <string>

#include <QByteArray>

#include "support/TempDir.h"

static const bool kSmallScreen = [] {
  static const TempDir dir;
  const std::string path = dir.str() + "/screen.json";
  std::ofstream(path) << R"({"screens": [{"name": "laptop", "x": 0, "y": 0, "width": 1366, "height": 768}]})";
  qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + path.c_str());
  return true;
}();
