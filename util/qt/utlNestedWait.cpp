#include "util/qt/utlNestedWait.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <memory>
#include <utility>
#include <vector>

namespace utlNestedWait {
namespace {

int WaitDepth = 0;
int CommandDepth = 0;
long Started = 0;

bool IsUserInput(QEvent::Type t) {
  switch (t) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::Drop:
      return true;
    default:
      return false;
  }
}

// Holds the user's input back while a wait runs. The window system's input already waits
// in its own queue (the loops run without it); this catches what is sent or posted to the
// widgets directly, and what a loop opened inside the wait would let through.
class THoldInput : public QObject {
public:
  QPointer<QWidget> ModalAtStart;

  bool eventFilter(QObject* receiver, QEvent* e) override {
    if (WaitDepth == 0 || !IsUserInput(e->type()) || ForDialogOpenedSince(receiver)) return false;
    FHeld.push_back({QPointer<QObject>(receiver), std::unique_ptr<QEvent>(e->clone())});
    return true;
  }
  // Hands what was held to its receivers, in order, through the event queue.
  void Deliver() {
    auto held = std::move(FHeld);
    FHeld.clear();
    for (auto& [receiver, event] : held)
      if (receiver) QCoreApplication::postEvent(receiver, event.release());
  }

private:
  // A message box or other dialog opened during the wait takes its own input.
  bool ForDialogOpenedSince(QObject* receiver) const {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return false;
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || modal == ModalAtStart) return false;
    if (auto* w = qobject_cast<QWidget*>(receiver)) return modal == w || modal->isAncestorOf(w);
    if (auto* win = qobject_cast<QWindow*>(receiver)) return modal->windowHandle() == win;
    return false;
  }

  std::vector<std::pair<QPointer<QObject>, std::unique_ptr<QEvent>>> FHeld;
};

// One per application object, which owns it.
THoldInput* Holder() {
  static QPointer<THoldInput> holder;
  if (!holder) {
    holder = new THoldInput;
    holder->setParent(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(holder);
  }
  return holder;
}

}  // namespace

void Run(QEventLoop& loop) {
  THoldInput* holder = Holder();
  QPointer<QWidget> outerModal = holder->ModalAtStart;
  if (WaitDepth == 0 && qobject_cast<QApplication*>(QCoreApplication::instance()))
    holder->ModalAtStart = QApplication::activeModalWidget();
  ++WaitDepth;
  loop.exec(QEventLoop::ExcludeUserInputEvents);
  if (--WaitDepth == 0) {
    holder->ModalAtStart = nullptr;
    holder->Deliver();
  } else {
    holder->ModalAtStart = outerModal;
  }
}

void Pause(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  Run(loop);
}

bool Waiting() { return WaitDepth > 0; }

bool CommandUnderWay() { return WaitDepth > 0 || CommandDepth > 0; }

long CommandsStarted() { return Started; }

TCommandScope::TCommandScope() {
  ++CommandDepth;
  ++Started;
}

TCommandScope::~TCommandScope() { --CommandDepth; }

}  // namespace utlNestedWait
