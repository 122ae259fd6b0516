#pragma once
// Players the program starts itself (a private MPD, Audacious) run as its children and end
// with it: SIGTERM reaches a child when the thread that started it ends, whatever ends it
// (the program's end, a crash). Only these process ids are ever signalled.
#include <sys/types.h>

#include <string>
#include <vector>

// Starts argv[0] (looked up on the PATH) in workDir (empty: the current folder), its output
// appended to outFile and its errors written to errFile (empty: nowhere). -1 on failure.
pid_t StartChild(const std::vector<std::string>& argv, const std::string& outFile = {},
                 const std::string& errFile = {}, const std::string& workDir = {});
// True once the child has ended (it is then reaped) or is no child of this program.
bool ChildEnded(pid_t pid);
// SIGTERM, then SIGKILL when it has not ended within graceMs; waits for it.
void EndChild(pid_t pid, int graceMs = 5000);
