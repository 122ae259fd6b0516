/*
 * A dialog that lists the names of the saved selections in the tasks' selections file and lets the
 * user rename or delete one. Fill reads the file anew on each call, so after each change the list
 * shows what is on disk. A label under the list shows a read error and each damaged line, and it
 * is hidden when there are none. Rename and Delete go through TCommonTasks, refill on success and
 * then restore the chosen row.
 */
#include "controller/FSavedSelections.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "controller/CommonTasks.h"
#include "store/SavedSelections.h"
#include "util/qt/utlFormSave.h"
#include "util/i18n/utlShownText.h"

TFormSavedSelections::TFormSavedSelections(TCommonTasks& tasks, QWidget* parent)
    : QDialog(parent), FTasks(tasks) {
  setObjectName("FSavedSelections");
  setWindowTitle(tr("Saved Selections"));
  FList = new QListWidget(this);
  FList->setObjectName("ListSelections");
  FList->setAccessibleName(tr("Saved Selections"));
  FDamaged = new QLabel(this);
  FDamaged->setObjectName("LabelDamaged");
  FDamaged->setWordWrap(true);
  FDamaged->setTextFormat(Qt::PlainText);  // the lines as the file holds them
  FRename = new QPushButton(tr("&Rename..."), this);
  FRename->setObjectName("ButtonRename");
  FDelete = new QPushButton(tr("&Delete"), this);
  FDelete->setObjectName("ButtonDelete");
  FClose = new QPushButton(tr("&Close"), this);
  FClose->setObjectName("ButtonClose");
  FClose->setDefault(true);

  auto* buttons = new QVBoxLayout;
  buttons->addWidget(FRename);
  buttons->addWidget(FDelete);
  buttons->addStretch();
  buttons->addWidget(FClose);
  auto* top = new QHBoxLayout;
  top->addWidget(FList, 1);
  top->addLayout(buttons);
  auto* all = new QVBoxLayout(this);
  all->addLayout(top, 1);
  all->addWidget(FDamaged);
  resize(420, 280);

  connect(FRename, &QPushButton::clicked, this, [this] { RenameClick(); });
  connect(FDelete, &QPushButton::clicked, this, [this] { DeleteClick(); });
  connect(FClose, &QPushButton::clicked, this, &QDialog::accept);
  // Rename and Delete are enabled only while a row is current; a double click also renames.
  connect(FList, &QListWidget::currentRowChanged, this, [this] { UpdateButtons(); });
  connect(FList, &QListWidget::itemDoubleClicked, this, [this] { RenameClick(); });
  Fill();
  FFormSave = std::make_unique<TutlFormSave>(this, "Orvella\\" + objectName().toStdString());
}

TFormSavedSelections::~TFormSavedSelections() { FFormSave.reset(); }

void TFormSavedSelections::Fill() {
  // The chosen name survives a refill if it is still present. Otherwise row 0 is chosen, which on
  // an empty list leaves no row current and both buttons disabled.
  const QString current = FList->currentItem() ? FList->currentItem()->text() : QString();
  const TSavedSelections all = TSavedSelections::Load(FTasks.SelectionsFile());
  FList->clear();
  for (const TSavedSelection& s : all.Items()) FList->addItem(QString::fromStdString(s.Name));
  const auto kept = FList->findItems(current, Qt::MatchExactly);
  FList->setCurrentRow(kept.isEmpty() ? 0 : FList->row(kept.first()));
  QString damaged;
  if (all.Unreadable()) damaged = QString::fromStdString(ShownText(all.ReadError()));
  // The messages are joined by newlines: the read error comes first when the file is unreadable,
  // then one line for each damaged entry, with %3 the file name and %4 its reason.
  for (const auto& d : all.Damaged())
    damaged += tr("%1Line %2 of %3 is no saved selection (%4); it is kept as it is.")
                   .arg(damaged.isEmpty() ? "" : "\n")
                   .arg(d.Line)
                   .arg(SelectionsFileName, QString::fromStdString(ShownText(d.Why)));
  FDamaged->setText(damaged);
  FDamaged->setVisible(!damaged.isEmpty());
  UpdateButtons();
}

void TFormSavedSelections::UpdateButtons() {
  const bool chosen = FList->currentItem() != nullptr;
  FRename->setEnabled(chosen);
  FDelete->setEnabled(chosen);
}

void TFormSavedSelections::RenameClick() {
  if (!FList->currentItem()) return;
  const int row = FList->currentRow();  // a rename keeps the selection's place in the file
  // On false the list is left as it is.
  if (!FTasks.RenameSavedSelection(FList->currentItem()->text().toStdString())) return;
  // After a rename Fill cannot find the old name and falls back to row 0; the saved row is then
  // put back, clipped to the last row.
  Fill();
  FList->setCurrentRow(std::min(row, FList->count() - 1));
}

void TFormSavedSelections::DeleteClick() {
  if (!FList->currentItem()) return;
  const int row = FList->currentRow();
  if (!FTasks.DeleteSavedSelection(FList->currentItem()->text().toStdString())) return;
  Fill();
  // Deleting the last row selects the new last one; when the list is now empty, count() - 1 is -1
  // and no row is current.
  FList->setCurrentRow(std::min(row, FList->count() - 1));
}
