/*
 * Checks the helpers that place a control inside its parent by percentages. ResizeSpan works out
 * one axis as a position and a size, and GridColumnWidths splits a grid's client width by weights.
 * ResizeWidth, ResizeHeight and ResizeGridColumns apply these to Qt widgets. The pure functions
 * are checked against tables of worked rows. The widget tests compare geometry inside a parent of
 * fixed size, and they need the test application that SetUp creates.
 */
#include "util/qt/utlResize.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QWidget>

#include "support/QtTestApp.h"

namespace {

struct SpanCase {
  const char* what;
  int parent;
  TResizeSpan control;
  int centre, size;
  std::optional<TResizeSpan> neighbour;
  int margin;
  TResizeSpan expected;
};

TEST(ResizeSpan, Table) {
  // Row two traced: 600 * 33 / 100 = 198 is the centre, and 75 / 2 = 37, so the kept width 75
  // starts at 198 - 37 = 161. Row one gives width 400 and start 200 - 200 = 0.
  const SpanCase cases[] = {
      {"full width, centred", 400, {7, 30}, 50, 100, std::nullopt, 0, {0, 400}},
      {"size 0 keeps the width", 600, {0, 75}, 33, 0, std::nullopt, 0, {161, 75}},
      {"negative size keeps the width", 600, {0, 75}, 33, -5, std::nullopt, 0, {161, 75}},
      {"beside a neighbour, with margin", 486, {0, 10}, 50, 99, TResizeSpan{80, 25}, 40, {112, 327}},
      {"margin only", 300, {0, 0}, 50, 50, std::nullopt, 100, {50, 100}},
      {"odd size rounds the half down", 101, {0, 0}, 50, 100, std::nullopt, 0, {0, 101}},
      {"no room left truncates toward zero", 10, {0, 0}, 50, 50, TResizeSpan{0, 50}, 0, {42, -25}},
  };
  for (const SpanCase& c : cases) {
    TResizeSpan r = ResizeSpan(c.parent, c.control, c.centre, c.size, c.neighbour, c.margin);
    EXPECT_EQ(r.Pos, c.expected.Pos) << c.what;
    EXPECT_EQ(r.Size, c.expected.Size) << c.what;
  }
}

TEST(GridColumnWidths, Table) {
  struct Case {
    const char* what;
    int client, reserve;
    std::vector<int> weights;
    int columns;
    std::vector<int> expected;
  };
  // Widths are truncated shares of client minus reserve, e.g. (400 - 25) * 90 / 100 = 337. With
  // one column only the first weight counts: 400 * 10 / 10 = 400. More columns than weights, a
  // zero weight sum or no columns give an empty list.
  const Case cases[] = {
      {"10/90", 400, 0, {10, 90}, 2, {40, 360}},
      {"scroll bar reserve, truncated", 400, 25, {10, 90}, 2, {37, 337}},
      {"fewer columns than weights", 400, 0, {10, 90}, 1, {400}},
      {"more columns than weights", 400, 0, {10, 90}, 3, {}},
      {"weights summing to zero", 400, 0, {0, 0}, 2, {}},
      {"no columns", 400, 0, {10}, 0, {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(GridColumnWidths(c.client, c.reserve, c.weights, c.columns), c.expected) << c.what;
}

class ResizeWidgets : public ::testing::Test {
protected:
  void SetUp() override { TestApp(); }
};

TEST_F(ResizeWidgets, WidthAndHeightFollowTheParent) {
  QWidget parent;
  parent.resize(600, 486);
  // These are the numbers of the "size 0 keeps the width" row; y and height must stay as they
  // were.
  auto* button = new QPushButton("x", &parent);
  button->setGeometry(3, 4, 75, 25);
  ResizeWidth(button, 33, 0);
  EXPECT_EQ(button->geometry(), QRect(161, 4, 75, 25));

  auto* bar = new QWidget(&parent);
  bar->setGeometry(0, 80, 100, 25);
  auto* memo = new QWidget(&parent);
  memo->setGeometry(9, 9, 50, 50);
  // The bar's vertical span 80..105 is the neighbour, so this repeats the "beside a neighbour,
  // with margin" row on the y axis; x and width stay.
  ResizeHeight(memo, 50, 99, bar, 40);
  EXPECT_EQ(memo->geometry(), QRect(9, 112, 50, 327));
}

TEST_F(ResizeWidgets, ControlWithoutParentIsLeftAlone) {
  QWidget lone;
  lone.setGeometry(5, 6, 70, 80);
  ResizeWidth(&lone, 50, 100);
  ResizeHeight(&lone, 50, 100);
  EXPECT_EQ(lone.geometry(), QRect(5, 6, 70, 80));
}

TEST_F(ResizeWidgets, GridColumnsShareTheClientWidth) {
  QWidget parent;
  parent.resize(400, 300);
  auto* grid = new QTableWidget(3, 2, &parent);
  // With the header hidden and the scroll bar off, nothing else takes client width, so the
  // expected column widths can be read back from contentsRect.
  grid->verticalHeader()->hide();
  grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  ResizeGridColumns(grid, 50, 100, {10, 90});
  EXPECT_EQ(grid->x(), 0);
  EXPECT_EQ(grid->width(), 400);
  const int client = grid->contentsRect().width();
  EXPECT_EQ(grid->columnWidth(0), client * 10 / 100);
  EXPECT_EQ(grid->columnWidth(1), client * 90 / 100);

  // More columns than weights: the widths stay.
  grid->setColumnWidth(0, 51);
  grid->setColumnWidth(1, 52);
  ResizeGridColumns(grid, 50, 100, {100});
  EXPECT_EQ(grid->columnWidth(0), 51);
  EXPECT_EQ(grid->columnWidth(1), 52);
}

}  // namespace
