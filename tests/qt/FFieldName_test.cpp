/*
 * Tests the dialog that edits the global AttributeNames list, which TSongs loads from
 * AttribFile.txt in the music folder. Each fixture test writes that file first and then builds the
 * store, so the dialog opens on seven names. Run shows the form modally with a callback that acts
 * inside it; Execute gives 1 for OK and 2 for a reject. Tests then check AttributeNames and the
 * file's bytes. A new TSongs is made only after the old one is reset, because the store owns the
 * global names.
 */
#include "store/qt/FFieldName.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <filesystem>

#include "store/Songs.h"
#include "support/FakeModalUI.h"
#include "support/QtTestApp.h"
#include "support/TempDir.h"

namespace {

// Seven names give 17 rows, 590 give exactly 600, and 595 or more are capped at 600.
TEST(FieldNameRows, NamesPlusTenAtMost600) {
  const std::pair<int, int> cases[] = {{0, 10}, {7, 17}, {589, 599}, {590, 600}, {595, 600},
                                       {600, 600}, {1000, 600}};
  for (auto [names, rows] : cases) EXPECT_EQ(TFormFieldName::RowCount(names), rows) << names;
}

class FieldName : public ::testing::Test {
protected:
  void SetUp() override {
    TestApp();
    // Lines end in CRLF; the dialog writes the file back in the same form, and the tests compare
    // bytes.
    attribFile = music.write("AttribFile.txt", "Pop\r\nRock\r\nMetal\r\nNew Age\r\nEasy Listening\r\n"
                                               "Classical\r\nJazz\r\n");
    // Built after the file exists, so it reads these seven names into AttributeNames.
    songs = std::make_unique<TSongs>(music.str(), ui);
  }
  void TearDown() override { songs.reset(); }

  // WhenModal must be registered before Execute, because Execute blocks until the callback closes
  // the form.
  int Run(std::function<void(TFormFieldName*)> act) {
    TFormFieldName form;
    WhenModal<TFormFieldName>(act);
    return form.Execute(*songs, AttributeNames);
  }
  // Opens the editor on a row (1-based) and types text into it, replacing what it shows.
  static QLineEdit* Type(TFormFieldName* f, int row, const QString& text) {
    QTableWidget* g = f->Grid();
    // The row is converted to 0-based here, so a Type(f, 9, ...) call edits grid row 8.
    g->setCurrentCell(row - 1, 0);
    g->editItem(g->item(row - 1, 0));
    auto* editor = g->viewport()->findChild<QLineEdit*>();
    if (!editor) {
      ADD_FAILURE() << "no cell editor";
      return nullptr;
    }
    // Selecting all makes the typed text replace the cell's contents; typing "Hard Rock" into row
    // 2 replaces "Rock" rather than extending it.
    editor->selectAll();
    QTest::keyClicks(editor, text);
    return editor;
  }
  std::vector<std::string> Names() const {
    // Item 0 is skipped, so with the fixture's names the result starts at "Pop".
    return {AttributeNames.Items().begin() + 1, AttributeNames.Items().end()};
  }

