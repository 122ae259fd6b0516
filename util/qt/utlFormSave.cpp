#include "util/qt/utlFormSave.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <algorithm>
#include <exception>

#include "util/utlIniFile.h"
#include "util/utlSettingsFolder.h"

namespace {

constexpr int kStateNormal = 0;
constexpr int kStateMinimized = 1;
constexpr int kStateMaximized = 2;

// Reads an integer entry; false when it is missing or not an integer.
bool ReadInt(const TutlIniFile& ini, const std::string& section, const char* name, int& value) {
  const std::optional<std::string> text = ini.Read(section, name);
  const std::optional<int> n = text ? TutlIniFile::ToInteger(*text) : std::nullopt;
  if (n) value = *n;
  return n.has_value();
}

bool IsFixedSize(const QWidget* w) {
  return w->minimumSize() == w->maximumSize() ||
         w->windowFlags().testFlag(Qt::MSWindowsFixedSizeDialogHint);
}

// Width and height the frame adds to a window. The window manager's frame is known once it
// has framed the window; before that, room is kept for a title bar and a border.
QSize FrameSize(const QWidget* w) {
  if (w->windowFlags().testFlag(Qt::FramelessWindowHint)) return QSize(0, 0);
  const QSize known = w->frameGeometry().size() - w->size();
  if (known.width() > 0 || known.height() > 0) return known;
  const int border = w->style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth);
  return QSize(2 * border, w->style()->pixelMetric(QStyle::PM_TitleBarHeight) + border);
}

}  // namespace

std::string TutlFormSave::IniFileName(const std::string& key) {
  std::string name = key;
  std::string::size_type cut = name.find_last_of("\\/");
  if (cut != std::string::npos) name = name.substr(cut + 1);
  name += "Forms";
  std::string::size_type dot = name.rfind('.');
  if (dot != std::string::npos) name.erase(dot);
  return name + ".ini";
}

QRect FitIntoArea(const QRect& outer, const QRect& area, const QSize& minimum) {
  const int width = std::max(minimum.width(), std::min(outer.width(), area.width()));
  const int height = std::max(minimum.height(), std::min(outer.height(), area.height()));
  const int left = std::max(area.left(), std::min(outer.left(), area.left() + area.width() - width));
  const int top = std::max(area.top(), std::min(outer.top(), area.top() + area.height() - height));
  return QRect(left, top, width, height);
}

void FitOnScreen(QWidget* w) {
  if (!w || !w->isWindow()) return;
  const QSize frame = FrameSize(w);
  const QRect outer(w->pos(), w->size() + frame);  // pos() is the frame's corner
  QScreen* best = nullptr;
  qint64 bestArea = 0;
  for (QScreen* screen : QGuiApplication::screens()) {
    const QRect common = screen->geometry().intersected(outer);
    const qint64 a = qint64(common.width()) * common.height();
    if (a > bestArea) {
      best = screen;
      bestArea = a;
    }
  }
  if (!best) best = QGuiApplication::primaryScreen();
  if (!best) return;
  const QRect fit = FitIntoArea(outer, best->availableGeometry(), w->minimumSize() + frame);
  if (fit.size() != outer.size()) w->resize(fit.size() - frame);
  if (fit.topLeft() != outer.topLeft() && w->testAttribute(Qt::WA_Moved)) w->move(fit.topLeft());
}

bool IsFrameArtefact(int loadedWidth, int loadedHeight, int width, int height) {
  int dw = width - loadedWidth;
  int dh = height - loadedHeight;
  return dw > 0 && dw < 8 && dh > 0 && dh < 8;
}

QPoint PlaceOverOpener(const QSize& outer, const QRect& opener, const std::optional<QPoint>& remembered) {
  if (remembered && opener.contains(QRect(*remembered, outer).center())) return *remembered;
  return QPoint(opener.x() + (opener.width() - outer.width()) / 2, opener.y() + (opener.height() - outer.height()) / 2);
}

