#include "controller/LibraryLoader.h"

#include <QMetaObject>
#include <QObject>
#include <exception>
#include <mutex>

void TKeptMessagesUI::ShowOn(IModalUI& ui) {
  std::vector<std::pair<bool, std::string>> kept;
  kept.swap(FKept);
  for (const auto& [error, text] : kept) error ? ui.ShowError(text) : ui.ShowMessage(text);
}

namespace {
// Where the reading thread leaves the library for the window's thread. The lock orders the
// reading before the taking, also to a race detector, which does not see the ordering
// inside Qt's event queue.
struct THandOver {
  std::mutex Lock;
  std::unique_ptr<TLoadedLibrary> Library;
};
}  // namespace

TLibraryLoader::TLibraryLoader(QObject* context, const std::string& dataFolder, TDone done) {
  auto handOver = std::make_shared<THandOver>();
  FThread = std::thread([context, dataFolder, done = std::move(done), handOver] {
    auto library = std::make_unique<TLoadedLibrary>();
    try {
      library->Songs = std::make_unique<TSongs>(dataFolder, library->Messages, library->Names);
    } catch (const std::exception& e) {  // out of memory: the window keeps its empty store
      library->Messages.ShowError(e.what());
      library->Songs.reset();
    }
    {
      const std::lock_guard<std::mutex> hold(handOver->Lock);
      handOver->Library = std::move(library);
    }
    // context is still there: its owner waits for this thread before it lets it go. Once
    // posted, the library belongs to the window's thread (or goes with the event).
    QMetaObject::invokeMethod(context, [handOver, done] {
      std::unique_ptr<TLoadedLibrary> taken;
      {
        const std::lock_guard<std::mutex> hold(handOver->Lock);
        taken = std::move(handOver->Library);
      }
      if (taken) done(std::move(taken));
    }, Qt::QueuedConnection);
  });
}

TLibraryLoader::~TLibraryLoader() {
  if (FThread.joinable()) FThread.join();
}
