#pragma once
// The program's help page in a window of its own: the shipped HTML page, its links and
// pictures, read without a browser. "Open in browser" hands the page to the user's browser.
//   auto* help = new TFormHelp(page, "Orvella VLC Edition Help", mainWindow);
//   help->OpenInBrowser = [](const QString& page) { ... };
//   help->show();
#include <QDialog>
#include <functional>
#include <memory>

class QPushButton;
class QTextBrowser;
class TutlFormSave;

class TFormHelp : public QDialog {
  Q_OBJECT
public:
  TFormHelp(const QString& page, const QString& title, QWidget* parent);
  ~TFormHelp() override;

  QString Page() const { return FPage; }
  QTextBrowser* Browser() const { return FBrowser; }
  QPushButton* ButtonOpenInBrowser() const { return FOpenInBrowser; }
  QPushButton* ButtonClose() const { return FClose; }

  // How the page goes to the browser; unset: nothing happens.
  std::function<void(const QString& page)> OpenInBrowser;

private:
  QString FPage;
  QTextBrowser* FBrowser;
  QPushButton* FOpenInBrowser;
  QPushButton* FClose;
  std::unique_ptr<TutlFormSave> FFormSave;
};