TutlFormSave::TutlFormSave(QWidget* form, const std::string& key, const std::string& section, QWidget* opener)
    : FForm(form), FOpener(opener), FIniFile(ExeRelativePath(IniFileName(key), false)), FSection(section) {
  if (!FOpener && form && form->isWindow() && form->parentWidget()) FOpener = form->parentWidget()->window();
  if (FSection.empty() && form) FSection = form->objectName().toStdString();
  if (FSection.empty()) {
    std::string::size_type cut = key.find_last_of("\\/");
    FSection = cut == std::string::npos ? key : key.substr(cut + 1);
  }
  if (form && IsFixedSize(form)) FSaveSize = false;
  Restore();
}

TutlFormSave::~TutlFormSave() {
  // A place that cannot be stored (settings folder not writable) only costs the next
  // start its place; the window closes all the same.
  try {
    Save();
  } catch (const std::exception&) {
  }
}

void TutlFormSave::Restore() {
  if (!FForm) return;
  QWidget* w = FForm;
  const TutlIniFile ini(FIniFile);

  // Position: a missing or malformed entry keeps the current value.
  QPoint pos = w->pos();
  int top = pos.y(), left = pos.x();
  bool havePos = ReadInt(ini, FSection, "Top", top);
  havePos = ReadInt(ini, FSection, "Left", left) || havePos;

  if (FSaveSize) {
    int width = w->width(), height = w->height();
    bool haveSize = ReadInt(ini, FSection, "Width", width);
    haveSize = ReadInt(ini, FSection, "Height", height) || haveSize;
    if (haveSize) w->resize(width, height);
  }

  if (FOpener && FOpener != w && FOpener->isVisible()) {
    // Over the window that opened it, wherever the shared file says another one was.
    const std::optional<QPoint> remembered = havePos ? std::optional<QPoint>(QPoint(left, top)) : std::nullopt;
    w->move(PlaceOverOpener(w->size() + FrameSize(w), FOpener->frameGeometry(), remembered));
  } else if (havePos) {
    // Without a stored place the window manager (or the dialog's own centring) decides.
    w->move(left, top);
  }
  // Screens change between runs (a laptop off its monitor): what comes back is fitted.
  FitOnScreen(w);
  if (FSaveSize) {
    FLoadedWidth = w->width();
    FLoadedHeight = w->height();
  }
  FLoaded = true;

  if (w->isWindow()) {
    Qt::WindowStates st = w->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized);
    if (w->windowFlags().testFlag(Qt::FramelessWindowHint)) {
      st |= Qt::WindowMaximized;
    } else {
      int state = w->isMaximized() ? kStateMaximized : kStateNormal;
      ReadInt(ini, FSection, "WindowState", state);
      // A window closed while minimized opens normal: a modal dialog that starts
      // minimized would block the program with nothing to click.
      if (state == kStateMaximized) st |= Qt::WindowMaximized;
    }
    w->setWindowState(st);
    FWindowStateLoaded = true;
  }
}

void TutlFormSave::Save() {
  if (!FForm || !FLoaded) return;
  QWidget* w = FForm;
  TutlIniFile ini(FIniFile);

  const bool normal = !w->isWindow() || !(w->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized));
  if (normal) {
    ini.WriteInteger(FSection, "Top", w->pos().y());
    ini.WriteInteger(FSection, "Left", w->pos().x());
    if (FSaveSize && IsFrameArtefact(FLoadedWidth, FLoadedHeight, w->width(), w->height()))
      FSaveSize = false;
    if (FSaveSize) {
      ini.WriteInteger(FSection, "Width", w->width());
      ini.WriteInteger(FSection, "Height", w->height());
    }
  }
  if (FWindowStateLoaded) {
    int state = kStateNormal;
    if (w->windowState() & Qt::WindowMinimized) state = kStateMinimized;
    else if (w->windowState() & Qt::WindowMaximized) state = kStateMaximized;
    ini.WriteInteger(FSection, "WindowState", state);
  }
}
