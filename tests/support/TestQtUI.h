#pragma once
// The Qt modal UI for widget tests: every message is recorded instead of shown, folder
// picks and confirmations come from queues, and the attribute chooser is either
// answered from a queue or, when the queue is empty, shown for real (answer it with
// WhenModal<TFormSongSearch>).
#include <deque>
#include <string>
#include <vector>

#include "store/qt/QtModalUI.h"
#include "store/Songs.h"

class TestQtUI : public TQtModalUI {
public:
  struct ChooserCall { std::string caption; std::string selection; int mode; };
  struct ChooserAnswer { int result; std::string selection; };

  std::vector<std::string> messages;
  std::vector<std::string> errors;
  std::vector<ChooserCall> chooserCalls;
  std::deque<ChooserAnswer> chooserAnswers;  // empty: the real chooser opens
  std::vector<std::string> folderCaptions;
  std::vector<std::string> folderStarts;     // the folder each pick started in
  std::deque<std::string> folderAnswers;     // "" or none left: cancelled
  std::deque<bool> confirmAnswers;

  void ShowMessage(const std::string& text) override { messages.push_back(text); }
  void ShowError(const std::string& text) override { errors.push_back(text); }
  int ChooseAttributes(const std::string& caption, const TAttributeList& names,
                       std::string& selection, int mode) override {
    chooserCalls.push_back({caption, selection, mode});
    if (chooserAnswers.empty()) return TQtModalUI::ChooseAttributes(caption, names, selection, mode);
    const ChooserAnswer a = chooserAnswers.front();
    chooserAnswers.pop_front();
    if (a.result == 1) selection = a.selection;
    return a.result;
  }
  std::vector<std::string> confirmTexts;
  bool Confirm(const std::string& text) override {
    confirmTexts.push_back(text);
    if (confirmAnswers.empty()) return false;
    const bool a = confirmAnswers.front();
    confirmAnswers.pop_front();
    return a;
  }
  bool PickFolder(const std::string& caption, std::string& folder) override {
    folderCaptions.push_back(caption);
    folderStarts.push_back(folder);
    if (folderAnswers.empty()) return false;
    const std::string a = folderAnswers.front();
    folderAnswers.pop_front();
    if (a.empty()) return false;
    folder = a;
    return true;
  }
  std::vector<std::string> saveCaptions;
  std::vector<std::string> saveProposals;  // the file each save picker proposed
  std::deque<std::string> saveAnswers;     // "": cancelled; none left: the real picker opens
  bool PickSaveFile(const std::string& caption, const std::string& filter, const std::string& suffix,
                    std::string& path) override {
    saveCaptions.push_back(caption);
    saveProposals.push_back(path);
    if (saveAnswers.empty()) return TQtModalUI::PickSaveFile(caption, filter, suffix, path);
    const std::string a = saveAnswers.front();
    saveAnswers.pop_front();
    if (a.empty()) return false;
    path = a;
    return true;
  }
  struct TextCall { std::string caption, prompt, proposed; };
  std::vector<TextCall> textCalls;
  std::deque<std::string> textAnswers;  // "\x1b": cancelled; none left: the real dialog opens
  bool AskText(const std::string& caption, const std::string& prompt, std::string& text) override {
    textCalls.push_back({caption, prompt, text});
    if (textAnswers.empty()) return TQtModalUI::AskText(caption, prompt, text);
    const std::string a = textAnswers.front();
    textAnswers.pop_front();
    if (a == "\x1b") return false;
    text = a;
    return true;
  }
  // Answers the next chooser with OK and the given names.
  void Choose(const std::string& names) { chooserAnswers.push_back({1, names}); }
  void CancelChooser() { chooserAnswers.push_back({2, {}}); }
  void Clear() {
    messages.clear();
    errors.clear();
    chooserCalls.clear();
    folderCaptions.clear();
    folderStarts.clear();
    saveCaptions.clear();
    saveProposals.clear();
    confirmTexts.clear();
    textCalls.clear();
  }
};
