#pragma once
// Where a long library operation reports (show new songs, show missing songs, copy missing
// songs, the song selection of an export): one line per finding, a title naming the item in
// hand, and a stop flag polled between items. The progress window is the programs' sink;
// the command line writes the lines to its output.
#include <string>

class IProgressSink {
public:
  virtual ~IProgressSink() = default;

  // Starts reporting the operation named name and clears the stop flag.
  virtual void OpenProgress(const std::string& name) = 0;
  virtual void AddLine(const std::string& line) = 0;
  // A line about the run rather than a finding ("No new songs"): the window shows it among
  // the findings; a sink whose lines are data for other programs puts it aside.
  virtual void AddNote(const std::string& line) { AddLine(line); }
  virtual void SetTitle(const std::string& title) = 0;
  // Lets pending events run, then returns the stop flag.
  virtual bool StopRequested() = 0;
  // The operation has returned; the stop flag is set afterwards.
  virtual void FinishProgressWindow() = 0;

  // The number of the report now on screen (0: none). Each operation that opens the sink
  // starts a new one.
  virtual long long CurrentReport() const { return 0; }
  // Adds a line that comes after its operation has returned (a copy that failed meanwhile)
  // to report number report, while it is still on screen; false when it is not.
  virtual bool AddLateLine(long long report, const std::string& line) {
    (void)report;
    (void)line;
    return false;
  }

  // The name the operations call; the window's own OpenProgressWindow also hands back its text box.
  void OpenProgressWindow(const std::string& name) { OpenProgress(name); }
};
