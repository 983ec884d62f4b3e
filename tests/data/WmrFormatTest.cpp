// The display formats: FormatAsString for every kind with and without a pattern, under the US
// settings and under the European settings of the runtime layer's tests; the hours-and-minutes
// form, the Boolean texts, SuppressNulls, the text cases, FormatAsStream, the label repaint, and the
// published settings with their stored defaults through the text form.
#include "data/WmrData.h"
#include "platform/classes/Published.h"
#include "platform/classes/Streaming.h"
#include "platform/controls/Controls.h"
#include "platform/rtl/RtlExceptions.h"
#include "tests/data/WmrTestValues.h"
#include "tests/platform/rtl/RtlFormatFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

namespace qel::test {
namespace {

// Table rows print as their names in test output.
template <class C> requires requires(const C& c) { c.Name; }
// gtest finds this overload by argument-dependent lookup, because the row structs live in the same
// namespace. The constraint keeps it away from types that have no Name, which still print in
// gtest's usual way.
void PrintTo(const C& c, std::ostream* os) { *os << c.Name; }

// Installs process-wide settings for the life of the object.
class ScopedSettings {
public:
  // The settings that were in force are not kept. The destructor installs default-constructed
  // ones, so an object nested inside another would also end the outer one's settings.
  explicit ScopedSettings(const TFormatSettings& s) { SetFormatSettings(s); }
  ~ScopedSettings() { SetFormatSettings(TFormatSettings()); }
};

// toStdString gives UTF-8, so results compare directly with the narrow literals of the tables, the
// euro sign included, and a mismatch prints readably.
std::string Text(const QString& s) { return s.toStdString(); }

using FormatMaker = std::function<std::unique_ptr<TWmrRootFormat>()>;

// A text-label format (ffGeneral, 15, 0) with a pattern.
FormatMaker Plain(const QString& display = QString()) {
  // The pattern is captured by value because the maker sits in a table long after this call has
  // returned. Each call builds a new format, so a setting changed in one test cannot reach
  // another.
  return [=] {
    auto f = std::make_unique<TWmrFormat>();
    f->SetDisplayFormat(display);
    return f;
  };
}
// A call without arguments can only mean the overload above, as this one has no default. Literals
// land here and are decoded as UTF-8.
FormatMaker Plain(const char* display) { return Plain(QString::fromUtf8(display)); }
// A total-label format (ffNumber, 15, 2).
FormatMaker Total() { return [] { return std::make_unique<TWmrFloatFormat>(); }; }
// A text-label format with the number settings given.
FormatMaker Numbers(TFloatFormat style, Integer width, Integer digits, bool currencyDecimals = false) {
  // No pattern is set, so the style, width and digits alone decide the text of a number.
  return [=] {
    auto f = std::make_unique<TWmrFormat>();
    f->SetFloatFormat(style);
    f->SetWidth(width);
    f->SetDigits(digits);
    f->SetCurrencyDecimals(currencyDecimals);
    return f;
  };
}

// One row: makers for the value and the format, and the text expected under each of the two
// settings. Makers are stored instead of objects because each row runs in two tests and each test
// needs its own pair.
struct FormatCase {
  const char* Name;
  Maker Value;
  FormatMaker Format;
  const char* Us;
  const char* Eu;
};

class WmrFormatAsString : public ::testing::TestWithParam<FormatCase> {};

// Nothing is installed here. The rows rely on the default-constructed settings, which
// ScopedSettings also puts back after each European test, so the order of the tests does not
// matter.
TEST_P(WmrFormatAsString, UnderTheUsSettings) {
  const FormatCase& c = GetParam();
  auto v = c.Value();
  auto f = c.Format();
  EXPECT_EQ(Text(f->FormatAsString(*v)), c.Us);
  // The same pair goes through the value's own entry point, which must agree with the format's for
  // every row.
  EXPECT_EQ(Text(v->AsFormat(*f)), c.Us) << "a value formats itself through the format";
}

TEST_P(WmrFormatAsString, UnderTheEuropeanSettings) {
  const FormatCase& c = GetParam();
  // Must stand before the formatting calls, since the settings are process-wide. Being a scoped
  // object it also resets them when the test leaves early through an exception.
  ScopedSettings eu(EuropeanFormatSettings());
  auto v = c.Value();
  auto f = c.Format();
  EXPECT_EQ(Text(f->FormatAsString(*v)), c.Eu);
}

QString Repeat(char c, int n) { return QString(n, QChar::fromLatin1(c)); }

// Dates are day counts from 30 December 1899, so 45292.5 is noon on 1 January 2024. For numbers
// the width is the count of significant digits: 2/3 at width 4 gives 0.6667, and 12345.6789 at
// width 3 gives 1.23E+04. HH:MM on a number is a duration that runs past a day, so 1.5 gives
// 36:00. On a date value it is an ordinary time pattern, so 0.75 gives 18:00. Boolean patterns
// split at the first semicolon only, so the false text of "a;b;c" is "b;c".
const FormatCase FormatCases[] = {
    {"String_Empty", Str("abc"), Plain(), "abc", "abc"},
    {"String_BlanksOnlyAreEmpty", Str("abc"), Plain("   "), "abc", "abc"},
    {"String_EditMask", Str("5551234567"), Plain("(000) 000-0000;0;_"), "(555) 123-4567", "(555) 123-4567"},
    {"String_EditMaskDateSeparator", Str("24122024"), Plain("00/00/0000;0;_"), "24/12/2024", "24.12.2024"},
    {"String_EditMaskUpperCase", Str("ab"), Plain(">LL;0;_"), "AB", "AB"},

    {"Float_TextLabelDefaults", Flt(1234.5), Plain(), "1234.5", "1234,5"},
    {"Float_TotalLabelDefaults", Flt(1234.5), Total(), "1,234.50", "1.234,50"},
    {"Float_Pattern", Flt(1234.5), Plain("#,##0.00"), "1,234.50", "1.234,50"},
    {"Float_PatternSections", Flt(-1234.5), Plain("#,##0.00;(#,##0.00)"), "(1,234.50)", "(1.234,50)"},
    {"Float_WidthIsThePrecision", Flt(2.0 / 3.0), Numbers(ffGeneral, 4, 0), "0.6667", "0,6667"},
    {"Float_Exponent", Flt(12345.6789), Numbers(ffExponent, 3, 2), "1.23E+04", "1,23E+04"},
    {"Float_FixedRoundsHalfAway", Flt(2.5), Numbers(ffFixed, 15, 0), "3", "3"},
    {"Float_CurrencyStyleDigits", Flt(-1234.5), Numbers(ffCurrency, 15, 1), "($1,234.5)", "-1.234,5 \u20AC"},
    {"Float_CurrencyStyleCurrencyDecimals", Flt(-1234.5), Numbers(ffCurrency, 15, 0, true), "($1,234.50)",
     "-1.234,50 \u20AC"},
    {"Float_CurrencyDecimalsNeedTheCurrencyStyle", Flt(1234.5), Numbers(ffNumber, 15, 0, true), "1,235", "1.235"},
    {"Float_HoursMinutes", Flt(1.5), Plain("HH:MM"), "36:00", "36:00"},
    {"Float_LowerHoursMinutesIsANumericPattern", Flt(0.75), Plain("hh:mm"), "hh:mm", "hh:mm"},

    {"Integer_TextLabelDefaults", Int(-42), Plain(), "-42", "-42"},
    {"Integer_Pattern", Int(7), Plain("000"), "007", "007"},
    {"Integer_TotalLabelDefaults", Int(1234567), Total(), "1,234,567.00", "1.234.567,00"},
    {"Integer_HoursMinutesCountsDays", Int(2), Plain("HH:MM"), "48:00", "48:00"},

    {"Currency_TextLabelDefaults", Cur(1234.5678), Plain(), "1234.5678", "1234,5678"},
    {"Currency_TotalLabelDefaults", Cur(1234.5), Total(), "1,234.50", "1.234,50"},
    {"Currency_Pattern", Cur(3.5), Plain("#,##0.00"), "3.50", "3,50"},
    {"Currency_PatternSections", Cur(-2), Plain("0.00;(0.00)"), "(2.00)", "(2,00)"},
    {"Currency_CurrencyStyleCurrencyDecimals", Cur(-1234.5), Numbers(ffCurrency, 15, 0, true), "($1,234.50)",
     "-1.234,50 \u20AC"},
    // The width is no precision for amounts: every digit shows.
    {"Currency_WidthIgnored", Cur(123456.7891), Numbers(ffFixed, 3, 4), "123456.7891", "123456,7891"},
    {"Currency_HoursMinutes", Cur(0.0625), Plain("HH:MM"), "01:30", "01:30"},

    {"Boolean_EmptyTrue", Bool(true), Plain(), "True", "True"},
    {"Boolean_EmptyFalse", Bool(false), Plain(), "False", "False"},
    {"Boolean_TextsTrue", Bool(true), Plain("Yes;No"), "Yes", "Yes"},
    {"Boolean_TextsFalse", Bool(false), Plain("Yes;No"), "No", "No"},
    {"Boolean_NoSeparatorTrue", Bool(true), Plain("Yes"), "Yes", "Yes"},
    {"Boolean_NoSeparatorFalseIsEmpty", Bool(false), Plain("Yes"), "", ""},
    {"Boolean_FirstSeparatorSplits", Bool(false), Plain("a;b;c"), "b;c", "b;c"},
    {"Boolean_EmptyTrueText", Bool(true), Plain(";No"), "", ""},

    {"DateTime_EmptyIsTheDateOnly", Dt(45292.5), Plain(), "1/1/2024", "01.01.2024"},
    {"DateTime_Pattern", Dt(45292.5), Plain("yyyy-mm-dd hh:nn"), "2024-01-01 12:00", "2024-01-01 12:00"},
    {"DateTime_PatternSeparators", Dt(45292.5), Plain("dd/mm/yyyy"), "01/01/2024", "01.01.2024"},
    {"DateTime_PatternNames", Dt(45292), Plain("dddd mmmm d"), "Monday January 1", "Montag Januar 1"},
    {"DateTime_ZeroEmpty", Dt(0), Plain(), "", ""},
    {"DateTime_ZeroPatternIsTheEpoch", Dt(0), Plain("yyyy-mm-dd"), "1899-12-30", "1899-12-30"},
    {"DateTime_UpperHoursMinutesIsADatePattern", Dt(0.75), Plain("HH:MM"), "18:00", "18:00"},

    {"Memo_Empty", Memo("A\r\nB"), Plain(), "A\r\nB", "A\r\nB"},
    {"Memo_PatternNotUsed", Memo("A;B"), Plain("000"), "A;B", "A;B"},
    {"Unknown_Empty", Unknown(), Plain(), "Unknown type, check to see if field exists.",
     "Unknown type, check to see if field exists."},
    {"Unknown_PatternNotUsed", Unknown(), Plain("000"), "Unknown type, check to see if field exists.",
     "Unknown type, check to see if field exists."},
};

// The row's name becomes the end of the test's name. gtest therefore needs it to be unique in the
// table and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, WmrFormatAsString, ::testing::ValuesIn(FormatCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(WmrFormat, BooleanTextsAreCutAtTheirLengths) {
  // Left as constructed: the expectations below rely on a new Boolean value being false.
  TWmrBoolean no;
  TWmrBoolean yes;
  yes.SetAsBoolean(true);
  TWmrFormat f;
  // The semicolon ends the true text after one character. The 300 characters behind it are the
  // false text, of which 255 remain.
  f.SetDisplayFormat(QStringLiteral("T;") + Repeat('x', 300));
  EXPECT_EQ(f.FormatAsString(no), Repeat('x', 255)) << "a false text of at most 255 characters";
  // Without a separator the cut is at 256: the true text is the first 255 characters and the false
  // text what follows the 256th.
  f.SetDisplayFormat(Repeat('a', 256) + Repeat('b', 44));
  EXPECT_EQ(f.FormatAsString(yes), Repeat('a', 255));
  EXPECT_EQ(f.FormatAsString(no), Repeat('b', 44));
  // At exactly 256 characters nothing follows the cut, so the false text is empty instead of
  // repeating part of the true one.
  f.SetDisplayFormat(Repeat('a', 256));
  EXPECT_EQ(f.FormatAsString(no), QString());
}

TEST(WmrFormat, BlobsAndPicturesRaiseTheBlobMessage) {
  TWmrFormat f;
  // Both kinds hold real bytes, so the error comes from the kind of the value and not from empty
  // content.
  for (Maker make : {BlobOf<TWmrBlob>("AB"), BlobOf<TWmrGraphic>("AB")}) {
    auto v = make();
    // Run without and with a pattern, since neither may open a way around the error.
    for (const char* display : {"", "000"}) {
      SCOPED_TRACE(display);
      f.SetDisplayFormat(QString::fromLatin1(display));
      try {
        f.FormatAsString(*v);
        // Reached only when the call above returns normally. An exception of a type unrelated to
        // Exception would pass the handler below and fail the test as well.
        ADD_FAILURE() << "no error";
      } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("I am not allowing blob or graphic value AsString."));
      }
    }
  }
}

