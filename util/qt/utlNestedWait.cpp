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

QPointer<THoldInput> TheHolder;

// One per application object, which owns it.
THoldInput* Holder() {
  if (!TheHolder) {
    TheHolder = new THoldInput;
    TheHolder->setParent(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(TheHolder);
  }
  return TheHolder;
}

// What was held goes out once no wait runs and no command is under way: delivered inside
// the command that waited, a click could still start a command inside it.
void DeliverWhenIdle() {
  if (WaitDepth == 0 && CommandDepth == 0 && TheHolder) TheHolder->Deliver();
}

}  // namespace

void Run(QEventLoop& loop) {
  THoldInput* holder = Holder();
  const QPointer<QWidget> outerModal = holder->ModalAtStart;
  if (WaitDepth == 0 && qobject_cast<QApplication*>(QCoreApplication::instance()))
    holder->ModalAtStart = QApplication::activeModalWidget();
  struct TDepth {
    THoldInput* Holder;
    QPointer<QWidget> OuterModal;
    TDepth(THoldInput* h, QPointer<QWidget> m) : Holder(h), OuterModal(std::move(m)) { ++WaitDepth; }
    ~TDepth() {
      --WaitDepth;
      Holder->ModalAtStart = WaitDepth == 0 ? nullptr : OuterModal;
      DeliverWhenIdle();
    }
  } depth(holder, outerModal);
  loop.exec(QEventLoop::ExcludeUserInputEvents);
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

TCommandScope::~TCommandScope() {
  --CommandDepth;
  DeliverWhenIdle();
}

}  // namespace utlNestedWait
