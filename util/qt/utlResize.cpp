/*
 * Turns percentages into pixel geometry for resize handlers. ResizeSpan does the arithmetic on one
 * axis, and ResizeWidth and ResizeHeight read a widget's current span and its neighbour's, then
 * apply the result. ResizeGridColumns first resizes a table that way, then spreads its client
 * width over the columns by weight through GridColumnWidths.
 */
#include "util/qt/utlResize.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QWidget>

TResizeSpan ResizeSpan(int parentLength, TResizeSpan control, int centrePercent, int sizePercent,
                       std::optional<TResizeSpan> neighbour, int margin) {
  // Widened to long long so avail times a percentage cannot overflow int. Example: parent 800,
  // neighbour at 0 and 200 wide, margin 0, give avail 800 - 210 = 590.
  long long avail = parentLength;
  if (neighbour) avail -= neighbour->Pos + neighbour->Size + 10;
  avail -= margin;
  TResizeSpan r = control;
  if (sizePercent > 0) r.Size = static_cast<int>(avail * sizePercent / 100);
  // The percentage places the centre, so half the size is taken off: with avail 590 and both
  // percentages 50, size is 295 and pos is 295 - 147 = 148.
  r.Pos = static_cast<int>(avail * centrePercent / 100) - r.Size / 2;
  // The position was computed within the room right of the neighbour, so it is shifted past the
  // neighbour plus a 5-pixel gap: 0 + 148 + 200 + 5 = 353.
  if (neighbour) r.Pos = neighbour->Pos + r.Pos + neighbour->Size + 5;
  return r;
}

std::vector<int> GridColumnWidths(int clientWidth, int reserve, const std::vector<int>& weights,
                                  int columnCount) {
  std::vector<int> widths;
  if (columnCount < 0 || columnCount > static_cast<int>(weights.size())) return widths;
  long long sum = 0;
  for (int i = 0; i < columnCount; ++i) sum += weights[i];
  // Zero columns also end here, since their sum is 0.
  if (sum <= 0) return widths;
  const long long room = static_cast<long long>(clientWidth) - reserve;
  for (int i = 0; i < columnCount; ++i)
    widths.push_back(static_cast<int>(static_cast<double>(room * weights[i]) / static_cast<double>(sum)));
  return widths;
}

void ResizeWidth(QWidget* control, int centrePercent, int sizePercent, QWidget* neighbour, int margin) {
  if (!control || !control->parentWidget()) return;
  std::optional<TResizeSpan> n;
  if (neighbour) n = TResizeSpan{neighbour->x(), neighbour->width()};
  TResizeSpan r = ResizeSpan(control->parentWidget()->width(),
                             {control->x(), control->width()}, centrePercent, sizePercent, n, margin);
  control->setGeometry(r.Pos, control->y(), r.Size, control->height());
}

void ResizeHeight(QWidget* control, int centrePercent, int sizePercent, QWidget* neighbour, int margin) {
  if (!control || !control->parentWidget()) return;
  std::optional<TResizeSpan> n;
  if (neighbour) n = TResizeSpan{neighbour->y(), neighbour->height()};
  TResizeSpan r = ResizeSpan(control->parentWidget()->height(),
                             {control->y(), control->height()}, centrePercent, sizePercent, n, margin);
  control->setGeometry(control->x(), r.Pos, control->width(), r.Size);
}

void ResizeGridColumns(QTableView* grid, int centrePercent, int sizePercent,
                       const std::vector<int>& weights, QWidget* neighbour) {
  if (!grid) return;
  ResizeWidth(grid, centrePercent, sizePercent, neighbour, 0);
  // A grid without a model counts as zero columns, so no column width is set.
  const int columns = grid->model() ? grid->model()->columnCount() : 0;
  int reserve = 0;
  // Room for a vertical scroll bar is kept unless the bar can never show.
  if (grid->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
    reserve = grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, grid) + 10;
  // The grid's client width: inside its frame, right of the row header.
  int client = grid->contentsRect().width();
  if (grid->verticalHeader() && !grid->verticalHeader()->isHidden())
    client -= grid->verticalHeader()->width();
  std::vector<int> widths = GridColumnWidths(client, reserve, weights, columns);
  for (int i = 0; i < static_cast<int>(widths.size()); ++i) grid->setColumnWidth(i, widths[i]);
}