// One format and one unchanged pattern serve both values, so the difference in the results can
// only come from the value's kind.
TEST(WmrFormat, ThePatternKindFollowsTheValuesKind) {
  TWmrFormat f;
  TWmrDateTime d;
  f.SetDisplayFormat(QStringLiteral("yyyy"));
  d.SetAsDateTime(45292);
  EXPECT_EQ(f.FormatAsString(d), QStringLiteral("2024"));
  // An integer value only offers what integers offer: a date pattern formats it as a number.
  TWmrInteger i;
  i.SetAsInteger(5);
  // "yyyy" has no digit placeholder to receive the 5, so the number itself does not appear.
  EXPECT_EQ(f.FormatAsString(i), QStringLiteral("yyyy")) << "no placeholders: the literals only";
}

// ---- hours and minutes ---------------------------------------------------------------------------

struct HoursCase {
  const char* Name;
  // A length of time in days: 0.0625 is 1.5 hours, hence "01:30". Rows write minutes as a fraction
  // of 1440 and seconds as a fraction of 86400.
  double Days;
  const char* Expected;
};

class WmrHoursMinutes : public ::testing::TestWithParam<HoursCase> {};

// Takes only the HH:MM path of a float value. The pattern must be in upper case, because "hh:mm"
// is treated as a numeric pattern for numbers.
TEST_P(WmrHoursMinutes, OfAFloatValue) {
  const HoursCase& c = GetParam();
  TWmrFloat v;
  v.SetAsFloat(c.Days);
  TWmrFormat f;
  f.SetDisplayFormat(QStringLiteral("HH:MM"));
  EXPECT_EQ(Text(f.FormatAsString(v)), c.Expected);
}

