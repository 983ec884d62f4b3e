/*
 * Writes a TDateTime as text by a pattern, and reads dates and times back from text, under one
 * TFormatSettings. Writing decodes the value into calendar fields once, then walks the pattern and
 * appends to a single output string, recursing where the pattern refers to a format held in the
 * settings. Reading moves one cursor over the text; the Try functions report failure as false, and
 * the throwing and Def forms are thin layers over them.
 */
#include "platform/rtl/RtlFormatDate.h"

#include "platform/rtl/RtlDates.h"
#include "platform/rtl/RtlExceptions.h"

#include <cmath>

namespace qel {

namespace {

// 0001-01-01 and the day after 9999-12-31, as TDateTime.
constexpr double kMinDateTime = -693593.0;
constexpr double kMaxDateTime = 2958466.0;

// The fields stay zero for a value that cannot be decoded, so its numbers print as zeros and its
// month and day names as empty text.
struct TDecoded {
  Word Year = 0, Month = 0, Day = 0, Hour = 0, Min = 0, Sec = 0, MSec = 0;
  Word DayOfWeek = 0;  // 1 = Sunday; 0 when the value is out of range
};

TDecoded Decode(TDateTime value) {
  TDecoded d;
  // Before day zero the fraction still counts forward within the day: -693593.75 is 0001-01-01 at
  // 18:00. The lower test therefore allows almost one day below kMinDateTime. NaN needs the finite
  // test, since it would pass both comparisons.
  if (!std::isfinite(value) || value <= kMinDateTime - 1.0 || value >= kMaxDateTime) return d;
  DecodeDateTime(value, d.Year, d.Month, d.Day, d.Hour, d.Min, d.Sec, d.MSec);
  if (d.Year == 0) {
    d = TDecoded();  // rounding to the millisecond carried it out of range
    return d;
  }
  d.DayOfWeek = DayOfWeek(value);
  return d;
}

QChar AsciiUpper(QChar c) {
  return (c.unicode() >= u'a' && c.unicode() <= u'z') ? QChar(c.unicode() - 32) : c;
}
bool IsAsciiLetter(QChar c) {
  const char16_t u = c.unicode();
  return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z');
}
// Only the characters of s are folded, so what must be upper-case ASCII. Text that ends too early
// is simply no match.
bool StartsWithNoCase(const QString& s, qsizetype at, const char* what) {
  for (qsizetype k = 0; what[k]; ++k) {
    if (at + k >= s.size() || AsciiUpper(s[at + k]) != QChar(what[k])) return false;
  }
  return true;
}

QString Number(int value, int digits) { return QString::number(value).rightJustified(digits, u'0'); }

template <std::size_t N>
QString Name(const std::array<QString, N>& names, int oneBased) {
  return (oneBased >= 1 && oneBased <= static_cast<int>(N)) ? names[static_cast<std::size_t>(oneBased - 1)] : QString();
}

// Keeps a reference to the settings, which must outlive the writer. Append adds to Out without
// clearing it, so nested formats write in place.
class TDateWriter {
public:
  TDateWriter(const TDecoded& d, const TFormatSettings& fs) : D(d), FS(fs) {}

