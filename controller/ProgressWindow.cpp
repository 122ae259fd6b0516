#include "controller/ProgressWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeySequence>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QShortcut>

#include "util/i18n/utlShownText.h"
#include "util/qt/utlFormSave.h"
#include "util/qt/utlResize.h"

namespace {

// Pending events run at most this often while an operation polls; a click still takes
// effect at the next poll, and the text box is not repainted after every single line.
constexpr auto PumpInterval = std::chrono::milliseconds(15);

// The plain window: hands its close and resize events to the progress window.
class TProgressForm : public QWidget {
public:
  explicit TProgressForm(TProgressWindow& owner) : QWidget(nullptr), FOwner(owner) {}

protected:
  void closeEvent(QCloseEvent* e) override {
    bool accept = true;
    FOwner.ProgressWindowClose(accept);
    if (accept)
      e->accept();
    else
      e->ignore();
  }
  void resizeEvent(QResizeEvent* e) override {
    QWidget::resizeEvent(e);
    FOwner.ProgressWindowResize();
  }

private:
  TProgressWindow& FOwner;
};

}  // namespace

TProgressWindow::TProgressWindow() = default;

TProgressWindow::~TProgressWindow() {
  if (!FMemoForm) return;
  FMemoFormSave.reset();  // stores the geometry while the window still has it
  delete FMemoForm.data();
}

QPlainTextEdit* TProgressWindow::OpenProgressWindow(const std::string& name) {
  FCancelled = false;
  ++FReport;
  if (!FMemoForm) {
    auto* form = new TProgressForm(*this);
    form->setAttribute(Qt::WA_DeleteOnClose, false);
    // Closing the main window ends the program even while a report is still on screen.
    form->setAttribute(Qt::WA_QuitOnClose, false);
    QRect screen(0, 0, 1024, 768);
    if (QScreen* s = QGuiApplication::primaryScreen()) screen = s->availableGeometry();
    form->resize(screen.width() / 2, screen.height() / 2);
    form->move(screen.x() + screen.width() / 4, screen.y() + screen.height() / 4);
    const QString qname = QString::fromStdString(name);
    form->setObjectName(qname);
    form->setWindowTitle(qname);

    auto* memo = new QPlainTextEdit(form);
    memo->setObjectName(QStringLiteral("Memo"));
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);

    auto* button = new QPushButton(QCoreApplication::translate("TProgressWindow", "&Cancel"), form);
    button->setObjectName(QStringLiteral("CancelButton"));
    button->resize(button->sizeHint());
    QObject::connect(button, &QPushButton::clicked, form, [this] { ProgressButtonClick(); });
    // Esc presses the button, as the window's cancel button.
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), form);
    QObject::connect(esc, &QShortcut::activated, button, &QPushButton::click);

    FMemoForm = form;
    FMemo = memo;
    FCancelButton = button;
    FButtonResult = ResultCancel;
    // Restores the place and size stored under this operation's name, if any.
    FMemoFormSave = std::make_unique<TutlFormSave>(form, GeometryKey, name, QApplication::activeWindow());
    ProgressWindowResize();
  }
  FMemoForm->show();
  PumpEvents(true);
  return FMemo;
}

bool TProgressWindow::StopRequested() {
  PumpEvents(false);
  return FCancelled;
}

void TProgressWindow::FinishProgressWindow() {
  FlushLines();
  if (FMemoForm) {
    if (FCancelled) {
      FreeWindow();
    } else {
      FMemoForm->setWindowTitle(QCoreApplication::translate("TProgressWindow", "Completed"));
      if (FCancelButton) FCancelButton->setText(QCoreApplication::translate("TProgressWindow", "Done"));
      FButtonResult = ResultOk;
    }
  }
  FCancelled = true;
}

void TProgressWindow::AddLine(const std::string& line) {
  if (!FMemo) return;
  if (FHasPending) FPendingLines += QLatin1Char('\n');
  FPendingLines += QString::fromStdString(ShownText(line));  // the operations' lines are English
  FHasPending = true;
}

bool TProgressWindow::AddLateLine(long long report, const std::string& line) {
  if (!FMemoForm || !FMemo || report != FReport) return false;
  AddLine(line);
  FlushLines();
  return true;
}

void TProgressWindow::FlushLines() {
  if (!FHasPending) return;
  if (FMemo) FMemo->appendPlainText(FPendingLines);
  FPendingLines.clear();
  FHasPending = false;
}

void TProgressWindow::SetTitle(const std::string& title) {
  if (FMemoForm) FMemoForm->setWindowTitle(QString::fromStdString(ShownText(title)));
}

void TProgressWindow::ProgressWindowResize() {
  if (!FMemoForm || !FMemo || !FCancelButton) return;
  const int buttonHeight = FCancelButton->height();
  ResizeWidth(FMemo, 50, 100);
  ResizeWidth(FCancelButton, 50, 0);
  FCancelButton->move(FCancelButton->x(), FMemoForm->height() - buttonHeight - 10);
  ResizeHeight(FMemo, 50, 100, nullptr, buttonHeight + 20);
}

void TProgressWindow::ProgressWindowClose(bool& accept) {
  if (FCancelled) {
    // The window goes for good; it is deleted once its close event has been handled.
    accept = true;
    FPendingLines.clear();
    FHasPending = false;
    FMemoFormSave.reset();
    if (FMemoForm) FMemoForm->deleteLater();
    FMemoForm = nullptr;
    FMemo = nullptr;
    FCancelButton = nullptr;
  }
  FCancelled = true;
}

void TProgressWindow::ProgressButtonClick() {
  FCancelled = true;
  if (FButtonResult == ResultOk && FMemoForm) FMemoForm->close();
}

void TProgressWindow::FreeWindow() {
  FPendingLines.clear();
  FHasPending = false;
  if (!FMemoForm) return;
  FMemoFormSave.reset();
  QWidget* form = FMemoForm;
  FMemoForm = nullptr;
  FMemo = nullptr;
  FCancelButton = nullptr;
  form->hide();
  form->deleteLater();
}

void TProgressWindow::PumpEvents(bool always) {
  const auto now = std::chrono::steady_clock::now();
  if (!always && now - FLastPump < PumpInterval) return;
  FLastPump = now;
  FlushLines();
  QCoreApplication::processEvents();
}
