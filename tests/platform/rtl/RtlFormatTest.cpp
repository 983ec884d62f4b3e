// The golden table of the number, currency, date-time and edit-mask text routines (issue 3), under
// two settings tables: the English (United States) default and a European one that catches
// hard-coded separators, symbols and names. Where the framework's behaviour is not plain from its
// documentation, the decision is written beside the row.
#include "platform/rtl/RtlDates.h"
#include "platform/rtl/RtlExceptions.h"
#include "platform/rtl/RtlFormat.h"
#include "platform/rtl/RtlFormatDate.h"
#include "platform/rtl/RtlMask.h"
#include "tests/platform/rtl/RtlFormatFixtures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <thread>
#include <vector>

namespace qel::test {

namespace {

// The settings column: US and EU, or US with one currency layout changed.
constexpr int US = 0;
constexpr int EU = 1;
// Keep k below 100, or the id would fall into the range of Pos.
constexpr int Neg(int k) { return 100 + k; }  // US with NegCurrFormat k
constexpr int Pos(int k) { return 200 + k; }  // US with CurrencyFormat k

// Turns a row's Set number into a full table. 116, from Neg(16), gives the US defaults with
// NegCurrFormat 16, and 203, from Pos(3), gives them with CurrencyFormat 3. US, which is 0, passes
// neither range test and leaves the defaults as they are.
TFormatSettings SettingsFor(int id) {
  if (id == EU) return EuropeanFormatSettings();
  TFormatSettings s;
  // The higher range is tested first, because an id from 200 up would also pass the test for 100.
  if (id >= 200) s.CurrencyFormat = static_cast<Byte>(id - 200);
  else if (id >= 100) s.NegCurrFormat = static_cast<Byte>(id - 100);
  return s;
}

// Selects the routine in RunRow and, through the notes beside the names, tells which Golden
// columns the row must fill. A new name needs a case in RunRow, because without one the row yields
// an empty string.
enum class R {
  FloatToStr,     // num
  FloatToStrF,    // pat "style precision digits", num
  CurrToStr,      // num (or text: the raw amount)
  CurrToStrF,     // pat "style digits", num (or text: the raw amount)
  FormatFloat,    // pat, num
  FormatCurr,     // pat, num (or text: the raw amount)
  FormatDateTime, // pat, num
  DateToStr,      // num
  TimeToStr,      // num
  DateTimeToStr,  // num
  Mask,           // pat = mask, text
  IntToStr,       // num
};

// One row of the table: the inputs, the settings id and the text they must give. Rows are brace
// lists without field names, so the order of the fields here is the order of the columns in
// GoldenTable, and a change here means a change to the rows.
struct Golden {
  R Routine;
  // Null where the routine takes no pattern. For the two routines ending in StrF it holds the
  // style name and the numbers, which RunRow takes apart.
  const char* Pattern;
  // Also carries dates, as day numbers, and stays 0 in rows that use Text.
  double Num;
  // For amounts this is the raw count of ten-thousandths and takes precedence over Num when it is
  // not null; for Mask rows it is the text to lay out.
  const char* Text;
  int Set;
  const char* Expected;
  // Shown in the failure message when set; it has no effect on the result.
  const char* Note;
};

// NaN and the infinities bypass styles and number patterns: the rows expect NAN, INF or -INF
// whatever the format asks. FormatDateTime differs and writes zeros for NaN.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// Maps the style word of a pattern to its constant; the match is exact, letter case included. An
// unknown word marks the test as failed and still returns a value, so the remaining rows run.
TFloatFormat StyleNamed(const std::string& name) {
  if (name == "ffGeneral") return ffGeneral;
  if (name == "ffExponent") return ffExponent;
  if (name == "ffFixed") return ffFixed;
  if (name == "ffNumber") return ffNumber;
  if (name == "ffCurrency") return ffCurrency;
  // ADD_FAILURE is used rather than FAIL, which returns without a value and so cannot stand in a
  // function with a result.
  ADD_FAILURE() << "unknown style " << name;
  return ffGeneral;
}

// Takes the amount from Text when there is one, because the limits of Currency need 19 digits and
// a Double keeps about 15 to 17. "9223372036854775807" becomes that many ten-thousandths, which is
// 922337203685477.5807. Otherwise Num is converted, which is enough for short amounts such as
// 2.675.
Currency CurrencyOf(const Golden& g) {
  // stoll throws when it finds no number or one that does not fit in 64 bits.
  if (g.Text) return Currency::FromRaw(std::stoll(g.Text));
  return Currency::FromDouble(g.Num);
}

// Runs the routine the row names with the row's settings and returns its text. The settings are
// passed to the call, except for IntToStr, which is called without them, so the formatted rows do
// not rest on the process-wide table.
QString RunRow(const Golden& g) {
  const TFormatSettings fs = SettingsFor(g.Set);
  // A null pattern becomes an empty one here, but the two cases that split the pattern read
  // g.Pattern itself and need it set.
  const QString pat = QString::fromUtf8(g.Pattern ? g.Pattern : "");
  switch (g.Routine) {
    case R::FloatToStr: return FloatToStr(g.Num, fs);
    case R::FloatToStrF: {
      // The width 15 in the sscanf format leaves the sixteenth byte for the closing zero; the
      // longest style names have 10 letters.
      char style[16] = {};
      int precision = 0, digits = 0;
      // A pattern "ffGeneral 4 2" gives precision 4 and digits 2. A number left out would stay 0.
      std::sscanf(g.Pattern, "%15s %d %d", style, &precision, &digits);
      return FloatToStrF(g.Num, StyleNamed(style), precision, digits, fs);
    }
    case R::CurrToStr: return CurrToStr(CurrencyOf(g), fs);
    case R::CurrToStrF: {
      char style[16] = {};
      // The currency routine takes one number, the digits; there is no precision to pass.
      int digits = 0;
      std::sscanf(g.Pattern, "%15s %d", style, &digits);
      return CurrToStrF(CurrencyOf(g), StyleNamed(style), digits, fs);
    }
    case R::FormatFloat: return FormatFloat(pat, g.Num, fs);
    case R::FormatCurr: return FormatCurr(pat, CurrencyOf(g), fs);
    case R::FormatDateTime: return FormatDateTime(pat, g.Num, fs);
    case R::DateToStr: return DateToStr(g.Num, fs);
    case R::TimeToStr: return TimeToStr(g.Num, fs);
    case R::DateTimeToStr: return DateTimeToStr(g.Num, fs);
    case R::Mask: return FormatMaskText(pat, QString::fromUtf8(g.Text), fs);
    // Num is a Double, so a row can hold whole numbers exactly up to 2 to the power 53; a fraction
    // would be cut off.
    case R::IntToStr: return IntToStr(static_cast<Int64>(g.Num));
  }
  // Reached only with a value that is none of the enumerators.
  return QString();
}

// Number rows expect a Double to count with 15 significant digits and that decimal to be rounded
// half away from zero. 2.675 is stored slightly below its decimal value, yet gives 2.68 at two
// places, and 123456789012345678 under "0" gives 123456789012346000. The sign follows the rounded
// value: -0.004 at two places is 0.00, and -0.001 under a three-section pattern takes the zero
// section. Where the integer part has more digits than the precision, ffFixed falls back to the
// general form, so 1e20 gives 1E20.
std::vector<Golden> GoldenTable() {
  // Date rows: day 0 is 30 December 1899, and for a negative value the fraction still counts
  // forward within the day. -1.25 is therefore 6:00 on 29 December, and D(1, 1, 1) - 0.5 is noon
  // on the first day of year 1, not noon of the day before it. A value outside the years 1 to 9999
  // gives zeros. Mar5 itself has no time part, which makes 'c' leave the time out.
  const double Mar5 = D(2024, 3, 5);          // a Tuesday
  // The moment 13:45:30.123 has a different number in each time field and an hour after noon, so a
  // swapped field or a missed 12-hour conversion changes the text. 'mm' means minutes when it
  // follows an hour; in "hh:ss mm" the seconds come between, and it writes 03, the month.
  const double Mar5pm = Mar5 + T(13, 45, 30, 123);
  // Stands for an unused Pattern or Text column and keeps the rows short.
  const char* const N = nullptr;
  // Exponent rows: the integer placeholders fix how many digits stand before the point. With
  // "00.0E+0" 1234.5 keeps the digits 123 and is written 12.3E+2, while the four integer
  // placeholders of "#,##0.00E+00" leave the exponent at 0. Mask rows: a '0' after the first ';'
  // says that the input lacks the literals, and they are put in; a leading '!' fills from the end,
  // so "123" under "00-00" gives " 1-23". Input beyond the mask is kept, not cut.
  return {
      // ---- FloatToStr: ffGeneral, 15 significant digits ------------------------------------------
      {R::FloatToStr, N, 0.1 + 0.2, N, US, "0.3", "binary noise beyond 15 digits does not show"},
      {R::FloatToStr, N, 0.1 + 0.2, N, EU, "0,3", nullptr},
      {R::FloatToStr, N, 1e15, N, US, "1E15", "16 integer digits exceed the precision"},
      {R::FloatToStr, N, 1e-5, N, US, "1E-5", nullptr},
      {R::FloatToStr, N, 123456789012345.0, N, US, "123456789012345", "15 integer digits stay fixed"},
      {R::FloatToStr, N, 1234567890123456.0, N, US, "1.23456789012346E15", nullptr},
      {R::FloatToStr, N, 1234567890123456.0, N, EU, "1,23456789012346E15", nullptr},
      {R::FloatToStr, N, 999999999999999.9, N, US, "1E15", "rounds up into 16 digits"},
      {R::FloatToStr, N, 0.0001, N, US, "0.0001",
       "decided: fixed down to 0.0001 (0.1E-3), the framework's rule E >= -3; its documentation's 0.00001 is wrong"},
      {R::FloatToStr, N, 0.00012345, N, US, "0.00012345", nullptr},
      {R::FloatToStr, N, 0.000012345, N, US, "1.2345E-5", nullptr},
      {R::FloatToStr, N, kNaN, N, US, "NAN", nullptr},
      {R::FloatToStr, N, kInf, N, US, "INF", nullptr},
      {R::FloatToStr, N, -kInf, N, US, "-INF", nullptr},
      {R::FloatToStr, N, -0.0, N, US, "0", "no negative zero"},
      {R::FloatToStr, N, 2.675, N, US, "2.675", "the value as entered"},
      {R::FloatToStr, N, 1234.5, N, US, "1234.5", "text label default format"},
      {R::FloatToStr, N, -1.5, N, EU, "-1,5", nullptr},
      {R::FloatToStr, N, 1e100, N, US, "1E100", nullptr},
      {R::FloatToStr, N, 1.5e-300, N, EU, "1,5E-300", nullptr},
      {R::FloatToStr, N, 5e-324, N, US, "4.94065645841247E-324", "smallest subnormal"},
      {R::FloatToStr, N, 1.7976931348623157e308, N, US, "1.79769313486232E308", nullptr},
      {R::FloatToStr, N, 1.0 / 3.0, N, US, "0.333333333333333", nullptr},
      {R::FloatToStr, N, 2.0 / 3.0, N, US, "0.666666666666667", nullptr},
      // ---- FloatToStrF ----------------------------------------------------------------------------
      {R::FloatToStrF, "ffGeneral 15 0", 1234.5, N, US, "1234.5", nullptr},
      {R::FloatToStrF, "ffGeneral 4 0", 123456, N, US, "1.235E5", "half away from zero at 4 digits"},
      {R::FloatToStrF, "ffGeneral 4 2", 123456, N, US, "1.235E05", "Digits: minimum exponent digits"},
      {R::FloatToStrF, "ffGeneral 1 0", 1.55, N, US, "1.6", "precision clamped to 2"},
      {R::FloatToStrF, "ffGeneral 20 0", 0.1, N, US, "0.1", "precision clamped to 18; digits past 15 are zeros"},
      {R::FloatToStrF, "ffExponent 4 2", 1234.5, N, US, "1.235E+03", nullptr},
      {R::FloatToStrF, "ffExponent 4 2", 1234.5, N, EU, "1,235E+03", nullptr},
      {R::FloatToStrF, "ffExponent 15 0", 1e15, N, US, "1.00000000000000E+15", nullptr},
      {R::FloatToStrF, "ffExponent 3 0", -0.000123, N, US, "-1.23E-4", nullptr},
      {R::FloatToStrF, "ffExponent 3 4", 0, N, US, "0.00E+0000", "decided: zero has exponent +0"},
      {R::FloatToStrF, "ffExponent 18 0", 0.1, N, US, "1.00000000000000000E-1", "padded past 15 digits"},
      {R::FloatToStrF, "ffFixed 15 2", 1234.5, N, US, "1234.50", nullptr},
      {R::FloatToStrF, "ffFixed 15 2", 1234.5, N, EU, "1234,50", nullptr},
      {R::FloatToStrF, "ffFixed 15 2", 2.675, N, US, "2.68", "the project's rounding rule"},
      {R::FloatToStrF, "ffFixed 15 2", -2.675, N, US, "-2.68", nullptr},
      {R::FloatToStrF, "ffFixed 15 0", 2.5, N, US, "3", nullptr},
      {R::FloatToStrF, "ffFixed 15 0", -2.5, N, US, "-3", nullptr},
      {R::FloatToStrF, "ffFixed 15 0", 0.5, N, US, "1", nullptr},
      {R::FloatToStrF, "ffFixed 15 0", 0.49, N, US, "0", nullptr},
      {R::FloatToStrF, "ffFixed 15 2", -0.004, N, US, "0.00", "decided: a value that rounds to zero has no sign"},
      {R::FloatToStrF, "ffFixed 15 3", 0.0005, N, US, "0.001", nullptr},
      {R::FloatToStrF, "ffFixed 15 2", 1e20, N, US, "1E20", "more integer digits than the precision: general"},
      {R::FloatToStrF, "ffFixed 2 1", 123.45, N, US, "1.2E2", "likewise, at precision 2"},
      {R::FloatToStrF, "ffFixed 15 25", 1.5, N, US, "1.500000000000000000", "Digits clamped to 18"},
      {R::FloatToStrF, "ffNumber 15 2", 1234567.891, N, US, "1,234,567.89", nullptr},
      {R::FloatToStrF, "ffNumber 15 2", 1234567.891, N, EU, "1.234.567,89", nullptr},
      {R::FloatToStrF, "ffNumber 15 2", -1234.5, N, US, "-1,234.50", "grouping of a negative number"},
      {R::FloatToStrF, "ffNumber 15 2", -1234.5, N, EU, "-1.234,50", nullptr},
      {R::FloatToStrF, "ffNumber 15 2", 999.5, N, US, "999.50", "below 1000: no separator"},
      {R::FloatToStrF, "ffNumber 15 2", -999.999, N, US, "-1,000.00", "rounding makes a new group"},
      {R::FloatToStrF, "ffNumber 15 2", 1234.5, N, US, "1,234.50", "total label default format"},
      {R::FloatToStrF, "ffNumber 15 0", 0, N, US, "0", nullptr},
      {R::FloatToStrF, "ffCurrency 15 2", 1234.5, N, US, "$1,234.50", nullptr},
      {R::FloatToStrF, "ffCurrency 15 2", -1234.5, N, US, "($1,234.50)", nullptr},
      {R::FloatToStrF, "ffCurrency 15 2", 1234.5, N, EU, "1.234,50 €", nullptr},
      {R::FloatToStrF, "ffCurrency 15 2", -1234.5, N, EU, "-1.234,50 €", nullptr},
      {R::FloatToStrF, "ffCurrency 15 2", -0.001, N, US, "$0.00", "rounds to zero: the positive layout"},
      {R::FloatToStrF, "ffCurrency 15 0", 5, N, US, "$5", nullptr},
      {R::FloatToStrF, "ffCurrency 15 2", kNaN, N, US, "NAN", nullptr},
      {R::FloatToStrF, "ffNumber 15 2", -kInf, N, EU, "-INF", nullptr},
      // ---- CurrToStr / CurrToStrF: exact amounts ------------------------------------------------
      {R::CurrToStr, N, 1.5, N, US, "1.5", nullptr},
      {R::CurrToStr, N, 1.5, N, EU, "1,5", nullptr},
      {R::CurrToStr, N, 0.0001, N, US, "0.0001", "currency never turns scientific"},
      {R::CurrToStr, N, 0, N, US, "0", nullptr},
      {R::CurrToStr, N, 0, "-9223372036854775808", US, "-922337203685477.5808", "the smallest amount, exact"},
      {R::CurrToStr, N, 0, "9223372036854775807", US, "922337203685477.5807", nullptr},
      {R::CurrToStrF, "ffGeneral 0", 1234.5, N, US, "1234.5", nullptr},
      {R::CurrToStrF, "ffFixed 2", 2.675, N, US, "2.68", "exact 2.675, half away from zero"},
      {R::CurrToStrF, "ffFixed 2", -2.665, N, US, "-2.67", nullptr},
      {R::CurrToStrF, "ffFixed 2", -0.0049, N, US, "0.00", "no sign on zero"},
      {R::CurrToStrF, "ffFixed 6", 1.2345, N, US, "1.234500", nullptr},
      {R::CurrToStrF, "ffNumber 2", 1234567.891, N, US, "1,234,567.89", nullptr},
      {R::CurrToStrF, "ffNumber 4", 0, "9223372036854775807", EU, "922.337.203.685.477,5807", nullptr},
      {R::CurrToStrF, "ffExponent 2", 1234.5, N, US, "1.234500000000000000E+03", "currency precision is 19"},
      {R::CurrToStrF, "ffCurrency 2", 1234.5, N, US, "$1,234.50", nullptr},
      {R::CurrToStrF, "ffCurrency 2", -1234.5, N, US, "($1,234.50)", nullptr},
      {R::CurrToStrF, "ffCurrency 2", 1234.5, N, EU, "1.234,50 €", nullptr},
      {R::CurrToStrF, "ffCurrency 2", -1234.5, N, EU, "-1.234,50 €", nullptr},
      {R::CurrToStrF, "ffCurrency 2", 1.5, N, Pos(0), "$1.50", "the four positive layouts"},
      {R::CurrToStrF, "ffCurrency 2", 1.5, N, Pos(1), "1.50$", nullptr},
      {R::CurrToStrF, "ffCurrency 2", 1.5, N, Pos(2), "$ 1.50", nullptr},
      {R::CurrToStrF, "ffCurrency 2", 1.5, N, Pos(3), "1.50 $", nullptr},
      {R::CurrToStrF, "ffCurrency 2", -1.5, N, Neg(0), "($1.50)", "the sixteen negative layouts"},
      {R::CurrToStrF, "ffCurrency 2", -1.5, N, Neg(1), "-$1.50", nullptr},
      {R::CurrToStrF, "ffCurrency 2", -1.5, N, Neg(2), "$-1.50", nullptr},
      {R::CurrToStrF, "ffCurrency 2", -1.5, N, Neg(3), "$1.50-", nullptr},
      {R::CurrToStrF, "ffCurrency 2", -1.5, N, Neg(4), "(1.50$)", nullptr},
      {R::CurrToStrF, "ffCurrency 2", -1.5, N, Neg(5), "-1.50$", nullptr},
      {R::CurrToStrF, "ffCurrency 2", -1.5, N, Neg(6), "1.50-$", nullptr},
      {R::CurrToStrF, "ffCurrency 2", -1.5, N, Neg(7), "1.50$-", nullptr},
      {R::CurrToStrF, "ffCurrency 2", -1.5, N, Neg(8), "-1.50 $", nullptr},
      {R::CurrToStrF, "ffCurrency 2", -1.5, N, Neg(9), "-$ 1.50", nullptr},
      {R::CurrToStrF, "ffCurrency 2", -1.5, N, Neg(10), "1.50 $-", nullptr},
      {R::CurrToStrF, "ffCurrency 2", -1.5, N, Neg(11), "$ 1.50-", nullptr},
      {R::CurrToStrF, "ffCurrency 2", -1.5, N, Neg(12), "$ -1.50", nullptr},
      {R::CurrToStrF, "ffCurrency 2", -1.5, N, Neg(13), "1.50- $", nullptr},
      {R::CurrToStrF, "ffCurrency 2", -1.5, N, Neg(14), "($ 1.50)", nullptr},
      {R::CurrToStrF, "ffCurrency 2", -1.5, N, Neg(15), "(1.50 $)", nullptr},
      {R::CurrToStrF, "ffCurrency 2", -1.5, N, Neg(16), "($1.50)", "decided: out of range falls back to 0"},
      // ---- FormatFloat ----------------------------------------------------------------------------
      {R::FormatFloat, "0.00", 2.675, N, US, "2.68", "the project's rounding rule"},
      {R::FormatFloat, "0.00", 2.675, N, EU, "2,68", nullptr},
      {R::FormatFloat, "0", 2.5, N, US, "3", nullptr},
      {R::FormatFloat, "0", -2.5, N, US, "-3", nullptr},
      {R::FormatFloat, "0", 0.5, N, US, "1", nullptr},
      {R::FormatFloat, "0", 1.5, N, US, "2", nullptr},
      {R::FormatFloat, "0.##", 1.005, N, US, "1.01", "1.005 is 1.00499999... in binary"},
      {R::FormatFloat, "#,##0", -1234567, N, US, "-1,234,567", "grouping of a negative number"},
      {R::FormatFloat, "#,##0", -1234567, N, EU, "-1.234.567", nullptr},
      {R::FormatFloat, "#,##0", 123, N, US, "123", "below 1000"},
      {R::FormatFloat, "#,##0", -123, N, US, "-123", "below 1000, negative: no stray separator"},
      {R::FormatFloat, "#,##0.00", 999.5, N, US, "999.50", nullptr},
      {R::FormatFloat, "#,##0.00", 1234.5, N, EU, "1.234,50", nullptr},
      {R::FormatFloat, "#,##0.00", 0.1 + 0.2, N, US, "0.30", nullptr},
      {R::FormatFloat, "0,0", 1234, N, US, "1,234", nullptr},
      {R::FormatFloat, "0.00,", 1234, N, US, "1,234.00", "a ',' anywhere turns grouping on"},
      {R::FormatFloat, "#", 0, N, US, "", "decided: only '#' writes nothing for zero"},
      {R::FormatFloat, "#", 12.6, N, US, "13", nullptr},
      {R::FormatFloat, "#", -12.6, N, US, "-13", nullptr},
      {R::FormatFloat, "#,###", 1234, N, US, "1,234", nullptr},
      {R::FormatFloat, "#,###", 0, N, US, "", nullptr},
      {R::FormatFloat, "#.##", 0.5, N, US, ".5", "no forced integer digit"},
      {R::FormatFloat, "#.##", 0.5, N, EU, ",5", nullptr},
      {R::FormatFloat, "#.##", 1, N, US, "1", "the point is written only when decimals follow"},
      {R::FormatFloat, "0.##", 1.5, N, US, "1.5", nullptr},
      {R::FormatFloat, "000", 7, N, US, "007", "report format"},
      {R::FormatFloat, "###00", 100, N, US, "100", "hours of an HH:MM duration"},
      {R::FormatFloat, "###00", 1, N, US, "01", nullptr},
      {R::FormatFloat, "00", 0, N, US, "00", "minutes of an HH:MM duration"},
      {R::FormatFloat, "#0#", 5, N, US, "05", "forced digits start at the first '0'"},
      {R::FormatFloat, "00-00", 1234, N, US, "12-34", "literals between digits"},
      {R::FormatFloat, "0-0", 12345, N, US, "1234-5", "extra digits at the first placeholder"},
      {R::FormatFloat, "0.0.0", 1.25, N, US, "1.25", "later points are ignored"},
      {R::FormatFloat, "0.000", -0.0004, N, US, "0.000", "negative that rounds to zero: no sign"},
      {R::FormatFloat, "0.00;(0.00)", -1.5, N, US, "(1.50)", "negative section, no sign"},
      {R::FormatFloat, "0.00;(0.00)", -0.001, N, US, "0.00",
       "decided: rounds to zero, no zero section: the positive section"},
      {R::FormatFloat, "0.00;(0.00);\"zero\"", 0, N, US, "zero", "the zero section"},
      {R::FormatFloat, "0.00;(0.00);\"zero\"", -0.001, N, US, "zero", "decided: rounds to zero: the zero section"},
      {R::FormatFloat, "0.00;(0.00);\"zero\"", 0.004, N, US, "zero", nullptr},
      {R::FormatFloat, "0.00;(0.00);\"zero\"", 1, N, US, "1.00", nullptr},
      {R::FormatFloat, "0.00;;'nil'", -1.5, N, US, "-1.50", "empty negative section: positive with '-'"},
      {R::FormatFloat, "0.00;-0.00;", 0, N, US, "0.00", "empty zero section: positive"},
      {R::FormatFloat, "0.00;(0.00);zero;ignored", 0, N, US, "zero", "a fourth section is ignored; z e r o literal"},
      {R::FormatFloat, "0.00E+00", 1234.5, N, US, "1.23E+03", "exponent patterns"},
      {R::FormatFloat, "0.00E+00", 1234.5, N, EU, "1,23E+03", nullptr},
      {R::FormatFloat, "0.00E+00", 0.000123456, N, US, "1.23E-04", nullptr},
      {R::FormatFloat, "0.00E-00", 1234.5, N, US, "1.23E03", "'-' form: no plus sign"},
      {R::FormatFloat, "0.00e-0", 0.0001234, N, US, "1.23e-4", nullptr},
      {R::FormatFloat, "00.0E+0", 1234.5, N, US, "12.3E+2", "two integer digits move the exponent"},
      {R::FormatFloat, "0.###E+000", 1500, N, US, "1.5E+003", nullptr},
      {R::FormatFloat, "0.00E+00", 0, N, US, "0.00E+00", nullptr},
      {R::FormatFloat, "0.00E+00", -1234.5, N, US, "-1.23E+03", nullptr},
      {R::FormatFloat, "0.0E+00", 9.96, N, US, "1.0E+01", "carry into the exponent"},
      {R::FormatFloat, "0E+00000", 5, N, US, "5E+0000", "at most four exponent digits"},
      {R::FormatFloat, "0E+0", 1234.5, N, US, "1E+3", "one placeholder: one significant digit"},
      {R::FormatFloat, "#,##0.00E+00", 1234.5, N, US, "1,234.50E+00",
       "every integer placeholder, '#' too, takes a digit before the point (no engineering form)"},
      {R::FormatFloat, "\"$\"#,##0.00", 1234.5, N, US, "$1,234.50", "quoted literal"},
      {R::FormatFloat, "$#,##0.00", -5, N, US, "-$5.00", "the '-' leads the whole text"},
      {R::FormatFloat, "0 kg", 5, N, US, "5 kg", "other characters are literals"},
      {R::FormatFloat, "'#'0", 5, N, US, "#5", nullptr},
      {R::FormatFloat, "0.0%", 12.34, N, US, "12.3%", "'%' does not scale"},
      {R::FormatFloat, "0'", 5, N, US, "5", "odd patterns: a trailing quote"},
      {R::FormatFloat, "0\"ab", 5, N, US, "5ab", "an unclosed quote runs to the end"},
      {R::FormatFloat, "'", -5, N, US, "-", nullptr},
      {R::FormatFloat, "E", 5, N, US, "E", "a lone 'E' is a literal"},
      {R::FormatFloat, "0E", 5, N, US, "5E", nullptr},
      {R::FormatFloat, "0E+", 0.5, N, US, "5E-1", "an exponent without '0's: at least one digit"},
      {R::FormatFloat, "0.0e-", 5, N, US, "5.0e0", nullptr},
      {R::FormatFloat, ".", 5, N, US, "5", "a point alone: the integer digits, no point"},
      {R::FormatFloat, "Exp 0", 5, N, US, "Exp 5", "'E' without a sign is a literal"},
      {R::FormatFloat, "abc", 5, N, US, "abc", "decided: no placeholder: only the literals"},
      {R::FormatFloat, "abc", -5, N, US, "-abc", nullptr},
      {R::FormatFloat, "", 1234.5, N, US, "1234.5", "empty pattern: general"},
      {R::FormatFloat, "", 1e15, N, EU, "1E15", nullptr},
      {R::FormatFloat, ";x", 5, N, US, "5", "empty chosen section: general"},
      {R::FormatFloat, "0.00", kNaN, N, US, "NAN", nullptr},
      {R::FormatFloat, "0.00", -kInf, N, US, "-INF", nullptr},
      {R::FormatFloat, "0.00", 1e20, N, US, "1E20", "more than 18 integer digits: general"},
      {R::FormatFloat, "#,##0.00;(#,##0.00)", -1e20, N, EU, "-1E20", nullptr},
      {R::FormatFloat, "0", 1e18, N, US, "1E18", "19 integer digits"},
      {R::FormatFloat, "0", 1e308, N, US, "1E308", nullptr},
      {R::FormatFloat, "0.00E+00", 1e20, N, US, "1.00E+20", "an exponent pattern still applies"},
      {R::FormatFloat, "0", 123456789012345678.0, N, US, "123456789012346000", "15 significant digits, then zeros"},
      {R::FormatFloat, "#,##0", 999999999999999999.0, N, US, "1E18", "its nearest Double is 1E18: 19 digits"},
      // ---- FormatCurr -----------------------------------------------------------------------------
      {R::FormatCurr, "#,##0.00", 3.5, N, US, "3.50", "report format"},
      {R::FormatCurr, "0.00", 2.675, N, US, "2.68", nullptr},
      {R::FormatCurr, "0.00", -2.665, N, US, "-2.67", nullptr},
      {R::FormatCurr, "0", 0.5, N, US, "1", nullptr},
      {R::FormatCurr, "0.00;(0.00);\"zero\"", -0.004, N, US, "zero", nullptr},
      {R::FormatCurr, "#,##0.0000", 0, "9223372036854775807", US, "922,337,203,685,477.5807", "every digit, exact"},
      {R::FormatCurr, "#,##0.00 \"€\"", -1234.5, N, EU, "-1.234,50 €", nullptr},
      {R::FormatCurr, "", 1234.5, N, EU, "1234,5", nullptr},
      // ---- FormatDateTime -------------------------------------------------------------------------
      {R::FormatDateTime, "c", 0, N, US, "12/30/1899", "day 0; midnight leaves the time out"},
      {R::FormatDateTime, "c", 0, N, EU, "30.12.1899", nullptr},
      {R::FormatDateTime, "yyyy-mm-dd", 0, N, US, "1899-12-30", nullptr},
      {R::FormatDateTime, "ddd dddd", 0, N, US, "Sat Saturday", nullptr},
      {R::FormatDateTime, "c", -1.25, N, US, "12/29/1899 6:00:00 AM", "negative: the time is the absolute fraction"},
      {R::FormatDateTime, "yyyy-mm-dd hh:nn", -1.25, N, EU, "1899-12-29 06:00", nullptr},
      {R::FormatDateTime, "dddd", -1, N, EU, "Freitag", nullptr},
      {R::FormatDateTime, "c", Mar5, N, US, "3/5/2024", "midnight"},
      {R::FormatDateTime, "h:nn am/pm", Mar5, N, US, "12:00 am", "midnight is 12 am"},
      {R::FormatDateTime, "h:nn AM/PM", Mar5 + 0.5, N, US, "12:00 PM", "noon is 12 pm"},
      {R::FormatDateTime, "h:nn a/p", Mar5 + 0.5, N, US, "12:00 p", nullptr},
      {R::FormatDateTime, "hh:nn ampm", Mar5 + 0.5, N, US, "12:00 PM", nullptr},
      {R::FormatDateTime, "hh:nn ampm", Mar5 + 0.5, N, EU, "12:00 nachm.", nullptr},
      {R::FormatDateTime, "h:nn Am/Pm", Mar5pm, N, US, "1:45 Pm", "am/pm keeps the pattern's letters"},
      {R::FormatDateTime, "h:nn", Mar5 + 0.5, N, US, "12:00", nullptr},
      {R::FormatDateTime, "hh:nn", Mar5, N, US, "00:00", nullptr},
      {R::FormatDateTime, "h AMPM", Mar5pm, N, EU, "1 nachm.", nullptr},
      {R::FormatDateTime, "hh:mm", Mar5pm, N, US, "13:45", "'m' after an hour is minutes"},
      {R::FormatDateTime, "h \"h\" mm", Mar5pm, N, US, "13 h 45", "quoted text does not break the hour link"},
      {R::FormatDateTime, "hh:ss mm", Mar5pm, N, US, "13:30 03", "after seconds 'mm' is the month again"},
      {R::FormatDateTime, "h \"x\" aaa", Mar5pm, N, US, "13 x Tue", "the next 'a' is no am/pm: 24-hour clock"},
      {R::FormatDateTime, "AMPM h", Mar5pm, N, US, "PM 13", "framework quirk kept: am/pm before the hour does not count"},
      {R::FormatDateTime, "mm/dd/yy", Mar5, N, US, "03/05/24", nullptr},
      {R::FormatDateTime, "mm/dd/yy", Mar5, N, EU, "03.05.24", "'/' is the DateSeparator"},
      {R::FormatDateTime, "m/d/y", Mar5, N, US, "3/5/24", "one 'y' is two digits"},
      {R::FormatDateTime, "yyy", Mar5, N, US, "2024", nullptr},
      {R::FormatDateTime, "mmm mmmm", Mar5, N, US, "Mar March", nullptr},
      {R::FormatDateTime, "mmm mmmm", Mar5, N, EU, "Mär März", nullptr},
      {R::FormatDateTime, "MMMMM", Mar5, N, US, "March", nullptr},
      {R::FormatDateTime, "aaa aaaa", Mar5, N, EU, "Di Dienstag", nullptr},
      {R::FormatDateTime, "ddddd", Mar5, N, US, "3/5/2024", nullptr},
      {R::FormatDateTime, "dddddd", Mar5, N, US, "Tuesday, March 5, 2024", nullptr},
      {R::FormatDateTime, "dddddd", Mar5, N, EU, "Dienstag, 5. März 2024", nullptr},
      {R::FormatDateTime, "t", Mar5pm, N, US, "1:45 PM", nullptr},
      {R::FormatDateTime, "tt", Mar5pm, N, US, "1:45:30 PM", nullptr},
      {R::FormatDateTime, "t", Mar5pm, N, EU, "13:45", nullptr},
      {R::FormatDateTime, "hh:nn:ss.zzz", Mar5pm, N, US, "13:45:30.123", nullptr},
      {R::FormatDateTime, "hh:nn:ss:zzz", Mar5 + T(1, 2, 3, 7), N, US, "01:02:03:007", "DebugTime's format"},
      {R::FormatDateTime, "z", Mar5 + T(1, 2, 3, 7), N, US, "7", nullptr},
      {R::FormatDateTime, "c", Mar5pm, N, US, "3/5/2024 1:45:30 PM", nullptr},
      {R::FormatDateTime, "c", Mar5pm, N, EU, "05.03.2024 13:45:30", nullptr},
      {R::FormatDateTime, "", Mar5pm, N, US, "3/5/2024 1:45:30 PM", "empty pattern: 'c'"},
      {R::FormatDateTime, "dd/mm/yyyy hh:nn", Mar5pm, N, EU, "05.03.2024 13:45", nullptr},
      {R::FormatDateTime, "'yyyy' \"dd\" yyyy", Mar5, N, US, "yyyy dd 2024", "quoted text"},
      {R::FormatDateTime, "yyyy-mm-dd hh:nn", Mar5pm, N, US, "2024-03-05 13:45", "report format"},
      {R::FormatDateTime, "yyyy", D(99, 1, 1), N, US, "0099", nullptr},
      {R::FormatDateTime, "yyyy-mm-dd hh:nn", 3e6, N, US, "0000-00-00 00:00",
       "decided: out of range: zeros, no exception"},
      {R::FormatDateTime, "yyyy-mm-dd ddd", kNaN, N, US, "0000-00-00 ", nullptr},
      {R::FormatDateTime, "yyyy-mm-dd", D(9999, 12, 31), N, US, "9999-12-31", nullptr},
      {R::FormatDateTime, "yyyy-mm-dd hh:nn", D(1, 1, 1) - 0.5, N, US, "0001-01-01 12:00",
       "the first day; before 1899 the time is added away from zero"},
      {R::FormatDateTime, "yyyy-mm-dd", D(1, 1, 1) - 1, N, US, "0000-00-00", "before the first day"},
      {R::FormatDateTime, "h'", Mar5pm, N, US, "13", "odd patterns: a trailing quote"},
      {R::FormatDateTime, "\"abc", Mar5pm, N, US, "abc", "an unclosed quote runs to the end"},
      {R::FormatDateTime, "am/", Mar5pm, N, US, "a3/", "no am/pm: a literal 'a', then the month"},
      {R::FormatDateTime, "ampm'", Mar5pm, N, US, "PM", nullptr},
      {R::DateToStr, N, Mar5pm, N, US, "3/5/2024", nullptr},
      {R::DateToStr, N, Mar5pm, N, EU, "05.03.2024", nullptr},
      {R::TimeToStr, N, Mar5pm, N, US, "1:45:30 PM", nullptr},
      {R::TimeToStr, N, Mar5pm, N, EU, "13:45:30", nullptr},
      {R::DateTimeToStr, N, Mar5pm, N, EU, "05.03.2024 13:45:30", nullptr},
      {R::DateTimeToStr, N, Mar5, N, US, "3/5/2024", nullptr},
      // ---- FormatMaskText (blanks print as spaces; see RtlMask.h for the decisions) -------------
      {R::Mask, "(000) 000-0000;0;_", 0, "5551234567", US, "(555) 123-4567", "literals not saved: inserted"},
      {R::Mask, "(000) 000-0000;1;_", 0, "(555) 123-4567", US, "(555) 123-4567", "literals saved: kept in place"},
      {R::Mask, "(000) 000-0000;1;_", 0, "5551234567", US, "(555) 123-4567",
       "decided: saved literals missing from the text: laid out as for ';0'"},
      {R::Mask, "(000) 000-0000", 0, "(555) 123-4567", US, "(555) 123-4567", "saving literals is the default"},
      {R::Mask, "(000)_000-0000;0;*", 0, "123", US, "(123)_   -    ", "the framework's own case: spaces, not '*'"},
      {R::Mask, "000;0;*", 0, "1", US, "1  ", nullptr},
      {R::Mask, "00-00;0;_", 0, "123456", US, "12-3456", "decided: text beyond the mask is kept"},
      {R::Mask, "!00-00;0;_", 0, "123", US, " 1-23", "'!': laid out from the end"},
      {R::Mask, ">LL<ll;0;_", 0, "abCD", US, "ABcd", nullptr},
      {R::Mask, ">L<>ll;0;_", 0, "aBc", US, "ABc", "'<>' ends the conversion"},
      {R::Mask, ">ccc", 0, "straße", US, "STRaße", "case only inside the mask"},
      {R::Mask, "\\L0;0;_", 0, "5", US, "L5", "'\\' makes a mask character literal"},
      {R::Mask, "\\<>l;0;_", 0, "a", US, "<A", "an escaped '<' does not pair with '>'"},
      {R::Mask, "0\\\\;0;_", 0, "5", US, "5\\", "an escaped '\\' does not escape the section separator"},
      {R::Mask, "0\\\\;0", 0, "5", US, "5\\", nullptr},
      {R::Mask, "0\\;0", 0, "5", US, "5; ", "an escaped ';' is no separator: a literal, then a position"},
      {R::Mask, "<\\>l;0;_", 0, "A", US, ">a", "an escaped '>' is a literal: the case stays lower"},
      {R::Mask, "00:00;0;_", 0, "1234", US, "12:34", nullptr},
      {R::Mask, "00/00/0000;0;_", 0, "05032024", US, "05/03/2024", nullptr},
      {R::Mask, "00/00/0000;0;_", 0, "05032024", EU, "05.03.2024", "'/' is the DateSeparator"},
      {R::Mask, "00/00/0000;1;_", 0, "05.03.2024", EU, "05.03.2024", "saved separators are the settings' ones"},
      {R::Mask, "00\\/00;0;_", 0, "1234", EU, "12/34", "decided: an escaped '/' stays as written"},
      {R::Mask, "99/99/00;1;_", 0, "23/1/2009", US, "23/1 /2009", "segments padded; decided: nothing dropped"},
      {R::Mask, "!99/99/00;1;_", 0, "23/1/2009", US, "23/ 1/2009", nullptr},
      {R::Mask, "cc-cc;1;_", 0, "1-2", US, "1 -2 ", nullptr},
      {R::Mask, "!cc-cc;1;_", 0, "1-2", US, " 1- 2", nullptr},
      {R::Mask, "000;1;_", 0, "12", US, "12 ", nullptr},
      {R::Mask, "LL;0", 0, "ab", US, "ab", "two sections"},
      {R::Mask, "AA;0", 0, "", US, "  ", nullptr},
      {R::Mask, "", 0, "abc", US, "abc", "no mask: the text"},
      {R::Mask, ";0;_", 0, "abc", US, "abc", nullptr},
      {R::Mask, "a;b", 0, "xy", US, "xy", "';b' is the save section (not '0': literals saved)"},
      {R::Mask, "#9", 0, "-5", US, "-5", nullptr},
      {R::Mask, "\\", 0, "x1", US, "x1", "odd masks: a trailing '\\' is dropped"},
      {R::Mask, "0\\", 0, "x1", US, "x1", nullptr},
      // ---- IntToStr ------------------------------------------------------------------------------
      {R::IntToStr, N, -2147483648.0, N, US, "-2147483648", nullptr},
      {R::IntToStr, N, 1234567, N, EU, "1234567", "never grouped"},
  };
}

} // namespace

// Runs the whole table; EXPECT_EQ does not stop at a mismatch, so one run lists all the rows that
// differ.
TEST(RtlFormatGolden, Table) {
  // Counts from 0 in table order, across the section headings, and names the row in the failure
  // message.
  int checked = 0;
  for (const Golden& g : GoldenTable()) {
    const QString got = RunRow(g);
    // Both sides are compared as UTF-8 in a std::string, which the test library prints as text.
    // The details streamed after it matter only on a mismatch, and the columns that may be null
    // are tested before they are streamed.
    EXPECT_EQ(got.toStdString(), std::string(g.Expected))
        << "row " << checked << ": pattern '" << (g.Pattern ? g.Pattern : "") << "' value " << g.Num
        << (g.Text ? std::string(" text '") + g.Text + "'" : std::string()) << " settings " << g.Set
        << (g.Note ? std::string(" (") + g.Note + ")" : std::string());
    // Stepped after the expectation, so the printed number is that of the row just compared.
    ++checked;
  }
}

// Reads the process-wide table, so it passes only while no test leaves a replacement installed;
// the tests below that install one put the default back. The US rows, built from
// TFormatSettings(), expect the same values.
TEST(RtlFormatSettings, DefaultsAreEnglishUnitedStates) {
  const TFormatSettings s = FormatSettings();
  EXPECT_EQ(s.DecimalSeparator, u'.');
  EXPECT_EQ(s.ThousandSeparator, u',');
  EXPECT_EQ(s.CurrencyString, "$");
  EXPECT_EQ(s.CurrencyFormat, 0);
  // Layout 0 for negative amounts uses parentheses instead of a minus sign: ($1.50).
  EXPECT_EQ(s.NegCurrFormat, 0);
  EXPECT_EQ(s.CurrencyDecimals, 2);
  EXPECT_EQ(s.DateSeparator, u'/');
  EXPECT_EQ(s.TimeSeparator, u':');
  // Single letters write no leading zero, so 5 March is 3/5/2024, and the order month, day, year
  // is also the order StrToDate reads.
  EXPECT_EQ(s.ShortDateFormat, "M/d/yyyy");
  EXPECT_EQ(s.LongDateFormat, "dddd, MMMM d, yyyy");
  // Here "mm" follows the hour and so means minutes; AMPM is replaced by one of the two strings
  // checked below and turns on the 12-hour clock.
  EXPECT_EQ(s.ShortTimeFormat, "h:mm AMPM");
  EXPECT_EQ(s.LongTimeFormat, "h:mm:ss AMPM");
  EXPECT_EQ(s.TimeAMString, "AM");
  EXPECT_EQ(s.TimePMString, "PM");
  // The name arrays count from 0, so index 0 is January and 11 is December, one less than the
  // month number.
  EXPECT_EQ(s.ShortMonthNames[0], "Jan");
  EXPECT_EQ(s.LongMonthNames[11], "December");
  // The week starts on Sunday at index 0, which puts Saturday at 6.
  EXPECT_EQ(s.ShortDayNames[0], "Sun");
  EXPECT_EQ(s.LongDayNames[6], "Saturday");
  EXPECT_EQ(s.TwoDigitYearCenturyWindow, 50);
}

// The overloads without settings follow the process-wide ones; an application may replace them.
TEST(RtlFormatSettings, ProcessWideSettingsCanBeReplaced) {
  EXPECT_EQ(FormatFloat("#,##0.00", 1234.5), "1,234.50");
  // From here to the reset below, the calls without a settings argument, parsers included, must
  // follow the European table.
  SetFormatSettings(EuropeanFormatSettings());
  EXPECT_EQ(FormatFloat("#,##0.00", 1234.5), "1.234,50");
  EXPECT_EQ(FloatToStr(1.5), "1,5");
  EXPECT_EQ(StrToFloat("1,5"), 1.5);
  // European layout 8 writes the sign first and the symbol after a blank. The 2 is the number of
  // decimals passed to the call, not CurrencyDecimals.
  EXPECT_EQ(CurrToStrF(Currency::FromInt(-2), ffCurrency, 2), QString::fromUtf8("-2,00 €"));
  EXPECT_EQ(DateToStr(EncodeDate(2024, 3, 5)), "05.03.2024");
  EXPECT_EQ(StrToDate("05.03.2024"), EncodeDate(2024, 3, 5));
  // The '/' in a mask stands for DateSeparator, which is now '.'.
  EXPECT_EQ(FormatMaskText("00/00;0;_", "1234"), "12.34");
  // The explicit overload does not look at the process-wide settings.
  EXPECT_EQ(FormatFloat("#,##0.00", 1234.5, TFormatSettings()), "1,234.50");
  // Puts the default back for the tests that call overloads without settings and expect US text. A
  // failed EXPECT above does not leave the function, so this line still runs.
  SetFormatSettings(TFormatSettings());
  EXPECT_EQ(FloatToStr(1.5), "1.5");
  EXPECT_EQ(DateToStr(EncodeDate(2024, 3, 5)), "3/5/2024");
}

// Four threads format in a loop while this one swaps the process-wide table 200 times. A reader
// must see one whole table or the other, so 1.5 may come out as "1.5" or "1,5" and as nothing
// else.
TEST(RtlFormatSettings, ReplacingWhileOthersFormatIsSafe) {
  std::atomic<bool> stop{false};
  // The readers count mismatches instead of asserting, and the total is checked once, on the main
  // thread.
  std::atomic<int> bad{0};
  std::vector<std::thread> readers;
  for (int t = 0; t < 4; ++t) {
    // Captures by reference work because the threads are joined below, before stop and bad go out
    // of scope.
    readers.emplace_back([&] {
      while (!stop) {
        const QString s = FormatFloat("0.0", 1.5);
        if (s != "1.5" && s != "1,5") ++bad;
      }
    });
  }
  // Even k installs the default and odd k the European table, so the last step, k = 199, leaves
  // the European one in place.
  for (int k = 0; k < 200; ++k) SetFormatSettings(k % 2 ? EuropeanFormatSettings() : TFormatSettings());
  stop = true;
  // A std::thread destroyed while still joinable ends the program, and bad is final only after the
  // joins.
  for (auto& r : readers) r.join();
  // Needed because of the European table left by the loop; later tests expect the default.
  SetFormatSettings(TFormatSettings());
  EXPECT_EQ(bad, 0);
}

// Long runs of pattern characters and digits stay in bounds and keep every character.
TEST(RtlFormatRobustness, LongRuns) {
  // The pattern is longer than the 18 integer digits a value may have; that limit is on the value,
  // so the surplus zeros are still written.
  EXPECT_EQ(FormatFloat(QString(40, u'0'), 5), QString(39, u'0') + u'5');
  EXPECT_EQ(FormatFloat("0." + QString(40, u'0'), 0.5), "0.5" + QString(39, u'0'));
  // Thirty digits stand before the exponent: 15 and 28 zeros is 1.5 times 10 to the power 29, and
  // E-29 brings it back to 1.5.
  EXPECT_EQ(FormatFloat(QString(30, u'0') + "E+0", 1.5), "15" + QString(28, u'0') + "E-29");
  EXPECT_EQ(FormatFloat(QString(30, u'#') + "." + QString(30, u'#'), -1.5), "-1.5");
  // Raw 1 is 0.0001, four decimals, and 36 zeros make up the forty.
  EXPECT_EQ(FormatCurr("0." + QString(40, u'0'), Currency::FromRaw(1)), "0.0001" + QString(36, u'0'));
  // A run of more than six 'd' acts like "dddddd", the long date.
  EXPECT_EQ(FormatDateTime(QString(100, u'd'), 0), "Saturday, December 30, 1899");
  // The mask has 300 positions; the 200 digits beyond them are appended unchanged.
  EXPECT_EQ(FormatMaskText(QString(300, u'0') + ";0;_", QString(500, u'7')), QString(500, u'7'));
  double d = 7;
  // This is 10 to the power 400, beyond the range of Double, so it is refused.
  EXPECT_FALSE(TryStrToFloat("1" + QString(400, u'0'), d));
  // 10 to the power -401 is too small for a Double and is accepted as 0. d starts at 7, so the
  // check below also shows that the value was stored.
  EXPECT_TRUE(TryStrToFloat("0." + QString(400, u'0') + "1", d));
  EXPECT_EQ(d, 0.0);
  Currency c = Currency::FromInt(7);
  // The same rule for Currency: a tiny amount rounds to 0 units, while the 400 nines below are
  // refused for size.
  EXPECT_TRUE(TryStrToCurr("0." + QString(400, u'0') + "1", c));
  EXPECT_EQ(c.Raw(), 0);
  EXPECT_FALSE(TryStrToCurr(QString(400, u'9'), c));
  Int64 i = 0;
  // Refused for the 'x' at the end, not for its length, as the next line shows.
  EXPECT_FALSE(TryStrToInt64(QString(400, u'0') + "1x", i));
  EXPECT_TRUE(TryStrToInt64(QString(400, u'0') + "1", i)) << "leading zeros are no overflow";
  EXPECT_EQ(i, 1);
}

TEST(RtlFormatSettings, NoThousandSeparator) {
  TFormatSettings s;
  s.ThousandSeparator = QChar();
  // Grouping is asked for, but with a null separator nothing may be inserted, not even a zero
  // character.
  EXPECT_EQ(FormatFloat("#,##0", 1234567, s), "1234567");
  EXPECT_EQ(FloatToStrF(1234567, ffNumber, 15, 0, s), "1234567");
}

// A true second argument chooses words; without it the text is a number, -1 for true and not 1.
TEST(RtlFormatBool, BoolToStr) {
  EXPECT_EQ(BoolToStr(true, true), "True");
  EXPECT_EQ(BoolToStr(false, true), "False");
  EXPECT_EQ(BoolToStr(true), "-1");
  EXPECT_EQ(BoolToStr(false), "0");
}

} // namespace qel::test
