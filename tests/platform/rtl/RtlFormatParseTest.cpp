// The parsers of issue 3: integers, floating numbers, currency, dates and times, under both settings
// tables, with every conversion error and its message.
#include "platform/rtl/RtlDates.h"
#include "platform/rtl/RtlExceptions.h"
#include "platform/rtl/RtlFormat.h"
#include "platform/rtl/RtlFormatDate.h"
#include "tests/platform/rtl/RtlFormatFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace qel::test {

namespace {

constexpr int US = 0;
constexpr int EU = 1;
// Any id other than EU gives the default table, so a row's Set column picks the settings by
// number.
TFormatSettings SettingsFor(int id) { return id == EU ? EuropeanFormatSettings() : TFormatSettings(); }

// The message of the EConvertError that `f` raises, or "(no error)".
template <typename F>
std::string ErrorOf(F f) {
  try {
    f();
  } catch (const EConvertError& e) {
    return e.Message().toStdString();
  } catch (...) {
    // Another exception type turns into ordinary text, so the comparison in the test fails with a
    // readable difference instead of the exception leaving the test body.
    return "(other exception)";
  }
  return "(no error)";
}

// Pins the clock at 2024-06-15 10:00 for "missing year = current year" and the two-digit years.
class RtlFormatPinnedClock : public ::testing::Test {
protected:
  void SetUp() override {
    const TDateTime pinned = EncodeDate(2024, 6, 15) + EncodeTime(10, 0, 0, 0);
    // The lambda holds its own copy of the moment, because the installed clock is called after
    // SetUp has returned.
    SetClock([pinned] { return pinned; });
  }
  // Removes the pinned callable after the test, also when an expectation failed, so that later
  // tests in the process do not run at the pinned moment.
  void TearDown() override { SetClock(nullptr); }
};

} // namespace

// Each accepted text goes through both the Try form and the throwing form, which must agree.
// Hexadecimal text is read as a 32-bit pattern, so $FFFFFFFF is -1 and $80000000 is -2147483648,
// while $1FFFFFFFF needs 33 bits and is refused. Decimal text is held to the signed range instead:
// 2147483648 is refused although its bits would fit.
TEST(RtlFormatParse, Integers) {
  struct Row { const char* Text; long long Expected; };
  const Row ok[] = {
      {"123", 123},          {"  -45", -45},       {"+7", 7},           {"0", 0},
      {"$FF", 255},          {"$ff", 255},         {"0x1A", 26},        {"X10", 16},
      {"x10", 16},           {"-$10", -16},        {"$FFFFFFFF", -1},   {"$80000000", -2147483648LL},
      {"2147483647", 2147483647}, {"-2147483648", -2147483648LL}, {"007", 7},
  };
  for (const Row& r : ok) {
    Integer v = 0;
    EXPECT_TRUE(TryStrToInt(QString::fromUtf8(r.Text), v)) << r.Text;
    EXPECT_EQ(v, r.Expected) << r.Text;
    EXPECT_EQ(StrToInt(QString::fromUtf8(r.Text)), r.Expected) << r.Text;
  }
  // Trailing blanks are refused; leading ones are not.
  const char* const bad[] = {"",    " ",   "12 ", "1a", "2147483648", "-2147483649", "$",   "$1FFFFFFFF",
                             "1,000", "--1", "+",   "0x", " 1 2", "1.0",       "\t1",        "- 1", "１"};
  // The tab row shows that a leading blank means a space, and the full-width digit shows that
  // digits outside ASCII do not count.
  for (const char* b : bad) {
    Integer v = 99;
    EXPECT_FALSE(TryStrToInt(QString::fromUtf8(b), v)) << b;
    EXPECT_EQ(v, 99) << "a failed Try leaves the value: " << b;
    EXPECT_EQ(ErrorOf([&] { StrToInt(QString::fromUtf8(b)); }),
              std::string("'") + b + "' is not a valid integer value");
  }
  EXPECT_EQ(StrToIntDef("x", -5), -5);
}

