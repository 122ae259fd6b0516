#include "players/vlc/FVlc.h"

#include <QCoreApplication>
#include <QAction>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMetaObject>
#include <QIcon>
#include <QPainter>
#include <QPalette>
#include <QUrl>
#include <QWidget>
#include <algorithm>
#include <sstream>
#include <stdexcept>
#include <utility>

#include "util/qt/utlFormSave.h"

// Shown through the window's messages, which translate them.
const std::string kVLCErrorCreatingPlugin = QT_TRANSLATE_NOOP("Messages", "Error Creating VLC Plugin           ");
const std::string kVLCErrorSettingEvents =
    QT_TRANSLATE_NOOP("Messages", "Error VLC Setting OnMediaPlayer....                      ");

namespace {
// The player events the window listens to, in the order they are attached. End reached
// and position changed are listened to but need no action here.
const libvlc_event_type_t kEvents[] = {libvlc_MediaPlayerEndReached,
                                       libvlc_MediaPlayerPositionChanged,
                                       libvlc_MediaPlayerOpening, libvlc_MediaPlayerPlaying,
                                       libvlc_MediaPlayerPaused, libvlc_MediaPlayerStopped,
                                       libvlc_MediaPlayerMediaChanged,
                                       libvlc_MediaPlayerLengthChanged};
// The area libvlc draws video into. Songs have no video: the area then shows the VLC
// cone and the window's caption (what is playing) on black.
class TVideoArea : public QWidget {
public:
  explicit TVideoArea(QWidget* window) : QWidget(window), FWindow(window) {
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
  }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const int iconSize = std::min({128, width() / 3, height() / 3});
    const QIcon icon = QIcon::fromTheme("vlc");
    QFont f = font();
    f.setPointSizeF(f.pointSizeF() * 1.6);
    p.setFont(f);
    const int lineHeight = p.fontMetrics().height();
    const int top = (height() - iconSize - lineHeight * 2) / 2;
    if (!icon.isNull() && iconSize >= 16)
      icon.paint(&p, QRect((width() - iconSize) / 2, top, iconSize, iconSize));
    p.setPen(QColor(220, 220, 220));
    const QString text = p.fontMetrics().elidedText(FWindow->windowTitle(), Qt::ElideRight,
                                                     std::max(0, width() - 40));
    p.drawText(QRect(0, top + iconSize + lineHeight / 2, width(), lineHeight),
               Qt::AlignHCenter | Qt::AlignVCenter, text);
  }

private:
  QWidget* FWindow;
};
}  // namespace

TFormVLC::TFormVLC(libvlc_instance_t* instance, TVLCReport report)
    : QMainWindow(nullptr), FReport(std::move(report)) {
  setObjectName("FormVLC");
  setAttribute(Qt::WA_DeleteOnClose);
  // The program ends when its main window closes, whatever player windows are open.
  setAttribute(Qt::WA_QuitOnClose, false);
  setWindowTitle("VLC");

  Play1 = menuBar()->addAction(tr("Play"));
  Next1 = menuBar()->addAction(tr("Next"));
  Pause1 = menuBar()->addAction(tr("Pause"));
  Play1->setObjectName("Play1");
  Next1->setObjectName("Next1");
  Pause1->setObjectName("Pause1");
  connect(Play1, &QAction::triggered, this, [this] { RunHandler([this] { PlayList(); }); });
  connect(Next1, &QAction::triggered, this, [this] { RunHandler([this] { NextItem(); }); });
  connect(Pause1, &QAction::triggered, this, [this] { RunHandler([this] { PauseList(); }); });

  // The video area fills the client area below the menu, so it follows every resize.
  FVideo = new TVideoArea(this);
  FVideo->setObjectName("VideoArea");
  FVideo->setAccessibleName(tr("Video"));
  FVideo->setFocusPolicy(Qt::NoFocus);
  setCentralWidget(FVideo);
  connect(this, &QWidget::windowTitleChanged, FVideo, qOverload<>(&QWidget::update));
  setWindowIcon(QIcon::fromTheme("vlc"));
  setFocusPolicy(Qt::StrongFocus);

  move(554, 111);
  resize(1280, 726);
  FitOnScreen(this);  // the design's place and size are larger than many laptop screens
  // Window place and size are not kept between runs: every player window opens at the
  // place above. Should that change, the window's geometry saver belongs here, e.g.
  //   FFormSave = std::make_unique<TutlFormSave>(this, "Orvella\\FormVLC");
  // (created here, deleted in closeEvent()).

  if (instance) {
    FInstance = instance;
    libvlc_retain(FInstance);
  }
  CreatePlayer();
  show();
}

TFormVLC::~TFormVLC() {
  ReleasePlayer();
  if (FInstance) libvlc_release(FInstance);
}

