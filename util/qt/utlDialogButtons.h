#pragma once
// The "&Ok" and "&Cancel" push buttons of the library dialogs, named ButtonOk and
// ButtonCancel, at least 75 x 25 pixels; the caller places them.
#include <QPushButton>
#include <QString>
#include <algorithm>

inline void MakeOkCancelButtons(QWidget* form, QPushButton*& ok, QPushButton*& cancel) {
  ok = new QPushButton(QStringLiteral("&Ok"), form);
  ok->setObjectName(QStringLiteral("ButtonOk"));
  cancel = new QPushButton(QStringLiteral("&Cancel"), form);
  cancel->setObjectName(QStringLiteral("ButtonCancel"));
  for (QPushButton* b : {ok, cancel}) {
    const QSize hint = b->sizeHint();
    b->resize(std::max(75, hint.width()), std::max(25, hint.height()));
  }
}