// The same rules at 64 bits: sixteen F digits fill the pattern and give -1, while
// $10000000000000000 needs a 65th bit. The value 4294967296 is 2 to the power 32, which a parser
// passing through 32 bits would lose.
TEST(RtlFormatParse, Int64) {
  EXPECT_EQ(StrToInt64("9223372036854775807"), std::numeric_limits<Int64>::max());
  EXPECT_EQ(StrToInt64("-9223372036854775808"), std::numeric_limits<Int64>::min());
  EXPECT_EQ(StrToInt64("$FFFFFFFFFFFFFFFF"), -1);
  EXPECT_EQ(StrToInt64(" 4294967296"), 4294967296LL);
  EXPECT_EQ(ErrorOf([] { StrToInt64("9223372036854775808"); }),
            "'9223372036854775808' is not a valid integer value");
  EXPECT_EQ(ErrorOf([] { StrToInt64("$10000000000000000"); }), "'$10000000000000000' is not a valid integer value");
  EXPECT_EQ(StrToInt64Def("", 3), 3);
}

// Spaces are allowed on both sides here, unlike for integers. Too small a number is accepted and
// becomes 0 (1e-400), while too large a one is refused (1e400). Thousands separators are refused
// even when they match the settings, as in 1,000.5 under US.
TEST(RtlFormatParse, Floats) {
  struct Row { const char* Text; int Set; double Expected; };
  const Row ok[] = {
      {"1.5", US, 1.5},        {" -2.5e3 ", US, -2500},   {".5", US, 0.5},        {"5.", US, 5},
      {"1E-5", US, 1e-5},      {"1e+2", US, 100},         {"+3", US, 3},          {"1,5", EU, 1.5},
      {"-0,25E1", EU, -2.5},   {"1e-400", US, 0},          {"0.1", US, 0.1},       {"123456789012345", US, 123456789012345.0},
      {"1.7976931348623157e308", US, 1.7976931348623157e308}, {"000.000", US, 0},
  };
  for (const Row& r : ok) {
    const TFormatSettings fs = SettingsFor(r.Set);
    double v = 0;
    EXPECT_TRUE(TryStrToFloat(QString::fromUtf8(r.Text), v, fs)) << r.Text;
    EXPECT_EQ(v, r.Expected) << r.Text;
  }
  // FloatToStr text reads back, the special values included.
  EXPECT_TRUE(std::isnan(StrToFloat("NAN")));
  EXPECT_EQ(StrToFloat("INF"), std::numeric_limits<double>::infinity());
  EXPECT_EQ(StrToFloat("-inf"), -std::numeric_limits<double>::infinity());
  // FloatToStr writes 15 significant digits, so these values are chosen to need no more. 0.1 + 0.2
  // would come back as 0.3, a different Double.
  for (double x : {0.1, 2.675, 1e15, 1e-5, 123456789012345.0, -1234.5}) {
    for (int set : {US, EU}) {
      const TFormatSettings fs = SettingsFor(set);
      EXPECT_EQ(StrToFloat(FloatToStr(x, fs), fs), x) << x;
    }
  }
  struct Bad { const char* Text; int Set; };
  const Bad bad[] = {{"", US},     {"abc", US},  {"1,5", US},  {"1.5", EU},   {"1e", US},    {"1e+", US},
                     {"1.2.3", US}, {"1,000.5", US}, {"1e400", US}, {"-1e309", US}, {"--1", US}, {".", US},
                     {"+", US},    {"1 5", US},  {"$1", US},   {"0x10", US},  {"1.5x", US},  {"NAN1", US},
                     {"\tNAN", US}, {"1\t", US}};
  for (const Bad& b : bad) {
    const TFormatSettings fs = SettingsFor(b.Set);
    double v = 99;
    EXPECT_FALSE(TryStrToFloat(QString::fromUtf8(b.Text), v, fs)) << b.Text;
    EXPECT_EQ(v, 99);
    EXPECT_EQ(ErrorOf([&] { StrToFloat(QString::fromUtf8(b.Text), fs); }),
              std::string("'") + b.Text + "' is not a valid floating point value");
  }
  EXPECT_EQ(StrToFloatDef("x", 2.5), 2.5);
}

