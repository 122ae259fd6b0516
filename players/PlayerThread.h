#pragma once
// A thread of its own for the calls a player may take long to answer (MPD, D-Bus): jobs
// run on it one after the other, in the order given, while the window's thread goes on.
//
//   TPlayerThread worker;
//   worker.Post([&] { SendSongs(batch); });          // fire and forget
//   worker.Run([&] { Play(); });                      // waits, the window's events running
//   worker.ToOwner([this] { ShowWhatHappened(); });   // back on the window's thread
//
// While Run waits, the window repaints and its timers run; keys and clicks wait until the
// job is done, so that no command starts inside another (utlNestedWait decides). Without a
// Q(Core)Application, Run simply blocks.
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class QObject;

class TPlayerThread {
public:
  TPlayerThread();
  // Runs the jobs still queued, then ends the thread.
  ~TPlayerThread();
  TPlayerThread(const TPlayerThread&) = delete;
  TPlayerThread& operator=(const TPlayerThread&) = delete;

  // Queues job; an exception it throws is dropped (a posted job reports its own failures).
  void Post(std::function<void()> job);
  // Runs job after the queued ones and waits for it at most timeoutMs (negative: until it
  // has run), rethrowing what it threw. False when the wait ended first: the job still runs
  // later, so it must then own everything it touches. Called on the thread itself, the job
  // runs at once.
  bool Run(std::function<void()> job, int timeoutMs = -1);
  // Has fn called on the thread that made this object, once its events run; dropped when
  // this object is gone by then. Callable from any thread.
  void ToOwner(std::function<void()> fn);
  // Runs the queued jobs and ends the thread; later Posts and Runs do nothing.
  void Stop();
  bool OnThread() const { return std::this_thread::get_id() == FThread.get_id(); }

private:
  void Loop();

  std::mutex FLock;
  std::condition_variable FWake;
  std::deque<std::function<void()>> FJobs;
  bool FStopping = false;
  std::unique_ptr<QObject> FOwnerContext;  // lives on the making thread
  std::thread FThread;
};

// The now-playing text, asked on a thread of its own so that a player that does not answer
// never holds the window: Get starts a poll when none is under way and waits for it
// briefly, window events running; a poll still under way leaves the last answer standing.
class TNowPlayingPoll {
public:
  // ask runs on the poll's thread; what it throws is the answer's error.
  explicit TNowPlayingPoll(std::function<std::string()> ask);
  ~TNowPlayingPoll();
  // The newest answer; throws std::runtime_error with the message when that poll failed.
  std::string Get(int waitMs = 500);
  // Ends the poll's thread (after the poll under way).
  void Stop() { FThread.Stop(); }

private:
  struct TAnswer {
    std::atomic<bool> Done{false};
    bool Failed = false;
    std::string Text;  // the text, or the message of the failure
  };
  std::function<std::string()> FAsk;
  std::shared_ptr<TAnswer> FUnderWay;
  bool FLastFailed = false;
  std::string FLast;
  TPlayerThread FThread;
};

// Tells the user about songs a player refused, all in one message.
struct TRefusedSong {
  std::string Path;
  std::string Line;  // what the message says of it ("Error on <path>: <reason>")
};
std::string RefusedSongsMessage(const std::vector<TRefusedSong>& songs);
// "<reason>: 3 songs may not have been added to the player": sent, never confirmed.
std::string SongsNotSentMessage(const std::string& reason, size_t count);
