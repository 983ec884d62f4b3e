// List boxes and menus without windows: rows, current row, selection, hit tests, popups.
#include "platform/controls/ListBoxes.h"
#include "platform/controls/Menus.h"

#include <gtest/gtest.h>

namespace qel {
namespace {

TEST(ListBoxTest, RowsHitTestsAndTheCurrentRow) {
  TComponentPtr<TListBox> list(NewComponent<TListBox>(nullptr));
  list->SetBounds(0, 0, 100, 50);
  list->SetItemHeight(14);
  for (const char* s : {"a", "b", "c"}) list->AddItem(QString::fromLatin1(s));
  struct Case {
    const char* Name;
    POINT P;
    Integer Row;
  };
  // Rows are 14 pixels high, so y = 28 is row 28 / 14 = 2 and three rows end at 42. x = 100 equals
  // the width and is already outside.
  for (const Case& c : {Case{"first row", {5, 0}, 0}, Case{"last pixel of the first row", {5, 13}, 0},
                        Case{"third row", {99, 28}, 2}, Case{"below the rows", {5, 45}, -1},
                        Case{"right of the list", {100, 5}, -1}, Case{"above the list", {5, -1}, -1}}) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(list->ItemAtPos(c.P), c.Row);
  }
  // With false as second argument, a point below the rows gives the item count, 3, in place of -1.
  EXPECT_EQ(list->ItemAtPos({5, 45}, false), 3);
  // An index out of range clears the current row; it is not cut back to the last one.
  list->SetItemIndex(7);
  EXPECT_EQ(list->ItemIndex(), -1);
  list->SetItemIndex(2);
  // Deleting a row above the current one moves the index down from 2 to 1, so "c" stays current.
  // Deleting the current row itself leaves none.
  list->Delete(0);
  EXPECT_EQ(list->ItemIndex(), 1);
  EXPECT_EQ(list->Item(1), QStringLiteral("c"));
  list->Delete(1);
  EXPECT_EQ(list->ItemIndex(), -1);
  EXPECT_THROW(list->Item(5), EListError);
}

TEST(ListBoxTest, MultipleSelectionTogglesRowsByClicks) {
  TComponentPtr<TListBox> list(NewComponent<TListBox>(nullptr));
  list->SetBounds(0, 0, 100, 60);
  list->SetItemHeight(13);
  list->SetMultiSelect(true);
  for (const char* s : {"a", "b", "c"}) list->AddItem(QString::fromLatin1(s));
  int clicks = 0;
  list->OnClick = TNotifyEvent([&clicks](TObject*) { ++clicks; });
  // With rows of 13 pixels, y = 27 is row 2 and y = 1 is row 0. The second click keeps row 2
  // selected, and a repeated click on row 2 deselects it; all three count as clicks.
  list->ClickAt({2, 27});
  list->ClickAt({2, 1});
  EXPECT_TRUE(list->Selected(2));
  EXPECT_TRUE(list->Selected(0));
  EXPECT_FALSE(list->Selected(1));
  EXPECT_EQ(list->SelCount(), 2);
  list->ClickAt({2, 27});
  EXPECT_FALSE(list->Selected(2));
  EXPECT_EQ(clicks, 3);
}

TEST(MenuTest, PopupRunsItsHandlerAndRebuiltEntriesAreFreed) {
  TComponentPtr<TComponent> owner(NewComponent<TComponent>(nullptr));
  auto* menu = NewComponent<TPopupMenu>(owner.get());
  auto* parent = NewComponent<TMenuItem>(owner.get());
  menu->Items()->Add(parent);
  int opened = 0;
  menu->OnPopup = TNotifyEvent([&](TObject*) {
    ++opened;
    // Clear must free the entries of the last popup, not just unlink them: the owner holds them
    // too, and two popups would otherwise leave four components instead of two.
    parent->Clear();
    for (Integer tag = 0; tag < 2; ++tag) {
      auto* entry = NewComponent<TMenuItem>(owner.get());
      entry->SetTag(tag);
      parent->Add(entry);
    }
  });
  const Integer before = owner->ComponentCount();
  menu->Popup();
  menu->Popup();
  EXPECT_EQ(opened, 2);
  EXPECT_EQ(parent->Count(), 2);
  EXPECT_EQ(parent->Items(1)->Tag(), 1);
  EXPECT_EQ(owner->ComponentCount(), before + 2);
  int clicked = 0;
  parent->Items(0)->OnClick = TNotifyEvent([&clicked](TObject*) { ++clicked; });
  // Click on a disabled entry does not reach its handler.
  parent->Items(0)->SetEnabled(false);
  parent->Items(0)->Click();
  EXPECT_EQ(clicked, 0);
  // An item cannot become its own child; that would make the menu tree a cycle.
  EXPECT_THROW(parent->Add(parent), EInvalidOperation);
}

} // namespace
} // namespace qel