TEST(RtlFormatParse, Currency) {
  struct Row { const char* Text; int Set; long long Raw; const char* Note; };
  const Row ok[] = {
      {"1.23445", US, 12344, "half to even at the fourth decimal"},
      {"1.23455", US, 12346, nullptr},
      {"1.234450001", US, 12345, "above half"},
      {"-0.00005", US, 0, nullptr},
      {"0.00015", US, 2, nullptr},
      {"2.5", US, 25000, "typed value conversion"},
      {"1e3", US, 10000000, nullptr},
      {" -1,5 ", EU, -15000, nullptr},
      {"922337203685477.5807", US, 9223372036854775807LL, nullptr},
      {"-922337203685477.5808", US, std::numeric_limits<Int64>::min(), nullptr},
      {"0.000000000000000000000001", US, 0, nullptr},
  };
  for (const Row& r : ok) {
    const TFormatSettings fs = SettingsFor(r.Set);
    // Raw is compared as an integer, because the limits have 19 digits and a Double could not tell
    // the last ones apart.
    EXPECT_EQ(StrToCurr(QString::fromUtf8(r.Text), fs).Raw(), r.Raw) << r.Text << (r.Note ? r.Note : "");
  }
  // The first text is one unit above the largest amount. NAN reads as a float but is refused as an
  // amount. "1,5" fails because the calls without settings follow the process-wide table, which
  // must be the default here.
  for (const char* b : {"922337203685477.5808", "1e16", "NAN", "", "1,5"}) {
    Currency c = Currency::FromInt(7);
    EXPECT_FALSE(TryStrToCurr(QString::fromUtf8(b), c)) << b;
    EXPECT_EQ(c, Currency::FromInt(7));
    EXPECT_EQ(ErrorOf([&] { StrToCurr(QString::fromUtf8(b)); }),
              std::string("'") + b + "' is not a valid floating point value");
    EXPECT_EQ(StrToCurrDef(QString::fromUtf8(b), Currency::FromInt(3)), Currency::FromInt(3)) << b;
  }
  EXPECT_EQ(StrToCurrDef("1,5", Currency::FromInt(3), EuropeanFormatSettings()).Raw(), 15000);
}

// Needs the pinned clock: a missing year becomes 2024, and the window of 50 years back starts at
// 1974, so 74 gives 1974 and 73 gives 2073. With the clock in 2025, 74 would give 2074.
TEST_F(RtlFormatPinnedClock, Dates) {
  struct Row { const char* Text; int Set; double Expected; const char* Note; };
  const Row ok[] = {
      {"3/5/2024", US, D(2024, 3, 5), nullptr},
      {" 3 / 5 / 2024 ", US, D(2024, 3, 5), "blanks around the numbers"},
      {"03/05/2024", US, D(2024, 3, 5), nullptr},
      {"3/5", US, D(2024, 3, 5), "missing year: the current year of the pinned clock"},
      {"3/5/24", US, D(2024, 3, 5), nullptr},
      {"3/5/74", US, D(1974, 3, 5), "window 50 from 2024: 1974..2073"},
      {"3/5/73", US, D(2073, 3, 5), nullptr},
      {"3/5/5", US, D(2005, 3, 5), "one digit is a two-digit year"},
      {"3/5/123", US, D(123, 3, 5), "three digits are the year"},
      {"3/5/2024/", US, D(2024, 3, 5), "one trailing separator"},
      {"12/30/1899", US, 0, nullptr},
      {"2/29/2024", US, D(2024, 2, 29), nullptr},
      {"05.03.2024", EU, D(2024, 3, 5), "order from ShortDateFormat: day first"},
      {"5.3.24", EU, D(2024, 3, 5), nullptr},
      {"5.3.", EU, D(2024, 3, 5), "decided: day and month with the trailing separator read (the year is missing)"},
      {"5.3", EU, D(2024, 3, 5), nullptr},
  };
  for (const Row& r : ok) {
    const TFormatSettings fs = SettingsFor(r.Set);
    // Starts at -1 because 0 is a real result here (12/30/1899), and a parser that stored nothing
    // would otherwise pass that row.
    TDateTime v = -1;
    EXPECT_TRUE(TryStrToDate(QString::fromUtf8(r.Text), v, fs)) << r.Text;
    EXPECT_EQ(v, r.Expected) << r.Text << " " << (r.Note ? r.Note : "");
  }
  struct Bad { const char* Text; int Set; };
  const Bad bad[] = {{"", US},          {"2/29/2023", US}, {"13/1/2024", US}, {"3-5-2024", US}, {"3/5/2024 x", US},
                     {"3", US},         {"3/", US},        {"/5/2024", US},   {"3/5/2024 10:00", US},
                     {"5/3/2024", EU},  {"32.1.2024", EU}, {"a/b/c", US},     {"3/5/12345", US}};
  // 13/1/2024 is refused rather than read day first, and a time after the date is refused too,
  // since StrToDate takes a date alone.
  for (const Bad& b : bad) {
    const TFormatSettings fs = SettingsFor(b.Set);
    EXPECT_EQ(ErrorOf([&] { StrToDate(QString::fromUtf8(b.Text), fs); }),
              std::string("'") + b.Text + "' is not a valid date");
  }
}

