/*
 * Holds a table of strings with a current cell and a first visible row, and draws it on the
 * control's canvas. Mouse messages are decoded and passed to MouseDown and MouseUp, and the wheel
 * goes straight to SetTopRow. A press on a cell runs through MouseToCell to FCol and SetRow, which
 * scrolls when needed. The length of FColWidths is the column count, and FCells is kept at
 * FRowCount rows. Painting and hit tests both start from CellArea and FTopRow, so a change to one
 * must be matched in the other.
 */
#include "platform/controls/Grids.h"

#include "platform/classes/Messages.h"
#include "platform/classes/Published.h"
#include "platform/rtl/RtlExceptions.h"

#include <algorithm>

namespace qel {

QEL_DEFINE_CLASS(TStringGrid, c) {
  c.Integer("DefaultRowHeight", &TStringGrid::DefaultRowHeight, &TStringGrid::SetDefaultRowHeight).Default(24);
  c.Integer("DefaultColWidth", &TStringGrid::DefaultColWidth, &TStringGrid::SetDefaultColWidth).Default(64);
  c.Integer("ColCount", &TStringGrid::ColCount, &TStringGrid::SetColCount).Default(5);
  c.Integer("RowCount", &TStringGrid::RowCount, &TStringGrid::SetRowCount).Default(5);
  // The six button messages share one handler, which tells them apart by the message number.
  for (Cardinal msg : {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN, WM_LBUTTONUP, WM_RBUTTONUP, WM_MBUTTONUP})
    c.Message(msg, &TStringGrid::WMMouseButton);
  c.Message(WM_MOUSEWHEEL, &TStringGrid::WMMouseWheel);
}

namespace {
// The window messages' mouse parameters: keys in WParam, x and y (signed 16 bits) in LParam.
TShiftState ShiftOfKeys(WPARAM keys) {
  TShiftState s;
  if (keys & MK_SHIFT) s.Include(ssShift);
  if (keys & MK_CONTROL) s.Include(ssCtrl);
  if (keys & MK_LBUTTON) s.Include(ssLeft);
  if (keys & MK_RBUTTON) s.Include(ssRight);
  if (keys & MK_MBUTTON) s.Include(ssMiddle);
  return s;
}
// The cast to 16 signed bits keeps points left of or above the control negative: 0xFFFE gives -2,
// not 65534.
Integer ParamX(LPARAM l) { return static_cast<std::int16_t>(l & 0xFFFF); }
Integer ParamY(LPARAM l) { return static_cast<std::int16_t>((l >> 16) & 0xFFFF); }

[[noreturn]] void OutOfBounds(Integer index) {
  throw EListError(QStringLiteral("Grid index out of range (%1)").arg(index));
}
} // namespace

// The literals repeat the initial values of FRowCount and FDefaultColWidth. FColWidths is declared
// before FDefaultColWidth and is built first, so it cannot read that field here.
TStringGrid::TStringGrid(TComponent* owner) : TCustomControl(owner), FColWidths(5, 64), FCells(5) {
  SetParentColor(false);
  SetColor(clWindow);
}

// ---- size ----------------------------------------------------------------------------------------

void TStringGrid::SetColCount(Integer value) {
  value = std::max(1, value);
  // Existing columns keep their widths; only added ones take the default.
  FColWidths.resize(static_cast<size_t>(value), FDefaultColWidth);
  // Rows may hold fewer strings than there are columns, so only longer ones are cut. Going from 5
  // columns to 3 and back to 5 leaves the last two empty.
  for (QStringList& row : FCells)
    if (row.size() > value) row.erase(row.begin() + value, row.end());
  FCol = std::min(FCol, value - 1);
  Invalidate();
}

void TStringGrid::SetRowCount(Integer value) {
  value = std::max(1, value);
  FRowCount = value;
  FCells.resize(static_cast<size_t>(value));
  FRow = std::min(FRow, value - 1);
  // The top row is clamped again, after FRowCount has changed. With 5 rows visible and top row 15,
  // a cut from 20 rows to 10 moves the top to 5.
  SetTopRow(FTopRow);
  Invalidate();
}

void TStringGrid::SetDefaultColWidth(Integer value) {
  FDefaultColWidth = std::max(0, value);
  // This also overwrites widths set one by one through SetColWidths.
  std::fill(FColWidths.begin(), FColWidths.end(), FDefaultColWidth);
  Invalidate();
}

void TStringGrid::SetDefaultRowHeight(Integer value) {
  // A height of at least 1 keeps the row pitch, height plus line width, from becoming a zero
  // divisor.
  FDefaultRowHeight = std::max(1, value);
  SetTopRow(FTopRow);
  Invalidate();
}

void TStringGrid::SetGridLineWidth(Integer value) {
  FGridLineWidth = std::max(0, value);
  Invalidate();
}

Integer TStringGrid::ColWidths(Integer col) const {
  if (col < 0 || col >= ColCount()) OutOfBounds(col);
  return FColWidths[static_cast<size_t>(col)];
}

void TStringGrid::SetColWidths(Integer col, Integer width) {
  if (col < 0 || col >= ColCount()) OutOfBounds(col);
  FColWidths[static_cast<size_t>(col)] = std::max(0, width);
  Invalidate();
}

void TStringGrid::SetOptions(TGridOptions value) {
  FOptions = value;
  Invalidate();
}

void TStringGrid::SetScrollBars(TScrollStyle value) {
  FScrollBars = value;
  SetTopRow(FTopRow);
  Invalidate();
}

// ---- cells and the current cell ------------------------------------------------------------------

QString TStringGrid::Cells(Integer col, Integer row) const {
  if (col < 0 || col >= ColCount()) OutOfBounds(col);
  if (row < 0 || row >= FRowCount) OutOfBounds(row);
  const QStringList& cells = FCells[static_cast<size_t>(row)];
  // A row stores strings only up to the last column written, so a missing one reads as empty text.
  return col < cells.size() ? cells[col] : QString();
}

void TStringGrid::SetCells(Integer col, Integer row, const QString& text) {
  if (col < 0 || col >= ColCount()) OutOfBounds(col);
  if (row < 0 || row >= FRowCount) OutOfBounds(row);
  // The row is padded up to the column first: writing column 3 of an empty row appends four empty
  // strings, then replaces the last.
  QStringList& cells = FCells[static_cast<size_t>(row)];
  while (cells.size() <= col) cells.append(QString());
  cells[col] = text;
  Invalidate();
}

void TStringGrid::SetRow(Integer value) {
  // Scrolling is the least that shows the row. With 5 rows visible from row 0, choosing row 7
  // makes row 3 the top, so rows 3 to 7 show.
  FRow = std::clamp(value, 0, FRowCount - 1);
  // The current row comes into view.
  if (FRow < FTopRow) SetTopRow(FRow);
  else if (const Integer shown = std::max(1, VisibleRowCount()); FRow >= FTopRow + shown) SetTopRow(FRow - shown + 1);
  Invalidate();
}

void TStringGrid::SetCol(Integer value) {
  FCol = std::clamp(value, 0, ColCount() - 1);
  Invalidate();
}

Integer TStringGrid::VisibleRowCount() const {
  const RECT area = CellArea();
  // The last row needs no line below it, hence the extra line width in the dividend. A height of
  // 124 with rows of 24 and lines of 1 gives 125 / 25 = 5 rows.
  return std::max(0, (area.bottom - area.top + FGridLineWidth) / (FDefaultRowHeight + FGridLineWidth));
}

void TStringGrid::SetTopRow(Integer value) {
  // With 20 rows and 5 visible the top row can be at most 15; it is 0 when all rows fit. At least
  // one row counts as visible, so the last row can still be reached in a very low control.
  const Integer maxTop = std::max(0, FRowCount - std::max(1, VisibleRowCount()));
  FTopRow = std::clamp(value, 0, maxTop);
  Invalidate();
}

// ---- geometry ------------------------------------------------------------------------------------

RECT TStringGrid::CellArea() const {
  RECT area = ClientRect();
  // The area shrinks to zero width, never below, when the client area is narrower than the bar.
  if (FScrollBars == ssVertical || FScrollBars == ssBoth) area.right = std::max(area.left, area.right - GridScrollBarWidth);
  return area;
}

Integer TStringGrid::ColLeft(Integer col) const {
  Integer left = CellArea().left;
  // The column may equal ColCount(), which gives the edge after the last column's line; Paint uses
  // this to end the horizontal lines.
  for (Integer i = 0; i < col; ++i) left += FColWidths[static_cast<size_t>(i)] + FGridLineWidth;
  return left;
}

RECT TStringGrid::CellRect(Integer col, Integer row) const {
  if (col < 0 || col >= ColCount() || row < FTopRow || row >= FRowCount) return {};
  const RECT area = CellArea();
  const Integer top = area.top + (row - FTopRow) * (FDefaultRowHeight + FGridLineWidth);
  const Integer left = ColLeft(col);
  // A cell that is partly in view keeps its full rectangle, which may reach past the area.
  if (top >= area.bottom || left >= area.right) return {};
  return {left, top, left + FColWidths[static_cast<size_t>(col)], top + FDefaultRowHeight};
}

bool TStringGrid::MouseToCell(POINT p, Integer& col, Integer& row) const {
  col = row = -1;
  const RECT area = CellArea();
  if (p.x < area.left || p.x >= area.right || p.y < area.top || p.y >= area.bottom) return false;
  // The pitch includes the line, so with 24 + 1 an offset of 24 still belongs to the first row and
  // 25 starts the next. Points above the area were rejected before the division.
  const Integer r = FTopRow + (p.y - area.top) / (FDefaultRowHeight + FGridLineWidth);
  if (r >= FRowCount) return false;
  Integer left = area.left;
  for (Integer c = 0; c < ColCount(); ++c) {
    const Integer right = left + FColWidths[static_cast<size_t>(c)] + FGridLineWidth;
    if (p.x < right) {
      col = c;
      row = r;
      return true;
    }
    left = right;
  }
  return false;
}

// ---- input ---------------------------------------------------------------------------------------

void TStringGrid::MouseDown(TMouseButton button, TShiftState shift, Integer x, Integer y) {
  // The handler runs before the grid reacts, so it still sees the former current cell and top row.
  OnMouseDown(this, button, shift, x, y);
  const RECT area = CellArea();
  // Without a vertical scroll bar the cell area reaches the client's right edge and this strip is
  // empty. Any button pages here.
  if (x >= area.right && x < ClientRect().right && y >= area.top && y < area.bottom) {
    const Integer page = std::max(1, VisibleRowCount());
    SetTopRow(FTopRow + (y < (area.top + area.bottom) / 2 ? -page : page));
    return;
  }
  Integer col = -1, row = -1;
  if (button != mbLeft || !MouseToCell({x, y}, col, row)) return;
  // The column is set before SetRow and Click, so Click finds both parts of the new position in
  // place.
  FCol = col;
  SetRow(row);
  Click();
}

void TStringGrid::MouseUp(TMouseButton button, TShiftState shift, Integer x, Integer y) {
  OnMouseUp(this, button, shift, x, y);
}

void TStringGrid::WMMouseButton(TMessage& m) {
  const TMouseButton button = m.Msg == WM_RBUTTONDOWN || m.Msg == WM_RBUTTONUP   ? mbRight
                              : m.Msg == WM_MBUTTONDOWN || m.Msg == WM_MBUTTONUP ? mbMiddle
                                                                                 : mbLeft;
  const bool down = m.Msg == WM_LBUTTONDOWN || m.Msg == WM_RBUTTONDOWN || m.Msg == WM_MBUTTONDOWN;
  if (down) MouseDown(button, ShiftOfKeys(m.WParam), ParamX(m.LParam), ParamY(m.LParam));
  else MouseUp(button, ShiftOfKeys(m.WParam), ParamX(m.LParam), ParamY(m.LParam));
}

void TStringGrid::WMMouseWheel(TMessage& m) {
  // The wheel distance is the signed high word; positive values scroll towards the first row.
  const Integer delta = static_cast<std::int16_t>((m.WParam >> 16) & 0xFFFF);
  if (delta == 0) return;
  // A distance under 120 counts as one whole notch in its direction: -40 gives -1 and moves the
  // top row down by 3, while 240 gives 2 and moves it up by 6.
  const Integer notches = delta / 120 != 0 ? delta / 120 : (delta > 0 ? 1 : -1);
  SetTopRow(FTopRow - 3 * notches);
}

// ---- painting ------------------------------------------------------------------------------------

bool TStringGrid::CellSelected(Integer col, Integer row) const {
  return row == FRow && (FOptions.Contains(goRowSelect) || col == FCol);
}

void TStringGrid::Paint() {
  TCanvas* canvas = Canvas();
  if (!canvas) return;
  const RECT client = ClientRect();
  canvas->Brush()->SetColor(Color());
  canvas->FillRect(client);
  canvas->SetFont(Font());
  const RECT area = CellArea();
  for (Integer row = FTopRow; row < FRowCount; ++row) {
    // The loop ends at the first row wholly below the area, so long tables cost no more than the
    // rows in view.
    if (area.top + (row - FTopRow) * (FDefaultRowHeight + FGridLineWidth) >= area.bottom) break;
    for (Integer col = 0; col < ColCount(); ++col) {
      const RECT r = CellRect(col, row);
      // Columns of zero width or beyond the right edge are skipped, and OnDrawCell is not called
      // for them.
      if (r.right <= r.left || r.bottom <= r.top) continue;
      TGridDrawState state;
      if (CellSelected(col, row)) state.Include(gdSelected);
      if (FDefaultDrawing) {
        const bool selected = state.Contains(gdSelected);
        canvas->Brush()->SetColor(selected ? clHighlight : Color());
        canvas->Font()->SetColor(selected ? clHighlightText : Font()->Color());
        canvas->FillRect(r);
        canvas->TextRect(r, r.left + 2, r.top + 2, Cells(col, row));
      } else {
        // Colours are set again before each cell, so a colour the handler left on the canvas does
        // not carry over. The selection reaches the handler only through the state.
        canvas->Brush()->SetColor(Color());
        canvas->Font()->SetColor(Font()->Color());
      }
      OnDrawCell(this, col, row, r, state);
    }
  }
  if (FGridLineWidth > 0) {
    canvas->Brush()->SetColor(clSilver);
    // Lines stop below the last row when the rows end early: 5 rows from top row 2 with a pitch of
    // 25 end 75 below the area's top.
    const Integer bottom = std::min<Integer>(area.bottom, area.top + (FRowCount - FTopRow) * (FDefaultRowHeight + FGridLineWidth));
    if (FOptions.Contains(goVertLine))
      for (Integer col = 0; col < ColCount(); ++col) {
        const Integer x = ColLeft(col) + FColWidths[static_cast<size_t>(col)];
        if (x < area.right) canvas->FillRect({x, area.top, std::min(area.right, x + FGridLineWidth), bottom});
      }
    if (FOptions.Contains(goHorzLine))
      for (Integer y = area.top + FDefaultRowHeight; y < bottom; y += FDefaultRowHeight + FGridLineWidth)
        canvas->FillRect({area.left, y, std::min(area.right, ColLeft(ColCount())), y + FGridLineWidth});
  }
  PaintScrollBar(*canvas);
}

void TStringGrid::PaintScrollBar(TCanvas& canvas) {
  const RECT area = CellArea();
  const RECT client = ClientRect();
  if (area.right >= client.right) return;
  const RECT bar{area.right, client.top, client.right, client.bottom};
  canvas.Brush()->SetColor(clBtnFace);
  canvas.FillRect(bar);
  // The thumb: the share and position of the rows shown.
  const Integer shown = std::max(1, VisibleRowCount());
  // When all rows fit, the bar is drawn without a thumb.
  if (shown >= FRowCount) return;
  const Integer height = bar.bottom - bar.top;
  // Multiplying before dividing keeps the fraction. With height 200, 20 rows, 5 shown and top row
  // 10, the thumb runs from 100 to 150.
  const Integer thumbTop = bar.top + height * FTopRow / FRowCount;
  const Integer thumbBottom = bar.top + height * std::min(FRowCount, FTopRow + shown) / FRowCount;
  canvas.Brush()->SetColor(clBtnShadow);
  // The thumb stays at least 4 pixels high, however many rows there are.
  canvas.FillRect({bar.left + 2, thumbTop, bar.right - 2, std::max(thumbTop + 4, thumbBottom)});
}

} // namespace qel
