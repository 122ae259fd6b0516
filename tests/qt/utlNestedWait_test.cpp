// The one helper every wait of the window's thread runs through: painting and timers go
// on, the user's clicks, keys and shortcuts wait until the wait is over and then arrive in
// order, and a dialog opened during the wait takes its own input.
#include "util/qt/utlNestedWait.h"

#include <QAction>
#include <QEventLoop>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include "support/QtTestApp.h"

namespace {

// Runs a wait of ms; during it, at `at` ms, calls during().
void WaitWith(int ms, int at, const std::function<void()>& during) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  QTimer::singleShot(at, during);
  utlNestedWait::Run(loop);
}

TEST(utlNestedWait, InputWaitsUntilTheWaitIsOverTimersAndPaintingGoOn) {
  TestApp();
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* button = new QPushButton("Go", &window);
  auto* edit = new QLineEdit(&window);
  layout->addWidget(button);
  layout->addWidget(edit);
  auto* action = new QAction(&window);
  action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
  window.addAction(action);
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

  std::vector<std::string> happened;
  QObject::connect(button, &QPushButton::clicked, [&] { happened.push_back("click"); });
  QObject::connect(action, &QAction::triggered, [&] { happened.push_back("shortcut"); });
  int ticks = 0, paints = 0;
  QTimer ticker;
  QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
  ticker.start(10);
  struct PaintCount : QObject {
    int* n;
    explicit PaintCount(int* count) : n(count) {}
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Paint) ++*n;
      return false;
    }
  } paintCount(&paints);
  button->installEventFilter(&paintCount);

  EXPECT_FALSE(utlNestedWait::Waiting());
  WaitWith(300, 50, [&] {
    EXPECT_TRUE(utlNestedWait::Waiting());
    EXPECT_TRUE(utlNestedWait::CommandUnderWay());
    QTest::mouseClick(button, Qt::LeftButton);
    QTest::keyClick(&window, Qt::Key_G, Qt::ControlModifier);
    edit->setFocus();
    QTest::keyClicks(edit, "ab");
    button->setText("Wait");  // asks for a repaint
  });
  EXPECT_TRUE(happened.empty());
  EXPECT_EQ(edit->text(), "");
  EXPECT_GT(ticks, 10);
  EXPECT_GT(paints, 0);
  EXPECT_FALSE(utlNestedWait::Waiting());
  // Once it is over, what was held arrives, in order.
  EXPECT_TRUE(QTest::qWaitFor([&] { return happened.size() == 2 && edit->text() == "ab"; }, 2000))
      << happened.size() << " " << edit->text().toStdString();
  EXPECT_EQ(happened, (std::vector<std::string>{"click", "shortcut"}));
}

TEST(utlNestedWait, ADialogOpenedDuringTheWaitTakesItsInput) {
  TestApp();
  bool answered = false;
  WaitWith(500, 10, [&] {
    QMessageBox box(QMessageBox::NoIcon, "t", "a message", QMessageBox::Ok);
    QTimer::singleShot(50, [&] { QTest::mouseClick(box.button(QMessageBox::Ok), Qt::LeftButton); });
    answered = box.exec() == QMessageBox::Ok;
  });
  EXPECT_TRUE(answered);
}

// A command that waits and then goes on letting the window's events run (a long
// operation): the click held during its wait comes only once the command is over.
TEST(utlNestedWait, InputHeldDuringACommandsWaitComesAfterTheCommand) {
  TestApp();
  QPushButton button("Go");
  button.show();
  int clicks = 0;
  QObject::connect(&button, &QPushButton::clicked, [&] { ++clicks; });
  {
    utlNestedWait::TCommandScope command;
    WaitWith(100, 10, [&] { QTest::mouseClick(&button, Qt::LeftButton); });
    for (int i = 0; i < 5; ++i) {
      QCoreApplication::processEvents();
      QTest::qSleep(10);
    }
    EXPECT_EQ(clicks, 0);
  }
  EXPECT_TRUE(QTest::qWaitFor([&] { return clicks == 1; }, 2000));
}

TEST(utlNestedWait, CommandsAreCountedAndMarked) {
  TestApp();
  const long before = utlNestedWait::CommandsStarted();
  EXPECT_FALSE(utlNestedWait::CommandUnderWay());
  {
    utlNestedWait::TCommandScope command;
    EXPECT_TRUE(utlNestedWait::CommandUnderWay());
    EXPECT_FALSE(utlNestedWait::Waiting());
  }
  EXPECT_FALSE(utlNestedWait::CommandUnderWay());
  EXPECT_EQ(utlNestedWait::CommandsStarted(), before + 1);
}

}  // namespace
