// Select For Player of 10,000 songs into a real, headless Audacious on a private session
// bus: the time from the last prompt's answer until the last song is in Audacious' play
// list, and the longest the window's event loop waited meanwhile. Target: under 5 s, the
// window responsive throughout.
#include <QDBusPendingCall>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include <QTreeView>
#include <benchmark/benchmark.h>

#include "FMain.h"
#include "gui_bench_library.h"
#include "support/AudaciousSession.h"

namespace {

constexpr int kSongs = 10000;

// Answers both prompts at once and notes when the last one was answered.
class PromptClock : public BenchUI {
public:
  QElapsedTimer answered;
  int ChooseAttributes(const std::string& caption, const TAttributeList& names, std::string& selection,
                       int mode) override {
    const int r = BenchUI::ChooseAttributes(caption, names, selection, mode);
    if (chooserAnswers.empty()) answered.start();
    return r;
  }
};

void BM_SelectForPlayerAudacious(benchmark::State& state) {
  BenchApp();
  TAudaciousSession& session = AudaciousSession();
  if (!session.StartAudacious()) {
    state.SkipWithError("Audacious did not start");
    return;
  }
  TempSettings settings;
  TempDir music;
  settings.dir().write("Orvella/params.ini", "[System]\nRootMusicFolder=" + music.str() + "\n");
  PromptClock ui;
  TWinampOptions noStart;
  noStart.Program = "orvella-no-such-player";
  TFormMain form(ui, noStart);
  WaitForLibrary(form);
  for (int a = 0, n = 0; a < 100; ++a)
    for (int b = 0; b < 10; ++b) {
      const std::string folder = music.str() + "/artist " + std::to_string(a) + "/album #" + std::to_string(b);
      std::filesystem::create_directories(folder);
      for (int s = 0; s < 10; ++s, ++n) {
        const std::string path = folder + "/song " + std::to_string(n) + ".mp3";
        std::ofstream(path).put('x');
        form.Tasks().Songs().StoreSong("artist " + std::to_string(a), "album #" + std::to_string(b),
                                       "song " + std::to_string(n) + ".mp3", path, "");
      }
    }

  // The event loop's longest wait, seen by a 10 ms timer.
  qint64 longestGapMs = 0;
  QElapsedTimer sinceTick;
  QTimer tick;
  tick.setInterval(10);
  QObject::connect(&tick, &QTimer::timeout, [&] {
    longestGapMs = std::max(longestGapMs, sinceTick.restart());
  });

  for (auto _ : state) {
    form.ToolButtonClearClick();
    if (session.Length() != 0) state.SkipWithError("the play list was not cleared");
    ui.chooserAnswers = {{1, ""}, {1, ""}};
    sinceTick.start();
    tick.start();
    form.SelectForPlayerClick();
    // Asked without blocking, so that only the window's own work shows in the gap.
    int length = 0;
    while (length < kSongs && ui.answered.elapsed() < 60000) {
      QDBusPendingCall pending = session.Bus().asyncCall(QDBusMessage::createMethodCall(
          "org.atheme.audacious", "/org/atheme/audacious", "org.atheme.audacious", "Length"));
      while (!pending.isFinished()) {
        QCoreApplication::processEvents();
        QThread::msleep(2);
      }
      length = pending.reply().arguments().value(0).toInt();
    }
    state.SetIterationTime(ui.answered.elapsed() / 1000.0);
    tick.stop();
  }
  if (session.Length() != kSongs) state.SkipWithError("not every song reached Audacious");
  state.counters["songs"] = session.Length();
  state.counters["longest_event_gap_ms"] = static_cast<double>(longestGapMs);
  form.ToolButtonClearClick();
  session.StopAudacious();
}

BENCHMARK(BM_SelectForPlayerAudacious)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
