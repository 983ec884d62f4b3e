/*
 * Keeps rows as two parallel lists, FItems for the text and FObjects for the objects, with
 * FItemIndex as the current row. Adding, deleting and clearing end in RowsChanged, where the list
 * box fits its selection flags and top row to the new count. With one selection FItemIndex alone
 * decides what is selected; with several, FSelected does. ItemRect and ItemAtPos use the same
 * layout in opposite directions for painting and clicks. The combo box adds only a choice that
 * reports OnChange and a painted face.
 */
#include "platform/controls/ListBoxes.h"

#include "platform/classes/Messages.h"
#include "platform/classes/Published.h"
#include "platform/rtl/RtlExceptions.h"

#include <algorithm>

namespace qel {

QEL_DEFINE_CLASS(TCustomListControl, c) {}
QEL_DEFINE_CLASS(TListBox, c) {
  c.Integer("ItemHeight", &TListBox::ItemHeight, &TListBox::SetItemHeight).Default(13);
  c.Integer("Columns", &TListBox::Columns, &TListBox::SetColumns).Default(0);
  c.Boolean("MultiSelect", &TListBox::MultiSelect, &TListBox::SetMultiSelect).Default(false);
  c.Message(WM_KEYDOWN, &TListBox::WMKeyDown);
}
QEL_DEFINE_CLASS(TComboBox, c) {}

namespace {
[[noreturn]] void OutOfBounds(Integer index) {
  throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
}
} // namespace

// ---- rows ----------------------------------------------------------------------------------------

QString TCustomListControl::Item(Integer index) const {
  if (index < 0 || index >= Count()) OutOfBounds(index);
  return FItems[index];
}

TObject* TCustomListControl::Object(Integer index) const {
  if (index < 0 || index >= Count()) OutOfBounds(index);
  return FObjects[static_cast<size_t>(index)];
}

Integer TCustomListControl::AddItem(const QString& text, TObject* object) {
  FItems.append(text);
  // Objects are held as plain pointers; deleting or clearing rows does not free them. Both lists
  // must grow before RowsChanged, which reads the new count.
  FObjects.push_back(object);
  RowsChanged();
  return Count() - 1;
}

void TCustomListControl::Delete(Integer index) {
  if (index < 0 || index >= Count()) OutOfBounds(index);
  FItems.removeAt(index);
  FObjects.erase(FObjects.begin() + index);
  // The current row stays the same row as others go: with row 4 current, deleting row 2 makes it
  // 3, and deleting row 4 leaves none.
  if (FItemIndex == index) FItemIndex = -1;
  else if (FItemIndex > index) --FItemIndex;
  RowsChanged();
}

void TCustomListControl::Clear() {
  FItems.clear();
  FObjects.clear();
  FItemIndex = -1;
  RowsChanged();
}

Integer TCustomListControl::IndexOfObject(const TObject* object) const {
  // The first match wins, so a null pointer finds the first row added without an object.
  auto it = std::find(FObjects.begin(), FObjects.end(), object);
  return it == FObjects.end() ? -1 : static_cast<Integer>(it - FObjects.begin());
}

void TCustomListControl::SetItemIndex(Integer index) {
  if (index < 0 || index >= Count()) index = -1;
  // Choosing the current row again does not repaint. OnChange is not run from here.
  if (index == FItemIndex) return;
  FItemIndex = index;
  Invalidate();
}

// ---- list box ------------------------------------------------------------------------------------

TListBox::TListBox(TComponent* owner) : TCustomListControl(owner) {
  SetParentColor(false);
  SetColor(clWindow);
}

void TListBox::SetItemHeight(Integer v) {
  // Heights of zero or less are ignored, since the height is a divisor in the layout and hit
  // tests.
  if (v > 0 && v != FItemHeight) {
    FItemHeight = v;
    Invalidate();
  }
}

void TListBox::SetMultiSelect(bool v) {
  FMultiSelect = v;
  // The new mode must be set first: ClearSelection drops the current row only for a list with one
  // selection.
  ClearSelection();
}

void TListBox::SetColumns(Integer v) {
  FColumns = std::max(0, v);
  Invalidate();
}

void TListBox::SetTopIndex(Integer v) {
  // Even the last row may become the top one; an empty list gives 0.
  FTopIndex = std::clamp(v, 0, std::max(0, Count() - 1));
  Invalidate();
}

void TListBox::RowsChanged() {
  // Added rows start unselected.
  FSelected.resize(FItems.size(), false);
  if (FTopIndex >= Count()) FTopIndex = std::max(0, Count() - 1);
  inherited::RowsChanged();
}

bool TListBox::Selected(Integer index) const {
  if (index < 0 || index >= Count()) OutOfBounds(index);
  if (!FMultiSelect) return index == FItemIndex;
  return FSelected[static_cast<size_t>(index)];
}

void TListBox::SetSelected(Integer index, bool value) {
  if (index < 0 || index >= Count()) OutOfBounds(index);
  if (!FMultiSelect) {
    // Deselecting a row that is not current changes nothing.
    if (value) SetItemIndex(index);
    else if (index == FItemIndex) SetItemIndex(-1);
    return;
  }
  FSelected[static_cast<size_t>(index)] = value;
  Invalidate();
}

Integer TListBox::SelCount() const {
  if (!FMultiSelect) return FItemIndex >= 0 ? 1 : 0;
  return static_cast<Integer>(std::count(FSelected.begin(), FSelected.end(), true));
}

void TListBox::ClearSelection() {
  std::fill(FSelected.begin(), FSelected.end(), false);
  if (!FMultiSelect) FItemIndex = -1;
  Invalidate();
}

void TListBox::Clear() {
  FSelected.clear();
  FTopIndex = 0;
  inherited::Clear();
}

RECT TListBox::ItemRect(Integer index) const {
  const RECT client = ClientRect();
  // This is negative for rows above the top one, whose rectangles then lie outside the client
  // area. The index is not checked against the count.
  const Integer shown = index - FTopIndex;
  if (FColumns <= 0) {
    const Integer top = shown * FItemHeight;
    return {client.left, top, client.right, top + FItemHeight};
  }
  // Rows fill one column downwards before the next. In a client area of 300 by 130 with 3 columns
  // and height 13, a column holds 10 rows, so the twelfth row after the top one lies in column 1,
  // row 2, at left 100 and top 26.
  const Integer perColumn = std::max(1, (client.bottom - client.top) / FItemHeight);
  const Integer width = (client.right - client.left) / FColumns;
  const Integer column = shown >= 0 ? shown / perColumn : -1;
  const Integer row = shown >= 0 ? shown % perColumn : shown;
  const Integer left = client.left + column * width;
  return {left, row * FItemHeight, left + width, row * FItemHeight + FItemHeight};
}

Integer TListBox::ItemAtPos(POINT p, bool existing) const {
  const RECT client = ClientRect();
  if (p.x < client.left || p.x >= client.right || p.y < client.top) return existing ? -1 : Count();
  Integer index;
  if (FColumns <= 0) {
    index = FTopIndex + p.y / FItemHeight;
  } else {
    const Integer perColumn = std::max(1, (client.bottom - client.top) / FItemHeight);
    // The minimum of 1 avoids a division by zero when the control is narrower than its number of
    // columns.
    const Integer width = std::max(1, (client.right - client.left) / FColumns);
    // In that same layout the point (110, 30) gives 1 * 10 + 2, again 12 rows after the top one.
    index = FTopIndex + (p.x / width) * perColumn + p.y / FItemHeight;
  }
  if (index < Count()) return index;
  return existing ? -1 : Count();
}

void TListBox::ClickAt(POINT p) {
  const Integer index = ItemAtPos(p);
  if (index >= 0) {
    if (FMultiSelect) {
      SetSelected(index, !Selected(index));
      // The row becomes current without SetItemIndex; SetSelected has already asked for the
      // repaint.
      FItemIndex = index;
    } else {
      SetItemIndex(index);
    }
  }
  // Click runs even when the press hits no row.
  Click();
}

void TListBox::WMKeyDown(TMessage& message) {
  if (FMultiSelect || Count() == 0) return;
  const Integer page = std::max<Integer>(1, ClientHeight() / std::max<Integer>(1, FItemHeight));
  const Integer last = Count() - 1;
  // With no current row this is -1: Up and Down both lead to row 0, and Page Down counts from row
  // 0.
  Integer row = FItemIndex;
  switch (message.WParam) {
  case VK_UP: row = std::max<Integer>(0, row - 1); break;
  case VK_DOWN: row = std::min(last, row + 1); break;
  case VK_PRIOR: row = std::max<Integer>(0, row - page); break;
  case VK_NEXT: row = std::min(last, std::max<Integer>(0, row) + page); break;
  case VK_HOME: row = 0; break;
  case VK_END: row = last; break;
  default: return;
  }
  // A key that cannot move the row, such as Up on the first one, causes no Click.
  if (row == FItemIndex) return;
  SetItemIndex(row);
  // Keep the current row in view.
  if (FColumns <= 0) {
    // With a page of 10 and top row 0, moving to row 12 makes row 3 the top.
    if (row < FTopIndex) SetTopIndex(row);
    else if (row >= FTopIndex + page) SetTopIndex(row - page + 1);
  }
  Click();
}

void TListBox::Paint() {
  TCanvas* canvas = Canvas();
  if (!canvas) return;
  canvas->Brush()->SetColor(Color());
  canvas->FillRect(ClientRect());
  canvas->SetFont(Font());
  const RECT client = ClientRect();
  for (Integer i = FTopIndex; i < Count(); ++i) {
    const RECT r = ItemRect(i);
    // With several columns a later row may start again at the top, so only the right edge ends the
    // loop there.
    if (r.top >= client.bottom && FColumns <= 0) break;
    if (r.left >= client.right) break;
    const bool selected = Selected(i);
    // Colours are set before the branch, so an owner's handler starts with those of the row's
    // state.
    canvas->Brush()->SetColor(selected ? clHighlight : Color());
    canvas->Font()->SetColor(selected ? clHighlightText : Font()->Color());
    if (FStyle == lbOwnerDrawFixed && OnDrawItem) {
      OnDrawItem(this, i, r, selected);
    } else {
      canvas->FillRect(r);
      canvas->TextRect(r, r.left + 2, r.top, FItems[i]);
    }
  }
}

// ---- drop-down list ------------------------------------------------------------------------------

TComboBox::TComboBox(TComponent* owner) : TCustomListControl(owner) {
  SetParentColor(false);
  SetColor(clWindow);
  FWidth = 145;
  FHeight = 21;
}

void TComboBox::Choose(Integer index) {
  SetItemIndex(index);
  // OnChange runs even when the same row is chosen again.
  OnChange(this);
}

void TComboBox::Paint() {
  TCanvas* canvas = Canvas();
  if (!canvas) return;
  const RECT r = ClientRect();
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(Color());
  canvas->FillRect(r);
  canvas->Pen()->SetWidth(1);
  canvas->Pen()->SetStyle(psSolid);
  canvas->Pen()->SetColor(clBtnShadow);
  // LineTo continues from the last point, so the order matters: the dark pen draws the left and
  // top edges, then the light pen the right and bottom ones, which makes the box look sunken.
  canvas->MoveTo(0, r.bottom - 1);
  canvas->LineTo(0, 0);
  canvas->LineTo(r.right - 1, 0);
  canvas->Pen()->SetColor(clBtnHighlight);
  canvas->LineTo(r.right - 1, r.bottom - 1);
  canvas->LineTo(0, r.bottom - 1);
  // The drop button: a face with a small arrow pointing down.
  const Integer bw = std::min<Integer>(17, std::max<Integer>(0, r.right - 2));
  const RECT button{r.right - 1 - bw, 1, r.right - 1, r.bottom - 1};
  canvas->Brush()->SetColor(clBtnFace);
  canvas->FillRect(button);
  const Integer cx = (button.left + button.right) / 2, cy = (button.top + button.bottom) / 2;
  canvas->Brush()->SetColor(clBtnText);
  canvas->Pen()->SetColor(clBtnText);
  canvas->Polygon({{cx - 3, cy - 1}, {cx + 3, cy - 1}, {cx, cy + 2}});
  canvas->SetFont(Font());
  canvas->Brush()->SetStyle(bsClear);
  const RECT text{2, 1, button.left, r.bottom - 1};
  // The height of a fixed sample with a tall and a descending letter keeps the baseline the same
  // for all rows.
  canvas->TextRect(text, 3, (r.bottom - canvas->TextHeight(QStringLiteral("Xy"))) / 2, Text());
}

} // namespace qel
