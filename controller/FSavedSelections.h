#pragma once
// "Manage...": the saved selections by name, to rename and delete. Lines of Selections.txt
// that cannot be read are named below the list; they are kept in the file as they are.
//   TFormSavedSelections dialog(tasks, mainWindow);
//   dialog.exec();
#include <QDialog>
#include <memory>

class QLabel;
class QListWidget;
class QPushButton;
class TCommonTasks;
class TutlFormSave;

class TFormSavedSelections : public QDialog {
  Q_OBJECT
public:
  TFormSavedSelections(TCommonTasks& tasks, QWidget* parent = nullptr);
  ~TFormSavedSelections() override;

  QListWidget* ListSelections() const { return FList; }
  QPushButton* ButtonRename() const { return FRename; }
  QPushButton* ButtonDelete() const { return FDelete; }
  QLabel* LabelDamaged() const { return FDamaged; }

  // Reads Selections.txt again and lists it, keeping the current name selected where it stays.
  void Fill();
  void RenameClick();
  void DeleteClick();

private:
  void UpdateButtons();

  TCommonTasks& FTasks;
  QListWidget* FList;
  QLabel* FDamaged;
  QPushButton* FRename;
  QPushButton* FDelete;
  QPushButton* FClose;
  std::unique_ptr<TutlFormSave> FFormSave;  // its place and size between runs
};
