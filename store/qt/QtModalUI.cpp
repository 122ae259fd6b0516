#include "store/qt/QtModalUI.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <QStyle>

#include "store/qt/FSongSearch.h"
#include "util/i18n/utlShownText.h"
#include "util/qt/utlAppTitle.h"
#include "util/qt/utlNestedWait.h"
#include "util/qt/utlSelectFolder.h"

namespace {

// The fixed messages of the library and of the selection rules, which know no Qt: shown in
// the user's language here, as are the messages they compose (util/utlMessages.h); a name or
// a reason in a message stays as it is.
[[maybe_unused]] constexpr const char* kRuleMessages[] = {
    QT_TRANSLATE_NOOP("Messages", "No matching songs"),
    QT_TRANSLATE_NOOP("Messages", "Please set the export folder"),
    QT_TRANSLATE_NOOP("Messages", "Select Source Root Folder"),
    QT_TRANSLATE_NOOP("Messages", "Name edit failed!  Name not found"),
    QT_TRANSLATE_NOOP("Messages", "Name edit failed!  File does not exist"),
    QT_TRANSLATE_NOOP("Messages", "Name edit failed!  Unable to rename the file"),
    QT_TRANSLATE_NOOP("Messages", "Song Database not saved"),
    QT_TRANSLATE_NOOP("Messages", "Song Database not saved: the library was changed on disk and has been read again"),
    QT_TRANSLATE_NOOP("Messages", "Unable to create database.  Backup file is: SongList.bak"),
    QT_TRANSLATE_NOOP("Messages", "Attributes not saved"),
    QT_TRANSLATE_NOOP("Messages", "Attributes not saved: the library was changed on disk and has been read again"),
    QT_TRANSLATE_NOOP("Messages", "Please install iTunes"),
};
QString Shown(const std::string& text) { return QString::fromStdString(ShownText(text)); }

// Lines a message box shows itself; a longer text (a list of songs) shows its first lines
// and the whole text under "Show Details...", where it scrolls.
constexpr int kBoxLines = 20;

// Texts are shown as they are: never read as markup, blanks kept.
int RunBox(QWidget* parent, QMessageBox::Icon icon, const std::string& text,
           QMessageBox::StandardButtons buttons, QMessageBox::StandardButton def) {
  const QString whole = Shown(text);
  const QStringList lines = whole.split('\n');
  QMessageBox box(icon, ApplicationTitle(), whole, buttons, parent);
  if (lines.size() > kBoxLines) {
    box.setText(lines.mid(0, kBoxLines).join('\n') + QCoreApplication::translate("TQtModalUI", "\n... and %1 more lines").arg(lines.size() - kBoxLines));
    box.setDetailedText(whole);
  }
  box.setTextFormat(Qt::PlainText);
  box.setDefaultButton(def);
  return box.exec();
}

// Room a title bar needs beside its caption: the window's icon and buttons.
constexpr int kTitleBarChrome = 160;
// Left free on the screen beside a dialog: its frame, and a hint of what lies below.
constexpr int kScreenMargin = 40;

// A text dialog as wide as its title and its suggested text need (both read whole),
// never wider than the screen it opens on.
void FitTextDialog(QInputDialog& dialog, const QString& title, const QString& text) {
  auto* edit = dialog.findChild<QLineEdit*>();
  if (!edit) return;
  const QWidget* over = dialog.parentWidget() ? dialog.parentWidget()->window() : nullptr;
  QScreen* screen = over ? over->screen() : QGuiApplication::primaryScreen();
  const int most = screen ? screen->availableGeometry().width() - kScreenMargin : 800;
  const QSize hint = dialog.sizeHint();
  // The edit's frame and inner margins beside its text, and the dialog's beside the edit.
  const int editChrome = edit->sizeHint().width() - edit->fontMetrics().horizontalAdvance(QLatin1Char('x')) * 17;
  const int dialogChrome = hint.width() - edit->sizeHint().width();
  const int forText = edit->fontMetrics().horizontalAdvance(text) + std::max(editChrome, 12) + dialogChrome + 8;
  const int forTitle = QFontMetrics(QApplication::font("QWorkspaceTitleBar")).horizontalAdvance(title) + kTitleBarChrome;
  const int width = std::min(most, std::max({hint.width(), forText, forTitle}));
  dialog.resize(width, hint.height());
}

}  // namespace

void TQtModalUI::ShowMessage(const std::string& text) {
  RunBox(FParent, QMessageBox::NoIcon, text, QMessageBox::Ok, QMessageBox::Ok);
}

void TQtModalUI::ShowError(const std::string& text) {
  RunBox(FParent, QMessageBox::Critical, text, QMessageBox::Ok, QMessageBox::Ok);
}

int TQtModalUI::ChooseAttributes(const std::string& caption, const TAttributeList& names,
                                 std::string& selection, int mode) {
  TFormSongSearch form(FParent);
  return form.Execute(caption, names, selection, mode);
}

bool TQtModalUI::Confirm(const std::string& text) {
  return RunBox(FParent, QMessageBox::Question, text, QMessageBox::Ok | QMessageBox::Cancel,
                QMessageBox::Ok) == QMessageBox::Ok;
}

bool TQtModalUI::PickFolder(const std::string& caption, std::string& folder) {
  QString chosen = QString::fromStdString(folder);
  if (!SelectFolder(Shown(caption), chosen, FParent)) return false;
  folder = chosen.toStdString();
  return true;
}

bool TQtModalUI::PickSaveFile(const std::string& caption, const std::string& filter,
                              const std::string& suffix, std::string& path) {
  QFileDialog dialog(FParent, QString::fromStdString(caption));
  dialog.setObjectName("SaveFileDialog");
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilter(QString::fromStdString(filter));
  dialog.setDefaultSuffix(QString::fromStdString(suffix));
  dialog.selectFile(QString::fromStdString(path));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  path = dialog.selectedFiles().constFirst().toStdString();
  return true;
}

bool TQtModalUI::AskText(const std::string& caption, const std::string& prompt, std::string& text) {
  QInputDialog dialog(FParent);
  dialog.setObjectName("AskTextDialog");
  dialog.setWindowTitle(QString::fromStdString(caption));
  dialog.setLabelText(QString::fromStdString(prompt));
  dialog.setTextValue(QString::fromStdString(text));
  FitTextDialog(dialog, dialog.windowTitle(), dialog.textValue());
  if (dialog.exec() != QDialog::Accepted) return false;
  text = dialog.textValue().toStdString();
  return true;
}

void TQtModalUI::ProcessEvents() { QCoreApplication::processEvents(); }

void TQtModalUI::Pause(std::chrono::milliseconds ms) { utlNestedWait::Pause(static_cast<int>(ms.count())); }
