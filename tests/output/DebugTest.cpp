// Debug lines: the QELDEBUG switch, the status list made with the first line, and DebugTime's
// elapsed stamps on a pinned clock.
#include "output/QelDeb.h"
#include "platform/rtl/RtlDates.h"

#include <gtest/gtest.h>

namespace qel {
namespace {

// Runs the debug functions against a clock that the test sets by hand. A test moves the time with
// At, writes through DebugStatus or DebugTime, and compares what Lines reads from the status list.
// The on/off switch, the remembered time and the list outlive a single test, so SetUp puts them
// back to a known start and TearDown switches output off and deletes the list again.
class DebugTest : public ::testing::Test {
protected:
  void SetUp() override {
    SetClock([this] { return FNow; });
    ResetTime();
    DisableQelDebug();
    delete QelStatList();
  }
  void TearDown() override {
    // The installed clock captures this fixture, so it has to be removed before the fixture is
    // destroyed.
    SetClock(nullptr);
    DisableQelDebug();
    delete QelStatList();
    qunsetenv("QELDEBUG");
  }
  // 2026-12-19 10:00:00 plus the given milliseconds.
  void At(double ms) { FNow = 46375.0 + 10.0 / 24 + ms / 86400000.0; }
  QStringList Lines() const { return QelStatList() ? QelStatList()->Lines() : QStringList(); }
  TDateTime FNow = 46375.0;
};

TEST_F(DebugTest, EnvironmentSwitchesDebugOutputOnForYesInAnyCase) {
  // The whole value has to be "yes" in some mix of cases: a trailing blank, as in "yes ", leaves
  // debug output off.
  const std::pair<const char*, bool> rows[] = {{"yes", true}, {"YES", true}, {"yEs", true},
                                               {"no", false}, {"", false},   {"yes ", false}, {"1", false}};
  for (const auto& [value, on] : rows) {
    SCOPED_TRACE(value);
    qputenv("QELDEBUG", value);
    QelReadDebugEnvironment();
    EXPECT_EQ(IsDebugEnabled(), on);
  }
  qunsetenv("QELDEBUG");
  QelReadDebugEnvironment();
  EXPECT_FALSE(IsDebugEnabled());
}

TEST_F(DebugTest, NoListWhileOffAndTheFirstLineMakesIt) {
  DebugStatus(QStringLiteral("lost"));
  // A line written while output is off is dropped and makes no list, so "lost" is missing from the
  // lines below as well.
  EXPECT_EQ(QelStatList(), nullptr);
  EnableQelDebug();
  DebugStatus(QStringLiteral("one"));
  DebugStatus(QStringLiteral("two"));
  ASSERT_NE(QelStatList(), nullptr);
  EXPECT_EQ(Lines(), QStringList({"one", "two"}));
  // Toggle returns the new state: output was on, so the first call gives false and the second
  // true.
  EXPECT_FALSE(ToggleQelDebug());
  EXPECT_TRUE(ToggleQelDebug());
}

TEST_F(DebugTest, DebugTimeStampsTheElapsedTimeSinceTheLastCall) {
  EnableQelDebug();
  At(0);
  DebugTime(QStringLiteral("start"));
  At(1234);
  DebugTime(QStringLiteral("next"));
  // Each call writes two lines, the elapsed time and then the clock time with the text. The first
  // call after ResetTime shows zero, the second 1234 ms as 00:00:01:234.
  EXPECT_EQ(Lines(), QStringList({"   Elapsed: 00:00:00:000", "10:00:00:000   start", "   Elapsed: 00:00:01:234",
                                  "10:00:01:234   next"}));
}

TEST_F(DebugTest, TimeIsRememberedWhileOffAndResetTimeStartsAgain) {
  At(0);
  DebugTime(QStringLiteral("unseen"));
  EnableQelDebug();
  At(61000);
  DebugTime(QStringLiteral("a"));
  // Without this reset the next call would show 29 seconds, from 61000 to 90000 ms, instead of
  // zero.
  ResetTime();
  At(90000);
  DebugTime(QStringLiteral("b"));
  EXPECT_EQ(Lines(), QStringList({"   Elapsed: 00:01:01:000", "10:01:01:000   a", "   Elapsed: 00:00:00:000",
                                  "10:01:30:000   b"}));
}

} // namespace
} // namespace qel
