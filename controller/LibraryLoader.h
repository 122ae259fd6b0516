#pragma once
// Reads the library files on a thread of its own, so that the main window shows at once
// however large the library is. The library is read into a store of its own, with its own
// attribute list and its own message list: nothing the window's thread uses is touched
// until the whole store is handed over, on the window's thread, through its event queue.
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "store/ModalUI.h"
#include "store/Songs.h"

class QObject;

// Keeps the messages a store gives while it is read off the window's thread, to be shown
// there later, in order. It asks nothing: a question gets Cancel.
class TKeptMessagesUI final : public IModalUI {
public:
  void ShowMessage(const std::string& text) override { FKept.emplace_back(false, text); }
  void ShowError(const std::string& text) override { FKept.emplace_back(true, text); }
  int ChooseAttributes(const std::string&, const TAttributeList&, std::string&, int) override { return 2; }
  bool Confirm(const std::string&) override { return false; }
  bool PickFolder(const std::string&, std::string&) override { return false; }
  void ProcessEvents() override {}
  // Shows what was kept on ui, once.
  void ShowOn(IModalUI& ui);
  bool Empty() const { return FKept.empty(); }

private:
  std::vector<std::pair<bool, std::string>> FKept;  // (is an error, text)
};

// A library read on the loader's thread: the store and what it owns. Made, filled and left
// alone by that thread; taken over by the window's thread once handed over.
struct TLoadedLibrary {
  TAttributeList Names;
  TKeptMessagesUI Messages;
  std::unique_ptr<TSongs> Songs;  // declared last: it goes first, and refers to the two above
};

class TLibraryLoader {
public:
  using TDone = std::function<void(std::unique_ptr<TLoadedLibrary>)>;
  // Starts reading the library of dataFolder; done gets it on context's thread once it is
  // read (not at all when context is gone by then). context must outlive the loader.
  TLibraryLoader(QObject* context, const std::string& dataFolder, TDone done);
  // Waits for the reading thread: it may still be reading.
  ~TLibraryLoader();
  TLibraryLoader(const TLibraryLoader&) = delete;
  TLibraryLoader& operator=(const TLibraryLoader&) = delete;

private:
  std::thread FThread;
};
