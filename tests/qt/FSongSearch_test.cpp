/*
 * Checks the song attribute chooser in two parts: the SongSearchLayout arithmetic that stacks
 * check boxes in top-to-bottom columns above centred OK and Cancel buttons, and the
 * TFormSongSearch dialog run modally over the shared AttributeNames list. Each dialog test arms a
 * WhenModal handler that inspects and answers the form while Execute blocks. It then checks the
 * return code, 1 for OK and 2 otherwise, and the rewritten text. Mode 2 starts with the text's
 * names checked, mode 1 shows only those names unchecked, and mode 0 ignores the text.
 */
#include "store/qt/FSongSearch.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTest>
#include <filesystem>

#include "store/Songs.h"
#include "support/QtTestApp.h"
#include "support/TempDir.h"

namespace {

// Each box is 688 less two 20 margins, 648 wide, and boxes step down 30 from 40; the 75-wide
// buttons sit 100 apart, spanning 219 to 469 around 344, half of 688, and their top is 50 above
// the bottom edge.
TEST(SongSearchLayout, SevenNamesFitOneColumn) {
  TSongSearchLayout l = SongSearchLayout(688, 453, 7, 75, 75);
  EXPECT_EQ(l.Rows, 11);
  EXPECT_EQ(l.Cols, 1);
  EXPECT_EQ(l.Width, 648);
  ASSERT_EQ(l.Top.size(), 7u);
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(l.Left[i], 20) << i;
    EXPECT_EQ(l.Top[i], 40 + 30 * i) << i;
  }
  EXPECT_EQ(l.OkLeft, 219);
  EXPECT_EQ(l.CancelLeft, 394);
  EXPECT_EQ(l.ButtonTop, 403);
}

// In every case Cols is one more than boxes divided by rows, so 22 boxes in 11 rows take 3 columns
// of 648 / 3 = 216, and box 12 opens column two at 20 + 216 = 236. Any height below 130 still
// keeps one row.
TEST(SongSearchLayout, ColumnsFillTopToBottom) {
  struct Case { const char* what; int w, h, boxes, rows, cols, width; int box, left, top; };
  const Case cases[] = {
      // a multiple of rows leaves an empty column at the right
      {"22 boxes in 11 rows", 688, 453, 22, 11, 3, 216, 12, 236, 40},
      {"last of the second column", 688, 453, 22, 11, 3, 216, 22, 236, 340},
      {"third column starts at the top", 688, 453, 23, 11, 3, 216, 23, 452, 40},
      // too low for one row: still one row per column
      {"client 100 high", 400, 100, 3, 1, 4, 90, 3, 200, 40},
      {"client 20 high", 400, 20, 3, 1, 4, 90, 2, 110, 40},
      {"exactly one row", 400, 130, 2, 1, 3, 120, 2, 140, 40},
  };
  for (const Case& c : cases) {
    TSongSearchLayout l = SongSearchLayout(c.w, c.h, c.boxes, 75, 75);
    EXPECT_EQ(l.Rows, c.rows) << c.what;
    EXPECT_EQ(l.Cols, c.cols) << c.what;
    EXPECT_EQ(l.Width, c.width) << c.what;
    // Box numbers count from 1 and the vectors from 0; at() turns a missing box into a test
    // failure rather than a stray read.
    EXPECT_EQ(l.Left.at(c.box - 1), c.left) << c.what;
    EXPECT_EQ(l.Top.at(c.box - 1), c.top) << c.what;
  }
}

// AttributeNames is shared by every test, so it is refilled in SetUp and cleared in TearDown.
class SongSearch : public ::testing::Test {
protected:
  void SetUp() override {
    TestApp();
    SetNames({"Pop", "Rock", "Metal", "New Age", "Easy Listening", "Classical", "Jazz"});
  }
  void TearDown() override { AttributeNames.Clear(); }
  static void SetNames(const std::vector<std::string>& names) {
    AttributeNames.Clear();
    for (const auto& n : names) AttributeNames.Add(n);
  }
  // Runs the chooser; act answers it while it is shown.
  int Run(const std::string& caption, std::string& selection, int mode,
          std::function<void(TFormSongSearch*)> act) {
    TFormSongSearch form;
    // WhenModal is armed before the call because Execute returns only once the dialog has closed.
    WhenModal<TFormSongSearch>(act);
    return form.Execute(caption, AttributeNames, selection, mode);
  }
  // Clicks 8 pixels in at mid-height, so the toggle goes through mouse handling the way a user's
  // click would.
  static void Toggle(QCheckBox* box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2)); }
  static std::vector<std::string> Checked(TFormSongSearch* f) {
    std::vector<std::string> out;
    for (int i = 1; i <= f->BoxCount(); ++i)
      if (f->Box(i)->isChecked()) out.push_back(f->Box(i)->text().toStdString());
    return out;
  }
  TempSettings settings;
};

