/*
 * Shows one local HTML help page in a non-modal window that deletes itself when closed. The text
 * browser follows links between local or resource pages itself and passes any other address to the
 * desktop. The "Open in browser" button hands the stored page path to the OpenInBrowser callback.
 * The window's place and size are kept by a TutlFormSave keyed by the object name, so that name is
 * set before the saver is made.
 */
#include "controller/FHelp.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "util/qt/utlFormSave.h"

TFormHelp::TFormHelp(const QString& page, const QString& title, QWidget* parent)
    : QDialog(parent, Qt::Window), FPage(page) {
  setObjectName(QStringLiteral("FormHelp"));
  setWindowTitle(title);
  setModal(false);
  setAttribute(Qt::WA_DeleteOnClose);  // its saver stores the place and size as it goes

  FBrowser = new QTextBrowser(this);
  FBrowser->setObjectName(QStringLiteral("HelpBrowser"));
  FBrowser->setAccessibleName(tr("Help page"));
  // Pages of its own folder open here; addresses elsewhere (a web site) go to the browser.
  FBrowser->setOpenLinks(false);
  connect(FBrowser, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
    // Relative links are resolved against the page shown now: a link "img/a.png" on /doc/help.html
    // loads /doc/img/a.png.
    if (url.isLocalFile() || url.isRelative() || url.scheme() == QLatin1String("qrc"))
      FBrowser->setSource(FBrowser->source().resolved(url));
    else
      QDesktopServices::openUrl(url);
  });
  FBrowser->setSource(QUrl::fromLocalFile(page));

  FOpenInBrowser = new QPushButton(tr("Open in browser"), this);
  FOpenInBrowser->setObjectName(QStringLiteral("ButtonOpenInBrowser"));
  FOpenInBrowser->setAutoDefault(false);
  connect(FOpenInBrowser, &QPushButton::clicked, this, [this] {
    if (OpenInBrowser) OpenInBrowser(FPage);
  });
  FClose = new QPushButton(tr("&Close"), this);
  FClose->setObjectName(QStringLiteral("ButtonClose"));
  FClose->setDefault(true);
  connect(FClose, &QPushButton::clicked, this, &QDialog::close);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(FOpenInBrowser);
  buttons->addStretch(1);
  buttons->addWidget(FClose);
  auto* column = new QVBoxLayout(this);
  column->addWidget(FBrowser, 1);
  column->addLayout(buttons);

  resize(640, 560);
  FFormSave = std::make_unique<TutlFormSave>(this, "Orvella\\" + objectName().toStdString());
}

TFormHelp::~TFormHelp() = default;
