#pragma once
// Date and time text: FormatDateTime with the framework's specifiers, DateToStr/TimeToStr/
// DateTimeToStr and the parsers StrToDate/StrToTime/StrToDateTime. Settings as in RtlFormat.h.
#include "platform/rtl/RtlFormat.h"

namespace qel {

// The framework's date-time patterns. Specifiers ignore letter case; a run of the same character
// is one specifier ("dd", "MMMM"):
//  c       ShortDateFormat, then " " and LongTimeFormat unless the time is exactly midnight
//  d dd    day (1-31, 01-31)         ddd dddd  ShortDayNames / LongDayNames
//  ddddd   ShortDateFormat           dddddd    LongDateFormat
//  m mm    month (1-12, 01-12), or minutes when the last letter before it was an hour specifier
//          ("hh:mm", "h mm"); mmm mmmm  ShortMonthNames / LongMonthNames
//  yy      year, two digits          yyyy      year, four digits (one or two y's give two digits)
//  h hh    hour; 12-hour clock when the next 'a' of the pattern after it (before another 'h') starts
//          am/pm, a/p or ampm
//  n nn    minutes                   s ss      seconds
//  z zzz   milliseconds (no padding, three digits)
//  t tt    ShortTimeFormat / LongTimeFormat
//  am/pm   "am" or "pm" taken from the pattern itself, so the pattern's letter case shows ("AM/PM")
//  a/p     "a" or "p", likewise     ampm      TimeAMString / TimePMString
//  aaa aaaa  ShortDayNames / LongDayNames
//  /       DateSeparator            :         TimeSeparator
//  'x' "x" quoted text; every other character is written as it is.
// An empty pattern means "c". Nested formats (c, ddddd, dddddd, t, tt) are expanded one level deep.
// Negative values count days before 1899-12-30 with the time as the absolute fraction (-1.25 is
// 1899-12-29 06:00). A value outside 0001-01-01..9999-12-31, or not finite, is written as the date
// 0000-00-00 at 00:00 with empty names (no exception: labels must not fail on bad data).
QString FormatDateTime(const QString& format, TDateTime value);
QString FormatDateTime(const QString& format, TDateTime value, const TFormatSettings& fs);
// ShortDateFormat, LongTimeFormat, and "c".
QString DateToStr(TDateTime value);
QString DateToStr(TDateTime value, const TFormatSettings& fs);
QString TimeToStr(TDateTime value);
QString TimeToStr(TDateTime value, const TFormatSettings& fs);
QString DateTimeToStr(TDateTime value);
QString DateTimeToStr(TDateTime value, const TFormatSettings& fs);

// Dates are read as two or three numbers separated by DateSeparator (blanks allowed around them), in
// the order of the first of d, m, y in ShortDateFormat (month-day-year when none). A missing year is
// the current year of Now() (the pinnable clock); a year of one or two digits falls in the hundred
// years that start TwoDigitYearCenturyWindow years before the current one. One DateSeparator may
// follow the last number ("24.12." reads). Failure raises EConvertError "'%s' is not a valid date".
TDateTime StrToDate(const QString& s);
TDateTime StrToDate(const QString& s, const TFormatSettings& fs);
bool TryStrToDate(const QString& s, TDateTime& value);
bool TryStrToDate(const QString& s, TDateTime& value, const TFormatSettings& fs);
TDateTime StrToDateDef(const QString& s, TDateTime def);
TDateTime StrToDateDef(const QString& s, TDateTime def, const TFormatSettings& fs);
// Times: an hour, optionally TimeSeparator and minutes, optionally TimeSeparator and seconds,
// optionally DecimalSeparator and up to three digits of a fraction of a second ("5" is 500 ms:
// decided so that "zzz" text reads back and the digits mean what they say); TimeAMString/"AM" or
// TimePMString/"PM" (any letter case) before or after, which requires an hour of 1..12. Failure
// raises EConvertError "'%s' is not a valid time".
TDateTime StrToTime(const QString& s);
TDateTime StrToTime(const QString& s, const TFormatSettings& fs);
bool TryStrToTime(const QString& s, TDateTime& value);
bool TryStrToTime(const QString& s, TDateTime& value, const TFormatSettings& fs);
TDateTime StrToTimeDef(const QString& s, TDateTime def);
TDateTime StrToTimeDef(const QString& s, TDateTime def, const TFormatSettings& fs);
// A date, optionally followed by a time, or a time alone (on day 0). Nothing else may follow.
// Failure raises EConvertError "'%s' is not a valid date and time".
TDateTime StrToDateTime(const QString& s);
TDateTime StrToDateTime(const QString& s, const TFormatSettings& fs);
bool TryStrToDateTime(const QString& s, TDateTime& value);
bool TryStrToDateTime(const QString& s, TDateTime& value, const TFormatSettings& fs);
TDateTime StrToDateTimeDef(const QString& s, TDateTime def);
TDateTime StrToDateTimeDef(const QString& s, TDateTime def, const TFormatSettings& fs);

} // namespace qel
