#pragma once
// The Properties dialog: the root music folder and the root export folder.
//   TProperties props{musicFolder, exportFolder};
//   TFormProperties dlg(parent);
//   if (dlg.Execute(props) == 1) { ... store props ... }
// On OK each folder loses one trailing "/" (a lone "/" stays); on Cancel props is untouched.
#include <QDialog>
#include <memory>
#include <optional>
#include <string>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TutlFormSave;

struct TProperties {
  std::string RootMusicFolder;
  std::string RootExportFolder;
  // The iTunes edition's "MPD music folder" (a third row only when set).
  std::optional<std::string> MpdMusicFolder{};
  // Whether an export writes its play list into the export folder.
  bool ExportPlayList = true;
};

// A folder as typed, without one trailing "/" (the root folder "/" itself stays).
std::string WithoutTrailingSeparator(const std::string& folder);

class TFormProperties : public QDialog {
  Q_OBJECT
public:
  explicit TFormProperties(QWidget* parent = nullptr);
  ~TFormProperties() override;

  // Returns the modal result: 1 OK, 2 Cancel (Escape, close box).
  int Execute(TProperties& props);

  QLineEdit* EditRootMusic() const { return FEditRootMusic; }
  QLineEdit* EditRootExport() const { return FEditRootExport; }
  QPushButton* ButtonSelectRootMusicFolder() const { return FButtonSelectRootMusicFolder; }
  QPushButton* ButtonSelectExportFolder() const { return FButtonSelectExportFolder; }
  // Null until Execute was given an MPD music folder.
  QLineEdit* EditMpdMusic() const { return FEditMpdMusic; }
  QCheckBox* CheckExportPlayList() const { return FCheckExportPlayList; }
  QPushButton* ButtonOk() const { return FButtonOk; }
  QPushButton* ButtonCancel() const { return FButtonCancel; }

  void reject() override;

private:
  void AddMpdMusicRow();
  void ShowValues();
  void ReadValues();
  void ButtonSelectRootMusicFolderClick();
  void ButtonSelectExportFolderClick();

  QLabel* FLabel1;
  QLineEdit* FEditRootMusic;
  QPushButton* FButtonSelectRootMusicFolder;
  QLabel* FLabel2;
  QLineEdit* FEditRootExport;
  QPushButton* FButtonSelectExportFolder;
  QCheckBox* FCheckExportPlayList;
  QLabel* FLabel3 = nullptr;
  QLineEdit* FEditMpdMusic = nullptr;
  QPushButton* FButtonSelectMpdMusicFolder = nullptr;
  QPushButton* FButtonOk;
  QPushButton* FButtonCancel;
  TProperties FProps;
  std::unique_ptr<TutlFormSave> FFormSave;
};
