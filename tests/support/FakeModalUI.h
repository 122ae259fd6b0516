#pragma once
// Scripted stand-in for the user: records every message and answers every prompt from
// queues the test fills. An unscripted prompt answers Cancel / no and is recorded.
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "store/ModalUI.h"
#include "store/Songs.h"

class FakeModalUI : public IModalUI {
public:
  struct ChooserCall { std::string caption; std::string selection; int mode; };
  struct ChooserAnswer { int result; std::string selection; };

  std::vector<std::string> messages;     // ShowMessage texts, in order
  std::vector<std::string> errors;       // ShowError texts, in order
  std::vector<ChooserCall> chooserCalls;
  std::deque<ChooserAnswer> chooserAnswers;
  std::vector<std::string> confirmTexts;
  std::deque<bool> confirmAnswers;
  std::vector<std::string> folderCaptions;
  std::vector<std::string> folderStarts;     // the folder each pick started in
  std::deque<std::string> folderAnswers;  // empty string = user cancelled
  struct TextCall { std::string caption, prompt, proposed; };
  std::vector<TextCall> textCalls;
  std::deque<std::string> textAnswers;  // a lone "\x1b" = user cancelled
  int processEventsCalls = 0;
  std::function<void()> onProcessEvents;  // e.g. press Cancel mid-operation

  void ShowMessage(const std::string& text) override { messages.push_back(text); }
  void ShowError(const std::string& text) override { errors.push_back(text); }
  int ChooseAttributes(const std::string& caption, const TAttributeList&, std::string& selection,
                       int mode) override {
    chooserCalls.push_back({caption, selection, mode});
    if (chooserAnswers.empty()) return 2;
    ChooserAnswer a = chooserAnswers.front();
    chooserAnswers.pop_front();
    if (a.result == 1) selection = a.selection;
    return a.result;
  }
  bool Confirm(const std::string& text) override {
    confirmTexts.push_back(text);
    if (confirmAnswers.empty()) return false;
    bool a = confirmAnswers.front();
    confirmAnswers.pop_front();
    return a;
  }
  bool PickFolder(const std::string& caption, std::string& folder) override {
    folderCaptions.push_back(caption);
    folderStarts.push_back(folder);
    if (folderAnswers.empty() || folderAnswers.front().empty()) {
      if (!folderAnswers.empty()) folderAnswers.pop_front();
      return false;
    }
    folder = folderAnswers.front();
    folderAnswers.pop_front();
    return true;
  }
  bool AskText(const std::string& caption, const std::string& prompt, std::string& text) override {
    textCalls.push_back({caption, prompt, text});
    if (textAnswers.empty() || textAnswers.front() == "\x1b") {
      if (!textAnswers.empty()) textAnswers.pop_front();
      return false;
    }
    text = textAnswers.front();
    textAnswers.pop_front();
    return true;
  }
  void ProcessEvents() override {
    ++processEventsCalls;
    if (onProcessEvents) onProcessEvents();
  }
};
