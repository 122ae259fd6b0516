/*
 * Answers the library's prompts, progress reports and status line for the command line. TConsoleUI
 * records each message and error and prints it to standard error through ShownText, without
 * trailing blanks. It answers the two attribute choosers from its preset texts, chosen by caption,
 * and refuses confirmations and folder picks. TConsoleProgress writes each line to its output, can
 * strip a suffix and change the line end, and polls a flag that SIGINT or SIGTERM set once
 * CatchInterrupts has run. TTerminalLine redraws one line in place, and only on a terminal.
 */
#include "cli/ConsoleUI.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <string_view>

#include "controller/SongSelect.h"
#include "util/i18n/utlShownText.h"

namespace {

// Set by the handler and never cleared, so one interrupt stops the rest of the run.
volatile sig_atomic_t InterruptSeen = 0;

void OnInterrupt(int) { InterruptSeen = 1; }

// The program's texts may end in runs of blanks that only a message box hides.
std::string WithoutTrailingBlanks(std::string s) {
  // base() points just past the last non-blank, so "ab  " becomes "ab" and an all-blank text
  // becomes empty.
  s.erase(std::find_if(s.rbegin(), s.rend(), [](char c) { return c != ' '; }).base(), s.end());
  return s;
}

}  // namespace

void TConsoleUI::ShowMessage(const std::string& text) {
  Messages.push_back(text);
  std::fprintf(stderr, "orvella: %s\n", WithoutTrailingBlanks(ShownText(text)).c_str());
}

void TConsoleUI::ShowError(const std::string& text) {
  Errors.push_back(text);
  std::fprintf(stderr, "orvella: error: %s\n", WithoutTrailingBlanks(ShownText(text)).c_str());
}

int TConsoleUI::ChooseAttributes(const std::string& caption, const TAttributeList&, std::string& selection, int) {
  if (caption == CaptionDesired) {
    selection = Desired;
    return 1;
  }
  if (caption == CaptionUnwanted) {
    selection = Unwanted;
    return 1;
  }
  // Any other caption leaves selection untouched.
  return 2;
}

bool TConsoleUI::Confirm(const std::string&) { return false; }
bool TConsoleUI::PickFolder(const std::string&, std::string&) { return false; }

bool TConsoleUI::Showed(const std::string& message) const {
  return std::find(Messages.begin(), Messages.end(), message) != Messages.end();
}

void TConsoleProgress::AddLine(const std::string& line) {
  std::string_view text = line;
  // With suffix " NOT found" and end '\0', "/m/a.flac NOT found" prints as "/m/a.flac" followed by
  // '\0'.
  if (!FSuffix.empty() && text.ends_with(FSuffix)) text.remove_suffix(FSuffix.size());
  std::fwrite(text.data(), 1, text.size(), FOut);
  std::fputc(FEnd, FOut);
}

void TConsoleProgress::AddNote(const std::string& line) { std::fprintf(stderr, "orvella: %s\n", ShownText(line).c_str()); }

void TConsoleProgress::CatchInterrupts() {
  struct sigaction sa {};
  sa.sa_handler = OnInterrupt;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);
}

bool TConsoleProgress::Interrupted() { return InterruptSeen != 0; }

TTerminalLine::TTerminalLine(std::FILE* stream) : FStream(stream), FTerminal(::isatty(::fileno(stream)) == 1) {}

void TTerminalLine::Show(const std::string& text) {
  if (!FTerminal) return;
  // "\r" goes back to the first column and "\033[K" erases the rest of the line, so a shorter text
  // leaves none of the longer one behind.
  std::fprintf(FStream, "\r\033[K%s", text.c_str());
  std::fflush(FStream);
  FShown = true;
}

void TTerminalLine::Clear() {
  if (!FShown) return;
  std::fputs("\r\033[K", FStream);
  std::fflush(FStream);
  FShown = false;
}
