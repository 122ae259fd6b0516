#pragma once
// Proportional layout for resize handlers: one axis of one control at a time, as a
// percentage of the parent's client area, optionally beside a neighbour control.
#include <optional>
#include <vector>

class QWidget;
class QTableView;

// One axis of a control: its position (left or top) and size (width or height).
struct TResizeSpan {
  int Pos = 0;
  int Size = 0;
};

// The arithmetic of ResizeWidth/ResizeHeight on one axis, without widgets.
// parentLength: the parent's client width (height); control: the control's current
// span; neighbour: the neighbour's span when there is one. Sizes are set only for
// sizePercent > 0. Integer division truncates toward zero.
TResizeSpan ResizeSpan(int parentLength, TResizeSpan control, int centrePercent, int sizePercent,
                       std::optional<TResizeSpan> neighbour, int margin);

// Column widths for ResizeGridColumns: empty when the grid has more columns than
// there are weights or the weights of its columns sum to 0 or less.
// reserve: room kept for a vertical scroll bar (its width + 10, or 0).
std::vector<int> GridColumnWidths(int clientWidth, int reserve, const std::vector<int>& weights,
                                  int columnCount);

// Width and left of control inside its parent; a control without a parent is left alone.
void ResizeWidth(QWidget* control, int centrePercent, int sizePercent, QWidget* neighbour = nullptr,
                 int margin = 0);
// Height and top, the same on the vertical axis.
void ResizeHeight(QWidget* control, int centrePercent, int sizePercent, QWidget* neighbour = nullptr,
                  int margin = 0);
// ResizeWidth of the grid, then its column widths in proportion to weights.
void ResizeGridColumns(QTableView* grid, int centrePercent, int sizePercent,
                       const std::vector<int>& weights, QWidget* neighbour = nullptr);
