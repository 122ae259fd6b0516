#pragma once
// The background file worker: carries out file commands queued as text lines, oldest
// first, on threads of its own. The user-interface thread queues copies and reads the pending count;
// the copies happen here while the user goes on working.
//
// A command line holds up to five fields separated by "|"; field 1 names the command:
//   CopyFile|source|target|failIfExists ("0" overwrites)|tag
//   SafeCopy|source|target|temporary file beside the target|tag
//   DeleteFile|path|not-before time (day number, may be empty)
//   RenameFile|old path|new path
//   FileTimeStamp|source|target
//   WriteText|target|number of the text's maker|unused|tag   (QueueTextFile)
// Time values are day numbers: days since 30 December 1899, local time, the fraction being
// the time of day.
//
// Copies overlap the waits for the disk: one thread copies the bytes of CopyFile lines into
// new unnamed files while a second makes the copies made meanwhile durable as one batch (their
// bytes synced, then each named at its target in queue order, then each folder synced once)
// and only then removes their lines: the last line of a batch goes after the folder syncs, so
// the pending count reaches 0 only once every copy would survive a power cut. A batch is taken
// once the copying thread has nothing more to stage or enough is staged; when the next batch
// is staged already, its sync of the file system also syncs the folders of the one before. A killed process
// leaves no partial file under a target's name. The other commands wait until the copies
// before them are done. A stop finishes the oldest line only; copies made ahead of it go.
//
// A copy that fails because the target's disk is full or read-only, or because the device is
// gone (pulled out, its FUSE server ended, lazily unmounted), stops the copying: the copy lines
// still queued are dropped and one message says why and how many were not copied. Any other
// failed copy says why, once per copy: "ERROR! Copy <source> failed: <reason>.".
//
// A run of copies (an export) queues them under a tag of its own (NewTag) and reads what became
// of them with Tally: copied (in place), failed (each with its message), not copied (dropped by a
// stop). Tag 0 is not counted.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <sys/types.h>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "util/utlStrFifo.h"

class TutlThreadedFile {
public:
  // target, source folder with its trailing "/", tag
  using TCopiedHook = std::function<void(const std::string&, const std::string&, int32_t)>;
  using TErrorHook = std::function<void(const std::string&)>;

  // Creates the queue "Actions"; the thread runs at once unless createSuspended.
  explicit TutlThreadedFile(bool createSuspended);

  // What became of the copies queued under one tag.
  struct TCopyTally {
    int32_t Queued = 0;     // copy lines queued (a line queued already is not counted again)
    int32_t Copied = 0;     // in their target's place
    int32_t Failed = 0;     // failed on their own; each has its message in Failures
    int32_t NotCopied = 0;  // dropped when the copying stopped
    std::vector<std::string> Failures;  // the messages of failed copies and text files, in order
    bool WriteFailed = false;           // a text file of the tag could not be written
    int32_t Texts = 0, TextsDone = 0;   // text files queued, and written or failed
    int32_t Left() const { return Queued - Copied - Failed - NotCopied; }
  };
  // Makes the text of a file from the targets of its tag that are not in place (failed or
  // not copied); called on the worker's thread when the file's line comes up.
  using TTextMaker = std::function<std::string(const std::set<std::string>& lostTargets)>;
  // Finishes the line in hand, leaves the loop and drops every line still queued.
  ~TutlThreadedFile();
  TutlThreadedFile(const TutlThreadedFile&) = delete;
  TutlThreadedFile& operator=(const TutlThreadedFile&) = delete;

  // Starts a worker created suspended; does nothing once it runs or has been stopped.
  void Start();
  // Asks the thread to stop after the line in hand and waits for it; the queue is kept
  // until destruction but nothing more is carried out. Called by the destructor.
  void Stop();