TEST_F(RtlFormatPinnedClock, DateOrderAndWindow) {
  TFormatSettings ymd;
  // The format supplies the order of the numbers and DateSeparator the character between them, so
  // both are set.
  ymd.ShortDateFormat = "yyyy-MM-dd";
  ymd.DateSeparator = u'-';
  EXPECT_EQ(StrToDate("2024-03-05", ymd), D(2024, 3, 5));
  EXPECT_EQ(StrToDate("24-03-05", ymd), D(2024, 3, 5)) << "the first number is the year, two digits windowed";
  EXPECT_EQ(StrToDate("03-05", ymd), D(2024, 3, 5)) << "two numbers: month and day";
  // With window 0 there is no sliding: 99 joins 2000, the century of the pinned year, and gives
  // 2099.
  TFormatSettings century;
  century.TwoDigitYearCenturyWindow = 0;
  EXPECT_EQ(StrToDate("3/5/99", century), D(2099, 3, 5)) << "window 0: the current century";
  EXPECT_EQ(StrToDate("3/5/74", century), D(2074, 3, 5));
  TFormatSettings narrow;
  narrow.TwoDigitYearCenturyWindow = 10;  // 2014..2113
  // 14 is the first year of the window; 13 lies just before it and moves on by a century.
  EXPECT_EQ(StrToDate("3/5/14", narrow), D(2014, 3, 5));
  EXPECT_EQ(StrToDate("3/5/13", narrow), D(2113, 3, 5));
}

// A fraction is read as decimals of a second, so .5 is 500 ms and ,05 is 50 ms, with at most three
// digits. With an am/pm mark the hour must be from 1 to 12: 12:30 am is 0:30, and both 0:30 AM and
// 13:00 PM are refused. No pinned clock is needed, because a time takes nothing from the current
// date.
TEST(RtlFormatParse, Times) {
  struct Row { const char* Text; int Set; double Expected; const char* Note; };
  const Row ok[] = {
      {"13:45", US, T(13, 45), nullptr},
      {"1:45 PM", US, T(13, 45), nullptr},
      {"1:45 pm", US, T(13, 45), "any letter case"},
      {"1:45PM", US, T(13, 45), nullptr},
      {"PM 1:45", US, T(13, 45), "am/pm before the time"},
      {"12:00 AM", US, 0, nullptr},
      {"12:00 PM", US, 0.5, nullptr},
      {"12:30 am", US, T(0, 30), nullptr},
      {"13", US, T(13, 0), "an hour alone"},
      {" 13:45:30 ", US, T(13, 45, 30), nullptr},
      {"13:45:30.5", US, T(13, 45, 30, 500), "decided: the fraction of a second (framework: 5 ms)"},
      {"13:45:30.123", US, T(13, 45, 30, 123), nullptr},
      {"13:45:30,05", EU, T(13, 45, 30, 50), "the settings' DecimalSeparator"},
      {"1:45 nachm.", EU, T(13, 45), "the settings' PM string"},
      {"1:45 PM", EU, T(13, 45), "\"PM\" is always understood"},
      {"0:00", US, 0, nullptr},
      {"23:59:59.999", US, T(23, 59, 59, 999), nullptr},
  };
  for (const Row& r : ok) {
    const TFormatSettings fs = SettingsFor(r.Set);
    TDateTime v = -1;
    EXPECT_TRUE(TryStrToTime(QString::fromUtf8(r.Text), v, fs)) << r.Text;
    EXPECT_EQ(v, r.Expected) << r.Text << " " << (r.Note ? r.Note : "");
  }
  const char* const bad[] = {"25:00",   "24:00", "13:60",  "0:30 AM",     "13:00 PM", "13:45:30.1234", "12:",
                             "abc",     "",      "13:45 x", "13:45:30.",  "13::45",   "1:45 PM PM",    "-1:00"};
  for (const char* b : bad) {
    EXPECT_EQ(ErrorOf([&] { StrToTime(QString::fromUtf8(b)); }), std::string("'") + b + "' is not a valid time");
  }
}

