/*
 * Tests the single-instance guard. A first TutlUniqueInstance listens on a socket file in the
 * runtime folder. A later one, in the same or another process, is refused with a message and asks
 * the first to raise its main window. A socket file left behind by a crashed or killed instance is
 * taken over. In-process tests answer the refusal box through WhenModal. Cross-process tests run
 * either this binary filtered to the child test, or UniqueInstanceProgram, on the offscreen
 * platform.
 */
#include "controller/utlUniqueInstance.h"

#include <QMessageBox>
#include <QProcess>
#include <QProcessEnvironment>
#include <QDateTime>
#include <QTest>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "support/QtTestApp.h"
#include "support/TempDir.h"

namespace {

// Answers the refusal message and keeps its text.
void AnswerRefusal(QString& text) {
  // Registered before the second guard is built, so the box is answered while IsFirstInstance is
  // still showing it.
  WhenModal<QMessageBox>([&text](QMessageBox* box) {
    text = box->text();
    box->accept();
  });
}

// Fails (and closes the box) if any message appears where none should.
class NoMessage {
public:
  NoMessage() {
    // Polls every 20 ms for a modal widget; closing it records the failure without leaving a
    // blocking dialog to hang the test.
    QObject::connect(&timer_, &QTimer::timeout, [] {
      if (QWidget* w = QApplication::activeModalWidget()) {
        ADD_FAILURE() << "unexpected dialog";
        w->close();
      }
    });
    timer_.start(20);
  }
private:
  QTimer timer_;
};

class UniqueInstance : public ::testing::Test {
protected:
  void SetUp() override { TestApp(); }
  RuntimeDir runtime;
};

TEST_F(UniqueInstance, FirstStartListensInTheRuntimeFolder) {
  NoMessage none;
  TutlUniqueInstance guard;
  // The expected path joins the RuntimeDir folder with the fixed name OrvellaSemaphore.
  EXPECT_EQ(guard.ServerPath().toStdString(), runtime.str() + "/OrvellaSemaphore");
  EXPECT_TRUE(guard.IsFirstInstance());
  EXPECT_TRUE(std::filesystem::exists(guard.ServerPath().toStdString()));
  // Only the owner may hold permissions on the socket file; every group and others bit must be
  // clear.
  auto perms = std::filesystem::status(guard.ServerPath().toStdString()).permissions();
  EXPECT_EQ(perms & (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
            std::filesystem::perms::none);
}

TEST_F(UniqueInstance, SecondStartIsRefusedAndRaisesTheFirst) {
  TutlUniqueInstance first;
  ASSERT_TRUE(first.IsFirstInstance());
  QWidget mainWindow;
  mainWindow.show();
  // Minimized first, so the raise request can be seen to restore it.
  mainWindow.setWindowState(Qt::WindowMinimized);
  first.SetMainWindow(&mainWindow);

  QString text;
  AnswerRefusal(text);
  TutlUniqueInstance second;
  EXPECT_FALSE(second.IsFirstInstance());
  EXPECT_EQ(text, "Application is currently running");
  // The request reaches the first guard through the event loop, so the test waits for the count
  // instead of reading it at once.
  EXPECT_TRUE(QTest::qWaitFor([&] { return first.RaiseRequests() == 1; }, 5000));
  EXPECT_FALSE(mainWindow.windowState() & Qt::WindowMinimized);
  EXPECT_TRUE(mainWindow.isVisible());
}

TEST_F(UniqueInstance, RaiseBeforeTheMainWindowExistsIsKept) {
  TutlUniqueInstance first;
  ASSERT_TRUE(first.IsFirstInstance());
  QString text;
  AnswerRefusal(text);
  TutlUniqueInstance second;
  EXPECT_FALSE(second.IsFirstInstance());
  ASSERT_TRUE(QTest::qWaitFor([&] { return first.RaiseRequests() == 1; }, 5000));
  // No main window existed when the request came; the kept request must show this hidden window as
  // soon as SetMainWindow is called.
  QWidget mainWindow;  // created later and still hidden
  first.SetMainWindow(&mainWindow);
  EXPECT_TRUE(mainWindow.isVisible());
}

TEST_F(UniqueInstance, AfterTheFirstEndsTheNextStartRuns) {
  NoMessage none;
  auto first = std::make_unique<TutlUniqueInstance>();
  ASSERT_TRUE(first->IsFirstInstance());
  const std::string path = first->ServerPath().toStdString();
  first.reset();
  // Destroying the guard removes its socket file, so the next start finds no name in the way.
  EXPECT_FALSE(std::filesystem::exists(path));
  TutlUniqueInstance next;
  EXPECT_TRUE(next.IsFirstInstance());
}

TEST_F(UniqueInstance, NameLeftByACrashIsTakenOver) {
  TutlUniqueInstance guard;
  // A bound socket file nobody listens on, as a killed instance leaves it.
  const std::string path = guard.ServerPath().toStdString();
  // Bound but never listened on: the file exists, yet a connection to it fails.
  int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", path.c_str());
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  close(fd);
  ASSERT_TRUE(std::filesystem::exists(path));

  {
    // Scoped so that only the takeover is checked for unexpected messages, not the refusal that
    // follows.
    NoMessage none;
    EXPECT_TRUE(guard.IsFirstInstance());
  }
  // and it really serves: a later start is refused
  QString text;
  AnswerRefusal(text);
  TutlUniqueInstance later;
  EXPECT_FALSE(later.IsFirstInstance());
}

TEST_F(UniqueInstance, SecondProcessIsRefused) {
  TutlUniqueInstance first;
  ASSERT_TRUE(first.IsFirstInstance());
  QWidget mainWindow;
  first.SetMainWindow(&mainWindow);

  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // This variable stops the child test from skipping; the gtest filter runs only that test.
  env.insert("ORVELLA_GUARD_CHILD", "1");
  env.insert("QT_QPA_PLATFORM", "offscreen");
  child.setProcessEnvironment(env);
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start(QString::fromStdString(std::filesystem::read_symlink("/proc/self/exe").string()),
              {"--gtest_filter=UniqueInstanceChild.SecondStart"});
  ASSERT_TRUE(child.waitForStarted(10000));
  // qWaitFor keeps processing events, so the first guard can answer the child's connection during
  // the wait.
  bool ended = QTest::qWaitFor([&] { return child.state() == QProcess::NotRunning; }, 60000);
  if (!ended) {
    child.kill();  // our own child, by its handle
    child.waitForFinished(5000);
  }
  ASSERT_TRUE(ended);
  // Exit code 0 means the child's own expectations passed; the merged output explains any failure.
  EXPECT_EQ(child.exitCode(), 0) << child.readAll().toStdString();
  EXPECT_TRUE(QTest::qWaitFor([&] { return first.RaiseRequests() == 1; }, 5000));
  EXPECT_TRUE(mainWindow.isVisible());
}

// Starts UniqueInstanceProgram at the moment startAt (ms since the epoch), to run for runMs.
void StartProgram(QProcess& p, qint64 startAt, int runMs) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  p.setProcessEnvironment(env);
  p.start(UNIQUE_INSTANCE_PROGRAM, {QString::number(startAt), QString::number(runMs)});
}

// Waits for a program this test started; ends it by its handle if it hangs.
void Finish(QProcess& p) {
  if (!p.waitForFinished(20000)) {
    p.kill();
    p.waitForFinished(5000);
    ADD_FAILURE() << "the program did not end";
  }
}

TEST_F(UniqueInstance, TwoStartsAtOneMomentGiveOneProgram) {
  constexpr int Tries = 30;
  int bothRan = 0, noneRan = 0;
  for (int t = 0; t < Tries; ++t) {
    // 100 ms ahead lets both processes load before sleep_until wakes them, so they ask the guard
    // at nearly the same moment.
    const qint64 startAt = QDateTime::currentMSecsSinceEpoch() + 100;  // both are loaded by then
    QProcess programs[2];
    // The one let on runs until the test ends it, so that a late start still meets it.
    for (QProcess& p : programs) StartProgram(p, startAt, 20000);
    int ran = 0;
    for (QProcess& p : programs) {
      // A program has decided once it prints "first" (let on) or ends (refused, exit code 3).
      const bool decided = QTest::qWaitFor(
          [&] { return p.state() == QProcess::NotRunning || p.canReadLine(); }, 20000);
      EXPECT_TRUE(decided) << "try " << t;
      if (p.canReadLine()) ran += p.readLine() == "first\n";
      else EXPECT_EQ(p.exitCode(), 3) << "try " << t;
    }
    for (QProcess& p : programs) {
      p.kill();  // ours, by its handle
      p.waitForFinished(5000);
    }
    // Each try must let on exactly one program: ran == 2 means both got through, ran == 0 means
    // neither did.
    bothRan += ran == 2;
    noneRan += ran == 0;
  }
  EXPECT_EQ(bothRan, 0);
  EXPECT_EQ(noneRan, 0);
}

TEST_F(UniqueInstance, AKilledProgramNeverBlocksTheNextStart) {
  QProcess killed;
  // A start moment of 0 is already past, so the program asks at once; 60000 ms keeps it alive
  // until it is killed.
  StartProgram(killed, 0, 60000);
  ASSERT_TRUE(killed.waitForReadyRead(20000));
  ASSERT_EQ(killed.readAll(), "first\n");
  killed.kill();  // SIGKILL: it leaves its socket file behind
  killed.waitForFinished(5000);
  // The leftover file means the next start has to take over a stale name.
  ASSERT_TRUE(std::filesystem::exists(runtime.str() + "/OrvellaSemaphore"));
  QProcess next;
  // runFor 0 makes the program quit right after printing "first".
  StartProgram(next, 0, 0);
  Finish(next);
  EXPECT_EQ(next.exitCode(), 0);
  EXPECT_EQ(next.readAll(), "first\n");
}

// The second process of SecondProcessIsRefused; does nothing in a normal run.
TEST(UniqueInstanceChild, SecondStart) {
  if (!std::getenv("ORVELLA_GUARD_CHILD")) GTEST_SKIP() << "runs only as the second process";
  TestApp();
  QString text;
  AnswerRefusal(text);
  TutlUniqueInstance guard;
  EXPECT_FALSE(guard.IsFirstInstance());
  EXPECT_EQ(text, "Application is currently running");
}

}  // namespace
