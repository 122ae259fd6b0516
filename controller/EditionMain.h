#pragma once
// The entry routine every program shares: --help and --version, application object (name,
// version, desktop entry, window icon), the single-instance guard where the edition has one,
// the title, the main window, the event loop.
//
//   int main(int argc, char* argv[]) {
//     TEditionStart start;
//     start.SingleInstance = true;
//     start.ApplicationTitle = "Orvella Winamp";
//     start.Description = "Orvella Winamp Edition: ...";
//     start.MakeMainWindow = [](IModalUI& ui) { return std::make_unique<TFormMain>(ui); };
//     return RunEdition(argc, argv, start);
//   }
#include <QString>
#include <functional>
#include <memory>

class IModalUI;
class TFormMainCommon;

struct TEditionStart {
  // Refuse a second start ("Application is currently running") and raise the first.
  bool SingleInstance = false;
  // Application title; empty leaves the platform's default (the program's name).
  QString ApplicationTitle;
  // The line under "Usage:" in --help.
  QString Description;
  std::function<std::unique_ptr<TFormMainCommon>(IModalUI& ui)> MakeMainWindow;
};

// Runs the program until its main window closes; returns the process exit code.
int RunEdition(int argc, char* argv[], const TEditionStart& start);
