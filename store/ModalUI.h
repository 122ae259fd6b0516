#pragma once
// Everything modal the library and the commands need from the user goes through this
// interface. The Qt layer implements it with real dialogs; tests use a scripted fake.
// Nothing below the Qt layer opens a window itself.
#include <chrono>
#include <string>
#include <thread>

class TAttributeList;

class IModalUI {
public:
  virtual ~IModalUI() = default;

  // A plain message box with an OK button; the text is shown exactly as given.
  virtual void ShowMessage(const std::string& text) = 0;
  // An error box with an OK button (file that cannot be opened, unhandled failures).
  virtual void ShowError(const std::string& text) = 0;
  // The attribute chooser: one check box per entry 1.. of names. Mode 0, 1 or 2 as the
  // chooser defines. Returns the modal result, 1 for OK, 2 for Cancel; selection is
  // replaced by the checked names only on OK.
  virtual int ChooseAttributes(const std::string& caption, const TAttributeList& names,
                               std::string& selection, int mode) = 0;
  // A question with OK and Cancel; true for OK.
  virtual bool Confirm(const std::string& text) = 0;
  // The folder picker; true and the chosen folder when the user confirmed one. On entry
  // folder names the folder to start in (the home folder when it is no existing folder).
  virtual bool PickFolder(const std::string& caption, std::string& folder) = 0;
  // The save-file picker: path holds the proposed file on entry and the chosen one on true.
  // filter names the kind of file ("M3U8 play lists (*.m3u8)"); suffix is added to a name
  // typed without one. Where no picker exists, nothing is chosen.
  virtual bool PickSaveFile(const std::string& caption, const std::string& filter,
                            const std::string& suffix, std::string& path) {
    (void)caption, (void)filter, (void)suffix, (void)path;
    return false;
  }
  // A line of text (a name): text holds the proposal on entry and the typed text on true.
  // Where no one can type, nothing is given.
  virtual bool AskText(const std::string& caption, const std::string& prompt, std::string& text) {
    (void)caption, (void)prompt, (void)text;
    return false;
  }
  // Lets pending window events run during a long operation.
  virtual void ProcessEvents() = 0;
  // Waits ms for something outside the program (another program's hold on the library):
  // a window keeps painting meanwhile, keys and clicks wait.
  virtual void Pause(std::chrono::milliseconds ms) { std::this_thread::sleep_for(ms); }
};

// Passes every prompt on to another user interface; a derived one changes only what it needs.
class TForwardingUI : public IModalUI {
public:
  explicit TForwardingUI(IModalUI& ui) : FUI(ui) {}
  void ShowMessage(const std::string& text) override { FUI.ShowMessage(text); }
  void ShowError(const std::string& text) override { FUI.ShowError(text); }
  int ChooseAttributes(const std::string& caption, const TAttributeList& names, std::string& selection,
                       int mode) override {
    return FUI.ChooseAttributes(caption, names, selection, mode);
  }
  bool Confirm(const std::string& text) override { return FUI.Confirm(text); }
  bool PickFolder(const std::string& caption, std::string& folder) override { return FUI.PickFolder(caption, folder); }
  bool PickSaveFile(const std::string& caption, const std::string& filter, const std::string& suffix,
                    std::string& path) override {
    return FUI.PickSaveFile(caption, filter, suffix, path);
  }
  bool AskText(const std::string& caption, const std::string& prompt, std::string& text) override {
    return FUI.AskText(caption, prompt, text);
  }
  void ProcessEvents() override { FUI.ProcessEvents(); }
  void Pause(std::chrono::milliseconds ms) override { FUI.Pause(ms); }

protected:
  IModalUI& FUI;
};