  // Queues "CopyFile|source|target|0 or 1|tag" unless exactly that line is queued already
  // (the line being carried out included). onCopied replaces the worker's OnCopied hook.
  // A source or target holding "|" cannot be written as a command line: nothing is queued
  // and the result is false. Otherwise true (also when the line was queued already).
  bool QueueCopy(const std::string& source, const std::string& target, bool failIfExists,
                 TCopiedHook onCopied, int32_t tag);
  // Around a run of QueueCopy calls (an export): a failure that stops the copying while the
  // run is queued also turns away the copies queued after it, and its one message, which
  // counts them among those not copied, goes out when the run ends. Runs may overlap.
  // targetRoot: the folder the run copies into; a copy that would land on another device than
  // the one it is on now (the device was pulled out and its folder is an empty mount point
  // again) fails with "No such device" and stops the copying.
  void BeginQueuing(const std::string& targetRoot = {});
  void EndQueuing();
  // A run of copies for the life of the object.
  class TQueuingRun {
  public:
    explicit TQueuingRun(TutlThreadedFile& worker, const std::string& targetRoot = {}) : FWorker(worker) {
      FWorker.BeginQueuing(targetRoot);
    }
    ~TQueuingRun() { FWorker.EndQueuing(); }
    TQueuingRun(const TQueuingRun&) = delete;
    TQueuingRun& operator=(const TQueuingRun&) = delete;
  private:
    TutlThreadedFile& FWorker;
  };
  // Whether a copy of source to target (overwriting) is queued already, under any tag.
  bool CopyQueued(const std::string& source, const std::string& target) const {
    return FActions.FindPrefix("CopyFile|" + source + "|" + target + "|0|") >= 0;
  }
  // Pushes any command line as it is, for the commands other than CopyFile.
  void QueueLine(const std::string& line);
  // Queues the writing of a text file at target, replaced in one step, once the copies queued
  // before it are done; makeText gives its text then. A failure is one of the tag's Failures.
  void QueueTextFile(const std::string& target, TTextMaker makeText, int32_t tag);
  // A tag no other run of this process has.
  static int32_t NewTag();
  // The tally of tag so far (all zero for an unknown tag), and forgetting it.
  TCopyTally Tally(int32_t tag) const;
  void ForgetTally(int32_t tag);
  // Lines waiting plus the one being carried out.
  int32_t PendingCount() const;
  // True once a stop has been asked (the hooks may look at it during a long copy).
  bool Terminated() const { return FTerminated; }

  void SetOnCopied(TCopiedHook hook);
  // Called on the worker's threads after each failed line, and once with the message of a
  // failure that stopped the copying.
  void SetOnError(TErrorHook hook);
  // The message of the last failure that stopped the copying, once; empty when none since
  // the last call. For a window that polls instead of taking calls from the worker.
  std::string TakeStopMessage();

  // True when a path can travel in a command line (holds no "|").
  static bool PathFitsLine(std::string_view path) { return path.find('|') == std::string_view::npos; }
  // Field number (1-based) of a "|"-separated line; an absent field reads as empty.
  static std::string LineField(std::string_view line, int32_t number);
  // Now as a day number, and a day number as the text a DeleteFile line carries.
  static double NowDayNumber();
  static std::string FormatDayNumber(double value);
  // Reads a day number written with "." or "," as decimal separator; throws
  // std::invalid_argument when the text is not a number.
  static double ParseDayNumber(const std::string& text);

  // Copies source to target so that target never holds a partial copy: the bytes go to a
  // hidden temporary file beside the target, which is renamed onto it when complete (and
  // removed on any failure). The permission bits and the modification time of the source
  // are kept. Missing folders of the target are created. Returns false on any failure.
  static bool CopyWholeFile(const std::string& source, const std::string& target, bool failIfExists);

  // The copies staged ahead of their batch at most (each holds a file open).
  static constexpr size_t MaxStaged = 256;
  // A batch is committed once this many bytes are staged, even while the copying goes on.
  static constexpr long long BatchBytes = 64LL << 20;

private:
  struct TStaged;
  using TStagedPtr = std::unique_ptr<TStaged>;

