#pragma once
// Menus: items with captions, tags and enabled states, nested to any depth, and the popup menu
// whose opening handler may change them before they are offered.
#include "platform/classes/Components.h"

#include <QString>
#include <vector>

namespace qel {

class TMenuItem : public TComponent {
  QEL_CLASS(TMenuItem, TComponent)
public:
  explicit TMenuItem(TComponent* owner) : TComponent(owner) {}
  const QString& Caption() const { return FCaption; }
  void SetCaption(const QString& value) { FCaption = value; }
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool value) { FEnabled = value; }
  bool Visible() const { return FVisible; }
  void SetVisible(bool value) { FVisible = value; }
  // "-" makes a separator.
  bool IsLine() const { return FCaption == QStringLiteral("-"); }

  Integer Count() const { return static_cast<Integer>(FItems.size()); }
  TMenuItem* Items(Integer index) const;
  TMenuItem* Parent() const { return FParent; }
  // The item joins this one (leaving its former parent).
  void Add(TMenuItem* item);
  void Remove(TMenuItem* item);
  // Removes and frees the sub-items.
  void Clear();
  // The sub-item with this caption (the first), nullptr when none.
  TMenuItem* Find(const QString& caption) const;

  // Runs OnClick; a disabled item does nothing.
  virtual void Click();
  TNotifyEvent OnClick;

protected:
  void Destroy() override;

private:
  QString FCaption;
  bool FEnabled = true;
  bool FVisible = true;
  TMenuItem* FParent = nullptr;
  std::vector<TMenuItem*> FItems;
};

class TPopupMenu : public TComponent {
  QEL_CLASS(TPopupMenu, TComponent)
public:
  explicit TPopupMenu(TComponent* owner);
  // The root item: its sub-items are the menu's entries.
  TMenuItem* Items() const { return FItems; }
  // Opening: runs OnPopup so that the entries can be set for what is selected.
  virtual void Popup();
  TNotifyEvent OnPopup;

private:
  TMenuItem* FItems;
};

} // namespace qel