  void Append(const QString& f, int level) {
    // Level 0 is the caller's pattern, level 1 a format from the settings. Without the limit a
    // ShortDateFormat containing "c" would expand itself endlessly.
    if (level >= 2) return;  // nested formats are expanded one level deep
    QChar lastToken = u' ';
    const qsizetype n = f.size();
    qsizetype i = 0;
    while (i < n) {
      const QChar starter = f[i];
      QChar token = AsciiUpper(starter);
      if (IsAsciiLetter(starter)) {
        // In "h:mm" the colon is not a letter, so lastToken is still H and the run means minutes.
        // N is then remembered, so in "h:mm m" the last run is the month again.
        if (token == u'M' && lastToken == u'H') token = u'N';
        lastToken = token;
      }
      ++i;
      // The run of the same character (letter case counts), the starter included.
      auto count = [&]() {
        int c = 1;
        while (i < n && f[i] == starter) {
          ++c;
          ++i;
        }
        return c;
      };
      switch (token.unicode()) {
        case u'Y': {
          const int c = count();
          Out += c <= 2 ? Number(D.Year % 100, 2) : Number(D.Year, 4);
          break;
        }
        case u'M': {
          const int c = count();
          if (c <= 2) Out += Number(D.Month, c);
          else if (c == 3) Out += Name(FS.ShortMonthNames, D.Month);
          else Out += Name(FS.LongMonthNames, D.Month);
          break;
        }
        case u'D': {
          const int c = count();
          if (c <= 2) Out += Number(D.Day, c);
          else if (c == 3) Out += Name(FS.ShortDayNames, D.DayOfWeek);
          else if (c == 4) Out += Name(FS.LongDayNames, D.DayOfWeek);
          else if (c == 5) Append(FS.ShortDateFormat, level + 1);
          else Append(FS.LongDateFormat, level + 1);
          break;
        }
        case u'H': {
          // The run must be consumed before the look-ahead: a leftover 'h' of "hh" would count as
          // another hour specifier and force the 24-hour clock.
          const int c = count();
          int h = D.Hour;
          if (TwelveHourAhead(f, i)) {
            if (h == 0) h = 12;
            else if (h > 12) h -= 12;
          }
          Out += Number(h, std::min(c, 2));
          break;
        }
        case u'N': Out += Number(D.Min, std::min(count(), 2)); break;
        case u'S': Out += Number(D.Sec, std::min(count(), 2)); break;
        case u'Z': Out += Number(D.MSec, std::min(count(), 3)); break;
        case u'T': Append(count() == 1 ? FS.ShortTimeFormat : FS.LongTimeFormat, level + 1); break;
        case u'C': {
          count();
          Append(FS.ShortDateFormat, level + 1);
          // A time of exactly midnight is left out, together with its space.
          if (D.Hour != 0 || D.Min != 0 || D.Sec != 0 || D.MSec != 0) {
            Out += u' ';
            Append(FS.LongTimeFormat, level + 1);
          }
          break;
        }
        case u'A': {
          // i is already past the starter, so matching begins one character back. AAAA must be
          // tried before AAA, which would match its first three letters and leave an 'a' behind.
          const qsizetype at = i - 1;
          const bool pm = D.Hour >= 12;
          if (StartsWithNoCase(f, at, "AM/PM")) {
            // The marker is copied from the pattern, so its letter case survives: "am/pm" at 15:00
            // takes two characters from offset 3, "pm". The AMPM form below uses the settings'
            // strings instead.
            Out += f.mid(at + (pm ? 3 : 0), 2);
            i = at + 5;
          } else if (StartsWithNoCase(f, at, "A/P")) {
            Out += f[at + (pm ? 2 : 0)];
            i = at + 3;
          } else if (StartsWithNoCase(f, at, "AMPM")) {
            Out += pm ? FS.TimePMString : FS.TimeAMString;
            i = at + 4;
          } else if (StartsWithNoCase(f, at, "AAAA")) {
            Out += Name(FS.LongDayNames, D.DayOfWeek);
            i = at + 4;
          } else if (StartsWithNoCase(f, at, "AAA")) {
            Out += Name(FS.ShortDayNames, D.DayOfWeek);
            i = at + 3;
          } else {
            Out += starter;
          }
          break;
        }
        case u'/':
          if (!FS.DateSeparator.isNull()) Out += FS.DateSeparator;
          break;
        case u':':
          if (!FS.TimeSeparator.isNull()) Out += FS.TimeSeparator;
          break;
        case u'\'':
        case u'"': {
          // A quote that is never closed takes the rest of the pattern as literal text.
          const qsizetype close = f.indexOf(starter, i);
          const qsizetype stop = close < 0 ? n : close;
          Out += f.mid(i, stop - i);
          i = stop < n ? stop + 1 : n;
          break;
        }
        default: Out += starter; break;
      }
    }
  }

  QString Out;

private:
  // The framework's look-ahead: from after an hour specifier to the next 'a' outside quotes; a
  // 12-hour clock when am/pm, a/p or ampm starts there. Another 'h' first means a 24-hour clock.
  static bool TwelveHourAhead(const QString& f, qsizetype from) {
    QChar quote;
    for (qsizetype p = from; p < f.size(); ++p) {
      const QChar c = f[p];
      if (!quote.isNull()) {
        if (c == quote) quote = QChar();
        continue;
      }
      if (c == u'\'' || c == u'"') {
        quote = c;
      } else if (c == u'a' || c == u'A') {
        // The first unquoted 'a' settles it either way: "h aaa am/pm" meets the day name first and
        // stays on the 24-hour clock.
        return StartsWithNoCase(f, p, "AM/PM") || StartsWithNoCase(f, p, "A/P") || StartsWithNoCase(f, p, "AMPM");
      } else if (c == u'h' || c == u'H') {
        return false;
      }
    }
    return false;
  }

