/*
 * A modal dialog for the root music folder, the root export folder and the export play-list
 * option, plus an optional MPD music folder row. Execute copies the caller's TProperties into
 * FProps and adds the MPD row the first time one is given. It then fills the controls from FProps
 * and runs the dialog; on OK it reads the controls back into FProps and into the caller's props.
 * Widgets sit at fixed pixel positions; only the labels are sized to the font and moved to fit. Ok
 * ends the dialog with code 1, and every other way out is reported as 2.
 */
#include "controller/FProperties.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <utility>

#include "util/qt/utlFormSave.h"
#include "util/qt/utlSelectFolder.h"

namespace {
// Codes handed to done() and returned by exec(); Execute maps any code but kOk to kCancel.
constexpr int kOk = 1;
constexpr int kCancel = 2;
}  // namespace

// Strips a single trailing "/", never more: "/music/" gives "/music" and "/a//" gives "/a/", while
// "/" and "" come back unchanged because the size must exceed 1.
std::string WithoutTrailingSeparator(const std::string& folder) {
  if (folder.size() > 1 && folder.back() == '/') return folder.substr(0, folder.size() - 1);
  return folder;
}

TFormProperties::TFormProperties(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FormProperties"));
  setWindowTitle(tr("Properties"));

  FLabel1 = new QLabel(tr("Root Music Folder:"), this);
  FLabel1->setObjectName(QStringLiteral("Label1"));
  FLabel1->move(24, 40);
  FEditRootMusic = new QLineEdit(this);
  FEditRootMusic->setObjectName(QStringLiteral("EditRootMusic"));
  FEditRootMusic->setGeometry(128, 32, 209, 21);
  FButtonSelectRootMusicFolder = new QPushButton(QStringLiteral("..."), this);
  FButtonSelectRootMusicFolder->setObjectName(QStringLiteral("ButtonSelectRootMusicFolder"));
  FButtonSelectRootMusicFolder->setGeometry(344, 32, 33, 25);

  FLabel2 = new QLabel(tr("Root Export Folder:"), this);
  FLabel2->setObjectName(QStringLiteral("Label2"));
  FLabel2->move(22, 80);
  FEditRootExport = new QLineEdit(this);
  FEditRootExport->setObjectName(QStringLiteral("EditRootExport"));
  FEditRootExport->setGeometry(128, 72, 209, 21);
  FButtonSelectExportFolder = new QPushButton(QStringLiteral("..."), this);
  FButtonSelectExportFolder->setObjectName(QStringLiteral("ButtonSelectExportFolder"));
  FButtonSelectExportFolder->setGeometry(344, 72, 33, 25);

  FCheckExportPlayList = new QCheckBox(tr("Write a play list into the export folder"), this);
  FCheckExportPlayList->setObjectName(QStringLiteral("CheckExportPlayList"));
  FCheckExportPlayList->move(128, 98);
  FCheckExportPlayList->adjustSize();

  FButtonOk = new QPushButton(tr("&Ok"), this);
  FButtonOk->setObjectName(QStringLiteral("ButtonOk"));
  FButtonOk->setGeometry(128, 128, 75, 25);
  FButtonOk->setDefault(true);
  FButtonCancel = new QPushButton(tr("&Cancel"), this);
  FButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
  FButtonCancel->setGeometry(256, 128, 75, 25);
  // Only Ok stays a default button, so Enter confirms the dialog even while focus sits on a "..."
  // button or on Cancel.
  for (QPushButton* b : {FButtonSelectRootMusicFolder, FButtonSelectExportFolder, FButtonCancel})
    b->setAutoDefault(false);

  // The labels end just left of their edits and sit level with them, whatever the
  // width of the system font.
  for (auto [label, edit] : {std::pair{FLabel1, FEditRootMusic}, std::pair{FLabel2, FEditRootExport}}) {
    // adjustSize comes first so that width() and height() fit the text. For example, a label 100
    // wide and 15 high beside the edit at (128, 32), which is 21 high, lands at x 22, y 35. The
    // max keeps a wide label from going past the left edge.
    label->adjustSize();
    label->move(std::max(0, edit->x() - 6 - label->width()),
                edit->y() + (edit->height() - label->height()) / 2);
  }

  // Screen readers name the edits by their labels and the "..." buttons by what they pick.
  FLabel1->setBuddy(FEditRootMusic);
  FLabel2->setBuddy(FEditRootExport);
  FEditRootMusic->setAccessibleName(tr("Root Music Folder"));
  FEditRootExport->setAccessibleName(tr("Root Export Folder"));
  FButtonSelectRootMusicFolder->setAccessibleName(tr("Select the Root Music Folder"));
  FButtonSelectExportFolder->setAccessibleName(tr("Select the Folder to Copy Songs To"));

  // Tab runs through the edits, the check box, Ok and Cancel before it reaches the "..." buttons.
  setTabOrder(FEditRootMusic, FEditRootExport);
  setTabOrder(FEditRootExport, FCheckExportPlayList);
  setTabOrder(FCheckExportPlayList, FButtonOk);
  setTabOrder(FButtonOk, FButtonCancel);
  setTabOrder(FButtonCancel, FButtonSelectRootMusicFolder);
  setTabOrder(FButtonSelectRootMusicFolder, FButtonSelectExportFolder);

  connect(FButtonOk, &QPushButton::clicked, this, [this] { done(kOk); });
  connect(FButtonCancel, &QPushButton::clicked, this, [this] { done(kCancel); });
  connect(FButtonSelectRootMusicFolder, &QPushButton::clicked, this,
          &TFormProperties::ButtonSelectRootMusicFolderClick);
  connect(FButtonSelectExportFolder, &QPushButton::clicked, this,
          &TFormProperties::ButtonSelectExportFolderClick);

  // A fixed dialog frame: the saver keeps the position only.
  setFixedSize(441, 168);
  // The saver's key is built from the object name set at the top, giving
  // "Orvella\\FormProperties", so it must follow setObjectName.
  FFormSave = std::make_unique<TutlFormSave>(this, "Orvella\\" + objectName().toStdString());
}

