#pragma once
// The Winamp edition's player: drives a separately running Audacious through its D-Bus
// remote "org.atheme.audacious" on the session bus. "Winamp's window" is that service:
// the player is found while the name has an owner.
//
//   TWinampAPIObj player;                       // finds Audacious, or starts it
//   TWinampOptions o; o.Arguments = {"-H"};     // tests: start it headless
//   TWinampAPIObj headless(o);
//
// Every call to Audacious runs on a thread of its own (the now-playing poll on a second
// one): the window's thread never waits on it. A command that finds Audacious gone starts
// it again and sends the songs; what cannot be done (no session bus, no Audacious, one
// that does not answer) is told through the listener's Message. An Audacious this object
// started ends with it.
//
// Must be made and used on the GUI thread, with a Q(Core)Application in place.
#include <QDBusConnection>
#include <QString>
#include <QStringList>
#include <atomic>
#include <memory>
#include <string>

#include "players/PlayerAPI.h"
#include "players/PlayerThread.h"

class QDBusMessage;
class QTimer;

// What NowPlaying reports while no Audacious answers (in the user's language).
extern const std::string kWinampNotFound;
// Told when there is no session bus to reach Audacious on.
extern const std::string kNoSessionBus;

struct TWinampOptions {
  QString Program = QStringLiteral("audacious");  // looked up on the PATH
  QStringList Arguments;                          // given to a started Audacious
  int StartTimeoutMs = 5000;  // how long a started Audacious may take to answer
};

class TWinampAPIObj : public TPlayerAPIObj {
public:
  static constexpr const char* Service = "org.atheme.audacious";

  // Locates Audacious and looks for it on the bus; when none answers, starts it and waits
  // (at most StartTimeoutMs) until it does. Never fails: a missing Audacious is looked for
  // again by every later operation. Without a session bus nothing is started and
  // kNoSessionBus is told once events run.
  explicit TWinampAPIObj(TWinampOptions options = {},
                         QDBusConnection bus = QDBusConnection::sessionBus());
  // Hands over the songs still waiting; ends the Audacious it started.
  ~TWinampAPIObj() override;
  TWinampAPIObj(const TWinampAPIObj&) = delete;
  TWinampAPIObj& operator=(const TWinampAPIObj&) = delete;

  // Appends the file to Audacious' play list as a percent-encoded file:// address. Songs
  // gather and go over in order, in one call, when window events next run or before any
  // other operation: a large selection costs one message, not one round trip a song.
  // Audacious is started first when it is gone.
  void AddSong(const std::string& fileName) override;
  bool ReportsTakenSongs() const override { return true; }
  void ClearSongs() override;
  // Waits (briefly) until the songs sent have reached the play list, then plays;
  // starts Audacious first when it is gone.
  void Play() override;
  void Pause() override;  // toggles, like Winamp's pause button
  void Stop() override;
  // kWinampNotFound while Audacious is absent (and looks for it again); else the local
  // path of the play-list entry at the current position, empty when there is none or
  // the entry is not a local file. Throws (the last answer) when Audacious does not answer.
  std::string NowPlaying() override;

  // Sends every song still waiting and waits until Audacious has taken them.
  void FlushSongs();
  void SendAddedSongs() override { FlushSongs(); }
  // The full path of the audacious program found at creation; empty when not found.
  const QString& CommandPath() const { return FCommandPath; }
  bool Found() const { return FFound; }
  // Process id of the Audacious this object started last; 0 when it started none.
  qint64 StartedPid() const { return FStartedPid; }

  // The encoded file:// address a path is sent as, and the local path an address stands
  // for (empty when it is not a local file).
  static QString SongUrl(const std::string& fileName);
  static std::string LocalPath(const QString& url);

private:
  bool Owned(const QString& name) const;
  bool FindWindow();
  bool EnsureWindow();
  void Start();
  // On the worker: finds Audacious, starting it when it is gone; throws what prevents it.
  void EnsureRunning();
  // Calls method on the running Audacious; an invalid (error) reply when it is absent,
  // which also marks it as gone. Throws when it does not answer.
  QDBusMessage Call(const QString& method, const QList<QVariant>& args = {});
  void WaitForAddedSongs();
  void HandOverSongs();
  // Runs a command on the worker; what it throws is told.
  void Command(const std::function<void()>& command);
  std::string AskNowPlaying();

  TWinampOptions FOptions;
  QDBusConnection FBus;
  QString FCommandPath;
  std::atomic<bool> FFound{false};
  std::atomic<qint64> FStartedPid{0};
  QStringList FWaiting;         // songs not yet sent (window's thread)
  std::unique_ptr<QTimer> FFlushTimer;
  int FExpectedLength = -1;     // play-list length once the songs sent have arrived; -1 unknown (worker's)
  TPlayerThread FWorker;
  TNowPlayingPoll FPoll;
};