  const TDecoded D;
  const TFormatSettings& FS;
};

} // namespace

QString FormatDateTime(const QString& format, TDateTime value, const TFormatSettings& fs) {
  TDateWriter w(Decode(value), fs);
  w.Append(format.isEmpty() ? QStringLiteral("C") : format, 0);
  return w.Out;
}
QString FormatDateTime(const QString& format, TDateTime value) {
  // The temporary shared_ptr lives until the call returns, so the settings stay valid even if
  // SetFormatSettings replaces them meanwhile. The other overloads without settings rely on the
  // same.
  return FormatDateTime(format, value, *CurrentFormatSettings());
}

QString DateToStr(TDateTime value, const TFormatSettings& fs) { return FormatDateTime(fs.ShortDateFormat, value, fs); }
QString DateToStr(TDateTime value) { return DateToStr(value, *CurrentFormatSettings()); }
QString TimeToStr(TDateTime value, const TFormatSettings& fs) { return FormatDateTime(fs.LongTimeFormat, value, fs); }
QString TimeToStr(TDateTime value) { return TimeToStr(value, *CurrentFormatSettings()); }
QString DateTimeToStr(TDateTime value, const TFormatSettings& fs) { return FormatDateTime(QString(), value, fs); }
QString DateTimeToStr(TDateTime value) { return DateTimeToStr(value, *CurrentFormatSettings()); }

// ---- Parsing ----------------------------------------------------------------------------------------

namespace {

// Pos is the cursor the methods share. A failed Number, Char or Symbol may still have moved it
// over spaces, so code that must go back saves Pos first. The text and the settings are held by
// reference and must outlive the scanner.
class TScanner {
public:
  TScanner(const QString& s, const TFormatSettings& fs) : S(s), FS(fs) {}

  bool AtEnd() {
    Blanks();
    return Pos >= S.size();
  }

  void Blanks() {
    while (Pos < S.size() && S[Pos] == u' ') ++Pos;
  }

  // Up to four digits (the framework stops reading at 1000 or more).
  bool Number(Word& value, int& length) {
    Blanks();
    const qsizetype start = Pos;
    int v = 0;
    // The limit is on the value, not on the digit count: "12345" yields 1234 and leaves the 5,
    // while "00012" is read whole as 12 with length 5. The result is at most 9999, which fits a
    // Word.
    while (Pos < S.size() && S[Pos].unicode() >= u'0' && S[Pos].unicode() <= u'9' && v < 1000) {
      v = v * 10 + (S[Pos].unicode() - u'0');
      ++Pos;
    }
    length = static_cast<int>(Pos - start);
    if (length == 0) return false;
    value = static_cast<Word>(v);
    return true;
  }

  bool Char(QChar c) {
    Blanks();
    if (c.isNull() || Pos >= S.size() || S[Pos] != c) return false;
    ++Pos;
    return true;
  }

  bool Symbol(const QString& sym) {
    // An empty marker would otherwise match at every position.
    if (sym.isEmpty()) return false;
    Blanks();
    if (QStringView(S).mid(Pos, sym.size()).compare(sym, Qt::CaseInsensitive) != 0) return false;
    Pos += sym.size();
    return true;
  }

  enum TDateOrder { doMDY, doDMY, doYMD };

  // The first y, m or d in ShortDateFormat decides: "dd.MM.yyyy" gives doDMY.
  TDateOrder Order() const {
    for (const QChar c : FS.ShortDateFormat) {
      switch (AsciiUpper(c).unicode()) {
        case u'Y': return doYMD;
        case u'M': return doMDY;
        case u'D': return doDMY;
        default: break;
      }
    }
    return doMDY;
  }

