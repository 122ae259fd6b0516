#pragma once
// The About box: the edition's name and the version.
//   TFormAboutBox about("Orvella VLC Edition", 6.0, mainWindow);
//   about.exec();
#include <QDialog>
#include <QString>

class QFrame;
class QLabel;
class QPushButton;

class TFormAboutBox : public QDialog {
  Q_OBJECT
public:
  TFormAboutBox(const QString& productName, double version, QWidget* parent = nullptr);

  QLabel* LabelProductName() const { return FLabelProductName; }
  QLabel* LabelVersion() const { return FLabelVersion; }
  QPushButton* OKButton() const { return FOKButton; }

  void reject() override;  // Escape answers OK as well

protected:
  void showEvent(QShowEvent* e) override;

private:
  QFrame* FPanel1;
  QLabel* FProgramIcon;
  QLabel* FLabelProductName;
  QLabel* FLabelVersion;
  QPushButton* FOKButton;
};
