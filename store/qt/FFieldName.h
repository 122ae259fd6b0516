#pragma once
// "Configure Song Attributes": the attribute names numbered in a grid with ten empty
// rows below them; names typed into the grid are added to the list on OK and the list
// is saved to the attribute file. Names are only ever added. Enter in the grid moves on
// to the next empty row (the dialog stays open); OK closes it.
//   TFormFieldName form(parent);
//   form.Execute(songs, AttributeNames);  // 1 OK, 2 Cancel
#include <QDialog>
#include <memory>
#include <string>

class QPushButton;
class QTableWidget;
class TAttributeList;
class TSongs;
class TutlFormSave;

class TFormFieldName : public QDialog {
  Q_OBJECT
public:
  explicit TFormFieldName(QWidget* parent = nullptr);
  ~TFormFieldName() override;

  int Execute(TSongs& songs, TAttributeList& names);

  // Rows shown for a list of attributeCount names: the names plus ten empty rows, at most 600.
  static int RowCount(int attributeCount);

  QTableWidget* Grid() const { return FGrid; }
  QPushButton* ButtonOk() const { return FButtonOk; }
  QPushButton* ButtonCancel() const { return FButtonCancel; }

  void reject() override;  // Escape and the close box: Cancel

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* e) override;

private:
  void FormResize();
  void FillGrid();
  // The names typed into the grid that it did not show, joined by ",".
  std::string CollectNames() const;
  void CommitEditor();
  // Enter in the grid: the typed name is kept and the next empty row (a new one below the
  // last, up to the limit) takes the next.
  void NextNameRow();

  QTableWidget* FGrid;
  QPushButton* FButtonOk;
  QPushButton* FButtonCancel;
  std::unique_ptr<TutlFormSave> FFormSave;
  TSongs* FSongs = nullptr;
  TAttributeList* FNames = nullptr;
  std::unique_ptr<TAttributeList> FShown;  // the names as the dialog opened
  int FRows = 0;
};
