// Saved selections: saving the last selection's choices under a name, running one again
// without its dialogs, renaming and deleting them.
#include <QListWidget>

#include "controller/CommonTasks.h"
#include "controller/MaintenanceCore.h"
#include "controller/FSavedSelections.h"
#include "controller/SongSelect.h"
#include "store/FieldScan.h"
#include "util/i18n/utlShownText.h"

namespace {

constexpr const char* CaptionSave = QT_TRANSLATE_NOOP("TCommonTasks", "Save this selection as...");
constexpr const char* CaptionRename = QT_TRANSLATE_NOOP("TCommonTasks", "Rename Saved Selection");
constexpr const char* PromptName = QT_TRANSLATE_NOOP("TCommonTasks", "Name of the saved selection:");


// A name that tells the choices apart: "Nightfall Quartet: Jazz, Calm, not Live".
std::string ProposedName(const TSavedSelection& s) {
  // Non-empty levels are joined with " - ". For example, Artist "A" with Song "S" gives "A - S",
  // and then ": " is added.
  std::string name;
  for (const std::string* level : {&s.Artist, &s.Album, &s.Song})
    if (!level->empty()) name += (name.empty() ? "" : " - ") + *level;
  if (!name.empty()) name += ": ";
  auto listed = [](std::string text) {
    // Inserts a space after each comma, so "Jazz,Calm" becomes "Jazz, Calm". The next search
    // starts at at+2, past the comma and the space just inserted.
    for (size_t at = text.find(','); at != std::string::npos; at = text.find(',', at + 2)) text.insert(at + 1, " ");
    return text;
  };
  // The choices' words in the user's language: the name is theirs to keep or change.
  name += s.Desired.empty() ? QCoreApplication::translate("TCommonTasks", "All songs").toStdString() : listed(s.Desired);
  // The unwanted choices wrap the whole name so far. For example, "A: Jazz, Calm" plus "Live"
  // gives "A: Jazz, Calm, not Live" in the English wording.
  if (!s.Unwanted.empty())
    name = Compose(QCoreApplication::translate("TCommonTasks", "%1, not %2").toStdString(), {name, listed(s.Unwanted)});
  return name;
}

// The name the user typed, trimmed; empty (and the user told why) when it cannot be one.
std::string CheckedName(IModalUI& ui, const std::string& typed) {
  // An empty result means the user gave no usable name; callers test for empty and stop.
  const std::string name(TrimView(typed));
  const std::string problem = SavedSelectionNameProblem(name);
  if (problem.empty()) return name;
  ui.ShowMessage(QCoreApplication::translate("TCommonTasks", "Not saved: %1").arg(QString::fromStdString(ShownText(problem))).toStdString());
  return {};
}

}  // namespace

std::string TCommonTasks::SelectionsFile() const { return SelectionsFilePath(*FSongs); }

// Reads the file on every call, so the names always reflect the file as it is now.
std::vector<std::string> TCommonTasks::SavedSelectionNames() const {
  std::vector<std::string> names;
  const TSavedSelections all = TSavedSelections::Load(SelectionsFile());
  for (const TSavedSelection& s : all.Items()) names.push_back(s.Name);
  return names;
}

// The change runs through ChangeSavedSelections, which is handed FUI.Pause as its way to wait. An
// error is shown only when one was set, so a change that merely answers false stays silent.
bool TCommonTasks::ChangeSelections(const std::function<bool(TSavedSelections&, std::string&)>& change) {
  std::string error;
  if (ChangeSavedSelections(SelectionsFile(), change, error, [this](std::chrono::milliseconds ms) { FUI.Pause(ms); }))
    return true;
  if (!error.empty()) FUI.ShowError(error);
  return false;
}

