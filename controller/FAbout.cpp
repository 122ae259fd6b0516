/*
 * Builds the About dialog in code: a raised panel holding the program icon, product name and
 * version, with an OK button below, all at fixed positions in a fixed-size window. The OK button
 * and Escape (through reject) both end the dialog with kOk, so exec gives the same result either
 * way. Each time it is shown, the dialog moves itself to the centre of its parent's screen, or of
 * the primary screen when it has no parent.
 */
#include "controller/FAbout.h"

#include <QApplication>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

namespace {
// The one result exec returns, whichever way the box is closed.
constexpr int kOk = 1;
}

TFormAboutBox::TFormAboutBox(const QString& productName, double version, QWidget* parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("AboutBox"));
  setWindowTitle(tr("About"));

  FPanel1 = new QFrame(this);
  FPanel1->setObjectName(QStringLiteral("Panel1"));
  FPanel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
  FPanel1->setLineWidth(2);
  FPanel1->setGeometry(8, 8, 281, 161);

  FProgramIcon = new QLabel(FPanel1);
  FProgramIcon->setObjectName(QStringLiteral("ProgramIcon"));
  FProgramIcon->setGeometry(8, 8, 65, 57);
  FProgramIcon->setAlignment(Qt::AlignCenter);  // a square icon, not stretched to the box
  // Falls back from the application icon to the theme's audio icon, then to the style's play icon.
  QIcon icon = QApplication::windowIcon();
  if (icon.isNull()) icon = QIcon::fromTheme(QStringLiteral("audio-x-generic"));
  if (icon.isNull()) icon = style()->standardIcon(QStyle::SP_MediaPlay);
  FProgramIcon->setPixmap(icon.pixmap(65, 57));

  FLabelProductName = new QLabel(productName, FPanel1);
  FLabelProductName->setObjectName(QStringLiteral("LabelProductName"));
  // Plain text, so any markup in the product name is shown literally.
  FLabelProductName->setTextFormat(Qt::PlainText);
  FLabelProductName->move(88, 16);
  FLabelProductName->adjustSize();

  // Shown with two decimals: 6.0 gives "Version 6.00".
  FLabelVersion = new QLabel(tr("Version %1").arg(version, 0, 'f', 2), FPanel1);
  FLabelVersion->setObjectName(QStringLiteral("LabelVersion"));
  FLabelVersion->move(88, 40);
  FLabelVersion->adjustSize();

  FOKButton = new QPushButton(tr("OK"), this);
  FOKButton->setObjectName(QStringLiteral("OKButton"));
  FOKButton->setGeometry(111, 180, 75, 25);
  FOKButton->setDefault(true);
  connect(FOKButton, &QPushButton::clicked, this, [this] { done(kOk); });

  setFixedSize(298, 213);
}

void TFormAboutBox::reject() { done(kOk); }

void TFormAboutBox::showEvent(QShowEvent* e) {
  // Centred on the screen, not on the owner.
  QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
  if (screen) {
    QRect area = screen->availableGeometry();
    const QRect frame = frameGeometry();
    // Centres the frame on the usable area. For example, a centre of (960,540) with a 298x213
    // frame moves to (811,434).
    move(area.center() - QPoint(frame.width() / 2, frame.height() / 2));
  }
  // The base class runs after the move.
  QDialog::showEvent(e);
}
