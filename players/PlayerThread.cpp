#include "players/PlayerThread.h"

#include "util/qt/utlNestedWait.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QObject>
#include <QThread>
#include <QTimer>
#include <exception>
#include <stdexcept>

TPlayerThread::TPlayerThread() : FOwnerContext(std::make_unique<QObject>()), FThread([this] { Loop(); }) {}

TPlayerThread::~TPlayerThread() {
  Stop();
  FOwnerContext.reset();  // drops the calls still on their way to the owner
}

void TPlayerThread::Stop() {
  {
    std::lock_guard<std::mutex> lock(FLock);
    FStopping = true;
  }
  FWake.notify_all();
  if (FThread.joinable() && !OnThread()) FThread.join();
}

void TPlayerThread::Loop() {
  for (;;) {
    std::function<void()> job;
    {
      std::unique_lock<std::mutex> lock(FLock);
      FWake.wait(lock, [this] { return FStopping || !FJobs.empty(); });
      if (FJobs.empty()) return;
      job = std::move(FJobs.front());
      FJobs.pop_front();
    }
    try {
      job();
    } catch (...) {
    }
  }
}

void TPlayerThread::Post(std::function<void()> job) {
  {
    std::lock_guard<std::mutex> lock(FLock);
    if (FStopping) return;
    FJobs.push_back(std::move(job));
  }
  FWake.notify_one();
}

void TPlayerThread::ToOwner(std::function<void()> fn) {
  QMetaObject::invokeMethod(FOwnerContext.get(), std::move(fn), Qt::QueuedConnection);
}

namespace {
// What a waiting Run and its job share; the job may outlive the wait.
struct TWait {
  std::mutex Lock;
  std::condition_variable Ended;
  bool Done = false;
  std::exception_ptr Error;
  QEventLoop* Loop = nullptr;  // only touched on the waiting thread
};
}  // namespace

bool TPlayerThread::Run(std::function<void()> job, int timeoutMs) {
  if (OnThread()) {
    job();
    return true;
  }
  auto wait = std::make_shared<TWait>();
  const bool withEvents = QCoreApplication::instance() && FOwnerContext &&
                          QThread::currentThread() == FOwnerContext->thread();
  {
    std::lock_guard<std::mutex> lock(FLock);
    if (FStopping) return false;
    FJobs.push_back([this, job = std::move(job), wait, withEvents] {
      std::exception_ptr error;
      try {
        job();
      } catch (...) {
        error = std::current_exception();
      }
      {
        // Handed over, not shared: this thread keeps no reference to the exception, so the
        // waiting thread alone reads it and frees it.
        std::lock_guard<std::mutex> lock(wait->Lock);
        wait->Done = true;
        wait->Error = std::move(error);
      }
      wait->Ended.notify_all();
      if (withEvents)
        ToOwner([wait] {
          if (wait->Loop) wait->Loop->quit();
        });
    });
  }
  FWake.notify_one();

  if (withEvents) {
    QEventLoop loop;
    QTimer deadline;
    if (timeoutMs >= 0) {
      deadline.setSingleShot(true);
      QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
      deadline.start(timeoutMs);
    }
    wait->Loop = &loop;
    bool done;
    {
      std::lock_guard<std::mutex> lock(wait->Lock);
      done = wait->Done;
    }
    if (!done) utlNestedWait::Run(loop);
    wait->Loop = nullptr;
    // What the jobs before this one sent back arrives before Run returns.
    QCoreApplication::sendPostedEvents(FOwnerContext.get(), QEvent::MetaCall);
  } else {
    std::unique_lock<std::mutex> lock(wait->Lock);
    if (timeoutMs < 0)
      wait->Ended.wait(lock, [&] { return wait->Done; });
    else
      wait->Ended.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return wait->Done; });
  }
  std::exception_ptr error;
  {
    std::lock_guard<std::mutex> lock(wait->Lock);
    if (!wait->Done) return false;
    error = std::move(wait->Error);
  }
  if (error) std::rethrow_exception(error);
  return true;
}

// ---------------------------------------------------------------- now playing

TNowPlayingPoll::TNowPlayingPoll(std::function<std::string()> ask) : FAsk(std::move(ask)) {}

TNowPlayingPoll::~TNowPlayingPoll() { FThread.Stop(); }

std::string TNowPlayingPoll::Get(int waitMs) {
  const auto collect = [this] {
    FLastFailed = FUnderWay->Failed;
    FLast = FUnderWay->Text;
    FUnderWay.reset();
  };
  if (FUnderWay && FUnderWay->Done.load()) collect();  // came late: a fresh one is asked
  if (!FUnderWay) {
    auto answer = std::make_shared<TAnswer>();
    FUnderWay = answer;
    FThread.Post([this, answer] {
      try {
        answer->Text = FAsk();
      } catch (const std::exception& e) {
        answer->Failed = true;
        answer->Text = e.what();
      } catch (...) {
        answer->Failed = true;
      }
      answer->Done.store(true);
    });
  }
  // Waiting for a job that only marks the time: it runs once the poll ahead of it is done.
  if (!FUnderWay->Done.load()) FThread.Run([] {}, waitMs);
  if (FUnderWay->Done.load()) collect();
  if (FLastFailed) throw std::runtime_error(FLast);
  return FLast;
}

// ---------------------------------------------------------------- refused songs

std::string RefusedSongsMessage(const std::vector<TRefusedSong>& songs) {
  if (songs.size() == 1) return songs.front().Line;
  const char* head = QT_TRANSLATE_N_NOOP("Messages", "%n songs were not added to the player:");
  std::string text = QCoreApplication::translate("Messages", head, nullptr, static_cast<int>(songs.size())).toStdString();
  for (const TRefusedSong& s : songs) text += "\n" + s.Line;
  return text;
}

std::string SongsNotSentMessage(const std::string& reason, size_t count) {
  // reason: a fixed message of the player's (marked in context "Messages").
  const char* text = count == 1 ? QT_TRANSLATE_N_NOOP("Messages", "%1: %n song may not have been added to the player")
                                : QT_TRANSLATE_N_NOOP("Messages", "%1: %n songs may not have been added to the player");
  return QCoreApplication::translate("Messages", text, nullptr, static_cast<int>(count))
      .arg(QCoreApplication::translate("Messages", reason.c_str()))
      .toStdString();
}
