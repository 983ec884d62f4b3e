#pragma once
// List boxes and drop-down lists without windows: rows of text with an object each, the current
// row, multiple selection, fixed-height owner drawing through the host's canvas, and hit tests.
#include "platform/controls/Controls.h"

#include <QStringList>
#include <functional>
#include <vector>

namespace qel {

class TPopupMenu;

enum TListBoxStyle { lbStandard, lbOwnerDrawFixed };
enum TDragMode { dmManual, dmAutomatic };

class TCustomListControl : public TWinControl {
  QEL_CLASS(TCustomListControl, TWinControl)
public:
  explicit TCustomListControl(TComponent* owner) : TWinControl(owner) {}

  Integer Count() const { return static_cast<Integer>(FItems.size()); }
  const QStringList& Items() const { return FItems; }
  QString Item(Integer index) const;
  TObject* Object(Integer index) const;
  // Appends a row; returns its index.
  Integer AddItem(const QString& text, TObject* object = nullptr);
  void Delete(Integer index);
  virtual void Clear();
  // The row holding object; -1 when none.
  Integer IndexOfObject(const TObject* object) const;
  Integer IndexOf(const QString& text) const { return static_cast<Integer>(FItems.indexOf(text)); }

  // The current row, -1 for none; an index outside the rows makes it -1.
  Integer ItemIndex() const { return FItemIndex; }
  virtual void SetItemIndex(Integer index);

  TNotifyEvent OnChange;

protected:
  virtual void RowsChanged() { Invalidate(); }
  QStringList FItems;
  std::vector<TObject*> FObjects;
  Integer FItemIndex = -1;
};

class TListBox : public TCustomListControl {
  QEL_CLASS(TListBox, TCustomListControl)
public:
  explicit TListBox(TComponent* owner);

  TListBoxStyle Style() const { return FStyle; }
  void SetStyle(TListBoxStyle v) { FStyle = v; }
  Integer ItemHeight() const { return FItemHeight; }
  void SetItemHeight(Integer v);
  bool MultiSelect() const { return FMultiSelect; }
  void SetMultiSelect(bool v);
  Integer Columns() const { return FColumns; }
  void SetColumns(Integer v);
  TDragMode DragMode() const { return FDragMode; }
  void SetDragMode(TDragMode v) { FDragMode = v; }
  // The first row shown.
  Integer TopIndex() const { return FTopIndex; }
  void SetTopIndex(Integer v);

  // With one selection the current row is the selected one.
  bool Selected(Integer index) const;
  void SetSelected(Integer index, bool value);
  Integer SelCount() const;
  void ClearSelection();
  void Clear() override;

  // The rectangle of a row in the control's coordinates (columns side by side when Columns > 0).
  RECT ItemRect(Integer index) const;
  // The row at p; -1 when none (existing: only rows that exist, else the row the point would
  // have).
  Integer ItemAtPos(POINT p, bool existing = true) const;

  // A mouse press on a row: it becomes current (multiple selection: toggles it), then Click.
  void ClickAt(POINT p);
  // The keyboard of a list with one selection: Up, Down, Page Up, Page Down, Home and End move the
  // current row (then Click).
  void WMKeyDown(TMessage& message);

  // Draws each visible row: OnDrawItem for an owner-drawn list, else the text on the brush.
  void Paint() override;
  // Index, rectangle and whether the row is selected; the canvas is the list's Canvas().
  std::function<void(TListBox* sender, Integer index, const RECT& rect, bool selected)> OnDrawItem;

protected:
  void RowsChanged() override;

private:
  TListBoxStyle FStyle = lbStandard;
  Integer FItemHeight = 13;
  bool FMultiSelect = false;
  Integer FColumns = 0;
  TDragMode FDragMode = dmManual;
  Integer FTopIndex = 0;
  std::vector<bool> FSelected;
};

// A drop-down list (csDropDownList): the text is always one of the rows.
class TComboBox : public TCustomListControl {
  QEL_CLASS(TComboBox, TCustomListControl)
public:
  explicit TComboBox(TComponent* owner);
  QString Text() const { return FItemIndex < 0 ? QString() : Item(FItemIndex); }
  // The user picks a row: it becomes current and OnChange runs.
  void Choose(Integer index);
  // The current row's text in a sunken box with a drop button on the right.
  void Paint() override;
};

} // namespace qel
