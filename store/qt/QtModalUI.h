#pragma once
// The user-facing side of IModalUI with Qt dialogs: message boxes with the exact
// texts, the attribute chooser, OK/Cancel questions, the folder and save-file pickers.
//   TQtModalUI ui;            // before the main window exists
//   ui.SetParentWidget(this); // once it does: dialogs then sit over it
#include <QPointer>
#include <QWidget>

#include "store/ModalUI.h"

class TQtModalUI : public IModalUI {
public:
  explicit TQtModalUI(QWidget* parent = nullptr) : FParent(parent) {}

  void SetParentWidget(QWidget* parent) { FParent = parent; }
  QWidget* ParentWidget() const { return FParent; }

  void ShowMessage(const std::string& text) override;
  void ShowError(const std::string& text) override;
  int ChooseAttributes(const std::string& caption, const TAttributeList& names,
                       std::string& selection, int mode) override;
  bool Confirm(const std::string& text) override;
  bool PickFolder(const std::string& caption, std::string& folder) override;
  bool PickSaveFile(const std::string& caption, const std::string& filter, const std::string& suffix,
                    std::string& path) override;
  bool AskText(const std::string& caption, const std::string& prompt, std::string& text) override;
  void ProcessEvents() override;
  // The window's events run while waiting, keys and clicks excepted (no command starts
  // inside the one that waits).
  void Pause(std::chrono::milliseconds ms) override;

private:
  QPointer<QWidget> FParent;
};