// Either part may stand alone: a date alone is midnight, a time alone belongs to day 0. Before day
// 0 the time is taken away from the day number, so 12/29/1899 6:00 is -1 - 0.25 = -1.25.
TEST_F(RtlFormatPinnedClock, DateTimes) {
  struct Row { const char* Text; int Set; double Expected; };
  const Row ok[] = {
      {"3/5/2024 13:45", US, D(2024, 3, 5) + T(13, 45)},
      {"3/5/2024", US, D(2024, 3, 5)},
      {"13:45", US, T(13, 45)},
      {"1:45 PM", US, T(13, 45)},
      {"3/5/2024 1:45:30 PM", US, D(2024, 3, 5) + T(13, 45, 30)},
      {"3/5 1:45 PM", US, D(2024, 3, 5) + T(13, 45)},
      {"12/29/1899 6:00", US, -1.25},
      {"05.03.2024 13:45:30", EU, D(2024, 3, 5) + T(13, 45, 30)},
  };
  for (const Row& r : ok) {
    const TFormatSettings fs = SettingsFor(r.Set);
    EXPECT_EQ(StrToDateTime(QString::fromUtf8(r.Text), fs), r.Expected) << r.Text;
  }
  // A fault in either part is reported as a bad date and time, and an am/pm mark without a time is
  // no time.
  const char* const bad[] = {"3/5/2024 25:00", "x", "", "3/5/2024 13:45 junk", "2/30/2024", "3/5/2024 PM"};
  for (const char* b : bad) {
    EXPECT_EQ(ErrorOf([&] { StrToDateTime(QString::fromUtf8(b)); }),
              std::string("'") + b + "' is not a valid date and time");
    EXPECT_EQ(StrToDateTimeDef(QString::fromUtf8(b), -7), -7) << b;
  }
  // The defaulting forms: the value when it reads, else the default.
  EXPECT_EQ(StrToDateTimeDef("05.03.2024 13:45", -7, EuropeanFormatSettings()), D(2024, 3, 5) + T(13, 45));
  EXPECT_EQ(StrToDateDef("05.03.2024", -7, EuropeanFormatSettings()), D(2024, 3, 5));
  EXPECT_EQ(StrToDateDef("3/5/2024 1:00", -7), -7);
  EXPECT_EQ(StrToTimeDef("1:45 PM", -7), T(13, 45));
  EXPECT_EQ(StrToTimeDef("3/5/2024", -7), -7);
  // The text forms read back under both settings.
  const double values[] = {D(2024, 3, 5) + T(13, 45, 30), D(2024, 3, 5), D(1999, 12, 31) + T(0, 0, 1), -1.25,
                           D(2024, 3, 5) + 0.5};
  // The written form stops at whole seconds, so values with milliseconds could not read back
  // equal. Midnight is written as a date alone and still gives the same number.
  for (double v : values) {
    for (int set : {US, EU}) {
      const TFormatSettings fs = SettingsFor(set);
      EXPECT_EQ(StrToDateTime(DateTimeToStr(v, fs), fs), v) << DateTimeToStr(v, fs).toStdString();
    }
  }
}

} // namespace qel::test