  TempSettings settings;
  TempDir music;
  FakeModalUI ui;
  std::string attribFile;
  std::unique_ptr<TSongs> songs;
};

TEST_F(FieldName, GridShowsNumberedNamesAndTenEmptyRows) {
  std::vector<std::string> cells, numbers;
  int r = Run([&](TFormFieldName* f) {
    QTableWidget* g = f->Grid();
    for (int row = 0; row < g->rowCount(); ++row) {
      cells.push_back(g->item(row, 0)->text().toStdString());
      numbers.push_back(g->verticalHeaderItem(row)->text().toStdString());
    }
    f->reject();
  });
  // 2 is the reject result.
  EXPECT_EQ(r, 2);
  // Seven names plus ten empty rows.
  ASSERT_EQ(cells.size(), 17u);
  for (int i = 0; i < 17; ++i) EXPECT_EQ(numbers[i], std::to_string(i + 1));
  EXPECT_EQ(cells[0], "Pop");
  EXPECT_EQ(cells[6], "Jazz");
  for (int i = 7; i < 17; ++i) EXPECT_EQ(cells[i], "") << i;
}

TEST_F(FieldName, RowsStopAt600) {
  struct Case { int names, rows, empty; };
  // 595 names leave 5 empty rows under the cap; with 600 and 650 no row is empty and the last row
  // shows N600, so names past the limit are not shown.
  for (Case c : {Case{595, 600, 5}, Case{600, 600, 0}, Case{650, 600, 0}}) {
    // Cleared first so the fixture's seven names do not count toward the totals.
    AttributeNames.Clear();
    for (int i = 1; i <= c.names; ++i) AttributeNames.Add("N" + std::to_string(i));
    int rows = 0, empty = 0;
    std::string last;
    Run([&](TFormFieldName* f) {
      rows = f->Grid()->rowCount();
      for (int row = 0; row < rows; ++row) empty += f->Grid()->item(row, 0)->text().isEmpty();
      last = f->Grid()->item(rows - 1, 0)->text().toStdString();
      f->reject();
    });
    EXPECT_EQ(rows, c.rows) << c.names;
    EXPECT_EQ(empty, c.empty) << c.names;
    if (c.names >= 600) {
      EXPECT_EQ(last, "N600") << c.names;
    }
  }
}

TEST_F(FieldName, TypedNamesAreAddedAtTheEndAndSaved) {
  struct Case {
    const char* what;
    int row;
    const char* typed;
    std::vector<std::string> added;
  };
  // Rows 1 to 7 hold names, so rows 8 to 10 are empty. "Funk, Soul" splits at the comma, "rock"
  // matches the listed Rock and adds nothing, an edited row appends its new name while the old one
  // stays, and surrounding blanks are trimmed.
  const Case cases[] = {
      {"two names in an empty row", 9, "Funk, Soul", {"Funk", "Soul"}},
      {"a listed name in another case", 8, "rock", {}},
      {"an edited name keeps the old one", 2, "Hard Rock", {"Hard Rock"}},
      {"blanks around are dropped", 10, "  Blues  ", {"Blues"}},
  };
  for (const Case& c : cases) {
    songs.reset();  // the store owns the global names: one at a time
    songs = std::make_unique<TSongs>(music.str(), ui);
    std::vector<std::string> expected = Names();
    expected.insert(expected.end(), c.added.begin(), c.added.end());
    int r = Run([&](TFormFieldName* f) {
      Type(f, c.row, c.typed);
      QTest::mouseClick(f->ButtonOk(), Qt::LeftButton);
    });
    EXPECT_EQ(r, 1) << c.what;
    EXPECT_EQ(Names(), expected) << c.what;
    std::string file;
    // Expected file: every name followed by CRLF, in list order.
    for (const auto& n : expected) file += n + "\r\n";
    EXPECT_EQ(ReadFileBytes(attribFile), file) << c.what;
    // Restores the seven names so the next case's fresh store starts from them.
    std::ofstream(attribFile, std::ios::binary) << "Pop\r\nRock\r\nMetal\r\nNew Age\r\nEasy Listening\r\n"
                                                   "Classical\r\nJazz\r\n";
  }
}

// Enter keeps the typed name in its row and moves to the next empty row, where the next
// name typed goes; the dialog stays open until OK, which adds them all.
TEST_F(FieldName, EnterKeepsTheDialogOpenForTheNextName) {
  bool openAfterEnter = false;
  int rowAfterFirst = -1, rowAfterSecond = -1;
  QString typedInto;
  int r = Run([&](TFormFieldName* f) {
    // Row 8 is the first empty row under the seven names.
    QLineEdit* editor = Type(f, 8, "Funk");
    if (!editor) return;
    QTest::keyClick(editor, Qt::Key_Return);
    openAfterEnter = f->isVisible();
    rowAfterFirst = f->Grid()->currentRow();
    // Typing goes on in the grid's next row (its editor opens as it becomes current), not
    // into the main window.
    QLineEdit* second = nullptr;
    for (QLineEdit* e : f->Grid()->viewport()->findChildren<QLineEdit*>())
      if (e->isVisible() && e != editor) second = e;
    if (!second) {
      ADD_FAILURE() << "no editor open on the next row";
      return;
    }
    QTest::keyClicks(second, "Soul");
    typedInto = second->text();
    // Key_Enter here and Key_Return above; both keys are expected to move to the next row.
    QTest::keyClick(second, Qt::Key_Enter);
    rowAfterSecond = f->Grid()->currentRow();
    QTest::mouseClick(f->ButtonOk(), Qt::LeftButton);
  });
  EXPECT_TRUE(openAfterEnter);
  EXPECT_EQ(rowAfterFirst, 8);  // 0-based: row 9
  EXPECT_EQ(typedInto, "Soul");
  EXPECT_EQ(rowAfterSecond, 9);
  EXPECT_EQ(r, 1);
  // Item 0 comes first and Pop through Jazz take indexes 1 to 7, so the first new name lands at 8.
  EXPECT_EQ(AttributeNames.IndexOf("Funk"), 8);
  EXPECT_EQ(AttributeNames.IndexOf("Soul"), 9);
  EXPECT_NE(ReadFileBytes(attribFile).find("Jazz\r\nFunk\r\nSoul\r\n"), std::string::npos);
}

// Enter in the last row makes room for one more name (up to the limit); names typed
// before a Cancel are dropped; Enter with the focus on OK accepts.
TEST_F(FieldName, EnterInTheLastRowAddsARow) {
  int rowsBefore = 0, rowsAfter = 0, current = -1;
  int r = Run([&](TFormFieldName* f) {
    rowsBefore = f->Grid()->rowCount();
    // The last of the 17 rows.
    QLineEdit* editor = Type(f, rowsBefore, "Ska");
    if (!editor) return;
    QTest::keyClick(editor, Qt::Key_Return);
    rowsAfter = f->Grid()->rowCount();
    current = f->Grid()->currentRow();
    f->ButtonOk()->setFocus();
    QTest::keyClick(f->ButtonOk(), Qt::Key_Return);
  });
  // Enter in the last row adds row 18 and makes it current, which has index 17, equal to
  // rowsBefore.
  EXPECT_EQ(rowsAfter, rowsBefore + 1);
  EXPECT_EQ(current, rowsBefore);
  EXPECT_EQ(r, 1);
  // Although typed in row 17, Ska lands right after Jazz because new names are appended to the
  // list.
  EXPECT_EQ(AttributeNames.IndexOf("Ska"), 8);

  const std::string before = ReadFileBytes(attribFile);
  // Dub is kept in its row by Enter, then dropped by the reject.
  r = Run([&](TFormFieldName* f) {
    QLineEdit* editor = Type(f, 10, "Dub");
    if (editor) QTest::keyClick(editor, Qt::Key_Return);
    f->reject();
  });
  EXPECT_EQ(r, 2);
  EXPECT_EQ(AttributeNames.IndexOf("Dub"), -1);
  EXPECT_EQ(ReadFileBytes(attribFile), before);
}

TEST_F(FieldName, EscapeAndCancelChangeNothing) {
  const std::vector<std::function<void(QLineEdit*, TFormFieldName*)>> ways = {
      [](QLineEdit* e, TFormFieldName*) { QTest::keyClick(e, Qt::Key_Escape); },
      [](QLineEdit*, TFormFieldName* f) { QTest::mouseClick(f->ButtonCancel(), Qt::LeftButton); },
  };
  for (const auto& way : ways) {
    const std::string before = ReadFileBytes(attribFile);
    int r = Run([&](TFormFieldName* f) {
      QLineEdit* editor = Type(f, 8, "Funk");
      if (editor) way(editor, f);
    });
    EXPECT_EQ(r, 2);
    EXPECT_EQ(AttributeNames.IndexOf("Funk"), -1);
    EXPECT_EQ(ReadFileBytes(attribFile), before);
  }
}

TEST_F(FieldName, OkWithoutChangeStillRewritesTheFile) {
  // LF-only endings; the store loads them, and OK writes them back with CRLF.
  std::ofstream(attribFile, std::ios::binary) << "Rock\nJazz\n";
  songs.reset();
  songs = std::make_unique<TSongs>(music.str(), ui);
  EXPECT_EQ(Run([](TFormFieldName* f) { QTest::mouseClick(f->ButtonOk(), Qt::LeftButton); }), 1);
  EXPECT_EQ(ReadFileBytes(attribFile), "Rock\r\nJazz\r\n");
}

TEST_F(FieldName, LayoutFollowsTheClientArea) {
  QRect grid, ok, cancel;
  int rowHeight = 0, numberWidth = 0, nameWidth = 0, gridClient = 0;
  Run([&](TFormFieldName* f) {
    f->resize(600, 400);
    QApplication::processEvents();
    grid = f->Grid()->geometry();
    ok = f->ButtonOk()->geometry();
    cancel = f->ButtonCancel()->geometry();
    rowHeight = f->Grid()->rowHeight(0);
    numberWidth = f->Grid()->verticalHeader()->width();
    nameWidth = f->Grid()->columnWidth(0);
    gridClient = f->Grid()->contentsRect().width();
    f->reject();
  });
  // The grid spans the full width; its height leaves room for the buttons plus 30 pixels.
  EXPECT_EQ(grid, QRect(0, 0, 600, 400 - ok.height() - 30));
  // OK is centred at 33% of the width, so with 600 pixels its centre is at 198; Cancel is centred
  // at 66%, which is 396.
  EXPECT_EQ(ok.left(), 600 * 33 / 100 - ok.width() / 2);
  EXPECT_EQ(cancel.left(), 600 * 66 / 100 - cancel.width() / 2);
  EXPECT_EQ(ok.top(), 400 - ok.height() - 10);
  EXPECT_EQ(cancel.top(), 400 - cancel.height() - 10);
  EXPECT_EQ(rowHeight, 20);
  EXPECT_EQ(numberWidth, 85);
  EXPECT_EQ(nameWidth, gridClient - 105);
}

}  // namespace
