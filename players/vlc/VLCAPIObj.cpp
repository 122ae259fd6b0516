#include "players/vlc/VLCAPIObj.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QString>

#include "store/ModalUI.h"

// Shown through the window's messages, which translate them.
const std::string kVLCNotInstalled = QT_TRANSLATE_NOOP(
    "Messages", "I am really sorry, but VLC (or its ActiveX Plugin) is currently not installed on this PC!                     ");
const std::string kVLCErrorFormClose = QT_TRANSLATE_NOOP("Messages", "Error VLC Form CLose                 ");
const std::string kVLCSongOptions = "--random=true --ShowDisplay=true";

namespace {
// Options the program always gives libvlc: no title shown over the video.
const char* const kOwnOptions[] = {"--no-video-title-show"};

libvlc_instance_t* NewInstance(const std::vector<std::string>& extra) {
  std::vector<const char*> argv(std::begin(kOwnOptions), std::end(kOwnOptions));
  for (const std::string& o : extra) argv.push_back(o.c_str());
  return libvlc_new(static_cast<int>(argv.size()), argv.data());
}

void MessageBox(const std::string& text) {
  QMessageBox box(QMessageBox::NoIcon, QString(), QString::fromStdString(text),
                  QMessageBox::Ok);
  box.exec();
}
}  // namespace

TVLCAPIObj::TVLCAPIObj(TVLCReport report, std::vector<std::string> libvlcOptions)
    : FReport(report ? std::move(report) : TVLCReport(&MessageBox)) {
  FInstance = NewInstance(libvlcOptions);
  try {
    NewPlayer();
  } catch (...) {
    if (FInstance) libvlc_release(FInstance);
    throw;
  }
}

TVLCAPIObj::TVLCAPIObj(IModalUI& ui, std::vector<std::string> libvlcOptions)
    : TVLCAPIObj([&ui](const std::string& text) { ui.ShowMessage(text); },
                 std::move(libvlcOptions)) {}

TVLCAPIObj::~TVLCAPIObj() {
  // The current window first, then the earlier ones still open: the program is ending
  // and no player may go on playing without it.
  std::vector<QPointer<TFormVLC>> order;
  order.push_back(FCurrent);
  for (auto it = FWindows.rbegin(); it != FWindows.rend(); ++it) order.push_back(*it);
  for (QPointer<TFormVLC>& w : order) {
    if (!w) continue;
    try {
      w->close();  // stops the play list and lets go of the player
      delete w.data();
    } catch (...) {
      Report(kVLCErrorFormClose);
    }
  }
  // The windows have let go of theirs; with this last reference libvlc shuts down and
  // joins its threads.
  if (FInstance) libvlc_release(FInstance);
}

void TVLCAPIObj::Report(const std::string& text) const {
  try {
    FReport(text);
  } catch (...) {
  }
}

void TVLCAPIObj::NewPlayer() {
  // Forget windows the user has closed.
  std::erase_if(FWindows, [](const QPointer<TFormVLC>& w) { return w.isNull(); });
  auto* w = new TFormVLC(FInstance, FReport);
  FWindows.emplace_back(w);
  FCurrent = w;
  if (OnCurrentWindowChanged) OnCurrentWindowChanged();
}

void TVLCAPIObj::AddSong(const std::string& fileName) {
  if (!FCurrent) NewPlayer();
  FCurrent->AddItem(fileName, kVLCSongOptions);
}

void TVLCAPIObj::ClearSongs() {
  if (FCurrent) FCurrent->ClearItems();
}

void TVLCAPIObj::Play() {
  if (FCurrent) FCurrent->PlayList();
}

void TVLCAPIObj::Pause() {
  if (FCurrent) FCurrent->PauseList();
}

void TVLCAPIObj::Stop() {
  if (FCurrent) FCurrent->StopList();
}

std::string TVLCAPIObj::NowPlaying() {
  if (!FCurrent) return {};
  return FCurrent->windowTitle().toStdString();
}

std::string TVLCAPIObj::NowPlayingFile() { return FCurrent ? FCurrent->CurrentPath() : std::string(); }

bool TVLCAPIObj::CheckInstalled(const TVLCReport& report,
                                const std::vector<std::string>& libvlcOptions) {
  libvlc_instance_t* probe = NewInstance(libvlcOptions);
  if (probe) {
    libvlc_release(probe);
    return true;
  }
  if (report) report(kVLCNotInstalled);
  return false;
}

bool TVLCAPIObj::CheckInstalled(IModalUI& ui, const std::vector<std::string>& libvlcOptions) {
  return CheckInstalled([&ui](const std::string& text) { ui.ShowMessage(text); },
                        libvlcOptions);
}
