// The VLC edition's MPRIS service on a private session bus started by this test, driven by
// a D-Bus client over its own connection, with real libvlc playback (no sound, no video).
#include "players/vlc/MprisVLC.h"

#include <QApplication>
#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QProcess>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include "players/vlc/FVlc.h"
#include "players/vlc/VLCAPIObj.h"
#include "store/Songs.h"
#include "support/FakeModalUI.h"
#include "support/QtTestApp.h"
#include "support/TempDir.h"

namespace {

const QString kService = "org.mpris.MediaPlayer2.orvella";
const QString kPlayer = "org.mpris.MediaPlayer2.Player";
const int kWaitMs = 20000;

// A dbus-daemon of this test's own, ended by its PID.
struct PrivateBus {
  QString address;
  pid_t pid = 0;
  // dbus-daemon with --fork prints its address and then its PID, one per line, and the launching
  // process exits while the daemon runs on. If it fails, address stays empty and pid stays 0, and
  // SetUpTestSuite checks for the empty address.
  PrivateBus() {
    QProcess p;
    p.start("dbus-daemon", {"--session", "--fork", "--nopidfile", "--print-address=1", "--print-pid=1"});
    // This waits for the launcher only. The forked daemon outlives it and is ended in the
    // destructor.
    if (!p.waitForFinished(10000) || p.exitCode() != 0) return;
    const QStringList out = QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    if (out.size() < 2) return;
    address = out[0].trimmed();
    pid = out[1].trimmed().toInt();
  }
  ~PrivateBus() {
    // The pid > 0 check matters because kill with PID 0 would signal this whole process group.
    if (pid > 0) ::kill(pid, SIGTERM);
  }
};

// Records every PropertiesChanged of the player interface, merged into one map.
class ChangeRecorder : public QObject {
  Q_OBJECT
public:
  // Each signal's keys are merged in, so a key keeps its latest announced value even when later
  // signals carry other keys.
  QVariantMap last;
  int count = 0;
  QList<qlonglong> seeked;
public slots:
  void Seeked(qlonglong position) { seeked << position; }
  // Changes of other interfaces, such as the root MediaPlayer2 one, are dropped so they leave last
  // and count alone.
  void Changed(const QString& iface, const QVariantMap& changed, const QStringList&) {
    if (iface != kPlayer) return;
    ++count;
    for (auto it = changed.begin(); it != changed.end(); ++it) last[it.key()] = it.value();
  }
};

// Metadata read from a D-Bus message arrives as a QDBusArgument holding a{sv}, which qdbus_cast
// turns into a map. A value that is already a map is converted directly.
QVariantMap AsMap(const QVariant& v) {
  return v.canConvert<QDBusArgument>() ? qdbus_cast<QVariantMap>(v.value<QDBusArgument>()) : v.toMap();
}

class MprisTest : public ::testing::Test {
protected:
  // The order matters: the private bus must exist and its address must be exported before TestApp
  // and anything else can reach the session bus. All four tones are 60 s, 8 kHz, mono sine waves.
  // Only "03 Tagged.ogg" carries a TITLE tag.
  static void SetUpTestSuite() {
    bus = new PrivateBus;
    ASSERT_FALSE(bus->address.isEmpty()) << "dbus-daemon did not start";
    // Before the program's first use of the session bus.
    setenv("DBUS_SESSION_BUS_ADDRESS", bus->address.toUtf8().constData(), 1);
    TestApp();
    tones = new TempDir;
    for (const char* name : {"01 Lanterns.ogg", "02 Tide.ogg", "loose #1.ogg"}) {
      const QString path = QString::fromStdString(tones->file(name));
      // "synth 60" makes each file exactly 60 s long, which is the 60,000,000 µs length expected
      // later.
      ASSERT_EQ(QProcess::execute("sox", {"-n", "-r", "8000", "-c", "1", path, "synth", "60", "sine", "440"}), 0);
    }
    ASSERT_EQ(QProcess::execute("sox", {"-n", "-r", "8000", "-c", "1", "--comment", "TITLE=Harbour Lights",
                                        QString::fromStdString(tones->file("03 Tagged.ogg")), "synth", "60", "sine", "440"}),
              0);
  }
  // Deleting bus sends SIGTERM to the daemon.
  static void TearDownTestSuite() {
    delete tones;
    delete bus;
  }