// The length is rounded to whole minutes before it is split into hours and minutes. That is why
// 59.5 minutes becomes 60 and prints as 01:00, never as 00:60. Exact halves go to the even minute:
// 0.5 gives 0 and 1.5 gives 2, while 30.4 seconds, just over a half, gives 1. Hours have at least
// two digits and no upper limit, so 1000 days print as 24000:00. The sign stands once in front,
// even when the hours are zero, as in -00:10.
INSTANTIATE_TEST_SUITE_P(
    Values, WmrHoursMinutes,
    ::testing::Values(HoursCase{"DayAndAHalf", 1.5, "36:00"}, HoursCase{"NinetyMinutes", 0.0625, "01:30"},
                      HoursCase{"ThreeQuartersOfADay", 0.75, "18:00"},
                      HoursCase{"HundredHours", 100.0 / 24.0, "100:00"}, HoursCase{"Zero", 0, "00:00"},
                      HoursCase{"ThirtyPointFourSecondsRoundUp", 30.4 / 86400.0, "00:01"},
                      HoursCase{"TwentyNinePointSixSecondsRoundDown", 29.6 / 86400.0, "00:00"},
                      HoursCase{"HalfMinuteToEvenZero", 0.5 / 1440.0, "00:00"},
                      HoursCase{"MinuteAndAHalfToEvenTwo", 1.5 / 1440.0, "00:02"},
                      HoursCase{"FiftyNineAndAHalfMinutesCarryIntoTheHour", 59.5 / 1440.0, "01:00"},
                      HoursCase{"ThousandDays", 1000, "24000:00"},
                      HoursCase{"NegativeSignedOnce", -0.0625, "-01:30"},
                      HoursCase{"NegativeUnderAnHour", -10.0 / 1440.0, "-00:10"},
                      HoursCase{"NotANumber", std::nan(""), "NAN"}),
    [](const auto& info) { return std::string(info.param.Name); });

