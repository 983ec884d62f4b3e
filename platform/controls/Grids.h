#pragma once
// The string grid without a window: cells of text in columns and rows, the current cell (or row),
// scrolling by rows, painting by the grid or by its owner, and the geometry that maps points to
// cells. Rows and columns are all scrolling ones (no fixed headings).
#include "platform/controls/Controls.h"

#include <QStringList>
#include <vector>

namespace qel {

class TPopupMenu;

enum TGridOption { goVertLine, goHorzLine, goRowSelect };
using TGridOptions = TSet<TGridOption>;
enum TGridDrawStateFlag { gdSelected, gdFocused, gdFixed };
using TGridDrawState = TSet<TGridDrawStateFlag>;

class TStringGrid : public TCustomControl {
  QEL_CLASS(TStringGrid, TCustomControl)
public:
  explicit TStringGrid(TComponent* owner);

  Integer ColCount() const { return static_cast<Integer>(FColWidths.size()); }
  // At least one column and one row; cells outside the new size are dropped.
  void SetColCount(Integer value);
  Integer RowCount() const { return FRowCount; }
  void SetRowCount(Integer value);
  Integer DefaultColWidth() const { return FDefaultColWidth; }
  // Gives every column this width.
  void SetDefaultColWidth(Integer value);
  Integer DefaultRowHeight() const { return FDefaultRowHeight; }
  void SetDefaultRowHeight(Integer value);
  Integer GridLineWidth() const { return FGridLineWidth; }
  void SetGridLineWidth(Integer value);
  // Raises EListError for a column outside the grid.
  Integer ColWidths(Integer col) const;
  void SetColWidths(Integer col, Integer width);
  TGridOptions Options() const { return FOptions; }
  void SetOptions(TGridOptions value);
  TScrollStyle ScrollBars() const { return FScrollBars; }
  void SetScrollBars(TScrollStyle value);
  // Owner drawing only: the grid leaves each cell to OnDrawCell.
  bool DefaultDrawing() const { return FDefaultDrawing; }
  void SetDefaultDrawing(bool value) { FDefaultDrawing = value; }

  // Raises EListError for a cell outside the grid.
  QString Cells(Integer col, Integer row) const;
  void SetCells(Integer col, Integer row, const QString& text);

  // The current cell.
  Integer Row() const { return FRow; }
  void SetRow(Integer value);
  Integer Col() const { return FCol; }
  void SetCol(Integer value);
  // The first row shown; scrolling keeps the last row at the bottom at most.
  Integer TopRow() const { return FTopRow; }
  void SetTopRow(Integer value);
  // Rows that fit whole into the cell area.
  Integer VisibleRowCount() const;

  // The area the cells are drawn in: the client area less the vertical scroll bar.
  RECT CellArea() const;
  // A visible cell's rectangle without its grid lines; an empty rectangle for a cell that is
  // scrolled out of view or lies outside the grid.
  RECT CellRect(Integer col, Integer row) const;
  // The cell under p; false (and -1, -1) when p is on no cell (grid lines belong to the cell
  // before them).
  bool MouseToCell(POINT p, Integer& col, Integer& row) const;

  // The host's mouse input, in the grid's coordinates (also as WM_LBUTTONDOWN ... WM_MBUTTONUP). A press on a cell makes it current (its
  // row with goRowSelect), then Click; a press on the scroll bar scrolls a page up (above the
  // middle) or down. A release runs OnMouseUp wherever it is.
  virtual void MouseDown(TMouseButton button, TShiftState shift, Integer x, Integer y);
  virtual void MouseUp(TMouseButton button, TShiftState shift, Integer x, Integer y);
  TMouseEvent OnMouseDown;
  TMouseEvent OnMouseUp;

  // Each visible cell: OnDrawCell, after the cell's own fill and text when DefaultDrawing; then
  // the grid lines and the scroll bar.
  void Paint() override;
  std::function<void(TStringGrid* sender, Integer col, Integer row, const RECT& rect, TGridDrawState state)> OnDrawCell;

private:
  // A host's window messages: the mouse buttons (as MouseDown and MouseUp) and the wheel (three
  // rows a notch).
  void WMMouseButton(TMessage& message);
  void WMMouseWheel(TMessage& message);
  Integer ColLeft(Integer col) const;
  bool CellSelected(Integer col, Integer row) const;
  void PaintScrollBar(TCanvas& canvas);

  std::vector<Integer> FColWidths;
  Integer FRowCount = 5;
  Integer FDefaultColWidth = 64;
  Integer FDefaultRowHeight = 24;
  Integer FGridLineWidth = 1;
  TGridOptions FOptions{goVertLine, goHorzLine};
  TScrollStyle FScrollBars = ssBoth;
  bool FDefaultDrawing = true;
  std::vector<QStringList> FCells;  // by row
  Integer FRow = 0, FCol = 0, FTopRow = 0;
};

// The width of a vertical scroll bar.
constexpr Integer GridScrollBarWidth = 16;

} // namespace qel
