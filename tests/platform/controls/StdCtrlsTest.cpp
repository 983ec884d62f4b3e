// Radio buttons: one of a parent's radio buttons is checked at a time, and checking one is a click.
#include "platform/controls/StdCtrls.h"

#include <gtest/gtest.h>

namespace qel {
namespace {

TEST(RadioButtonTest, CheckingOneUnchecksItsSiblingsOnly) {
  TComponentPtr<TPanel> panel(NewComponent<TPanel>(nullptr));
  auto* other = NewComponent<TPanel>(panel.get());
  other->SetParent(panel.get());
  std::vector<TRadioButton*> group;
  std::vector<int> clicks(3, 0);
  for (int i = 0; i < 3; ++i) {
    auto* b = NewComponent<TRadioButton>(panel.get());
    b->SetParent(panel.get());
    b->OnClick = TNotifyEvent([&clicks, i](TObject*) { ++clicks[i]; });
    group.push_back(b);
  }
  auto* elsewhere = NewComponent<TRadioButton>(panel.get());
  elsewhere->SetParent(other);
  elsewhere->SetChecked(true);

  group[0]->SetChecked(true);
  group[2]->SetChecked(true);
  EXPECT_FALSE(group[0]->Checked());
  EXPECT_FALSE(group[1]->Checked());
  EXPECT_TRUE(group[2]->Checked());
  // A button of another parent belongs to another group.
  EXPECT_TRUE(elsewhere->Checked());
  // Checked: a click; unchecked by a sibling, or checked again: none.
  group[2]->SetChecked(true);
  EXPECT_EQ(clicks, (std::vector<int>{1, 0, 1}));
}

} // namespace
} // namespace qel
