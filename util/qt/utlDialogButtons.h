#pragma once
// The QCoreApplication::translate("OkCancel", "&Ok") and QCoreApplication::translate("OkCancel", "&Cancel") push buttons of the library dialogs, named ButtonOk and
// ButtonCancel, at least 75 x 25 pixels; the caller places them.
#include <QCoreApplication>
#include <QPushButton>
#include <QString>
#include <algorithm>

inline void MakeOkCancelButtons(QWidget* form, QPushButton*& ok, QPushButton*& cancel) {
  ok = new QPushButton(QCoreApplication::translate("OkCancel", "&Ok"), form);
  ok->setObjectName(QStringLiteral("ButtonOk"));
  cancel = new QPushButton(QCoreApplication::translate("OkCancel", "&Cancel"), form);
  cancel->setObjectName(QStringLiteral("ButtonCancel"));
  for (QPushButton* b : {ok, cancel}) {
    const QSize hint = b->sizeHint();
    b->resize(std::max(75, hint.width()), std::max(25, hint.height()));
  }
}
