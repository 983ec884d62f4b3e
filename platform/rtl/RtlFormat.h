#pragma once
// Number and currency text: the formatting settings, conversions, FloatToStrF/CurrToStrF and the
// FormatFloat/FormatCurr patterns. Date and time text is in RtlFormatDate.h, edit masks in RtlMask.h.
//
// Nothing here reads the process locale. Every routine uses a TFormatSettings: the overload without
// one uses the process-wide settings (FormatSettings(), English (United States) unless the
// application replaced them with SetFormatSettings), the other takes them explicitly.
//
// Rounding of numbers to text is decided once for the project; the rule is written where it is
// applied, above ExpandDouble and RoundDecimal in RtlFormat.cpp.
#include "platform/rtl/RtlTypes.h"

#include <QChar>
#include <QString>
#include <array>
#include <memory>

namespace qel {

// In the framework's order (the stored ordinals).
enum TFloatFormat { ffGeneral, ffExponent, ffFixed, ffNumber, ffCurrency };

// The framework's formatting settings, with its English (United States) values as defaults, so a
// default-constructed object is the project's default table.
struct TFormatSettings {
  QChar DecimalSeparator = u'.';
  // A null QChar (QChar()) means no separator: grouping inserts nothing.
  QChar ThousandSeparator = u',';
  QString CurrencyString = QStringLiteral("$");
  // Where the symbol goes for positive amounts: 0 "$1", 1 "1$", 2 "$ 1", 3 "1 $".
  Byte CurrencyFormat = 0;
  // Negative amounts, 0..15: "($1)", "-$1", "$-1", "$1-", "(1$)", "-1$", "1-$", "1$-", "-1 $",
  // "-$ 1", "1 $-", "$ 1-", "$ -1", "1- $", "($ 1)", "(1 $)".
  Byte NegCurrFormat = 0;
  Byte CurrencyDecimals = 2;
  QChar DateSeparator = u'/';
  QChar TimeSeparator = u':';
  QString ShortDateFormat = QStringLiteral("M/d/yyyy");
  QString LongDateFormat = QStringLiteral("dddd, MMMM d, yyyy");
  QString ShortTimeFormat = QStringLiteral("h:mm AMPM");
  QString LongTimeFormat = QStringLiteral("h:mm:ss AMPM");
  QString TimeAMString = QStringLiteral("AM");
  QString TimePMString = QStringLiteral("PM");
  // Index 0 is January.
  std::array<QString, 12> ShortMonthNames = {
      QStringLiteral("Jan"), QStringLiteral("Feb"), QStringLiteral("Mar"), QStringLiteral("Apr"),
      QStringLiteral("May"), QStringLiteral("Jun"), QStringLiteral("Jul"), QStringLiteral("Aug"),
      QStringLiteral("Sep"), QStringLiteral("Oct"), QStringLiteral("Nov"), QStringLiteral("Dec")};
  std::array<QString, 12> LongMonthNames = {
      QStringLiteral("January"), QStringLiteral("February"), QStringLiteral("March"),
      QStringLiteral("April"),   QStringLiteral("May"),      QStringLiteral("June"),
      QStringLiteral("July"),    QStringLiteral("August"),   QStringLiteral("September"),
      QStringLiteral("October"), QStringLiteral("November"), QStringLiteral("December")};
  // Index 0 is Sunday (DayOfWeek 1).
  std::array<QString, 7> ShortDayNames = {QStringLiteral("Sun"), QStringLiteral("Mon"), QStringLiteral("Tue"),
                                          QStringLiteral("Wed"), QStringLiteral("Thu"), QStringLiteral("Fri"),
                                          QStringLiteral("Sat")};
  std::array<QString, 7> LongDayNames = {QStringLiteral("Sunday"),   QStringLiteral("Monday"),
                                         QStringLiteral("Tuesday"),  QStringLiteral("Wednesday"),
                                         QStringLiteral("Thursday"), QStringLiteral("Friday"),
                                         QStringLiteral("Saturday")};
  // A two-digit year is read into the hundred years that start this many years before the current
  // one; 0 means the current century.
  Word TwoDigitYearCenturyWindow = 50;
};

// A copy of the process-wide settings.
TFormatSettings FormatSettings();
// Replaces the process-wide settings (thread-safe; routines already running keep the old ones).
// SetFormatSettings(TFormatSettings()) restores the English (United States) defaults.
void SetFormatSettings(const TFormatSettings& settings);
// The process-wide settings without a copy; what the overloads without settings use.
std::shared_ptr<const TFormatSettings> CurrentFormatSettings();

// ---- Integers -------------------------------------------------------------------------------------
QString IntToStr(Integer value);
QString IntToStr(Int64 value);
// Leading blanks (spaces) and one sign are allowed; then decimal digits, or hexadecimal after '$',
// 'x', 'X', '0x' or '0X'. Nothing may follow (trailing blanks are refused). Decimal text must fit
// the type; hexadecimal text may use all its bits (StrToInt("$FFFFFFFF") is -1). Failure raises
// EConvertError "'%s' is not a valid integer value".
Integer StrToInt(const QString& s);
bool TryStrToInt(const QString& s, Integer& value);
Integer StrToIntDef(const QString& s, Integer def);
Int64 StrToInt64(const QString& s);
bool TryStrToInt64(const QString& s, Int64& value);
Int64 StrToInt64Def(const QString& s, Int64 def);

// "True"/"False" with useBoolStrs, else the framework's "-1"/"0".
QString BoolToStr(bool value, bool useBoolStrs = false);

// ---- Floating numbers and currency from text -------------------------------------------------------
// Blanks (spaces) around, one sign, digits with at most one DecimalSeparator of the settings, at
// least one digit, optionally 'E' or 'e' with a sign and digits. No thousands separators. "NAN",
// "INF", "+INF", "-INF" (any letter case) are read too, so FloatToStr text reads back. A value too
// large for a Double fails; one too small gives 0. Failure raises EConvertError "'%s' is not a valid
// floating point value".
double StrToFloat(const QString& s);
double StrToFloat(const QString& s, const TFormatSettings& fs);
bool TryStrToFloat(const QString& s, double& value);
bool TryStrToFloat(const QString& s, double& value, const TFormatSettings& fs);
double StrToFloatDef(const QString& s, double def);
double StrToFloatDef(const QString& s, double def, const TFormatSettings& fs);
// The same text as StrToFloat (no NAN/INF), read exactly from its decimal digits and rounded to four
// decimals, halves to even (as the framework converts to Currency). Out of range fails.
Currency StrToCurr(const QString& s);
Currency StrToCurr(const QString& s, const TFormatSettings& fs);
bool TryStrToCurr(const QString& s, Currency& value);
bool TryStrToCurr(const QString& s, Currency& value, const TFormatSettings& fs);
Currency StrToCurrDef(const QString& s, Currency def);
Currency StrToCurrDef(const QString& s, Currency def, const TFormatSettings& fs);

// ---- Floating numbers and currency to text ---------------------------------------------------------
// FloatToStrF(value, ffGeneral, 15, 0).
QString FloatToStr(double value);
QString FloatToStr(double value, const TFormatSettings& fs);
// The framework's five styles. Precision (significant digits) is clamped to 2..18; a Double never
// shows more than its 15 significant digits, further digits are zeros. NaN and infinities give
// "NAN", "INF", "-INF" in every style; no style writes "-0" (a value that rounds to zero is 0).
//  ffGeneral  shortest of fixed or scientific: fixed when -3 <= E <= Precision, where the value is
//             0.ddd x 10^E (so 0.0001 is fixed, 0.00001 is "1E-5", 1E15 at precision 15 is
//             "1E15"); no trailing zeros; Digits (0..4) is the minimum number of exponent digits.
//  ffExponent "d.ddd…E+dddd": Precision digits, exponent always signed with at least Digits (0..4)
//             digits.
//  ffFixed    Digits (0..18) decimals; general form when the integer digits exceed Precision.
//  ffNumber   ffFixed with the ThousandSeparator between groups of three.
//  ffCurrency ffNumber placed with CurrencyString by CurrencyFormat / NegCurrFormat.
QString FloatToStrF(double value, TFloatFormat format, Integer precision, Integer digits);
QString FloatToStrF(double value, TFloatFormat format, Integer precision, Integer digits, const TFormatSettings& fs);
// CurrToStrF(value, ffGeneral, 0).
QString CurrToStr(Currency value);
QString CurrToStr(Currency value, const TFormatSettings& fs);
// As FloatToStrF on the exact four-decimal amount, with a precision of 19 (every digit shows).
QString CurrToStrF(Currency value, TFloatFormat format, Integer digits);
QString CurrToStrF(Currency value, TFloatFormat format, Integer digits, const TFormatSettings& fs);

// ---- Patterns ---------------------------------------------------------------------------------------
// The framework's numeric patterns, up to three sections "positive;negative;zero":
//  0        a digit, always written      #        a digit, written when significant
//  .        the first one places the DecimalSeparator (written only when decimals follow); later
//           ones are ignored
//  ,        anywhere in the section: groups of three integer digits with the ThousandSeparator
//  E+ E- e+ e-  scientific; the '0's that follow (at most 4) are the minimum exponent digits; the
//           '+' forms always write the exponent's sign, the '-' forms only a minus
//  'x' "x"  quoted text, written without the quotes; any other character is written as it is
// The forced digits run from the first '0' before the point to the last '0' after it; integer digits
// beyond the pattern's are all written at its first integer placeholder. A negative value uses the
// negative section without a sign, or the positive one with a leading '-' when the negative section
// is missing or empty; zero uses the zero section when it is present and not empty. A value that
// rounds to zero at the section's decimals counts as zero: it takes the zero section (or the
// positive one) and never shows a '-'. A section without any placeholder writes only its literals.
// An empty pattern (or an empty chosen section) gives FloatToStrF(value, ffGeneral, 15, 0), and so
// does a value with more than 18 integer digits unless the section is scientific.
QString FormatFloat(const QString& format, double value);
QString FormatFloat(const QString& format, double value, const TFormatSettings& fs);
// FormatFloat on the exact amount (precision 19).
QString FormatCurr(const QString& format, Currency value);
QString FormatCurr(const QString& format, Currency value, const TFormatSettings& fs);

} // namespace qel
