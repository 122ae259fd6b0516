#pragma once
// The commands of the `orvella` command line. Each reads params.ini and the library as the
// programs do and runs the programs' own selection, report and export rules.
#include <QStringList>

// Exit statuses, as `orvella --help` lists them.
enum TExitCode {
  ExitDone = 0,
  ExitNoMatch = 1,       // no song matched
  ExitUsage = 2,         // wrong arguments: unknown command, option, attribute, artist or album
  ExitLibrary = 3,       // no root music folder, no export folder, the library cannot be read
  ExitWriteFailed = 4,   // a copy, the play list or the output could not be written
  ExitInterrupted = 130  // Ctrl+C
};

// args: the whole command line, the program name first.
int RunOrvella(const QStringList& args);