  bool Date(TDateTime& out) {
    Word n1 = 0, n2 = 0, n3 = 0;
    int l1 = 0, l2 = 0, l3 = 0;
    if (!(Number(n1, l1) && Char(FS.DateSeparator) && Number(n2, l2))) return false;
    const TDateOrder order = Order();
    Word y = 0, m = 0, d = 0;
    Word cy = 0, cm = 0, cd = 0;
    // The qualifier is needed because the member function Date hides the namespace one. The
    // current year replaces a missing year and anchors the two-digit window.
    DecodeDate(qel::Date(), cy, cm, cd);
    if (Char(FS.DateSeparator) && Number(n3, l3)) {
      int yearLength = l3;
      switch (order) {
        case doMDY: y = n3; m = n1; d = n2; break;
        case doDMY: y = n3; m = n2; d = n1; break;
        case doYMD: y = n1; m = n2; d = n3; yearLength = l1; break;
      }
      if (yearLength <= 2) {
        // With the current year 2030 and a window of 50, base is 1980 and its century 1900: "80"
        // stays 1980, while "79" gives 1979, lies before base and becomes 2079. The test is on
        // digits typed, so "0079" remains the year 79.
        const int base = cy - FS.TwoDigitYearCenturyWindow;
        int full = y + base / 100 * 100;
        if (FS.TwoDigitYearCenturyWindow > 0 && full < base) full += 100;
        if (full < 0 || full > 65535) return false;
        y = static_cast<Word>(full);
      }
      Char(FS.DateSeparator);  // a trailing separator is allowed
    } else {
      // Two numbers: the year is missing. (A separator just read without a number after it is the
      // allowed trailing one.)
      y = cy;
      if (order == doDMY) { d = n1; m = n2; }
      else { m = n1; d = n2; }
    }
    return TryEncodeDate(y, m, d, out);
  }

  // An AM/PM marker may stand before or after the digits; base becomes 0 or 12, and -1 means a
  // 24-hour time. Minutes and seconds may be absent and count as zero, but a time separator must
  // be followed by a number: "5 PM" is read, "5: PM" is refused.
  bool Time(TDateTime& out) {
    int base = -1;
    const qsizetype start = Pos;
    if (Symbol(FS.TimeAMString) || Symbol(QStringLiteral("AM"))) base = 0;
    else if (Symbol(FS.TimePMString) || Symbol(QStringLiteral("PM"))) base = 12;
    if (base < 0) Pos = start;
    Word hour = 0, min = 0, sec = 0, msec = 0;
    int len = 0;
    if (!Number(hour, len)) return false;
    if (Char(FS.TimeSeparator)) {
      if (!Number(min, len)) return false;
      if (Char(FS.TimeSeparator)) {
        if (!Number(sec, len)) return false;
        const qsizetype beforeFraction = Pos;
        if (Char(FS.DecimalSeparator)) {
          // Fraction digits directly after the separator, at most three.
          if (Pos >= S.size() || S[Pos].unicode() < u'0' || S[Pos].unicode() > u'9') return false;
          int digits = 0;
          int v = 0;
          while (Pos < S.size() && S[Pos].unicode() >= u'0' && S[Pos].unicode() <= u'9') {
            if (++digits > 3) return false;
            v = v * 10 + (S[Pos].unicode() - u'0');
            ++Pos;
          }
          // Scales the digits to milliseconds: "5" becomes 500 and "05" becomes 50.
          for (int k = digits; k < 3; ++k) v *= 10;
          msec = static_cast<Word>(v);
        } else {
          Pos = beforeFraction;
        }
      }
    }
    if (base < 0) {
      const qsizetype at = Pos;
      if (Symbol(FS.TimeAMString) || Symbol(QStringLiteral("AM"))) base = 0;
      else if (Symbol(FS.TimePMString) || Symbol(QStringLiteral("PM"))) base = 12;
      else Pos = at;
    }
    if (base >= 0) {
      // With a marker the hour must be 1 to 12. Turning 12 into 0 before adding base makes 12 AM
      // hour 0, 12 PM hour 12 and 1 PM hour 13.
      if (hour == 0 || hour > 12) return false;
      if (hour == 12) hour = 0;
      hour = static_cast<Word>(hour + base);
    }
    return TryEncodeTime(hour, min, sec, msec, out);
  }

