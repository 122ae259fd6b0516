#include "util/qt/utlFormSave.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSettings>

#include "store/utlTextFileRdr.h"

namespace {

constexpr int kStateNormal = 0;
constexpr int kStateMinimized = 1;
constexpr int kStateMaximized = 2;

QString Q(const std::string& s) { return QString::fromStdString(s); }

// Reads an integer entry; false when it is missing or not an integer.
bool ReadInt(QSettings& ini, const char* name, int& value) {
  QVariant v = ini.value(QLatin1String(name));
  if (!v.isValid()) return false;
  bool ok = false;
  int n = v.toString().trimmed().toInt(&ok);
  if (!ok) return false;
  value = n;
  return true;
}

void WriteInt(QSettings& ini, const char* name, int value) {
  ini.setValue(QLatin1String(name), value);
  ini.sync();  // every write reaches the file at once
}

bool IsFixedSize(const QWidget* w) {
  return w->minimumSize() == w->maximumSize() ||
         w->windowFlags().testFlag(Qt::MSWindowsFixedSizeDialogHint);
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

void PullBackOntoScreen(int& left, int& top, int screenRight, int screenBottom) {
  if (screenBottom < top + 150) top = screenBottom - 150;
  if (screenRight < left + 150) left = screenRight - 150;
}

bool IsFrameArtefact(int loadedWidth, int loadedHeight, int width, int height) {
  int dw = width - loadedWidth;
  int dh = height - loadedHeight;
  return dw > 0 && dw < 8 && dh > 0 && dh < 8;
}

TutlFormSave::TutlFormSave(QWidget* form, const std::string& key, const std::string& section)
    : FForm(form), FIniFile(ExeRelativePath(IniFileName(key), false)), FSection(section) {
  if (FSection.empty() && form) FSection = form->objectName().toStdString();
  if (FSection.empty()) {
    std::string::size_type cut = key.find_last_of("\\/");
    FSection = cut == std::string::npos ? key : key.substr(cut + 1);
  }
  if (form && IsFixedSize(form)) FSaveSize = false;
  Restore();
}

TutlFormSave::~TutlFormSave() { Save(); }

void TutlFormSave::Restore() {
  if (!FForm) return;
  QWidget* w = FForm;
  QSettings ini(Q(FIniFile), QSettings::IniFormat);
  ini.beginGroup(Q(FSection));

  // Position: a missing or malformed entry keeps the current value.
  QPoint pos = w->pos();
  int top = pos.y(), left = pos.x();
  bool havePos = ReadInt(ini, "Top", top);
  havePos = ReadInt(ini, "Left", left) || havePos;

  if (FSaveSize) {
    int width = w->width(), height = w->height();
    bool haveSize = ReadInt(ini, "Width", width);
    haveSize = ReadInt(ini, "Height", height) || haveSize;
    if (haveSize) w->resize(width, height);
    FLoadedWidth = w->width();
    FLoadedHeight = w->height();
  }

  if (w->isWindow()) {
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
      QRect area = screen->availableVirtualGeometry();
      int t = top, l = left;
      PullBackOntoScreen(l, t, area.x() + area.width(), area.y() + area.height());
      if (t != top || l != left) havePos = true;
      top = t;
      left = l;
    }
  }
  // Without a stored place the window manager (or the dialog's own centring) decides.
  if (havePos) w->move(left, top);
  FLoaded = true;

  if (w->isWindow()) {
    Qt::WindowStates st = w->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized);
    if (w->windowFlags().testFlag(Qt::FramelessWindowHint)) {
      st |= Qt::WindowMaximized;
    } else {
      int state = w->isMaximized() ? kStateMaximized : kStateNormal;
      ReadInt(ini, "WindowState", state);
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
  QSettings ini(Q(FIniFile), QSettings::IniFormat);
  ini.beginGroup(Q(FSection));

  const bool normal = !w->isWindow() || !(w->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized));
  if (normal) {
    WriteInt(ini, "Top", w->pos().y());
    WriteInt(ini, "Left", w->pos().x());
    if (FSaveSize && IsFrameArtefact(FLoadedWidth, FLoadedHeight, w->width(), w->height()))
      FSaveSize = false;
    if (FSaveSize) {
      WriteInt(ini, "Width", w->width());
      WriteInt(ini, "Height", w->height());
    }
  }
  if (FWindowStateLoaded) {
    int state = kStateNormal;
    if (w->windowState() & Qt::WindowMinimized) state = kStateMinimized;
    else if (w->windowState() & Qt::WindowMaximized) state = kStateMaximized;
    WriteInt(ini, "WindowState", state);
  }
}
