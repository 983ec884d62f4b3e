/*
 * Converts between calendar fields and a TDateTime, a double whose whole part counts days from
 * 1899-12-30 and whose fraction is the time of day. Encoding validates the fields and sums days or
 * milliseconds; decoding first passes through Split, so date and time agree on which day a value
 * near midnight belongs to. The current time comes from a replaceable hook or the system clock,
 * and Date and Time both derive from Now, so a replaced clock governs all three.
 */
#include "platform/rtl/RtlDates.h"

#include "platform/rtl/RtlExceptions.h"

#include <QDateTime>
#include <cmath>

namespace qel {

namespace {
// A function-local static is constructed on first use, so the hook exists even if SetClock runs
// during static initialization.
std::function<TDateTime()>& ClockHook() {
  static std::function<TDateTime()> hook;
  return hook;
}
constexpr Word kMonthDays[2][12] = {{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
                                    {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31}};
} // namespace

bool IsLeapYear(Word year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

Word DaysInMonth(Word year, Word month) {
  if (month < 1 || month > 12) return 0;
  return kMonthDays[IsLeapYear(year) ? 1 : 0][month - 1];
}

// Leaves date untouched on failure. Otherwise it counts days with 0001-01-01 as day 1 and shifts
// the origin: 1900-01-01 gives 1 + 1899 * 365 + 474 - 18 + 4 = 693596, less DateDelta = 2.
bool TryEncodeDate(Word year, Word month, Word day, TDateTime& date) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month)) return false;
  Integer days = day;
  for (Word m = 1; m < month; ++m) days += DaysInMonth(year, m);
  const Integer y = year - 1;
  days += y * 365 + y / 4 - y / 100 + y / 400;
  date = static_cast<double>(days - DateDelta);
  return true;
}

bool TryEncodeTime(Word hour, Word min, Word sec, Word msec, TDateTime& time) {
  if (hour >= 24 || min >= 60 || sec >= 60 || msec >= 1000) return false;
  // The fraction is the share of a day: 6:00 is 21600000 / 86400000 = 0.25.
  time = (hour * 3600000.0 + min * 60000.0 + sec * 1000.0 + msec) / MSecsPerDay;
  return true;
}

TDateTime EncodeDate(Word year, Word month, Word day) {
  TDateTime d = 0;
  if (!TryEncodeDate(year, month, day, d)) throw EConvertError(QString::fromLatin1(RtlMsg::DateEncodeError));
  return d;
}

TDateTime EncodeTime(Word hour, Word min, Word sec, Word msec) {
  TDateTime t = 0;
  if (!TryEncodeTime(hour, min, sec, msec, t)) throw EConvertError(QString::fromLatin1(RtlMsg::TimeEncodeError));
  return t;
}

namespace {
// Milliseconds of the day and the day number, rounding to the nearest millisecond first so that
// 0.99999999999 is the next midnight rather than 23:59:59.999 plus noise.
void Split(TDateTime dt, Int64& day, Int64& msOfDay) {
  // Truncation goes toward zero, so -1.25 splits into day -1 and 6:00, not day -2 and 18:00.
  double whole = std::trunc(dt);
  double frac = std::fabs(dt - whole);
  Int64 ms = static_cast<Int64>(std::llround(frac * MSecsPerDay));
  day = static_cast<Int64>(whole);
  if (ms >= 86400000) {
    ms -= 86400000;
    // The carry moves away from zero because the fraction of a negative value does too:
    // -1.99999999999 becomes day -2 at midnight.
    day += dt < 0 ? -1 : 1;
  }
  msOfDay = ms;
}
} // namespace

void DecodeDate(TDateTime date, Word& year, Word& month, Word& day) {
  Int64 dayNo = 0, ms = 0;
  Split(date, dayNo, ms);
  Int64 t = dayNo + DateDelta;  // days since 0001-01-01, 1-based below
  // 3652059 is the day number of 9999-12-31. Dates outside years 1 to 9999 come back as three
  // zeros, not as an exception.
  if (t <= 0 || t > 3652059) {
    year = month = day = 0;
    return;
  }
  --t;
  Int64 y = 1;
  const Int64 d400 = 146097, d100 = 36524, d4 = 1461;
  y += (t / d400) * 400;
  t %= d400;
  Int64 i = t / d100;
  Int64 d = t % d100;
  // The last day of a 400-year cycle would fall into a fifth century: t = 146096 gives i = 4, d =
  // 0, corrected to i = 3, d = 36524.
  if (i == 4) { --i; d += d100; }
  y += i * 100;
  i = d / d4;
  d %= d4;
  y += i * 4;
  i = d / 365;
  d %= 365;
  // The same correction for the last day of a leap year: d = 1460 gives i = 4, d = 0, corrected to
  // i = 3, d = 365.
  if (i == 4) { --i; d += 365; }
  y += i;
  year = static_cast<Word>(y);
  const int leap = IsLeapYear(year) ? 1 : 0;
  Word m = 1;
  // d is the zero-based day of the year, at most 365 in a leap year and 364 otherwise, so the walk
  // stops by December.
  while (d >= kMonthDays[leap][m - 1]) {
    d -= kMonthDays[leap][m - 1];
    ++m;
  }
  month = m;
  day = static_cast<Word>(d + 1);
}

void DecodeTime(TDateTime time, Word& hour, Word& min, Word& sec, Word& msec) {
  Int64 dayNo = 0, ms = 0;
  Split(time, dayNo, ms);
  hour = static_cast<Word>(ms / 3600000);
  min = static_cast<Word>(ms / 60000 % 60);
  sec = static_cast<Word>(ms / 1000 % 60);
  msec = static_cast<Word>(ms % 1000);
}

void DecodeDateTime(TDateTime dt, Word& year, Word& month, Word& day, Word& hour, Word& min, Word& sec, Word& msec) {
  DecodeDate(dt, year, month, day);
  DecodeTime(dt, hour, min, sec, msec);
}

Word DayOfWeek(TDateTime date) {
  Int64 dayNo = 0, ms = 0;
  Split(date, dayNo, ms);
  // 1899-12-30 was a Saturday.
  // Day 1 (0001-01-01) was a Monday, so the remainder is 0 for Sunday.
  const Int64 r = ((dayNo + DateDelta) % 7 + 7) % 7;
  // Day 0 leaves 693594 % 7 = 6 and returns 7, Saturday.
  return static_cast<Word>(r + 1);
}

void SetClock(std::function<TDateTime()> clock) { ClockHook() = std::move(clock); }

TDateTime Now() {
  if (ClockHook()) return ClockHook()();
  // The clock is read once for both halves, so midnight cannot fall between taking the date and
  // taking the time.
  const QDateTime now = QDateTime::currentDateTime();
  const QDate d = now.date();
  const QTime t = now.time();
  return EncodeDate(static_cast<Word>(d.year()), static_cast<Word>(d.month()), static_cast<Word>(d.day())) +
         EncodeTime(static_cast<Word>(t.hour()), static_cast<Word>(t.minute()), static_cast<Word>(t.second()),
                    static_cast<Word>(t.msec()));
}

TDateTime Date() { return std::trunc(Now()); }

TDateTime Time() {
  const TDateTime n = Now();
  return n - std::trunc(n);
}

} // namespace qel