void TFormVLC::CreatePlayer() {
  if (FInstance) {
    FPlayer = libvlc_media_player_new(FInstance);
    FListPlayer = libvlc_media_list_player_new(FInstance);
    FList = libvlc_media_list_new(FInstance);
  }
  if (!FPlayer || !FListPlayer || !FList) {
    if (FListPlayer) libvlc_media_list_player_release(FListPlayer);
    if (FPlayer) libvlc_media_player_release(FPlayer);
    if (FList) libvlc_media_list_release(FList);
    FListPlayer = nullptr;
    FPlayer = nullptr;
    FList = nullptr;
    if (FReport) FReport(kVLCErrorCreatingPlugin);
    return;
  }
  libvlc_media_list_player_set_media_player(FListPlayer, FPlayer);
  libvlc_media_list_player_set_media_list(FListPlayer, FList);

  libvlc_event_manager_t* em = libvlc_media_player_event_manager(FPlayer);
  bool attached = em != nullptr;
  FEventsAttached = true;
  for (libvlc_event_type_t type : kEvents)
    if (!em || libvlc_event_attach(em, type, &TFormVLC::OnVlcEvent, this) != 0) attached = false;
  if (!attached && FReport) FReport(kVLCErrorSettingEvents);

  // Video goes into the window's video area where the display is X11; elsewhere libvlc
  // opens its own video window (songs have no video, so this rarely shows).
  if (QGuiApplication::platformName() == "xcb")
    libvlc_media_player_set_xwindow(FPlayer, static_cast<uint32_t>(FVideo->winId()));
}

void TFormVLC::ReleasePlayer() {
  if (!FPlayer) return;
  // Detaching waits for a callback in progress, so none can reach this window afterwards.
  if (FEventsAttached) {
    libvlc_event_manager_t* em = libvlc_media_player_event_manager(FPlayer);
    for (libvlc_event_type_t type : kEvents)
      libvlc_event_detach(em, type, &TFormVLC::OnVlcEvent, this);
    FEventsAttached = false;
  }
  libvlc_media_list_player_stop(FListPlayer);
  libvlc_media_list_player_release(FListPlayer);  // joins its thread
  libvlc_media_player_release(FPlayer);
  libvlc_media_list_release(FList);
  FListPlayer = nullptr;
  FPlayer = nullptr;
  FList = nullptr;
}

// Runs on a libvlc thread: post, never call back into libvlc here.
void TFormVLC::OnVlcEvent(const libvlc_event_t* event, void* opaque) {
  auto* self = static_cast<TFormVLC*>(opaque);
  switch (event->type) {
    case libvlc_MediaPlayerOpening:
    case libvlc_MediaPlayerPlaying:
      // Opening names the medium; by Playing its tags have been read, so the title from
      // the tags (where there is one) replaces the name.
      QMetaObject::invokeMethod(self, [self] {
        self->UpdateCaption();
        emit self->StatusChanged();
      }, Qt::QueuedConnection);
      break;
    case libvlc_MediaPlayerPaused:
    case libvlc_MediaPlayerStopped:
    case libvlc_MediaPlayerEndReached:
    case libvlc_MediaPlayerMediaChanged:
    case libvlc_MediaPlayerLengthChanged:
      QMetaObject::invokeMethod(self, [self] { emit self->StatusChanged(); }, Qt::QueuedConnection);
      break;
    default:  // end reached, position changed: nothing to do
      break;
  }
}

void TFormVLC::UpdateCaption() {
  if (!FPlayer) return;
  libvlc_media_t* media = libvlc_media_player_get_media(FPlayer);
  if (!media) return;
  // libvlc gives the title tag, or else the item's name (the file-name part).
  char* title = libvlc_media_get_meta(media, libvlc_meta_Title);
  if (title && *title) setWindowTitle(QString::fromUtf8(title));
  libvlc_free(title);
  libvlc_media_release(media);
}

void TFormVLC::RequirePlayer() const {
  if (!FPlayer) throw std::runtime_error(QT_TRANSLATE_NOOP("Messages", "This VLC player window has no player."));
}

void TFormVLC::AddItem(const std::string& path, const std::string& options) {
  RequirePlayer();
  // libvlc turns the path into a percent-encoded file:// address itself and names the
  // item after the file-name part of the path.
  libvlc_media_t* media = libvlc_media_new_path(FInstance, path.c_str());
  if (!media) throw std::runtime_error(QCoreApplication::translate("Messages", "VLC cannot open \"%1\".").arg(QString::fromStdString(path)).toStdString());
  std::istringstream words(options);
  std::string option;
  while (words >> option) libvlc_media_add_option(media, option.c_str());
  libvlc_media_list_lock(FList);
  int rc = libvlc_media_list_add_media(FList, media);
  libvlc_media_list_unlock(FList);
  libvlc_media_release(media);
  if (rc != 0) throw std::runtime_error(
      QCoreApplication::translate("Messages", "VLC cannot add \"%1\" to its play list.").arg(QString::fromStdString(path)).toStdString());
}