  qsizetype Pos = 0;

private:
  const QString& S;
  const TFormatSettings& FS;
};

// For a negative date the time is subtracted, because the fraction's size is the time of day
// whatever the sign: day -1 at 06:00 is -1.25, whereas -0.75 would fall on day 0.
TDateTime Combine(TDateTime date, TDateTime time) { return date >= 0 ? date + time : date - time; }

} // namespace

bool TryStrToDate(const QString& s, TDateTime& value, const TFormatSettings& fs) {
  TScanner sc(s, fs);
  TDateTime d = 0;
  // Text left over after the date is a failure. value is assigned only after both checks, so the
  // caller's variable is unchanged on failure.
  if (!sc.Date(d) || !sc.AtEnd()) return false;
  value = d;
  return true;
}
bool TryStrToDate(const QString& s, TDateTime& value) { return TryStrToDate(s, value, *CurrentFormatSettings()); }

TDateTime StrToDate(const QString& s, const TFormatSettings& fs) {
  TDateTime v = 0;
  if (!TryStrToDate(s, v, fs)) throw EConvertError(Format(QString::fromLatin1(RtlMsg::InvalidDate), {s}));
  return v;
}
TDateTime StrToDate(const QString& s) { return StrToDate(s, *CurrentFormatSettings()); }

bool TryStrToTime(const QString& s, TDateTime& value, const TFormatSettings& fs) {
  TScanner sc(s, fs);
  TDateTime t = 0;
  if (!sc.Time(t) || !sc.AtEnd()) return false;
  value = t;
  return true;
}
bool TryStrToTime(const QString& s, TDateTime& value) { return TryStrToTime(s, value, *CurrentFormatSettings()); }

TDateTime StrToTime(const QString& s, const TFormatSettings& fs) {
  TDateTime v = 0;
  if (!TryStrToTime(s, v, fs)) throw EConvertError(Format(QString::fromLatin1(RtlMsg::InvalidTime), {s}));
  return v;
}
TDateTime StrToTime(const QString& s) { return StrToTime(s, *CurrentFormatSettings()); }

// Tries a date alone, then a date followed by a time, and finally the whole text as a time from
// its start. With '/' as date separator, "10:30" fails as a date and is read as a time, while "1/2
// 10:30" is a date in the current year plus a time.
bool TryStrToDateTime(const QString& s, TDateTime& value, const TFormatSettings& fs) {
  {
    TScanner sc(s, fs);
    TDateTime d = 0, t = 0;
    if (sc.Date(d)) {
      if (sc.AtEnd()) {
        value = d;
        return true;
      }
      if (sc.Time(t) && sc.AtEnd()) {
        value = Combine(d, t);
        return true;
      }
    }
  }
  return TryStrToTime(s, value, fs);
}
bool TryStrToDateTime(const QString& s, TDateTime& value) {
  return TryStrToDateTime(s, value, *CurrentFormatSettings());
}

TDateTime StrToDateTime(const QString& s, const TFormatSettings& fs) {
  TDateTime v = 0;
  if (!TryStrToDateTime(s, v, fs)) throw EConvertError(Format(QString::fromLatin1(RtlMsg::InvalidDateTime), {s}));
  return v;
}
TDateTime StrToDateTime(const QString& s) { return StrToDateTime(s, *CurrentFormatSettings()); }

// The Def forms return def exactly as given when parsing fails, without checking its range.
TDateTime StrToDateDef(const QString& s, TDateTime def, const TFormatSettings& fs) {
  TDateTime v = 0;
  return TryStrToDate(s, v, fs) ? v : def;
}
TDateTime StrToDateDef(const QString& s, TDateTime def) { return StrToDateDef(s, def, *CurrentFormatSettings()); }
TDateTime StrToTimeDef(const QString& s, TDateTime def, const TFormatSettings& fs) {
  TDateTime v = 0;
  return TryStrToTime(s, v, fs) ? v : def;
}
TDateTime StrToTimeDef(const QString& s, TDateTime def) { return StrToTimeDef(s, def, *CurrentFormatSettings()); }
TDateTime StrToDateTimeDef(const QString& s, TDateTime def, const TFormatSettings& fs) {
  TDateTime v = 0;
  return TryStrToDateTime(s, v, fs) ? v : def;
}
TDateTime StrToDateTimeDef(const QString& s, TDateTime def) {
  return StrToDateTimeDef(s, def, *CurrentFormatSettings());
}

} // namespace qel
