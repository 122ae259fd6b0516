#pragma once
// Walks a window's widgets and actions for the texts they show and for their keyboard and
// screen-reader reach (language and accessibility tests).
#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QToolButton>
#include <QTranslator>
#include <QWidget>
#include <string>
#include <vector>

#include "util/i18n/utlTranslations.h"

// Sets the programs' language for the windows made from now on ("" or "en": English).
inline bool UseLanguage(const QString& lang) {
  for (QTranslator* t : qApp->findChildren<QTranslator*>()) {
    QCoreApplication::removeTranslator(t);
    delete t;
  }
  if (lang.isEmpty() || lang == "en") return true;
  return InstallTranslations(QStringList{lang}) == lang;
}

// A name for a widget or action that is the same in every language: its object names up to
// the window, a class name and index where an object has none.
inline QString ObjectPath(const QObject* o) {
  QStringList parts;
  for (; o; o = o->parent()) {
    QString part = o->objectName();
    if (part.isEmpty()) {
      const QObject* p = o->parent();
      int index = 0;
      if (p)
        for (const QObject* sibling : p->children()) {
          if (sibling == o) break;
          if (sibling->metaObject() == o->metaObject()) ++index;
        }
      part = QString("%1#%2").arg(o->metaObject()->className()).arg(index);
    }
    parts.prepend(part);
    if (o->isWidgetType() && static_cast<const QWidget*>(o)->isWindow()) break;
  }
  return parts.join('/');
}

// Every text the window and its menus show a user (captions, titles, labels, hints), by
// where it is shown. Texts from the user's data are the caller's to leave out.
inline QMap<QString, QString> ShownTexts(QWidget* window) {
  QMap<QString, QString> out;
  auto put = [&out](const QObject* o, const char* what, const QString& text) {
    if (!text.trimmed().isEmpty()) out[ObjectPath(o) + ":" + what] = text;
  };
  QList<QWidget*> widgets = window->findChildren<QWidget*>();
  widgets.prepend(window);
  for (QWidget* w : widgets) {
    if (qobject_cast<QFileDialog*>(w->window())) continue;  // Qt's own, translated by qtbase
    if (w->isWindow()) put(w, "title", w->windowTitle());
    if (auto* b = qobject_cast<QAbstractButton*>(w)) put(w, "text", b->text());
    if (auto* l = qobject_cast<QLabel*>(w)) put(w, "text", l->text());
    if (auto* m = qobject_cast<QMenu*>(w)) put(w, "title", m->title());
    put(w, "tooltip", w->toolTip());
    put(w, "accessibleName", w->accessibleName());
    put(w, "accessibleDescription", w->accessibleDescription());
    for (QAction* a : w->actions()) {
      put(a, "text", a->text());
      put(a, "tooltip", a->toolTip());
    }
  }
  return out;
}

// The controls a keyboard user reaches with Tab: shown, enabled, taking focus by Tab.
inline QList<QWidget*> TabControls(QWidget* window) {
  QList<QWidget*> out;
  for (QWidget* w : window->findChildren<QWidget*>())
    if (w->window() == window && w->isVisibleTo(window) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) &&
        !w->focusProxy())
      out << w;
  return out;
}

// The name a screen reader announces for a widget.
inline QString AccessibleName(QWidget* w) {
  QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
  return a ? a->text(QAccessible::Name) : QString();
}

// What a control needs to show its caption whole.
inline int NeededWidth(QWidget* w) {
  if (auto* b = qobject_cast<QPushButton*>(w)) {  // its caption, and a little room at each side
    QString caption = b->text();
    caption.remove(QRegularExpression("&(?!&)"));
    return b->fontMetrics().horizontalAdvance(caption) + 8;
  }
  if (auto* l = qobject_cast<QLabel*>(w); l && l->wordWrap()) return 0;
  return w->sizeHint().width();
}

// Where a window does not fit the screen, or a caption of one of its controls (labels,
// buttons, check boxes; skip: those that elide their text themselves) is cut, lies outside
// its parent or runs into a control beside it. Empty: it fits.
inline std::vector<std::string> FitProblems(QWidget* window, const QList<QWidget*>& skip = {}) {
  std::vector<std::string> out;
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  const QSize least = window->minimumSize().expandedTo(window->minimumSizeHint());
  if (least.width() > screen.width() || least.height() > screen.height() ||
      window->frameGeometry().width() > screen.width() || window->frameGeometry().height() > screen.height())
    out.push_back(ObjectPath(window).toStdString() + " is larger than the screen");
  QList<QWidget*> placed;
  for (QWidget* w : window->findChildren<QWidget*>()) {
    if (!w->isVisibleTo(window) || w->window() != window || skip.contains(w)) continue;
    if (!qobject_cast<QAbstractButton*>(w) && !qobject_cast<QLabel*>(w) && !qobject_cast<QLineEdit*>(w)) continue;
    if (qobject_cast<QToolButton*>(w)) continue;  // icons
    const std::string where = ObjectPath(w).toStdString();
    if (w->width() < NeededWidth(w))
      out.push_back(where + " is cut: " + std::to_string(w->width()) + " < " + std::to_string(NeededWidth(w)));
    if (!w->parentWidget()->rect().contains(w->geometry())) out.push_back(where + " lies outside its parent");
    if (!w->parentWidget()->layout()) placed << w;
  }
  for (int i = 0; i < placed.size(); ++i)
    for (int j = i + 1; j < placed.size(); ++j)
      if (placed[i]->parentWidget() == placed[j]->parentWidget() && placed[i]->geometry().intersects(placed[j]->geometry()))
        out.push_back(ObjectPath(placed[i]).toStdString() + " runs into " + ObjectPath(placed[j]).toStdString());
  return out;
}