// Rock is box 2 and Jazz is box 7; unchecking Rock leaves only Jazz in the text.
TEST_F(SongSearch, SongPromptChecksItsNamesAndReturnsTheChange) {
  std::string text = "Rock,Jazz";
  std::vector<std::string> checkedAtStart;
  QString title;
  int r = Run("Song Attributes", text, 2, [&](TFormSongSearch* f) {
    title = f->windowTitle();
    checkedAtStart = Checked(f);
    Toggle(f->Box(2));  // Rock off
    QTest::mouseClick(f->ButtonOk(), Qt::LeftButton);
  });
  EXPECT_EQ(r, 1);
  EXPECT_EQ(title, "Song Attributes");
  EXPECT_EQ(checkedAtStart, (std::vector<std::string>{"Rock", "Jazz"}));
  EXPECT_EQ(text, "Jazz");
}

// Box 1 is toggled first so that the change can be seen to be dropped.
TEST_F(SongSearch, CancelEscapeAndCloseLeaveTheText) {
  const std::vector<std::pair<const char*, std::function<void(TFormSongSearch*)>>> ways = {
      {"Cancel", [](TFormSongSearch* f) { Toggle(f->Box(1)); QTest::mouseClick(f->ButtonCancel(), Qt::LeftButton); }},
      {"Escape", [](TFormSongSearch* f) { Toggle(f->Box(1)); QTest::keyClick(f, Qt::Key_Escape); }},
      {"close box", [](TFormSongSearch* f) { Toggle(f->Box(1)); f->close(); }},
  };
  for (const auto& [what, act] : ways) {
    std::string text = "Rock,Jazz";
    EXPECT_EQ(Run("x", text, 2, act), 2) << what;
    EXPECT_EQ(text, "Rock,Jazz") << what;
  }
}

// Return accepts the dialog as OK does, and the text follows list order, so Pop comes before
// Metal.
TEST_F(SongSearch, EnterAcceptsAsOk) {
  std::string text = "Metal";
  int r = Run("x", text, 2, [](TFormSongSearch* f) {
    Toggle(f->Box(1));
    QTest::keyClick(f->Box(1), Qt::Key_Return);
  });
  EXPECT_EQ(r, 1);
  EXPECT_EQ(text, "Pop,Metal");
}

// Classical, box 6, stays at row 5, top 40 + 5 * 30 = 190, just as in the full seven-box layout.
TEST_F(SongSearch, LimitedModeShowsOnlyTheNamesOfTheText) {
  std::string text = "Rock,Classical";
  std::vector<bool> visible;
  QRect classical;
  int r = Run("x", text, 1, [&](TFormSongSearch* f) {
    for (int i = 1; i <= f->BoxCount(); ++i) visible.push_back(f->Box(i)->isVisible());
    classical = f->Box(6)->geometry();
    EXPECT_TRUE(Checked(f).empty());
    Toggle(f->Box(6));
    QTest::mouseClick(f->ButtonOk(), Qt::LeftButton);
  });
  EXPECT_EQ(r, 1);
  EXPECT_EQ(visible, (std::vector<bool>{false, true, false, false, false, true, false}));
  EXPECT_EQ(classical.topLeft(), QPoint(20, 40 + 5 * 30));  // hidden boxes keep their places
  EXPECT_EQ(text, "Classical");
}

TEST_F(SongSearch, LimitedModeWithEmptyTextHidesEverything) {
  std::string text;
  int shown = -1;
  int r = Run("x", text, 1, [&](TFormSongSearch* f) {
    shown = 0;
    for (int i = 1; i <= f->BoxCount(); ++i) shown += f->Box(i)->isVisible();
    QTest::mouseClick(f->ButtonOk(), Qt::LeftButton);
  });
  EXPECT_EQ(r, 1);
  EXPECT_EQ(shown, 0);
  EXPECT_EQ(text, "");
}

