/*
 * Checks a meter widget both by its computed values and by its painted pixels. A parameterised
 * test feeds range, progress and width into a fresh meter and compares the bar rectangle and the
 * percent text with the expected ones. The other tests read the constructor's defaults and render
 * the widget into an image. The 97-pixel meter at 50 % appears in both halves: the table puts its
 * bar end at 47, and the painting test samples the pixels on either side of that edge.
 */
#include "viewer/QelMeter.h"

#include <QImage>
#include <gtest/gtest.h>

namespace qel {
namespace {

struct MeterCase {
  const char* name;
  Integer min, max, progress;
  int width;
  int barEnd; // excluded right edge of the bar; 0 for no bar
  const char* text;
};

class MeterValues : public ::testing::TestWithParam<MeterCase> {};

TEST_P(MeterValues, BarAndText) {
  const MeterCase& c = GetParam();
  TQelMeter meter;
  meter.resize(c.width, 25);
  meter.SetMin(c.min);
  meter.SetMax(c.max);
  meter.SetProgress(c.progress);
  const QRect bar = meter.BarRect();
  if (c.barEnd == 0) {
    EXPECT_TRUE(bar.isEmpty());
  } else {
    EXPECT_EQ(bar.left(), 1);
    EXPECT_EQ(bar.top(), 1);
    // The sum gives the excluded edge, which QRect::right() does not: a bar at 1 that is 46 wide
    // ends at 47, while right() returns 46.
    EXPECT_EQ(bar.left() + bar.width(), c.barEnd);
    EXPECT_EQ(bar.top() + bar.height(), 24);
  }
  EXPECT_EQ(meter.PercentText(), QString::fromLatin1(c.text));
}

// In the wide case max - min is 4000000000, more than a signed 32-bit integer holds, so the range
// has to be computed in a wider type.
INSTANTIATE_TEST_SUITE_P(Meter, MeterValues,
                         ::testing::Values(
                             // 97 x 0.5 = 48.5 goes to the even 48: the bar ends at 47.
                             MeterCase{"HalfRoundsToEven", 0, 100, 50, 97, 47, "50.0%"},
                             MeterCase{"MinEqualsMax", 10, 10, 10, 97, 0, "0.0%"},
                             MeterCase{"BelowMin", 10, 20, 5, 97, 0, "0.0%"},
                             MeterCase{"AboveMaxIsFull", 0, 100, 150, 97, 96, "100.0%"},
                             MeterCase{"OneDecimal", 0, 1000, 457, 100, 45, "45.7%"},
                             MeterCase{"WideRangeDoesNotOverflow", -2000000000, 2000000000, 0, 100, 49,
                                       "50.0%"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Meter, DefaultsAfterConstruction) {
  TQelMeter meter;
  EXPECT_EQ(meter.MeterColor(), clRed);
  EXPECT_EQ(meter.BackGroundColor(), clWhite);
  EXPECT_EQ(meter.BorderStyle(), mbSingle);
  EXPECT_EQ(meter.Min(), 0);
  EXPECT_EQ(meter.Max(), 100);
  EXPECT_EQ(meter.Progress(), 0);
  EXPECT_TRUE(meter.ShowText());
}

// The painted bar matches the computed one: bar colour inside, background right after it, frame at 0.
TEST(Meter, PaintsBarFrameAndBackground) {
  TQelMeter meter;
  meter.resize(97, 25);
  // With the text on, its glyphs could cover the sampled pixels near the middle.
  meter.SetShowText(false);
  meter.SetProgress(50);
  meter.SetMeterColor(clBlue);
  QImage image(97, 25, QImage::Format_RGB32);
  meter.render(&image);
  EXPECT_EQ(image.pixelColor(46, 12), QColor(0, 0, 255));
  EXPECT_EQ(image.pixelColor(47, 12), QColor(255, 255, 255));
  EXPECT_EQ(image.pixelColor(0, 12), QColor(0, 0, 0));
  EXPECT_EQ(image.pixelColor(96, 12), QColor(0, 0, 0));
}

TEST(Meter, NoBorderFillsWithoutFrame) {
  TQelMeter meter;
  meter.resize(50, 20);
  meter.SetShowText(false);
  meter.SetBorderStyle(mbNone);
  QImage image(50, 20, QImage::Format_RGB32);
  meter.render(&image);
  EXPECT_EQ(image.pixelColor(0, 10), QColor(255, 255, 255));
}

} // namespace
} // namespace qel
