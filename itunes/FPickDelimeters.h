#pragma once
// "Select Delimeters": which characters split an imported genre and grouping into
// attribute names. Every import starts from Comma and Colon.
#include <QDialog>
#include <string>

class QCheckBox;
class QLabel;
class QPushButton;
class IModalUI;

class TFormPickDelimeters : public QDialog {
  Q_OBJECT
public:
  explicit TFormPickDelimeters(IModalUI& ui, QWidget* parent = nullptr);
  // 1 and the chosen characters when the user confirmed at least one; 2 when the confirmed
  // set was empty (after "You must specify at least one delimeter") or the user cancelled.
  int Execute(std::string& delimiters);

  QCheckBox* CBComma;
  QCheckBox* CBColon;
  QCheckBox* CBWhitespace;
  QCheckBox* CBPeriod;
  QCheckBox* CBSemicolon;
  QPushButton* ButtonOk;
  QPushButton* ButtonCancel;
  QLabel* Label1;

private:
  void ShowDefaults();
  std::string CollectDelimiters() const;
  IModalUI& FUI;
};