// The sentinel shows that Checked ran and found nothing; boxes toggled in the order 5, 2, 9 still
// come back as A2,A5,A9.
TEST_F(SongSearch, PlainModeIgnoresTheStartingTextAndKeepsListOrder) {
  SetNames({"A1", "A2", "A3", "A4", "A5", "A6", "A7", "A8", "A9", "A10"});
  std::string text = "A1,A3";
  std::vector<std::string> checkedAtStart{"sentinel"};
  int r = Run("x", text, 0, [&](TFormSongSearch* f) {
    checkedAtStart = Checked(f);
    for (int i : {5, 2, 9}) Toggle(f->Box(i));
    QTest::mouseClick(f->ButtonOk(), Qt::LeftButton);
  });
  EXPECT_EQ(r, 1);
  EXPECT_TRUE(checkedAtStart.empty());
  EXPECT_EQ(text, "A2,A5,A9");
}

// At 688x453 box 7 ends the single column at 40 + 6 * 30 = 220; the resize alone must redo the
// layout.
TEST_F(SongSearch, LayoutFollowsTheClientAreaAndResizes) {
  std::string text;
  QRect seventh, seventhAfter, ok;
  Run("x", text, 0, [&](TFormSongSearch* f) {
    f->resize(688, 453);
    QApplication::processEvents();
    seventh = f->Box(7)->geometry();
    ok = f->ButtonOk()->geometry();
    f->resize(400, 160);  // two rows per column
    QApplication::processEvents();
    seventhAfter = f->Box(7)->geometry();
    f->reject();
  });
  EXPECT_EQ(seventh.topLeft(), QPoint(20, 220));
  EXPECT_EQ(seventh.width(), 648);
  EXPECT_EQ(ok.top(), 403);
  // rows 2, cols 4, width 90: box 7 is the first of the fourth column
  EXPECT_EQ(seventhAfter.topLeft(), QPoint(3 * 90 + 20, 40));
  EXPECT_EQ(seventhAfter.width(), 90);
}

// Only MaxChooserBoxes boxes exist for 605 names; N604 has no box and still survives, while N3
// goes and N5 comes in.
TEST_F(SongSearch, SongPromptKeepsNamesBeyondTheShownBoxes) {
  std::vector<std::string> names;
  for (int i = 1; i <= 605; ++i) names.push_back("N" + std::to_string(i));
  SetNames(names);
  std::string text = "N3,N604";
  int boxes = 0;
  int r = Run("x", text, 2, [&](TFormSongSearch* f) {
    boxes = f->BoxCount();
    EXPECT_TRUE(f->Box(3)->isChecked());
    f->Box(3)->setChecked(false);
    f->Box(5)->setChecked(true);
    QTest::mouseClick(f->ButtonOk(), Qt::LeftButton);
  });
  EXPECT_EQ(r, 1);
  EXPECT_EQ(boxes, MaxChooserBoxes);
  EXPECT_EQ(text, "N5,N604");
}

TEST_F(SongSearch, NamesAreShownLiterally) {
  SetNames({"Rock & Roll"});
  std::string text;
  QString label;
  Run("x", text, 0, [&](TFormSongSearch* f) {
    label = f->Box(1)->text();
    f->Box(1)->setChecked(true);
    QTest::mouseClick(f->ButtonOk(), Qt::LeftButton);
  });
  EXPECT_EQ(label, "Rock && Roll");  // no mnemonic underline
  EXPECT_EQ(text, "Rock & Roll");
}

// The first run writes its size to FormSongSearchForms.ini when it closes, and the second run
// opens at that size.
TEST_F(SongSearch, SizeAndPlaceAreKeptBetweenShowings) {
  std::string text;
  Run("x", text, 0, [](TFormSongSearch* f) {
    f->resize(500, 300);
    f->reject();
  });
  EXPECT_TRUE(std::filesystem::exists(settings.folder() + "FormSongSearchForms.ini"));
  QSize second;
  Run("x", text, 0, [&](TFormSongSearch* f) {
    second = f->size();
    f->reject();
  });
  EXPECT_EQ(second, QSize(500, 300));
}

}  // namespace
