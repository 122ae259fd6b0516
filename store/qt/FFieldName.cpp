/*
 * A dialog for adding attribute names. Execute keeps the songs and the list, copies the names into
 * FShown, fills a one-column grid with the names and empty rows below them, and runs the modal
 * loop. An application-wide event filter catches Enter and Escape before the grid's editor does:
 * Enter moves to the next empty row and Escape cancels. On OK, CommitEditor first moves any open
 * editor's text into the grid. CollectNames then gathers the names that were not shown, and
 * Execute registers them inside TSongs::Change; Cancel writes nothing.
 */
#include "store/qt/FFieldName.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableWidget>
#include <algorithm>

#include "store/FieldScan.h"
#include "store/Songs.h"
#include "util/qt/utlDialogButtons.h"
#include "util/qt/utlFormSave.h"
#include "util/qt/utlResize.h"

namespace {
// These are result codes for done() and Execute, not QDialog::Accepted and Rejected; reject() also
// ends in kCancel, so closing the dialog gives 2.
constexpr int kOk = 1;
constexpr int kCancel = 2;
constexpr int kRowHeight = 20;
constexpr int kNumberColumnWidth = 85;
}  // namespace

// Example: 5 names give 15 rows. The MaxAttributes cap is the same limit NextNameRow enforces when
// it appends rows.
int TFormFieldName::RowCount(int attributeCount) {
  return std::min(MaxAttributes, attributeCount + 10);
}

TFormFieldName::TFormFieldName(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FormFieldName"));
  setWindowTitle(tr("Configure Song Attributes"));

  FGrid = new QTableWidget(0, 1, this);
  FGrid->setObjectName(QStringLiteral("tsGrid1"));
  FGrid->setAccessibleName(tr("Attribute names"));
  FGrid->setAccessibleDescription(tr("One attribute name a row; Enter goes to the next empty row"));
  if (auto* corner = FGrid->findChild<QAbstractButton*>()) corner->setAccessibleName(tr("Select all"));
  // An empty label replaces the default column number "1".
  FGrid->setHorizontalHeaderLabels({QString()});
  FGrid->horizontalHeader()->setFixedHeight(kRowHeight);
  FGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  FGrid->verticalHeader()->setFixedWidth(kNumberColumnWidth);
  FGrid->verticalHeader()->setMinimumSectionSize(kRowHeight);
  FGrid->verticalHeader()->setDefaultSectionSize(kRowHeight);
  FGrid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  FGrid->setShowGrid(true);
  FGrid->setSelectionMode(QAbstractItemView::ContiguousSelection);
  FGrid->setSelectionBehavior(QAbstractItemView::SelectItems);
  FGrid->setEditTriggers(QAbstractItemView::AllEditTriggers);
  FGrid->setTabKeyNavigation(true);

  MakeOkCancelButtons(this, FButtonOk, FButtonCancel);
  // With auto-default off, a focused button does not become the default, which leaves Enter to
  // eventFilter.
  for (QPushButton* b : {FButtonOk, FButtonCancel}) b->setAutoDefault(false);
  connect(FButtonOk, &QPushButton::clicked, this, [this] {
    // The editor is committed before done(); an editor still open would keep its text out of the
    // grid that CollectNames reads.
    CommitEditor();
    done(kOk);
  });
  connect(FButtonCancel, &QPushButton::clicked, this, [this] { done(kCancel); });

  resize(412, 417);
  move(193, 103);
  // Key preview: the form sees Enter and Escape before the grid and its editor.
  qApp->installEventFilter(this);
  FFormSave = std::make_unique<TutlFormSave>(this, "Orvella\\" + objectName().toStdString());
}

TFormFieldName::~TFormFieldName() {
  // The filter is removed before the members and children are destroyed, so no key event reaches
  // eventFilter on a half-destroyed dialog.
  qApp->removeEventFilter(this);
  FFormSave.reset();  // stores the place and size
}

void TFormFieldName::reject() { done(kCancel); }

int TFormFieldName::Execute(TSongs& songs, TAttributeList& names) {
  FSongs = &songs;
  FNames = &names;
  // Names sit at indices 1 to Count()-1, as FillGrid reads them: 3 names (Count 4) give
  // RowCount(3) = 13 rows.
  FRows = RowCount(names.Count() - 1);
  // The copy is taken before the dialog runs, so CollectNames skips exactly the names that were on
  // screen.
  FShown = std::make_unique<TAttributeList>(names);
  FormResize();
  FillGrid();
  int result = exec();
  if (result != kOk) return kCancel;
  // The names typed, added to the names as the file holds them now: another program may
  // have added some, or deleted one this dialog showed, which stays deleted.
  const std::string typed = CollectNames();
  // Change runs even when nothing new was typed; RegisterAttributeNames then receives an empty
  // string.
  FSongs->Change([&typed](IModalUI&) {
    RegisterAttributeNames(typed);
    return TSongs::SaveAttribFile;
  });
  return kOk;
}