  void SetUp() override {
    // The client uses a named connection of its own, so calls reach the service from outside its
    // connection. The name is released in TearDown so the next test connects afresh.
    client = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(bus->address, "mpris-client"));
    ASSERT_TRUE(client->isConnected());
    // The match takes any sender at the object path. It is made before Register, so the service's
    // first announcements are caught too.
    client->connect(QString(), TMprisVLC::ObjectPath, "org.freedesktop.DBus.Properties", "PropertiesChanged",
                    &changes, SLOT(Changed(QString, QVariantMap, QStringList)));
    // Only three of the four tones are stored in the library. "loose #1.ogg" is left out on
    // purpose.
    songs = std::make_unique<TSongs>(tones->str(), ui);
    songs->StoreSong("Nightfall Quartet", "Blue Harbour", "01 Lanterns.ogg", tones->file("01 Lanterns.ogg"), "");
    songs->StoreSong("Nightfall Quartet", "Blue Harbour", "02 Tide.ogg", tones->file("02 Tide.ogg"), "");
    songs->StoreSong("Nightfall Quartet", "Blue Harbour", "03 Tagged.ogg", tones->file("03 Tagged.ogg"), "");
    player = std::make_unique<TVLCAPIObj>(ui, std::vector<std::string>{"--aout=dummy", "--no-video", "--quiet"});
    // The lookup maps a played path to name, artist and album. FindSongByPath gives 0 for a path
    // the library lacks, and that yields nullopt.
    mpris = TMprisVLC::Register(*player, [this](const std::string& path) -> std::optional<TMprisSong> {
      const int32_t i = songs->FindSongByPath(path);
      if (!i) return std::nullopt;
      const TSongView& s = songs->Song(i);
      return TMprisSong{std::string(s.Name), songs->Artist(s.Artist).Name, songs->Album(s.Album).Name};
    });
  }
  // The service is torn down before the player it watches, then the client connection.
  void TearDown() override {
    mpris.reset();
    player.reset();
    client.reset();
    QDBusConnection::disconnectFromBus("mpris-client");
  }

  // The call is made asynchronously and polled with qWaitFor, which processes events while it
  // waits, so the reply and the signals sent meanwhile are delivered. On timeout the failure is
  // recorded and the unfinished reply is returned anyway.
  QDBusMessage Call(const QString& iface, const QString& method, const QVariantList& args = {}) {
    QDBusMessage m = QDBusMessage::createMethodCall(kService, TMprisVLC::ObjectPath, iface, method);
    m.setArguments(args);
    QDBusPendingCall pending = client->asyncCall(m);
    EXPECT_TRUE(QTest::qWaitFor([&] { return pending.isFinished(); }, kWaitMs)) << method.toStdString();
    return pending.reply();
  }
  // Properties.Get wraps the value in a QDBusVariant. On an error reply there is no argument, and
  // an invalid QVariant comes back.
  QVariant Get(const QString& iface, const QString& name) {
    const QDBusMessage r = Call("org.freedesktop.DBus.Properties", "Get", {iface, name});
    EXPECT_EQ(r.type(), QDBusMessage::ReplyMessage) << r.errorMessage().toStdString();
    return r.arguments().value(0).value<QDBusVariant>().variant();
  }
  // Waits until the announced PlaybackStatus is status (and, when given, the url).
  bool Announced(const QString& status, const std::string& file = {}) {
    // Only the merged signals are checked here, never Get, so this proves the state was announced.
    // An empty file skips the url check.
    return QTest::qWaitFor([&] {
      if (changes.last.value("PlaybackStatus").toString() != status) return false;
      return file.empty() || AsMap(changes.last.value("Metadata")).value("xesam:url").toString() == Url(file);
    }, kWaitMs);
  }
  // The URL is fully encoded. For "loose #1.ogg" the space and the '#' appear percent-encoded, as
  // the service is expected to send them.
  static QString Url(const std::string& name) {
    return QUrl::fromLocalFile(QString::fromStdString(tones->file(name))).toString(QUrl::FullyEncoded);
  }