void TFormVLC::ClearItems() {
  RequirePlayer();
  // A fresh list rather than emptying the old one; a song still playing goes on.
  libvlc_media_list_t* fresh = libvlc_media_list_new(FInstance);
  if (!fresh) throw std::runtime_error(QT_TRANSLATE_NOOP("Messages", "VLC cannot make a new play list."));
  libvlc_media_list_player_set_media_list(FListPlayer, fresh);
  libvlc_media_list_release(FList);
  FList = fresh;
  FListReplaced = true;
  FStoppedIndex = -1;
}

void TFormVLC::PlayList() {
  RequirePlayer();
  // The list player keeps its place across a new list and would resume the medium it
  // played last; after a clear, play starts at the first song of the new list.
  if (FListReplaced && ItemCount() > 0) {
    FListReplaced = false;
    libvlc_media_list_player_play_item_at_index(FListPlayer, 0);
    return;
  }
  // After a stop the list player has forgotten its place and would start at the top;
  // play takes up the stopped song again, as players do.
  const int stopped = std::exchange(FStoppedIndex, -1);
  if (stopped >= 0 && stopped < ItemCount()) {
    libvlc_media_list_player_play_item_at_index(FListPlayer, stopped);
    return;
  }
  libvlc_media_list_player_play(FListPlayer);
}

void TFormVLC::PauseList() {
  RequirePlayer();
  libvlc_media_list_player_set_pause(FListPlayer, 1);
}

void TFormVLC::StopList() {
  RequirePlayer();
  if (const int at = CurrentIndex(); at >= 0) FStoppedIndex = at;
  libvlc_media_list_player_stop(FListPlayer);
}

int TFormVLC::CurrentIndex() const {
  if (!FPlayer) return -1;
  libvlc_media_t* media = libvlc_media_player_get_media(FPlayer);
  if (!media) return -1;
  libvlc_media_list_lock(FList);
  const int at = libvlc_media_list_index_of_item(FList, media);
  libvlc_media_list_unlock(FList);
  libvlc_media_release(media);
  return at;
}

std::string TFormVLC::TagTitle() const {
  if (!FPlayer) return {};
  libvlc_media_t* media = libvlc_media_player_get_media(FPlayer);
  if (!media) return {};
  // Without a title tag libvlc gives the item's name, the file-name part of the path.
  char* title = libvlc_media_get_meta(media, libvlc_meta_Title);
  std::string text = title ? title : "";
  libvlc_free(title);
  libvlc_media_release(media);
  const std::string path = CurrentPath();
  if (text == path.substr(path.rfind('/') + 1)) text.clear();
  return text;
}

int64_t TFormVLC::LengthMs() const {
  return FPlayer ? std::max<int64_t>(0, libvlc_media_player_get_length(FPlayer)) : 0;
}

int64_t TFormVLC::TimeMs() const {
  return FPlayer ? std::max<int64_t>(0, libvlc_media_player_get_time(FPlayer)) : 0;
}

void TFormVLC::SetTimeMs(int64_t ms) {
  RequirePlayer();
  libvlc_media_player_set_time(FPlayer, ms);
}

void TFormVLC::PreviousItem() {
  RequirePlayer();
  libvlc_media_list_player_previous(FListPlayer);
}

std::string TFormVLC::CurrentPath() const {
  if (!FPlayer) return {};
  libvlc_media_t* media = libvlc_media_player_get_media(FPlayer);
  if (!media) return {};
  char* mrl = libvlc_media_get_mrl(media);
  const QUrl url(QString::fromUtf8(mrl ? mrl : ""));
  libvlc_free(mrl);
  libvlc_media_release(media);
  return url.isLocalFile() ? url.toLocalFile().toStdString() : std::string();
}

void TFormVLC::NextItem() {
  RequirePlayer();
  libvlc_media_list_player_next(FListPlayer);
}

int TFormVLC::ItemCount() const {
  if (!FList) return 0;
  libvlc_media_list_lock(FList);
  int n = libvlc_media_list_count(FList);
  libvlc_media_list_unlock(FList);
  return n;
}

libvlc_state_t TFormVLC::State() const {
  return FPlayer ? libvlc_media_player_get_state(FPlayer) : libvlc_NothingSpecial;
}

void TFormVLC::RunHandler(const std::function<void()>& action) {
  try {
    action();
  } catch (const std::exception& e) {
    if (FReport) FReport(e.what());
  }
}

void TFormVLC::keyPressEvent(QKeyEvent* event) {
  // "n"/"N" and "p"/"P": the letter alone or with Shift, not as part of a shortcut.
  if (event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)) {
    QMainWindow::keyPressEvent(event);
    return;
  }
  switch (event->key()) {
    case Qt::Key_N:
      RunHandler([this] { NextItem(); });
      event->accept();
      return;
    case Qt::Key_P:
      RunHandler([this] { PauseList(); });
      event->accept();
      return;
    default:
      QMainWindow::keyPressEvent(event);
  }
}

void TFormVLC::closeEvent(QCloseEvent* event) {
  // Closing is always allowed: the play list stops and the player goes; the window is
  // then deleted (WA_DeleteOnClose).
  ReleasePlayer();
  event->accept();
}