void TFormFieldName::FillGrid() {
  FGrid->clearContents();
  FGrid->setRowCount(FRows);
  const int count = FNames->Count() - 1;
  // r counts from 1 like the list and the row labels, and grid row r-1 holds name r. Rows past
  // count get an empty item, so every row has one.
  for (int r = 1; r <= FRows; ++r) {
    auto* number = new QTableWidgetItem(QString::number(r));
    FGrid->setVerticalHeaderItem(r - 1, number);
    QString name = r <= count ? QString::fromStdString((*FNames)[r]) : QString();
    FGrid->setItem(r - 1, 0, new QTableWidgetItem(name));
  }
  if (FRows > 0) FGrid->setCurrentCell(0, 0);
}

std::string TFormFieldName::CollectNames() const {
  // Every name of every row in row order, but those the dialog showed.
  std::string typed;
  // A cell may hold several comma-separated names: "Rock,Jazz" with Rock shown adds only "Jazz". A
  // name typed in two rows appears twice, since only FShown is checked.
  for (int r = 0; r < FGrid->rowCount(); ++r) {
    QTableWidgetItem* item = FGrid->item(r, 0);
    if (!item) continue;
    const std::string text = item->text().trimmed().toStdString();
    size_t start = 0;
    std::string_view field;
    while (NextFieldView(text, start, ",", field)) {
      if (field.empty() || FShown->IndexOf(std::string(field)) >= 0) continue;
      typed += (typed.empty() ? "" : ",") + std::string(field);
    }
  }
  return typed;
}

void TFormFieldName::NextNameRow() {
  // The editor is committed first, so the text just typed counts when rows are tested for
  // emptiness.
  CommitEditor();
  const auto empty = [this](int r) {
    const QTableWidgetItem* item = FGrid->item(r, 0);
    return !item || item->text().trimmed().isEmpty();
  };
  // The search only looks below the current row; empty rows above it are not revisited.
  int row = FGrid->currentRow() + 1;
  while (row < FGrid->rowCount() && !empty(row)) ++row;
  // When no row below is empty, one is appended: with 13 rows, the new row 13 is labelled 14.
  if (row >= FGrid->rowCount()) {
    if (FGrid->rowCount() >= MaxAttributes) return;  // no room for another name
    row = FGrid->rowCount();
    FGrid->setRowCount(row + 1);
    FGrid->setVerticalHeaderItem(row, new QTableWidgetItem(QString::number(row + 1)));
    FGrid->setItem(row, 0, new QTableWidgetItem);
  }
  FGrid->setCurrentCell(row, 0);
  FGrid->scrollToItem(FGrid->item(row, 0));
}

void TFormFieldName::CommitEditor() {
  // A cell being edited keeps its text in its editor until committed; commit it
  // whichever way the dialog is accepted.
  const auto editors = FGrid->viewport()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
  // Editors are direct children of the viewport. commitData is protected, so it is invoked through
  // the meta-object; DirectConnection puts the text into the item before the caller reads it.
  for (QWidget* editor : editors)
    if (editor->isVisible())  // a closed editor waits for its deletion, hidden
      QMetaObject::invokeMethod(FGrid, "commitData", Qt::DirectConnection, Q_ARG(QWidget*, editor));
}

bool TFormFieldName::eventFilter(QObject* watched, QEvent* event) {
  // The filter sees every key press in the application, so it acts only on those aimed at this
  // dialog or its children while it is shown.
  if (event->type() == QEvent::KeyPress && isVisible() && watched->isWidgetType()) {
    auto* w = static_cast<QWidget*>(watched);
    if (w == this || isAncestorOf(w)) {
      auto* key = static_cast<QKeyEvent*>(event);
      if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        if (w == FButtonCancel) {
          done(kCancel);
        } else if (w == FButtonOk) {
          CommitEditor();
          done(kOk);
        } else {
          NextNameRow();  // the name stays in its row; OK adds them all
        }
        // The key is consumed, so neither the editor nor the dialog also acts on the same Enter.
        return true;
      }
      if (key->key() == Qt::Key_Escape) {
        done(kCancel);
        return true;
      }
    }
  }
  return QDialog::eventFilter(watched, event);
}

void TFormFieldName::resizeEvent(QResizeEvent* e) {
  QDialog::resizeEvent(e);
  FormResize();
}

void TFormFieldName::FormResize() {
  const int cw = width(), ch = height();
  ResizeWidth(FButtonOk, 33, 0);
  FButtonOk->move(FButtonOk->x(), ch - FButtonOk->height() - 10);
  ResizeWidth(FButtonCancel, 66, 0);
  FButtonCancel->move(FButtonCancel->x(), ch - FButtonCancel->height() - 10);

  ResizeGridColumns(FGrid, 50, 100, {10, 90});
  ResizeHeight(FGrid, 50, 100, nullptr, ch - FButtonOk->y() - 10);
  // The grid takes the full width from the top and leaves the button height plus 30 pixels below
  // it; a 417-pixel form with 23-pixel buttons gives a 364-pixel grid.
  FGrid->setGeometry(0, 0, cw, ch - FButtonOk->height() - 30);

  // Row numbers 85 pixels wide, the names over the rest of the grid's client width.
  FGrid->verticalHeader()->setFixedWidth(kNumberColumnWidth);
  // 105 is the 85-pixel number header plus 20 more, so 412 pixels of contents leave 307 for names;
  // std::max stops a narrow grid from going negative.
  FGrid->setColumnWidth(0, std::max(0, FGrid->contentsRect().width() - 105));
}
