/*
 * Feeds a speed button on a form with direct MouseDown and MouseUp calls and compares what its
 * handlers appended to a log with the expected lines. Both handlers write to the same list, so the
 * comparison also fixes the order: the release is reported before the click. The parameterised
 * cases vary the mouse button and the release point. The other tests cover a disabled button, a
 * group of two and bitmaps looked up by name.
 */
#include "platform/controls/Buttons.h"
#include "platform/controls/Forms.h"

#include <gtest/gtest.h>

namespace qel {
namespace {

class SpeedButtonTest : public ::testing::Test {
protected:
  void SetUp() override {
    Form.reset(NewComponent<TForm>(nullptr));
    Button = NewComponent<TSpeedButton>(nullptr);
    Button->SetParent(Form.get());
    Button->SetBounds(0, 0, 35, 35);
    Button->OnMouseUp = TMouseEvent([this](TObject*, TMouseButton b, TShiftState, Integer x, Integer y) {
      Log << QStringLiteral("up %1 at %2,%3").arg(b == mbLeft ? "left" : b == mbRight ? "right" : "middle").arg(x).arg(y);
    });
    Button->OnClick = TNotifyEvent([this](TObject*) { Log << QStringLiteral("click"); });
  }
  void TearDown() override {
    // The button has no owner, only a parent, and a window takes its child controls with it. It is
    // therefore freed while the form still exists; after Form.reset() this pointer would dangle.
    Button->Free();
    Form.reset();
  }
  TComponentPtr<TForm> Form;
  TSpeedButton* Button = nullptr;
  QStringList Log;
};

struct PressCase {
  const char* Name;
  TMouseButton Pressed;
  Integer X, Y;
  QStringList Expected;
};

class SpeedButtonPress : public SpeedButtonTest, public ::testing::WithParamInterface<PressCase> {};

TEST_P(SpeedButtonPress, AReleaseReportsItsButtonAndClicksOnlyForTheLeftOneInside) {
  const PressCase& c = GetParam();
  Button->MouseDown(c.Pressed, {}, 5, 5);
  // Only a left press pushes the button in; the other two are still reported on release.
  EXPECT_EQ(Button->Pressed(), c.Pressed == mbLeft);
  Button->MouseUp(c.Pressed, {}, c.X, c.Y);
  EXPECT_FALSE(Button->Pressed());
  EXPECT_EQ(Log, c.Expected);
}

// The button spans 0 to 35 both ways, so x = 40 is outside: the release is logged, but no click
// follows.
INSTANTIATE_TEST_SUITE_P(
    Buttons, SpeedButtonPress,
    ::testing::Values(PressCase{"LeftInside", mbLeft, 10, 12, {QStringLiteral("up left at 10,12"), QStringLiteral("click")}},
                      PressCase{"LeftReleasedOutside", mbLeft, 40, 12, {QStringLiteral("up left at 40,12")}},
                      PressCase{"RightInside", mbRight, 3, 4, {QStringLiteral("up right at 3,4")}},
                      PressCase{"MiddleInside", mbMiddle, 3, 4, {QStringLiteral("up middle at 3,4")}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(SpeedButtonTest, ADisabledButtonIgnoresTheMouse) {
  Button->SetEnabled(false);
  Button->MouseDown(mbLeft, {}, 5, 5);
  Button->MouseUp(mbLeft, {}, 5, 5);
  EXPECT_TRUE(Log.isEmpty());
}

TEST_F(SpeedButtonTest, OneButtonOfAGroupIsDownAtATime) {
  auto* other = NewComponent<TSpeedButton>(nullptr);
  other->SetParent(Form.get());
  Button->SetGroupIndex(1);
  other->SetGroupIndex(1);
  Button->SetDown(true);
  other->SetDown(true);
  EXPECT_FALSE(Button->Down());
  EXPECT_TRUE(other->Down());
  other->SetDown(false);  // without AllowAllUp the last one stays down
  EXPECT_TRUE(other->Down());
  other->Free();
}

TEST(BitmapResourceTest, GlyphsLoadByNameInAnyCaseAndAMissingNameRaises) {
  QImage image(4, 3, QImage::Format_ARGB32);
  image.fill(Qt::black);
  RegisterBitmapResource(QStringLiteral("TESTMARK"), image);
  TBitmap bitmap;
  LoadBitmapResource(bitmap, QStringLiteral("TestMark"));
  EXPECT_EQ(bitmap.Width(), 4);
  EXPECT_EQ(bitmap.Height(), 3);
  // A plain try block, because the message is checked as well as the type; ADD_FAILURE covers the
  // case where nothing is thrown.
  try {
    LoadBitmapResource(bitmap, QStringLiteral("NOSUCH"));
    ADD_FAILURE() << "no error";
  } catch (const EResNotFound& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Resource NOSUCH not found"));
  }
}

} // namespace
} // namespace qel
