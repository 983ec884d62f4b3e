#pragma once
// TDateTime arithmetic and the clock. Text conversions live with the formatting routines.
#include "platform/rtl/RtlTypes.h"

#include <functional>

namespace qel {

constexpr double MSecsPerDay = 86400000.0;
// Days between 0001-01-01 and 1899-12-30.
constexpr Integer DateDelta = 693594;

bool IsLeapYear(Word year);
Word DaysInMonth(Word year, Word month);
bool TryEncodeDate(Word year, Word month, Word day, TDateTime& date);
bool TryEncodeTime(Word hour, Word min, Word sec, Word msec, TDateTime& time);
// Invalid arguments raise EConvertError.
TDateTime EncodeDate(Word year, Word month, Word day);
TDateTime EncodeTime(Word hour, Word min, Word sec, Word msec);
// The date part is the integer part; for negative values the time is the absolute fraction.
void DecodeDate(TDateTime date, Word& year, Word& month, Word& day);
void DecodeTime(TDateTime time, Word& hour, Word& min, Word& sec, Word& msec);
void DecodeDateTime(TDateTime dt, Word& year, Word& month, Word& day, Word& hour, Word& min, Word& sec, Word& msec);
// 1 = Sunday .. 7 = Saturday.
Word DayOfWeek(TDateTime date);

TDateTime Now();
TDateTime Date();
TDateTime Time();

// Replaces the wall clock (local time) with a fixed or scripted one; nullptr restores the real clock.
void SetClock(std::function<TDateTime()> clock);

} // namespace qel
