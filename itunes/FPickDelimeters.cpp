/*
 * A modal dialog with one check box per delimiter character. Execute resets the boxes to Comma and
 * Colon, runs the dialog, and collects the checked characters in a fixed order: comma, colon,
 * space, period, semicolon. It returns 1 with that set, or 2 when the user cancelled or checked
 * nothing.
 */
#include "itunes/FPickDelimeters.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include "store/ModalUI.h"

TFormPickDelimeters::TFormPickDelimeters(IModalUI& ui, QWidget* parent) : QDialog(parent), FUI(ui) {
  setObjectName("FormPickDelimeters");
  setWindowTitle(tr("Select Delimeters"));
  setFixedSize(510, 297);
  Label1 = new QLabel(tr("Please select the delimeters you would like to parse within iTunes \"Grouping\""), this);
  Label1->setGeometry(24, 16, 470, 24);
  auto box = [this](const QString& caption, int top) {
    auto* b = new QCheckBox(caption, this);
    b->setGeometry(48, top, 200, 24);
    return b;
  };
  CBComma = box(tr("Comma  \",\""), 56);
  CBColon = box(tr("Colon  \":\""), 88);
  CBWhitespace = box(tr("Whitespace"), 120);
  CBPeriod = box(tr("Period \".\""), 152);
  CBSemicolon = box(tr("Semicolon \";\""), 184);
  ButtonOk = new QPushButton(tr("&Ok"), this);
  ButtonOk->setGeometry(120, 240, 90, 30);
  ButtonOk->setDefault(true);
  ButtonCancel = new QPushButton(tr("&Cancel"), this);
  ButtonCancel->setGeometry(300, 240, 90, 30);
  connect(ButtonOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);  // Esc too
}

void TFormPickDelimeters::ShowDefaults() {
  CBComma->setChecked(true);
  CBColon->setChecked(true);
  CBWhitespace->setChecked(false);
  CBPeriod->setChecked(false);
  CBSemicolon->setChecked(false);
}

std::string TFormPickDelimeters::CollectDelimiters() const {
  std::string set;
  if (CBComma->isChecked()) set += ',';
  if (CBColon->isChecked()) set += ':';
  // Whitespace adds only the space character, not tabs or line ends.
  if (CBWhitespace->isChecked()) set += ' ';
  if (CBPeriod->isChecked()) set += '.';
  if (CBSemicolon->isChecked()) set += ';';
  return set;
}

// The defaults are set again on each call, so an earlier choice is not carried over. Example: with
// Colon and Period checked, delimiters becomes ":." and the result is 1. With nothing checked, a
// message is shown, delimiters is left as it was, and the result is 2.
int TFormPickDelimeters::Execute(std::string& delimiters) {
  ShowDefaults();
  if (exec() != QDialog::Accepted) return 2;
  const std::string set = CollectDelimiters();
  if (set.empty()) {
    FUI.ShowMessage(tr("You must specify at least one delimeter").toStdString());
    return 2;
  }
  delimiters = set;
  return 1;
}