  // Both are created once per suite and shared by its tests.
  static PrivateBus* bus;
  static TempDir* tones;
  TempSettings settings;
  FakeModalUI ui;
  ChangeRecorder changes;
  std::unique_ptr<QDBusConnection> client;
  std::unique_ptr<TSongs> songs;
  std::unique_ptr<TVLCAPIObj> player;
  std::unique_ptr<TMprisVLC> mpris;
};
PrivateBus* MprisTest::bus = nullptr;
TempDir* MprisTest::tones = nullptr;

}  // namespace

TEST_F(MprisTest, ControlsTheCurrentWindowAndAnnouncesItsState) {
  ASSERT_NE(mpris, nullptr);
  EXPECT_EQ(mpris->ServiceName(), kService);
  EXPECT_TRUE(client->interface()->isServiceRegistered(kService).value());
  EXPECT_EQ(Get("org.mpris.MediaPlayer2", "Identity").toString(), "Orvella VLC Edition");
  EXPECT_EQ(Get("org.mpris.MediaPlayer2", "DesktopEntry").toString(), "org.orvella.OVVLC");
  EXPECT_EQ(Get(kPlayer, "PlaybackStatus").toString(), "Stopped");
  // With nothing played yet, Metadata carries the MPRIS NoTrack id.
  EXPECT_EQ(AsMap(Get(kPlayer, "Metadata")).value("mpris:trackid").value<QDBusObjectPath>().path(),
            "/org/mpris/MediaPlayer2/TrackList/NoTrack");

  for (const char* name : {"01 Lanterns.ogg", "02 Tide.ogg", "loose #1.ogg"}) player->AddSong(tones->file(name));
  Call(kPlayer, "Play");
  ASSERT_TRUE(Announced("Playing", "01 Lanterns.ogg"));
  // The announcement can come before libvlc itself reaches the Playing state, so that state is
  // waited for separately.
  EXPECT_TRUE(QTest::qWaitFor([&] { return player->CurrentWindow()->State() == libvlc_Playing; }, kWaitMs));
  const QVariantMap meta = AsMap(Get(kPlayer, "Metadata"));
  EXPECT_EQ(meta.value("xesam:url").toString(), Url("01 Lanterns.ogg"));
  // "01 Lanterns.ogg" has no title tag, so the title falls back to the file name.
  EXPECT_EQ(meta.value("xesam:title").toString(), "01 Lanterns.ogg");
  EXPECT_EQ(meta.value("xesam:artist").toStringList(), QStringList{"Nightfall Quartet"});
  EXPECT_EQ(meta.value("xesam:album").toString(), "Blue Harbour");
  // Only the prefix of the track id is checked, not its number.
  EXPECT_TRUE(meta.value("mpris:trackid").value<QDBusObjectPath>().path().startsWith("/org/orvella/track/"));

  // A null file means the url is not checked. Previous from "loose #1.ogg" goes back to "02
  // Tide.ogg".
  struct Step { const char* method; const char* status; const char* file; } steps[] = {
      {"Pause", "Paused", "01 Lanterns.ogg"},
      {"PlayPause", "Playing", "01 Lanterns.ogg"},
      {"PlayPause", "Paused", "01 Lanterns.ogg"},
      {"Next", "Playing", "02 Tide.ogg"},
      {"Next", "Playing", "loose #1.ogg"},
      {"Previous", "Playing", "02 Tide.ogg"},
      {"Stop", "Stopped", nullptr},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.method);
    Call(kPlayer, s.method);
    EXPECT_TRUE(Announced(s.status, s.file ? s.file : ""));
    // The property read through Get must agree with what was announced.
    EXPECT_EQ(Get(kPlayer, "PlaybackStatus").toString(), s.status);
    if (s.file && std::string(s.file) == "loose #1.ogg") {
      // A file the library does not know has no artist or album.
      const QVariantMap loose = AsMap(Get(kPlayer, "Metadata"));
      EXPECT_EQ(loose.value("xesam:url").toString(), Url("loose #1.ogg"));
      EXPECT_FALSE(loose.contains("xesam:artist"));
      EXPECT_FALSE(loose.contains("xesam:album"));
    }
  }
  // Once Stop has been announced, the window's libvlc state is read without waiting.
  EXPECT_EQ(player->CurrentWindow()->State(), libvlc_Stopped);
}