void TCommonTasks::SaveLastSelection() {
  // FLastSelection is set only by SelectSongs, after a selection made through its dialogs.
  if (!FLastSelection) {
    FUI.ShowMessage(tr("Make a selection first: Select For Player or Select for Export").toStdString());
    return;
  }
  std::string typed = ProposedName(*FLastSelection);
  if (!FUI.AskText(tr(CaptionSave).toStdString(), tr(PromptName).toStdString(), typed)) return;
  // Works on a copy, so naming it leaves FLastSelection as it was.
  TSavedSelection selection = *FLastSelection;
  selection.Name = CheckedName(FUI, typed);
  if (selection.Name.empty()) return;
  // Asked before the file is changed: nothing waits for the user while it is.
  const TSavedSelections before = TSavedSelections::Load(SelectionsFile());
  if (const TSavedSelection* old = before.Find(selection.Name))
    if (!FUI.Confirm(tr("Replace the saved selection \"%1\"?").arg(QString::fromStdString(old->Name)).toStdString())) return;
  ChangeSelections([&](TSavedSelections& all, std::string&) {
    // The lambda answers true in every case; Put stores the selection under its name.
    all.Put(selection);
    return true;
  });
}

// The file is read once here. An unreadable file is shown as an error, and a name no longer
// present as a message, before any selection starts.
void TCommonTasks::RunSavedSelection(const std::string& name, bool toExport, QListWidget* pane) {
  const TSavedSelections all = TSavedSelections::Load(SelectionsFile());
  if (all.Unreadable()) {
    FUI.ShowError(all.ReadError());
    return;
  }
  const TSavedSelection* saved = all.Find(name);
  if (!saved) {
    FUI.ShowMessage(tr("There is no saved selection \"%1\" any more").arg(QString::fromStdString(name)).toStdString());
    return;
  }
  TSongScope scope;
  std::string desired, unwanted, why;
  if (!ResolveSavedSelection(*FSongs, *saved, scope, desired, unwanted, why)) {
    FUI.ShowMessage(SavedSelectionNotRunText(saved->Name, why));
    return;
  }
  // SelectSongs takes FPreset through std::exchange, so only the selection started next sees these
  // answers.
  FPreset = TPresetChoices{desired, unwanted, saved->MatchAny};
  try {
    if (toExport) {
      FMaintenance->SetExportListName(saved->Name);  // its play list is named after it
      ExportSongs(scope.Artist, scope.Album, scope.Song);
    }
    else
      SelectSongs(false, pane,
                  [this](const TSong& s, QPlainTextEdit* memo, QListWidget* p) { AddSongToPlayer(s, memo, p); },
                  scope.Artist, scope.Album, scope.Song);
  } catch (...) {
    // Cleared before rethrowing, so a failed run leaves no answers for a later selection.
    FPreset.reset();
    throw;
  }
  FPreset.reset();  // an export that did not start its selection leaves it
}

// Returns false when the user cancels, the name is unusable, or it is unchanged. Otherwise it
// returns whatever ChangeSelections reports.
bool TCommonTasks::RenameSavedSelection(const std::string& name) {
  std::string typed = name;
  if (!FUI.AskText(tr(CaptionRename).toStdString(), tr(PromptName).toStdString(), typed)) return false;
  const std::string to = CheckedName(FUI, typed);
  if (to.empty() || to == name) return false;
  std::string refused;  // told once the file is left
  const bool renamed = ChangeSelections([&](TSavedSelections& all, std::string&) {
    const TSavedSelection* other = all.Find(to);
    // A selection found under the new name that SameName matches with the old name is the one
    // being renamed, not a clash.
    if (other && !SameName(other->Name, name))
      refused = tr("Not renamed: a saved selection is named \"%1\" already").arg(QString::fromStdString(other->Name)).toStdString();
    else if (!all.Find(name))
      refused = tr("There is no saved selection \"%1\" any more").arg(QString::fromStdString(name)).toStdString();
    else
      all.Rename(name, to);
    // The lambda's answer follows refused: any refusal answers false.
    return refused.empty();
  });
  // Shown after ChangeSelections returns, so no dialog waits while the file is being changed.
  if (!refused.empty()) FUI.ShowMessage(refused);
  return renamed;
}

bool TCommonTasks::DeleteSavedSelection(const std::string& name) {
  if (!FUI.Confirm(tr("Delete the saved selection \"%1\"?").arg(QString::fromStdString(name)).toStdString())) return false;
  // Remove's answer is the lambda's answer, so a name that is already gone gives false.
  return ChangeSelections([&](TSavedSelections& all, std::string&) { return all.Remove(name); });
}

void TCommonTasks::ManageSavedSelections() {
  // The management dialog runs modally and returns when it is closed.
  TFormSavedSelections dialog(*this, FForm.DialogParent());
  dialog.exec();
}