// The iTunes edition's third row, where MPD's music folder is seen here; the buttons move
// below it.
void TFormProperties::AddMpdMusicRow() {
  // Inserts the row at y 112 and pushes the check box to 140 and the buttons to 168, growing the
  // fixed height by 40 to 208. The setTabOrder calls at the end place the edit after the export
  // folder edit and its button after the export "..." button.
  FLabel3 = new QLabel(tr("MPD music folder:"), this);
  FLabel3->setObjectName(QStringLiteral("Label3"));
  FEditMpdMusic = new QLineEdit(this);
  FEditMpdMusic->setObjectName(QStringLiteral("EditMpdMusic"));
  FEditMpdMusic->setGeometry(128, 112, 209, 21);
  FEditMpdMusic->setToolTip(tr("Where the music folder of an MPD on another machine is seen here; "
                                "empty: the folder MPD tells, else the root music folder"));
  FButtonSelectMpdMusicFolder = new QPushButton(QStringLiteral("..."), this);
  FButtonSelectMpdMusicFolder->setObjectName(QStringLiteral("ButtonSelectMpdMusicFolder"));
  FButtonSelectMpdMusicFolder->setGeometry(344, 112, 33, 25);
  FButtonSelectMpdMusicFolder->setAutoDefault(false);
  // The picker starts at the typed text; the edit changes only when a folder was chosen.
  connect(FButtonSelectMpdMusicFolder, &QPushButton::clicked, this, [this] {
    QString folder = FEditMpdMusic->text();
    if (SelectFolder(tr("MPD music folder"), folder, this)) FEditMpdMusic->setText(folder);
  });
  FLabel3->setBuddy(FEditMpdMusic);
  FEditMpdMusic->setAccessibleName(tr("MPD music folder"));
  FButtonSelectMpdMusicFolder->setAccessibleName(tr("Select the MPD music folder"));
  FLabel3->adjustSize();
  FLabel3->move(std::max(0, FEditMpdMusic->x() - 6 - FLabel3->width()),
                FEditMpdMusic->y() + (FEditMpdMusic->height() - FLabel3->height()) / 2);
  FCheckExportPlayList->move(FCheckExportPlayList->x(), 140);
  FButtonOk->move(FButtonOk->x(), 168);
  FButtonCancel->move(FButtonCancel->x(), 168);
  setFixedSize(441, 208);
  setTabOrder(FEditRootExport, FEditMpdMusic);
  setTabOrder(FEditMpdMusic, FCheckExportPlayList);
  setTabOrder(FButtonSelectExportFolder, FButtonSelectMpdMusicFolder);
}

TFormProperties::~TFormProperties() { FFormSave.reset(); }

// Escape and the close box end with kCancel instead of QDialog's Rejected code.
void TFormProperties::reject() { done(kCancel); }

// The MPD row is added once, on the first call whose props carry an MPD folder. Later calls
// without one leave the row on screen, but they neither fill it nor read it.
int TFormProperties::Execute(TProperties& props) {
  FProps = props;
  if (FProps.MpdMusicFolder && !FEditMpdMusic) AddMpdMusicRow();
  ShowValues();
  int result = exec();
  // Any result but kOk, including a plain 0, counts as Cancel and leaves props untouched.
  if (result != kOk) return kCancel;
  ReadValues();
  props = FProps;
  return kOk;
}

void TFormProperties::ShowValues() {
  FEditRootMusic->setText(QString::fromStdString(FProps.RootMusicFolder));
  FEditRootExport->setText(QString::fromStdString(FProps.RootExportFolder));
  if (FProps.MpdMusicFolder) FEditMpdMusic->setText(QString::fromStdString(*FProps.MpdMusicFolder));
  FCheckExportPlayList->setChecked(FProps.ExportPlayList);
}

void TFormProperties::ReadValues() {
  FProps.RootMusicFolder = WithoutTrailingSeparator(FEditRootMusic->text().toStdString());
  FProps.RootExportFolder = WithoutTrailingSeparator(FEditRootExport->text().toStdString());
  // Only the MPD folder is trimmed of spaces before losing its trailing "/"; the root folders keep
  // theirs. An emptied edit stores an empty string, not nullopt.
  if (FProps.MpdMusicFolder) FProps.MpdMusicFolder = WithoutTrailingSeparator(FEditMpdMusic->text().trimmed().toStdString());
  FProps.ExportPlayList = FCheckExportPlayList->isChecked();
}

void TFormProperties::ButtonSelectRootMusicFolderClick() {
  QString folder = FEditRootMusic->text();
  if (SelectFolder(tr("Select the Root Music Folder"), folder, this))
    FEditRootMusic->setText(folder);
}

void TFormProperties::ButtonSelectExportFolderClick() {
  // Where the songs go now, else where the music is.
  QString folder = FEditRootExport->text();
  if (!IsFolderToStartIn(folder)) folder = FEditRootMusic->text();
  if (SelectFolder(tr("Select the Folder to Copy Songs To"), folder, this))
    FEditRootExport->setText(folder);
}
