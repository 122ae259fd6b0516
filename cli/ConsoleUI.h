#pragma once
// The command line's user: every prompt of the library rules is answered from the command's
// arguments, messages go to standard error in the user's language, and a long operation
// reports its lines to standard output as they are (English: other programs read them).
// Nothing here waits for a person.
#include <atomic>
#include <cstdio>
#include <string>
#include <vector>

#include "store/ModalUI.h"
#include "store/ProgressSink.h"

class TConsoleUI : public IModalUI {
public:
  // The answers of the two attribute choosers of a selection, attribute texts.
  std::string Desired, Unwanted;

  // Each message and error shown, in order.
  std::vector<std::string> Messages, Errors;

  void ShowMessage(const std::string& text) override;
  void ShowError(const std::string& text) override;
  // The desired and unwanted choosers answer OK with Desired and Unwanted; any other
  // chooser is cancelled.
  int ChooseAttributes(const std::string& caption, const TAttributeList& names, std::string& selection,
                       int mode) override;
  // Nothing is confirmed and no folder is picked: the command line never changes the library.
  bool Confirm(const std::string& text) override;
  bool PickFolder(const std::string& caption, std::string& folder) override;
  void ProcessEvents() override {}

  bool Showed(const std::string& message) const;
};

// Lines to standard output; the stop flag is an interrupt (Ctrl+C) from the terminal.
class TConsoleProgress : public IProgressSink {
public:
  explicit TConsoleProgress(std::FILE* out) : FOut(out) {}
  // Each line loses its ending suffix (" NOT found") and ends with end: a bare path.
  void PrintPathsOnly(std::string suffix, char end) {
    FSuffix = std::move(suffix);
    FEnd = end;
  }
  void OpenProgress(const std::string&) override {}
  void AddLine(const std::string& line) override;
  // To standard error, so that standard output holds only findings.
  void AddNote(const std::string& line) override;
  void SetTitle(const std::string&) override {}
  bool StopRequested() override { return Interrupted(); }
  void FinishProgressWindow() override { std::fflush(FOut); }

  // Routes Ctrl+C (SIGINT) and SIGTERM to the stop flag instead of ending the process, so that
  // a copy in hand is finished (copies are never left half written).
  static void CatchInterrupts();
  static bool Interrupted();

private:
  std::FILE* FOut;
  std::string FSuffix;
  char FEnd = '\n';
};

// A status line redrawn in place on a terminal ("\r" and erase to the end of the line);
// nothing when the stream is not a terminal.
class TTerminalLine {
public:
  explicit TTerminalLine(std::FILE* stream);
  ~TTerminalLine() { Clear(); }
  void Show(const std::string& text);
  void Clear();

private:
  std::FILE* FStream;
  bool FTerminal;
  bool FShown = false;
};
