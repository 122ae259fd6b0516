/*
 * Runs player programs as child processes with fork and exec. StartChild gives each child SIGTERM
 * when its parent thread ends and redirects its standard streams. ChildEnded reaps a child without
 * blocking. EndChild asks a child to end and escalates to SIGKILL after a grace period.
 */
#include "players/ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

pid_t StartChild(const std::vector<std::string>& argv, const std::string& outFile, const std::string& errFile,
                 const std::string& workDir) {
  if (argv.empty()) return -1;
  std::vector<char*> args;
  // The pointers refer to argv's strings, which stay alive until execvp, as the child has its own
  // copy of memory.
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  // Taken before fork so the child can tell whether its parent already ended.
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (::getppid() != parent) ::_exit(127);  // the parent ended before the line above
    const int out = outFile.empty() ? ::open("/dev/null", O_WRONLY)
                                    : ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    const int err = errFile.empty() ? ::open("/dev/null", O_WRONLY)
                                    : ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int in = ::open("/dev/null", O_RDONLY);
    // A stream whose open failed is left as inherited.
    if (in >= 0) ::dup2(in, 0);
    if (out >= 0) ::dup2(out, 1);
    if (err >= 0) ::dup2(err, 2);
    if (!workDir.empty() && ::chdir(workDir.c_str()) != 0) ::_exit(127);
    ::execvp(args[0], args.data());
    ::_exit(127);
  }
  return pid;
}

bool ChildEnded(pid_t pid) {
  if (pid <= 0) return true;
  int status = 0;
  const pid_t r = ::waitpid(pid, &status, WNOHANG);
  // ECHILD means the pid is no child of this process, or it was already reaped.
  return r == pid || (r < 0 && errno == ECHILD);
}

void EndChild(pid_t pid, int graceMs) {
  if (pid <= 0 || ChildEnded(pid)) return;
  ::kill(pid, SIGTERM);
  ::kill(pid, SIGCONT);  // a stopped child could not act on it
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(graceMs);
  while (!ChildEnded(pid)) {
    if (std::chrono::steady_clock::now() >= deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
      return;
    }
    // Polls every 20 ms until the child ends or the deadline passes.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}