// What desktop player widgets need: the length, the position, seeking, the tag's title,
// and play after stop taking up the same song.
TEST_F(MprisTest, LengthPositionSeekingTitleAndPlayAfterStop) {
  ASSERT_NE(mpris, nullptr);
  EXPECT_TRUE(Get(kPlayer, "CanSeek").toBool());
  for (const char* name : {"01 Lanterns.ogg", "03 Tagged.ogg"}) player->AddSong(tones->file(name));
  Call(kPlayer, "Play");
  ASSERT_TRUE(Announced("Playing", "01 Lanterns.ogg"));
  // Next moves to "03 Tagged.ogg", whose title comes from its tag.
  Call(kPlayer, "Next");
  ASSERT_TRUE(Announced("Playing", "03 Tagged.ogg"));
  // The length is announced once libvlc knows it: 60 s.
  ASSERT_TRUE(QTest::qWaitFor([&] { return AsMap(changes.last.value("Metadata")).contains("mpris:length"); }, kWaitMs));
  QVariantMap meta = AsMap(Get(kPlayer, "Metadata"));
  // The length is in microseconds: 60 s gives 60,000,000, with up to 0.1 s allowed either way.
  EXPECT_NEAR(meta.value("mpris:length").toLongLong(), 60'000'000, 100'000);
  EXPECT_EQ(meta.value("xesam:title").toString(), "Harbour Lights");  // the tag, not the file name
  EXPECT_EQ(meta.value("xesam:album").toString(), "Blue Harbour");
  // SetPosition only acts for the current track's id, so that id is kept here.
  const QString track = meta.value("mpris:trackid").value<QDBusObjectPath>().path();

  // Seeked is connected only now, so just the seeks below are counted.
  ASSERT_TRUE(client->connect(QString(), TMprisVLC::ObjectPath, kPlayer, "Seeked", &changes,
                              SLOT(Seeked(qlonglong))));
  // Playback keeps advancing, so the position read through Get is polled until it is within 3 s of
  // us.
  const auto positionNear = [&](qlonglong us) {
    return QTest::qWaitFor([&] { return std::llabs(Get(kPlayer, "Position").toLongLong() - us) < 3'000'000; }, kWaitMs);
  };
  EXPECT_TRUE(positionNear(0));
  // 30 s absolute, then Seek +15 s gives 45 s, and Seek −100 s stops at 0.
  Call(kPlayer, "SetPosition", {QVariant::fromValue(QDBusObjectPath(track)), qlonglong(30'000'000)});
  EXPECT_TRUE(positionNear(30'000'000));
  Call(kPlayer, "Seek", {qlonglong(15'000'000)});
  EXPECT_TRUE(positionNear(45'000'000));
  Call(kPlayer, "Seek", {qlonglong(-100'000'000)});  // before the start: the start
  EXPECT_TRUE(positionNear(0));
  // Another track's id, or a place past the end, moves nothing.
  Call(kPlayer, "SetPosition", {QVariant::fromValue(QDBusObjectPath("/org/orvella/track/0")), qlonglong(40'000'000)});
  // 90 s lies past the 60 s length.
  Call(kPlayer, "SetPosition", {QVariant::fromValue(QDBusObjectPath(track)), qlonglong(90'000'000)});
  // The 300 ms pause gives the two refused calls time to act if they were going to. The position
  // must still be near the start.
  QTest::qWait(300);
  EXPECT_LT(Get(kPlayer, "Position").toLongLong(), 10'000'000);
  // Each move that was made is announced with the place reached.
  ASSERT_TRUE(QTest::qWaitFor([&] { return changes.seeked.size() >= 3; }, kWaitMs));
  QTest::qWait(100);
  ASSERT_EQ(changes.seeked.size(), 3);
  EXPECT_EQ(changes.seeked[0], 30'000'000);
  EXPECT_NEAR(changes.seeked[1], 45'000'000, 3'000'000);
  EXPECT_EQ(changes.seeked[2], 0);

  // Stop, then Play: the stopped song again, not the first of the list.
  Call(kPlayer, "Stop");
  // Play after Stop must take up the stopped song again.
  ASSERT_TRUE(Announced("Stopped"));
  Call(kPlayer, "Play");
  EXPECT_TRUE(Announced("Playing", "03 Tagged.ogg"));
}

TEST_F(MprisTest, FollowsTheNewPlayerWindow) {
  ASSERT_NE(mpris, nullptr);
  player->AddSong(tones->file("01 Lanterns.ogg"));
  // The first window is kept to show it goes on playing after a new window takes over.
  TFormVLC* first = player->CurrentWindow();
  Call(kPlayer, "Play");
  ASSERT_TRUE(Announced("Playing", "01 Lanterns.ogg"));

  // The new window is the current one: nothing plays there yet, the first goes on.
  player->NewPlayer();
  // The service follows the new current window, which has nothing playing yet.
  ASSERT_TRUE(Announced("Stopped"));
  player->AddSong(tones->file("02 Tide.ogg"));
  Call(kPlayer, "Play");
  ASSERT_TRUE(Announced("Playing", "02 Tide.ogg"));
  Call(kPlayer, "Pause");
  ASSERT_TRUE(Announced("Paused", "02 Tide.ogg"));
  // Pausing through MPRIS touches only the current window.
  EXPECT_EQ(first->State(), libvlc_Playing);

  // The user closes the current window: nothing is playing for the service any more.
  player->CurrentWindow()->close();
  // Closing the current window is announced as Stopped.
  EXPECT_TRUE(Announced("Stopped"));
  // With nothing to control, Play still gets an ordinary reply rather than a D-Bus error.
  EXPECT_EQ(Call(kPlayer, "Play").type(), QDBusMessage::ReplyMessage);
}

TEST_F(MprisTest, FurtherInstancesAndNoSessionBus) {
  ASSERT_NE(mpris, nullptr);
  // A second program (its own connection) on the same bus takes the name MPRIS gives
  // further instances.
  TVLCAPIObj other(ui, {"--aout=dummy", "--no-video", "--quiet"});
  {
    // The second service has its own connection and no lookup. Since kService is already taken,
    // the instance suffix carries this process's PID, the same PID as the first service.
    auto second = TMprisVLC::Register(other, {}, QDBusConnection::connectToBus(bus->address, "second"));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->ServiceName(), kService + ".instance" + QString::number(::getpid()));
  }
  // second has already been destroyed at the end of the block, so its connection can be dropped.
  QDBusConnection::disconnectFromBus("second");
  // Ending the service gives its name back.
  mpris.reset();
  // Once the service is destroyed, its well-known name is no longer registered.
  EXPECT_FALSE(client->interface()->isServiceRegistered(kService).value());

  // Without a session bus the program runs on without the service.
  const std::string address = getenv("DBUS_SESSION_BUS_ADDRESS");
  // Unset and empty are kept apart so the variable can be restored exactly as it was.
  const char* runtime = getenv("XDG_RUNTIME_DIR");
  const std::string runtimeDir = runtime ? runtime : "";
  unsetenv("DBUS_SESSION_BUS_ADDRESS");
  // The runtime directory points at an empty folder, so no session bus socket can be found there
  // either.
  setenv("XDG_RUNTIME_DIR", settings.dir().str().c_str(), 1);
  // Register with no connection given returns null when no session bus can be reached.
  EXPECT_EQ(TMprisVLC::Register(other, {}), nullptr);
  // The environment is restored for later tests of the suite.
  setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
  if (runtime) setenv("XDG_RUNTIME_DIR", runtimeDir.c_str(), 1);
  else unsetenv("XDG_RUNTIME_DIR");
}

#include "MprisVLC_test.moc"
