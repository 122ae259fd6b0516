// A player that hangs (stopped with SIGSTOP) while the window polls what it plays: the
// longest the window's event loop waited during ORVELLA_HANG_SECONDS (default 60) of
// now-playing polls every 1.5 s, and how long a user command (Stop) took to report the
// silent player. Against a real private MPD and a real headless Audacious on a private
// session bus. Targets: event loop never held over 100 ms; the command reports within 2 s.
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <functional>
#include <memory>

#include "gui_bench_library.h"
#include "players/itunes/iTunesAPI.h"
#include "players/winamp/WinampAPIObj.h"
#include "support/AudaciousSession.h"
#include "support/EventLoopGap.h"
#include "support/PrivateMpd.h"

namespace {

int HangSeconds() {
  const char* s = std::getenv("ORVELLA_HANG_SECONDS");
  return s ? std::max(1, std::atoi(s)) : 60;
}

// Polls NowPlaying every 1.5 s as the main window does while pid is stopped, then times a
// Stop against it.
void MeasureHang(benchmark::State& state, TPlayerAPIObj& player, pid_t pid) {
  for (auto _ : state) {
    StoppedProcess stopped(pid);
    QTimer poll;
    poll.setInterval(1500);
    int polls = 0, failures = 0;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      ++polls;
      try {
        player.NowPlaying();
      } catch (const std::exception&) {
        ++failures;
      }
    });
    EventLoopGap gap;
    poll.start();
    QTest::qWait(HangSeconds() * 1000);
    poll.stop();
    QElapsedTimer took;
    took.start();
    try {
      player.Stop();
    } catch (const std::exception&) {
    }
    state.SetIterationTime(took.elapsed() / 1000.0);
    state.counters["longest_event_gap_ms"] = static_cast<double>(gap.LongestMs());
    state.counters["command_ms"] = static_cast<double>(took.elapsed());
    state.counters["polls"] = polls;
    state.counters["polls_told_silent"] = failures;
    stopped.Continue();
  }
}

void BM_HungMpd(benchmark::State& state) {
  BenchApp();
  TempSettings settings;
  PrivateMpd mpd;
  WriteTaggedMp3(mpd.file("A/B/song.mp3"), {"song", "A", "B", "", ""}, 5.0);
  mpd.Start();
  FakeModalUI ui;
  TiTunesAPI player(ui, "unassigned");
  if (!player.Connected()) {
    state.SkipWithError("MPD did not answer");
    return;
  }
  MeasureHang(state, player, mpd.pid());
}

void BM_HungAudacious(benchmark::State& state) {
  BenchApp();
  TAudaciousSession& session = AudaciousSession();
  if (!session.StartAudacious()) {
    state.SkipWithError("Audacious did not start");
    return;
  }
  const qint64 pid = session.Bus().interface()->servicePid(TWinampAPIObj::Service).value();
  {
    TWinampOptions noStart;
    noStart.Program = "orvella-no-such-player";
    TWinampAPIObj player(noStart);
    MeasureHang(state, player, static_cast<pid_t>(pid));
  }
  session.StopAudacious();
}

// The same wait with nothing polled: what the machine itself adds to the gap.
void BM_NoPlayer(benchmark::State& state) {
  BenchApp();
  for (auto _ : state) {
    EventLoopGap gap;
    QTest::qWait(HangSeconds() * 1000);
    state.SetIterationTime(0.001);
    state.counters["longest_event_gap_ms"] = static_cast<double>(gap.LongestMs());
  }
}

BENCHMARK(BM_NoPlayer)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_HungMpd)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_HungAudacious)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