  // The copying thread: copies and stages CopyFile lines, carries out the other lines.
  void Execute();
  // The durable step, on its own thread: commits what the copying thread staged, in batches.
  void CommitStaged();
  void CommitBatch(std::vector<TStagedPtr>& batch);
  // Makes the names placed by the batch before durable (their folders' entries; those on a
  // file system in syncedDevices are already) and only then removes the last line of that batch.
  void FinishDeferred(const std::vector<dev_t>& syncedDevices);
  // Stages the copy of line, taken at queue position at; false when it was thrown away.
  void StageCopy(const std::string& line, uint64_t generation);
  // After a failure that stops the copying: one message (to OnError and for
  // TakeStopMessage) with the reason and the number of copies not made, then the copy lines
  // queued up to then are removed, with what the copying thread holds of them.
  void StopCopying(const std::string& source, int error);
  static int32_t TagOf(const std::string& line);
  static bool IsCopyLine(const std::string& line);
  // Hands the stop's message out and leaves the stopped state; unlocks lock meanwhile.
  void PublishStop(std::unique_lock<std::mutex>& lock);
  void Wake();  // the copying thread looks at the queue again
  // Whether a failure with this errno stops the copying: the target's disk is full or
  // read-only, so every copy after it would fail too.
  // sourceSide: the failure came from reading the source, which says nothing of the target.
  static bool StopsCopying(int error, bool sourceSide);
  // The message of a failed copy, handed out and counted for the tag of its line.
  void Failed(const std::string& source, const std::string& target, int error, const std::string& tagText);
  // Fails a new copy that landed on another device than its target root is on.
  int CheckDevice(const std::string& target, int fd);
  void WriteText(const std::string& line);
  // Removes the empty folders that failed copies made, when no copy is in flight.
  void RemoveEmptyFolders();
  // Carries out one line; false when the line was put back because it is not due yet.
  bool Carry(const std::string& line, double startTime);
  void DoCopy(const std::string& line, bool safe);
  void Copied(const std::string& target, const std::string& source, const std::string& tagText);
  // Hands message to the OnError hook, when one is set.
  void Report(const std::string& message);

  TutlStrFIFO FActions;
  std::atomic<bool> FTerminated{false};
  mutable std::mutex FHookLock;  // guards both hooks
  TCopiedHook FOnCopied;
  TErrorHook FOnError;
  std::mutex FWakeLock;          // with FWake: the 20 ms idle wait, cut short by new work
  std::condition_variable FWake;
  bool FWoken = false;
  std::string FStopMessage;      // guarded by FHookLock
  std::map<int32_t, TCopyTally> FTallies;                  // guarded by FHookLock
  std::map<int32_t, std::set<std::string>> FLostTargets;   // guarded by FHookLock
  std::map<int64_t, TTextMaker> FTextMakers;               // guarded by FHookLock
  int64_t FNextTextMaker = 1;
  std::vector<std::pair<std::string, dev_t>> FRoots;      // guarded by FStageLock: target roots and their device
  std::set<std::string> FCleanFolders;   // copying thread: folders rid of crash leftovers in this run
  std::pair<std::string, int> FLineStop;  // copying thread: source and errno of a stopping failure

  // The pipeline between the two threads, guarded by FStageLock (taken before the queue's
  // own lock). The lines of the copies staged or being committed stay at the queue's front
  // until their batch is durable.
  std::mutex FStageLock;
  std::condition_variable FStageChanged;
  std::deque<TStagedPtr> FStaged;        // in queue order, behind the batch being committed
  int32_t FAhead = 0;                    // lines at the front taken by the copying thread
  std::multiset<std::string> FTargetsAhead;  // their targets
  uint64_t FGeneration = 0;              // grows when copy lines are dropped
  bool FCopierDone = false;
  bool FCopierWaiting = false;           // the copying thread has nothing it can stage now
  long long FStagedBytes = 0;            // the bytes of the copies in FStaged
  // Commit thread only: the last line of the batch before, in place but with its folders'
  // entries not yet durable; the next batch's sync of their file system makes them so.
  std::vector<std::string> FDeferredFolders;
  std::vector<std::string> FDeferredTargets;
  std::atomic<bool> FInHandDone{false};  // after a stop: the line in hand has been finished
  std::vector<std::vector<std::string>> FEmptyFolders;  // made by failed copies, deepest first
  int32_t FProducers = 0;                // runs of copies being queued
  bool FStopped = false;                 // a stop waits for its runs to end
  std::string FStopSource;
  int FStopError = 0;
  int32_t FNotCopied = 0;

  std::mutex FThreadLock;        // Start / Stop
  std::thread FThread;
  std::thread FCommitThread;
  bool FStarted = false;
};