// ---- null values and text cases ----------------------------------------------------------------

TEST(WmrFormat, SuppressNullsGivesEmptyTextForNullValuesOnly) {
  // Null and Suppress are separate columns because only both together empty the text. A value that
  // is not null prints with suppression on, and a null value prints what it holds with suppression
  // off.
  struct Case {
    const char* Name;
    Maker Make;
    bool Null;
    const char* Display;
    bool Suppress;
    const char* Expected;
  } cases[] = {
      {"NullNumberSuppressed", [] { return std::make_unique<TWmrFloat>(); }, true, "", true, ""},
      {"NullNumberPrintsItsResetValue", [] { return std::make_unique<TWmrFloat>(); }, true, "", false, "0.00"},
      {"NumberNotNullPrints", Flt(2.5), false, "", true, "2.50"},
      {"NullTextSuppressed", Str("abc"), true, "", true, ""},
      {"NullTextWithoutSuppressPrints", Str("abc"), true, "", false, "ABC"},
      {"NullDatePatternPrintsTheEpoch", [] { return std::make_unique<TWmrDateTime>(); }, true, "yyyy-mm-dd", false,
       "1899-12-30"},
      {"NullDateSuppressed", Dt(45292), true, "yyyy-mm-dd", true, ""},
      {"NullBlobSuppressedDoesNotRaise", BlobOf<TWmrBlob>("AB"), true, "", true, ""},
      {"NullBooleanSuppressed", Bool(true), true, "Yes;No", true, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    auto v = c.Make();
    // Set after the maker has run, so the row decides the flag and not the maker. Marking a value
    // null does not erase it: "abc" without suppression still prints, as ABC.
    v->SetIsNull(c.Null);
    // The total-label format has two digits and the number style, which is where "0.00" and "2.50"
    // come from.
    TWmrFloatFormat f;
    f.SetDisplayFormat(QString::fromLatin1(c.Display));
    // The blob row shows that the null check comes before the conversion: a suppressed null blob
    // gives empty text where a blob otherwise raises.
    f.SetSuppressNulls(c.Suppress);
    // Upper case shows in the "ABC" row that a null value printed without suppression still goes
    // through the text case.
    f.SetTextCase(tcUpper);
    EXPECT_EQ(Text(f.FormatAsString(*v)), c.Expected);
  }
}

// Full Unicode casing would turn é into É and could expand ß to SS; the expected texts keep both.
// The case applies to the finished text, so it also reaches month names, Boolean texts, the
// message for unknown values and the E of an exponent.
TEST(WmrFormat, TextCasesChangeOnlyAsciiLettersAndComeLast) {
  struct Case {
    const char* Name;
    Maker Make;
    const char* Display;
    TWmrTextCase Case_;
    const char* Expected;
  } cases[] = {
      {"UpperLeavesOtherLetters", Str("straße é"), "", tcUpper, "STRAßE é"},
      {"LowerLeavesOtherLetters", Str("ÀBC STRASSE É"), "", tcLower, "Àbc strasse É"},
      {"NoneKeepsTheText", Str("MiXed"), "", tcNone, "MiXed"},
      {"UpperOfABooleanText", Bool(true), "yes;no", tcUpper, "YES"},
      {"LowerOfAMonthName", Dt(45292), "mmmm", tcLower, "january"},
      {"UpperOfTheUnknownText", Unknown(), "", tcUpper, "UNKNOWN TYPE, CHECK TO SEE IF FIELD EXISTS."},
      {"LowerOfAnExponent", Flt(1e-5), "", tcLower, "1e-5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    auto v = c.Make();
    TWmrFormat f;
    // Set before the text case, but the order has no effect on the result: the pattern builds the
    // text and the case is applied to what comes out.
    f.SetDisplayFormat(QString::fromUtf8(c.Display));
    f.SetTextCase(c.Case_);
    EXPECT_EQ(Text(f.FormatAsString(*v)), c.Expected);
  }
}

// ---- the stream form ------------------------------------------------------------------------------

TEST(WmrFormat, FormatAsStreamIsMarkedUtf16InOneReusedStream) {
  TWmrFormat f;
  TWmrString s;
  s.SetAsString(QStringLiteral("AB"));
  // Held by reference, so that its address can be compared with that of the next call.
  TStream& first = f.FormatAsStream(s);
  // The stream comes back rewound, so a reader can start at the mark without seeking.
  EXPECT_EQ(first.Position(), 0);
  // Two bytes of mark and two for each letter, low byte first, make six. The length is passed
  // because the data contains zeros. The literal is split because a hex escape takes every hex
  // digit that follows, and the A would be read as part of it.
  EXPECT_EQ(first.ReadBytes(first.Size()), QByteArray("\xFF\xFE" "A\0B\0", 6));

  s.SetAsString(QString());
  TStream& second = f.FormatAsStream(s);
  // The same stream is refilled by each call. A caller that still needs the earlier bytes must
  // read them before formatting again.
  EXPECT_EQ(&second, &first);
  // The read above left the position at the end, so this shows that the second call rewinds.
  EXPECT_EQ(second.Position(), 0);
  EXPECT_EQ(second.ReadBytes(second.Size()), QByteArray("\xFF\xFE", 2)) << "the mark alone for no text";

  f.SetTextCase(tcUpper);
  s.SetAsString(QStringLiteral("x"));
  TStream& third = f.FormatAsStream(s);
  // The x arrives as X: the stream carries the text after the text case, not the raw value.
  EXPECT_EQ(third.ReadBytes(third.Size()), QByteArray("\xFF\xFE" "X\0", 4)) << "the display text";
}

// ---- settings and the label ---------------------------------------------------------------------

class TRepaintCounter : public TControl {
  QEL_CLASS(TRepaintCounter, TControl)
public:
  explicit TRepaintCounter(TComponent* owner) : TControl(owner) {}
  // Counts each repaint request and passes it on, so the control otherwise behaves as its base
  // does. The test below observes the format through this count alone.
  void InvalidateRect(const RECT& rect) override {
    ++Repaints;
    TControl::InvalidateRect(rect);
  }
  int Repaints = 0;
};

QEL_DEFINE_CLASS(TRepaintCounter, c) {}

TEST(WmrFormat, EveryChangedSettingRepaintsTheLabel) {
  // Declared before the format so that it is destroyed after it; the format is given only a plain
  // pointer to the label.
  TComponentPtr<TRepaintCounter> label(NewComponent<TRepaintCounter>(nullptr));
  TWmrFormat f;
  struct Setting {
    const char* Name;
    // Must set a value that differs from the construction default, or there would be no change to
    // repaint for. Again then repeats that same value.
    std::function<void(TWmrRootFormat&)> Change;
    std::function<void(TWmrRootFormat&)> Again;
  } settings[] = {
      {"DisplayFormat", [](auto& x) { x.SetDisplayFormat(QStringLiteral("0.0")); },
       [](auto& x) { x.SetDisplayFormat(QStringLiteral("0.0")); }},
      {"TextCase", [](auto& x) { x.SetTextCase(tcLower); }, [](auto& x) { x.SetTextCase(tcLower); }},
      {"FloatFormat", [](auto& x) { x.SetFloatFormat(ffFixed); }, [](auto& x) { x.SetFloatFormat(ffFixed); }},
      {"Width", [](auto& x) { x.SetWidth(7); }, [](auto& x) { x.SetWidth(7); }},
      {"Digits", [](auto& x) { x.SetDigits(3); }, [](auto& x) { x.SetDigits(3); }},
      {"SuppressNulls", [](auto& x) { x.SetSuppressNulls(true); }, [](auto& x) { x.SetSuppressNulls(true); }},
      {"UseCurrencyDecimals", [](auto& x) { x.SetCurrencyDecimals(true); },
       [](auto& x) { x.SetCurrencyDecimals(true); }},
  };
  // Without a label a change repaints nothing and does not fail.
  TWmrFormat unattached;
  // Run on a separate format, so that f still has its defaults when the counted part starts.
  for (const auto& s : settings) s.Change(unattached);

  f.SetWmrLabel(label.get());
  for (const auto& s : settings) {
    SCOPED_TRACE(s.Name);
    // Taken anew for each setting, so repaints from attaching the label or from earlier settings
    // do not count.
    const int before = label->Repaints;
    s.Change(f);
    // Exactly one more: a setting that repaints twice fails as well as one that does not repaint.
    EXPECT_EQ(label->Repaints, before + 1);
    s.Again(f);
    EXPECT_EQ(label->Repaints, before + 1) << "the same value again repaints nothing";
  }
}

// These values also decide what the stored form contains, because a setting at its default is not
// written. Changing one here changes the meaning of texts that leave it out.
TEST(WmrFormat, ConstructionDefaults) {
  TWmrFormat text;
  EXPECT_EQ(text.DisplayFormat(), QString());
  EXPECT_EQ(text.TextCase(), tcNone);
  EXPECT_EQ(text.FloatFormat(), ffGeneral);
  EXPECT_EQ(text.Width(), 15);
  EXPECT_EQ(text.Digits(), 0);
  EXPECT_FALSE(text.SuppressNulls());
  EXPECT_FALSE(text.UseCurrencyDecimals());
  EXPECT_EQ(text.WmrLabel(), nullptr);
  TWmrFloatFormat total;
  // The total-label format differs from the text-label one in style and digits; the width is the
  // same.
  EXPECT_EQ(total.FloatFormat(), ffNumber);
  EXPECT_EQ(total.Digits(), 2);
  EXPECT_EQ(total.Width(), 15);
}

// A component that stores formats as a label does.
class TFormatHost : public TComponent {
  QEL_CLASS(TFormatHost, TComponent)
public:
  explicit TFormatHost(TComponent* owner) : TComponent(owner) {}
  // Lends the format without giving it away. It is created with the host and lives as long, so the
  // pointer is not null while the host exists.
  TWmrFormat* DataFormat() const { return FDataFormat.get(); }
  TWmrFloatFormat* TotalFormat() const { return FTotalFormat.get(); }

private:
  std::unique_ptr<TWmrFormat> FDataFormat = std::make_unique<TWmrFormat>();
  std::unique_ptr<TWmrFloatFormat> FTotalFormat = std::make_unique<TWmrFloatFormat>();
};

// The names given here become the prefixes in the text form, as in "DataFormat.Width". The
// stored-form tests search for these exact words.
QEL_DEFINE_CLASS(TFormatHost, c) {
  c.Object("DataFormat", &TFormatHost::DataFormat);
  c.Object("TotalFormat", &TFormatHost::TotalFormat);
}

TComponentPtr<TFormatHost> NewHost() {
  TComponentPtr<TFormatHost> host(NewComponent<TFormatHost>(nullptr));
  // Every host gets the same name, so that texts written from two hosts can be compared whole.
  host->SetName(QStringLiteral("Host"));
  return host;
}

TEST(WmrFormatStored, DefaultsAreNotWritten) {
  auto host = NewHost();
  const QString text = RootToText(host.get());
  // "Format." is the common end of both prefixes, so one search covers the settings of both
  // objects.
  EXPECT_FALSE(text.contains(QStringLiteral("Format."))) << text.toStdString();
}

TEST(WmrFormatStored, ChangedSettingsRoundTripThroughTheTextForm) {
  auto host = NewHost();
  TWmrFormat& d = *host->DataFormat();
  // Each value from here on differs from the default of the object it is set on; otherwise its
  // line would be missing from the text.
  d.SetDisplayFormat(QStringLiteral("#,##0"));
  d.SetWidth(10);
  d.SetTextCase(tcUpper);
  d.SetSuppressNulls(true);
  d.SetCurrencyDecimals(true);
  d.SetFloatFormat(ffCurrency);
  d.SetDigits(2);  // the total format's default, not this one's
  TWmrFloatFormat& t = *host->TotalFormat();
  t.SetDigits(0);  // this one's default is 2
  t.SetFloatFormat(ffGeneral);
  t.SetTextCase(tcLower);

  const QString text = RootToText(host.get());
  // Each line is looked for separately, so the order and indentation of the text do not matter.
  for (const char* line : {"DataFormat.DisplayFormat = '#,##0'", "DataFormat.Width = 10",
                           "DataFormat.TextCase = tcUpper", "DataFormat.SuppressNulls = True",
                           "DataFormat.UseCurrencyDecimals = True", "DataFormat.FloatFormat = ffCurrency",
                           "DataFormat.Digits = 2", "TotalFormat.Digits = 0", "TotalFormat.FloatFormat = ffGeneral",
                           "TotalFormat.TextCase = tcLower"}) {
    EXPECT_TRUE(text.contains(QString::fromLatin1(line))) << line << " missing from\n" << text.toStdString();
  }
  EXPECT_FALSE(text.contains(QStringLiteral("TotalFormat.Width"))) << "defaults stay out";

  // A new host starts from the defaults, so every changed value found on it must have come from
  // the text.
  auto copy = NewHost();
  RootFromText(text, copy.get());
  const TWmrFormat& cd = *copy->DataFormat();
  EXPECT_EQ(cd.DisplayFormat(), QStringLiteral("#,##0"));
  EXPECT_EQ(cd.Width(), 10);
  EXPECT_EQ(cd.TextCase(), tcUpper);
  EXPECT_TRUE(cd.SuppressNulls());
  EXPECT_TRUE(cd.UseCurrencyDecimals());
  EXPECT_EQ(cd.FloatFormat(), ffCurrency);
  EXPECT_EQ(cd.Digits(), 2);
  const TWmrFloatFormat& ct = *copy->TotalFormat();
  EXPECT_EQ(ct.Digits(), 0);
  EXPECT_EQ(ct.FloatFormat(), ffGeneral);
  EXPECT_EQ(ct.TextCase(), tcLower);
  EXPECT_EQ(ct.Width(), 15);
  // Writing the copy again must give the identical text. This also catches a setting that was read
  // back wrongly but is not checked by name above.
  EXPECT_EQ(RootToText(copy.get()), text);
}

// ffNumber is the default of the total format but not of the data format. The same style is
// therefore left out for one and written for the other.
TEST(WmrFormatStored, TheTotalFormatsDefaultsAreItsOwn) {
  auto host = NewHost();
  host->TotalFormat()->SetDigits(2);
  host->TotalFormat()->SetFloatFormat(ffNumber);
  host->DataFormat()->SetFloatFormat(ffNumber);
  const QString text = RootToText(host.get());
  EXPECT_FALSE(text.contains(QStringLiteral("TotalFormat."))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("DataFormat.FloatFormat = ffNumber"))) << text.toStdString();
}

TEST(WmrFormatStored, AnUnknownStyleNameIsRefused) {
  auto host = NewHost();
  // Written by a real host, so the text is well formed and contains tcLower for the replacement
  // below to find. With TextCase at its default there would be no such line, and nothing would be
  // replaced.
  const QString good = [] {
    auto h = NewHost();
    h->DataFormat()->SetTextCase(tcLower);
    return RootToText(h.get());
  }();
  QString bad = good;
  bad.replace(QStringLiteral("tcLower"), QStringLiteral("tcTitle"));
  // The style name is the only difference from a text the writer produced, so the error can only
  // come from that name.
  EXPECT_ANY_THROW(RootFromText(bad, host.get()));
}

} // namespace
} // namespace qel::test
