// The library read on a thread of its own and handed over to the window's thread.
#include "controller/LibraryLoader.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/FakeModalUI.h"
#include "support/QtTestApp.h"
#include "support/TempDir.h"

namespace {

class LibraryLoaderTest : public ::testing::Test {
protected:
  void SetUp() override { TestApp(); }
  // Reads root's library; the hand-over as it arrived (null when none within 60 s).
  std::unique_ptr<TLoadedLibrary> Load(QObject& context) {
    std::unique_ptr<TLoadedLibrary> result;
    QEventLoop loop;
    TLibraryLoader loader(&context, music.str(), [&](std::unique_ptr<TLoadedLibrary> loaded) {
      handedOverOn = QThread::currentThread();
      result = std::move(loaded);
      loop.quit();
    });
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    loop.exec();
    return result;
  }
  TempSettings settings;
  TempDir music;
  QThread* handedOverOn = nullptr;
};

TEST_F(LibraryLoaderTest, ReadsOnItsOwnThreadAndHandsOverOnTheContextsThread) {
  music.write("SongList.txt", "Band, Live, a.mp3, \\Band\\Live\\a.mp3, Rock,Encore\r\n"
                              "Band, Live, b.mp3, \\Band\\Live\\b.mp3\r\n");
  music.write("AttribFile.txt", "Rock\r\n");
  AttributeNames.Clear();
  AttributeNames.Add("Kept");
  QObject context;
  std::unique_ptr<TLoadedLibrary> loaded = Load(context);
  ASSERT_TRUE(loaded && loaded->Songs);
  EXPECT_EQ(handedOverOn, QCoreApplication::instance()->thread());
  EXPECT_EQ(loaded->Songs->SongCount, 2);
  EXPECT_EQ(loaded->Names.Items(), (std::vector<std::string>{"", "Rock", "Encore"}));
  EXPECT_EQ(AttributeNames.Items(), (std::vector<std::string>{"", "Kept"}));  // not the reader's
  EXPECT_TRUE(loaded->Messages.Empty());
}

// What the reading says is kept, in order, and shown once where the window's thread asks.
TEST_F(LibraryLoaderTest, MessagesOfTheReadingAreShownOnceLater) {
  music.write("SongList.txt", "Band, Live, a.mp3, \\Band\\Live\\a.mp3\r\n"
                              "Band, Live, n.mp3, \\Band\\Live\\n"
                              + std::string(1, '\0') + ".mp3\r\n");
  QObject context;
  std::unique_ptr<TLoadedLibrary> loaded = Load(context);
  ASSERT_TRUE(loaded && loaded->Songs);
  EXPECT_EQ(loaded->Songs->SongCount, 1);
  FakeModalUI ui;
  loaded->Messages.ShowOn(ui);
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_TRUE(ui.messages[0].starts_with("Not read, a name or the file name holds a NUL byte: line 2 of "))
      << ui.messages[0];
  loaded->Messages.ShowOn(ui);
  EXPECT_EQ(ui.messages.size(), 1u);
}

// A loader let go while it reads waits for its thread; a hand-over whose context is gone is
// dropped with what it carried, and nothing is called.
TEST_F(LibraryLoaderTest, AHandOverToAContextThatIsGoneIsDropped) {
  std::string list;
  for (int i = 0; i < 20000; ++i)
    list += "Band, Album " + std::to_string(i / 20) + ", s" + std::to_string(i) + ".mp3, \\Band\\s" +
            std::to_string(i) + ".mp3, Rock\r\n";
  music.write("SongList.txt", list);
  bool called = false;
  auto context = std::make_unique<QObject>();
  {
    TLibraryLoader loader(context.get(), music.str(), [&](std::unique_ptr<TLoadedLibrary>) { called = true; });
  }
  context.reset();
  QCoreApplication::processEvents();
  EXPECT_FALSE(called);
}

}  // namespace
