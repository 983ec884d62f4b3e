#include "platform/rtl/RtlFormat.h"

#include "platform/rtl/RtlExceptions.h"
#include "platform/rtl/RtlStrings.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <limits>
#include <mutex>
#include <string>

namespace qel {

// ---- Settings ---------------------------------------------------------------------------------------

namespace {
std::mutex& SettingsMutex() {
  static std::mutex m;
  return m;
}
std::shared_ptr<const TFormatSettings>& SettingsSlot() {
  static std::shared_ptr<const TFormatSettings> slot = std::make_shared<const TFormatSettings>();
  return slot;
}
} // namespace

std::shared_ptr<const TFormatSettings> CurrentFormatSettings() {
  std::lock_guard<std::mutex> lock(SettingsMutex());
  return SettingsSlot();
}

TFormatSettings FormatSettings() { return *CurrentFormatSettings(); }

void SetFormatSettings(const TFormatSettings& settings) {
  auto fresh = std::make_shared<const TFormatSettings>(settings);
  std::lock_guard<std::mutex> lock(SettingsMutex());
  SettingsSlot() = std::move(fresh);
}

// ---- Integers ---------------------------------------------------------------------------------------

QString IntToStr(Integer value) { return QString::number(value); }
QString IntToStr(Int64 value) { return QString::number(value); }

QString BoolToStr(bool value, bool useBoolStrs) {
  if (useBoolStrs) return value ? QStringLiteral("True") : QStringLiteral("False");
  return value ? QStringLiteral("-1") : QStringLiteral("0");
}

namespace {

bool IsDigit(QChar c) { return c.unicode() >= u'0' && c.unicode() <= u'9'; }

// The framework's integer reading (Val): blanks, a sign, decimal or hexadecimal digits, nothing after.
// bits is 32 or 64; decimal text must lie in the signed range, hexadecimal text in the unsigned one
// (its bits are then taken as the signed value).
bool ParseInteger(const QString& s, int bits, Int64& out) {
  const qsizetype n = s.size();
  qsizetype i = 0;
  while (i < n && s[i] == u' ') ++i;
  bool negative = false;
  if (i < n && (s[i] == u'+' || s[i] == u'-')) {
    negative = s[i] == u'-';
    ++i;
  }
  bool hex = false;
  if (i < n && (s[i] == u'$' || s[i] == u'x' || s[i] == u'X')) {
    hex = true;
    ++i;
  } else if (i + 1 < n && s[i] == u'0' && (s[i + 1] == u'x' || s[i + 1] == u'X')) {
    hex = true;
    i += 2;
  }
  if (i >= n) return false;
  const unsigned long long umax = bits == 32 ? 0xFFFFFFFFULL : ~0ULL;
  const unsigned long long smaxPos = bits == 32 ? 0x7FFFFFFFULL : 0x7FFFFFFFFFFFFFFFULL;
  unsigned long long v = 0;
  for (; i < n; ++i) {
    if (hex) {
      const int d = HexDigitValue(s[i]);
      if (d < 0) return false;
      if (v > (umax >> 4)) return false;
      v = (v << 4) | static_cast<unsigned long long>(d);
    } else {
      if (!IsDigit(s[i])) return false;
      const unsigned d = s[i].unicode() - u'0';
      if (v > (~0ULL - d) / 10) return false;
      v = v * 10 + d;
      if (v > smaxPos + 1) return false;
    }
  }
  if (!hex && v > smaxPos + (negative ? 1 : 0)) return false;
  // Two's complement: negation and the reinterpretation of hexadecimal bits wrap as in the framework.
  unsigned long long r = negative ? (0ULL - v) : v;
  if (bits == 32) {
    out = static_cast<Integer>(static_cast<std::uint32_t>(r & 0xFFFFFFFFULL));
  } else {
    out = static_cast<Int64>(r);
  }
  return true;
}

[[noreturn]] void RaiseInvalid(const char* msg, const QString& s) {
  throw EConvertError(Format(QString::fromLatin1(msg), {s}));
}

} // namespace

bool TryStrToInt(const QString& s, Integer& value) {
  Int64 v = 0;
  if (!ParseInteger(s, 32, v)) return false;
  value = static_cast<Integer>(v);
  return true;
}

Integer StrToInt(const QString& s) {
  Integer v = 0;
  if (!TryStrToInt(s, v)) RaiseInvalid(RtlMsg::InvalidInteger, s);
  return v;
}

Integer StrToIntDef(const QString& s, Integer def) {
  Integer v = 0;
  return TryStrToInt(s, v) ? v : def;
}

bool TryStrToInt64(const QString& s, Int64& value) { return ParseInteger(s, 64, value); }

Int64 StrToInt64(const QString& s) {
  Int64 v = 0;
  if (!TryStrToInt64(s, v)) RaiseInvalid(RtlMsg::InvalidInteger, s);
  return v;
}

Int64 StrToInt64Def(const QString& s, Int64 def) {
  Int64 v = 0;
  return TryStrToInt64(s, v) ? v : def;
}

// ---- Floating text in -------------------------------------------------------------------------------

namespace {

// The decimal text of a number, split into its parts; shared by the Double and Currency readers.
struct TDecimalText {
  bool Negative = false;
  std::string IntDigits;   // as written
  std::string FracDigits;  // as written
  long Exponent = 0;       // saturated at +-100000
};

bool ScanDecimal(const QString& s, QChar decimalSeparator, TDecimalText& t) {
  qsizetype b = 0, e = s.size();
  while (b < e && s[b] == u' ') ++b;
  while (e > b && s[e - 1] == u' ') --e;
  qsizetype i = b;
  if (i < e && (s[i] == u'+' || s[i] == u'-')) {
    t.Negative = s[i] == u'-';
    ++i;
  }
  while (i < e && IsDigit(s[i])) t.IntDigits.push_back(static_cast<char>(s[i++].unicode()));
  if (i < e && s[i] == decimalSeparator) {
    ++i;
    while (i < e && IsDigit(s[i])) t.FracDigits.push_back(static_cast<char>(s[i++].unicode()));
  }
  if (t.IntDigits.empty() && t.FracDigits.empty()) return false;
  if (i < e && (s[i] == u'e' || s[i] == u'E')) {
    ++i;
    bool expNeg = false;
    if (i < e && (s[i] == u'+' || s[i] == u'-')) {
      expNeg = s[i] == u'-';
      ++i;
    }
    if (i >= e || !IsDigit(s[i])) return false;
    long x = 0;
    while (i < e && IsDigit(s[i])) {
      x = std::min<long>(x * 10 + (s[i].unicode() - u'0'), 100000);
      ++i;
    }
    t.Exponent = expNeg ? -x : x;
  }
  return i == e;
}

bool ParseFloat(const QString& s, QChar decimalSeparator, double& out) {
  {
    qsizetype b = 0, e = s.size();
    while (b < e && s[b] == u' ') ++b;
    while (e > b && s[e - 1] == u' ') --e;
    const QString t = s.mid(b, e - b).toUpper();
    if (t == QLatin1String("NAN")) { out = std::numeric_limits<double>::quiet_NaN(); return true; }
    if (t == QLatin1String("INF") || t == QLatin1String("+INF")) { out = std::numeric_limits<double>::infinity(); return true; }
    if (t == QLatin1String("-INF")) { out = -std::numeric_limits<double>::infinity(); return true; }
  }
  TDecimalText t;
  if (!ScanDecimal(s, decimalSeparator, t)) return false;
  // Magnitude of the first significant digit, to tell overflow from underflow.
  const std::string all = t.IntDigits + t.FracDigits;
  const auto firstSig = all.find_first_not_of('0');
  if (firstSig == std::string::npos) {
    out = t.Negative ? -0.0 : 0.0;
    return true;
  }
  const long e10 = static_cast<long>(t.IntDigits.size()) - static_cast<long>(firstSig) + t.Exponent;
  std::string text = (t.IntDigits.empty() ? std::string("0") : t.IntDigits);
  if (!t.FracDigits.empty()) text += "." + t.FracDigits;
  // Appended piece by piece: g++ 12 at -O2 misreads `"e" + std::string` as an overlapping copy.
  text += 'e';
  text += std::to_string(t.Exponent);
  double v = 0;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), v, std::chars_format::general);
  if (r.ptr != text.data() + text.size()) return false;
  if (r.ec == std::errc::result_out_of_range) {
    if (e10 > 0) return false;
    v = 0.0;
  } else if (r.ec != std::errc()) {
    return false;
  }
  out = t.Negative ? -v : v;
  return true;
}

// Exact decimal text to a Currency amount, rounding at the fourth decimal half to even.
bool ParseCurrency(const QString& s, QChar decimalSeparator, Currency& out) {
  TDecimalText t;
  if (!ScanDecimal(s, decimalSeparator, t)) return false;
  std::string digits = t.IntDigits + t.FracDigits;
  long point = static_cast<long>(t.IntDigits.size()) + t.Exponent;  // digits before the point
  const auto firstSig = digits.find_first_not_of('0');
  if (firstSig == std::string::npos) {
    out = Currency();
    return true;
  }
  digits.erase(0, firstSig);
  point -= static_cast<long>(firstSig);
  const long units = point + 4;  // digits of the raw amount
  if (units > 19) return false;
  unsigned long long raw = 0;
  for (long k = 0; k < units; ++k) {
    const unsigned d = k < static_cast<long>(digits.size()) ? static_cast<unsigned>(digits[k] - '0') : 0u;
    raw = raw * 10 + d;  // at most 19 digits: fits in 64 unsigned bits
  }
  // The digits left over decide the rounding.
  bool up = false;
  if (units >= 0 && units < static_cast<long>(digits.size())) {
    const char first = digits[units];
    const bool rest = digits.find_first_not_of('0', units + 1) != std::string::npos;
    up = first > '5' || (first == '5' && (rest || (raw & 1ULL)));
  } else if (units < 0) {
    up = false;  // below half a unit
  }
  if (up) ++raw;
  const unsigned long long limit = t.Negative ? 0x8000000000000000ULL : 0x7FFFFFFFFFFFFFFFULL;
  if (raw > limit) return false;
  out = Currency::FromRaw(t.Negative ? static_cast<Int64>(0ULL - raw) : static_cast<Int64>(raw));
  return true;
}

} // namespace

bool TryStrToFloat(const QString& s, double& value, const TFormatSettings& fs) {
  return ParseFloat(s, fs.DecimalSeparator, value);
}
bool TryStrToFloat(const QString& s, double& value) { return TryStrToFloat(s, value, *CurrentFormatSettings()); }

double StrToFloat(const QString& s, const TFormatSettings& fs) {
  double v = 0;
  if (!TryStrToFloat(s, v, fs)) RaiseInvalid(RtlMsg::InvalidFloat, s);
  return v;
}
double StrToFloat(const QString& s) { return StrToFloat(s, *CurrentFormatSettings()); }

double StrToFloatDef(const QString& s, double def, const TFormatSettings& fs) {
  double v = 0;
  return TryStrToFloat(s, v, fs) ? v : def;
}
double StrToFloatDef(const QString& s, double def) { return StrToFloatDef(s, def, *CurrentFormatSettings()); }

bool TryStrToCurr(const QString& s, Currency& value, const TFormatSettings& fs) {
  return ParseCurrency(s, fs.DecimalSeparator, value);
}
bool TryStrToCurr(const QString& s, Currency& value) { return TryStrToCurr(s, value, *CurrentFormatSettings()); }

Currency StrToCurr(const QString& s, const TFormatSettings& fs) {
  Currency v;
  if (!TryStrToCurr(s, v, fs)) RaiseInvalid(RtlMsg::InvalidFloat, s);
  return v;
}
Currency StrToCurr(const QString& s) { return StrToCurr(s, *CurrentFormatSettings()); }

Currency StrToCurrDef(const QString& s, Currency def, const TFormatSettings& fs) {
  Currency v;
  return TryStrToCurr(s, v, fs) ? v : def;
}
Currency StrToCurrDef(const QString& s, Currency def) { return StrToCurrDef(s, def, *CurrentFormatSettings()); }

// ---- Decimal expansion and rounding -----------------------------------------------------------------

namespace {

// A number as decimal digits: 0.Digits x 10^Exponent. Digits has no leading or trailing zeros and is
// empty for zero (a zero is never negative).
struct TFloatRec {
  enum TKind { Finite, NaN, PosInf, NegInf };
  TKind Kind = Finite;
  bool Negative = false;
  int Exponent = 0;
  std::string Digits;
  bool IsZero() const { return Kind == Finite && Digits.empty(); }
};

constexpr int kDoublePrecision = 15;    // significant digits a Double shows
constexpr int kCurrencyPrecision = 19;  // every digit of an Int64 amount
constexpr int kNoDecimalLimit = 9999;

void StripTrailingZeros(TFloatRec& r) {
  while (!r.Digits.empty() && r.Digits.back() == '0') r.Digits.pop_back();
  if (r.Digits.empty()) {
    r.Exponent = 0;
    r.Negative = false;
  }
}

TFloatRec ExpandCurrency(Currency c) {
  TFloatRec r;
  const Int64 raw = c.Raw();
  r.Negative = raw < 0;
  const unsigned long long mag = raw < 0 ? 0ULL - static_cast<unsigned long long>(raw) : static_cast<unsigned long long>(raw);
  r.Digits = std::to_string(mag);
  if (mag == 0) r.Digits.clear();
  r.Exponent = static_cast<int>(r.Digits.size()) - 4;
  StripTrailingZeros(r);
  return r;
}

// THE ROUNDING RULE OF THE PROJECT (number formatting; Round() and the Currency conversions round half
// to even and are not affected):
//   A Double is first written as its decimal expansion to 15 significant digits (the framework's
//   Double precision; std::to_chars gives the correctly rounded digits), so a value shows as the user
//   entered it: 2.675, whose binary value is 2.67499999999999982..., expands to 2.67500000000000.
//   That expansion is then rounded HALF AWAY FROM ZERO at the digit the format asks for (at most
//   `precision` significant digits and at most `decimals` digits after the point):
//   FormatFloat('0.00', 2.675) = "2.68", FormatFloat('0', 2.5) = "3", FormatFloat('0', -2.5) = "-3".
//   A Currency amount is expanded exactly (four decimals, no binary step) and rounded the same way.
//   A result of zero is not negative, so no routine writes "-0".
TFloatRec ExpandDouble(double v) {
  TFloatRec r;
  if (std::isnan(v)) { r.Kind = TFloatRec::NaN; return r; }
  if (std::isinf(v)) { r.Kind = v < 0 ? TFloatRec::NegInf : TFloatRec::PosInf; return r; }
  if (v == 0) return r;
  r.Negative = v < 0;
  char buf[64];
  const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific,
                                 kDoublePrecision - 1);
  // "d.dddddddddddddde+XX"
  const char* p = buf;
  const char* end = res.ptr;
  while (p < end && *p != 'e') {
    if (*p != '.') r.Digits.push_back(*p);
    ++p;
  }
  int exp = 0;
  std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), end, exp);
  r.Exponent = exp + 1;
  StripTrailingZeros(r);
  return r;
}

void RoundDecimal(TFloatRec& r, int precision, int decimals) {
  if (r.Kind != TFloatRec::Finite || r.Digits.empty()) return;
  long keep = precision;
  if (decimals < kNoDecimalLimit) keep = std::min<long>(keep, static_cast<long>(r.Exponent) + decimals);
  if (keep >= static_cast<long>(r.Digits.size())) return;
  if (keep < 0) {
    r.Digits.clear();
    StripTrailingZeros(r);
    return;
  }
  const bool up = r.Digits[static_cast<std::size_t>(keep)] >= '5';  // half away from zero
  r.Digits.resize(static_cast<std::size_t>(keep));
  if (up) {
    while (!r.Digits.empty() && r.Digits.back() == '9') r.Digits.pop_back();
    if (r.Digits.empty()) {
      r.Digits.assign(1, '1');  // not `= "1"`: g++ 12 -O2 reports a bogus -Wrestrict for that
      ++r.Exponent;
    } else {
      ++r.Digits.back();
    }
  }
  StripTrailingZeros(r);
}

QString SpecialText(const TFloatRec& r) {
  switch (r.Kind) {
    case TFloatRec::NaN: return QStringLiteral("NAN");
    case TFloatRec::PosInf: return QStringLiteral("INF");
    case TFloatRec::NegInf: return QStringLiteral("-INF");
    default: return QString();
  }
}

// Integer digits with the thousands separator between groups of three (none when it is null).
QString Group(const QString& digits, QChar sep) {
  if (sep.isNull() || digits.size() <= 3) return digits;
  QString out;
  out.reserve(digits.size() + digits.size() / 3);
  const qsizetype n = digits.size();
  for (qsizetype i = 0; i < n; ++i) {
    out += digits[i];
    const qsizetype left = n - 1 - i;
    if (left > 0 && left % 3 == 0) out += sep;
  }
  return out;
}

QChar DigitAt(const TFloatRec& r, long index) {
  return (index >= 0 && index < static_cast<long>(r.Digits.size())) ? QChar(r.Digits[static_cast<std::size_t>(index)])
                                                                     : QChar(u'0');
}

// The unsigned fixed-point text: all integer digits (at least "0") and exactly `decimals` decimals.
QString FixedText(const TFloatRec& r, int decimals, bool group, const TFormatSettings& fs) {
  QString intPart;
  for (long k = 0; k < r.Exponent; ++k) intPart += DigitAt(r, k);
  if (intPart.isEmpty()) intPart = QStringLiteral("0");
  if (group) intPart = Group(intPart, fs.ThousandSeparator);
  if (decimals <= 0) return intPart;
  QString frac;
  for (int k = 0; k < decimals; ++k) frac += DigitAt(r, r.Exponent + k);
  return intPart + fs.DecimalSeparator + frac;
}

QString ExponentDigits(int value, int minDigits) {
  return QString::number(std::abs(value)).rightJustified(std::max(minDigits, 1), u'0');
}

QString GeneralText(const TFloatRec& r, int precision, int expDigits, const TFormatSettings& fs) {
  if (r.IsZero()) return QStringLiteral("0");
  QString out = r.Negative ? QStringLiteral("-") : QString();
  const int len = static_cast<int>(r.Digits.size());
  if (r.Exponent > precision || r.Exponent < -3) {
    out += QChar(r.Digits[0]);
    if (len > 1) out += fs.DecimalSeparator + QString::fromLatin1(r.Digits.data() + 1, len - 1);
    const int e = r.Exponent - 1;
    out += u'E';
    if (e < 0) out += u'-';
    out += ExponentDigits(e, std::clamp(expDigits, 0, 4));
    return out;
  }
  const int decimals = std::max(0, len - r.Exponent);
  return out + FixedText(r, decimals, false, fs);
}

QString ExponentText(const TFloatRec& r, int precision, int expDigits, const TFormatSettings& fs) {
  QString out = r.Negative ? QStringLiteral("-") : QString();
  out += DigitAt(r, 0);
  out += fs.DecimalSeparator;
  for (int k = 1; k < precision; ++k) out += DigitAt(r, k);
  const int e = r.IsZero() ? 0 : r.Exponent - 1;
  out += u'E';
  out += e < 0 ? u'-' : u'+';
  out += ExponentDigits(e, std::clamp(expDigits, 0, 4));
  return out;
}

QString PlaceCurrency(const QString& number, bool negative, const TFormatSettings& fs) {
  static const char* const kPositive[4] = {"$1", "1$", "$ 1", "1 $"};
  static const char* const kNegative[16] = {"($1)", "-$1", "$-1", "$1-", "(1$)", "-1$", "1-$", "1$-",
                                            "-1 $", "-$ 1", "1 $-", "$ 1-", "$ -1", "1- $", "($ 1)", "(1 $)"};
  // Settings out of range fall back to format 0.
  const char* layout = negative ? kNegative[fs.NegCurrFormat < 16 ? fs.NegCurrFormat : 0]
                                : kPositive[fs.CurrencyFormat < 4 ? fs.CurrencyFormat : 0];
  QString out;
  for (const char* p = layout; *p; ++p) {
    if (*p == '$') out += fs.CurrencyString;
    else if (*p == '1') out += number;
    else out += QChar(*p);
  }
  return out;
}

// The five styles on an expanded number; `precision` is already clamped.
QString FloatText(TFloatRec r, TFloatFormat format, int precision, int digits, const TFormatSettings& fs) {
  if (r.Kind != TFloatRec::Finite) return SpecialText(r);
  switch (format) {
    case ffExponent:
      RoundDecimal(r, precision, kNoDecimalLimit);
      return ExponentText(r, precision, digits, fs);
    case ffFixed:
    case ffNumber:
    case ffCurrency: {
      digits = std::clamp(digits, 0, 18);
      RoundDecimal(r, precision, digits);
      // More integer digits than the precision: the general form, as the framework does.
      if (r.Exponent > precision) return GeneralText(r, precision, std::min(digits, 4), fs);
      const QString number = FixedText(r, digits, format != ffFixed, fs);
      if (format == ffCurrency) return PlaceCurrency(number, r.Negative, fs);
      return r.Negative ? u'-' + number : number;
    }
    case ffGeneral:
    default:
      RoundDecimal(r, precision, kNoDecimalLimit);
      return GeneralText(r, precision, digits, fs);
  }
}

} // namespace

QString FloatToStrF(double value, TFloatFormat format, Integer precision, Integer digits, const TFormatSettings& fs) {
  return FloatText(ExpandDouble(value), format, std::clamp<Integer>(precision, 2, 18), digits, fs);
}
QString FloatToStrF(double value, TFloatFormat format, Integer precision, Integer digits) {
  return FloatToStrF(value, format, precision, digits, *CurrentFormatSettings());
}

QString FloatToStr(double value, const TFormatSettings& fs) { return FloatToStrF(value, ffGeneral, 15, 0, fs); }
QString FloatToStr(double value) { return FloatToStr(value, *CurrentFormatSettings()); }

QString CurrToStrF(Currency value, TFloatFormat format, Integer digits, const TFormatSettings& fs) {
  return FloatText(ExpandCurrency(value), format, kCurrencyPrecision, digits, fs);
}
QString CurrToStrF(Currency value, TFloatFormat format, Integer digits) {
  return CurrToStrF(value, format, digits, *CurrentFormatSettings());
}

QString CurrToStr(Currency value, const TFormatSettings& fs) { return CurrToStrF(value, ffGeneral, 0, fs); }
QString CurrToStr(Currency value) { return CurrToStr(value, *CurrentFormatSettings()); }

// ---- Patterns ---------------------------------------------------------------------------------------

namespace {

// Up to three sections, split at ';' outside quotes; anything after a third ';' is ignored.
std::array<QString, 3> SplitSections(const QString& format, int& count) {
  std::array<QString, 3> out;
  count = 1;
  QChar quote;
  for (const QChar c : format) {
    if (!quote.isNull()) {
      if (c == quote) quote = QChar();
    } else if (c == u'\'' || c == u'"') {
      quote = c;
    } else if (c == u';') {
      if (count == 3) break;
      ++count;
      continue;
    }
    out[static_cast<std::size_t>(count - 1)] += c;
  }
  return out;
}

struct TSectionScan {
  int IntPlaces = 0;        // '0'/'#' before the decimal point
  int DecPlaces = 0;        // after it
  int FirstZero = INT_MAX;  // placeholder index of the first '0'
  int LastZero = 0;         // placeholder count up to and including the last '0'
  bool HasPoint = false;
  bool Thousands = false;
  bool Scientific = false;
};

bool IsExponentAt(const QString& s, qsizetype i) {
  return (s[i] == u'E' || s[i] == u'e') && i + 1 < s.size() && (s[i + 1] == u'+' || s[i + 1] == u'-');
}

TSectionScan ScanSection(const QString& s) {
  TSectionScan sc;
  int places = 0;
  const qsizetype n = s.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = s[i];
    if (c == u'\'' || c == u'"') {
      const qsizetype close = s.indexOf(c, i + 1);
      i = close < 0 ? n : close;
    } else if (c == u'0' || c == u'#') {
      if (c == u'0') sc.FirstZero = std::min(sc.FirstZero, places);
      ++places;
      if (c == u'0') sc.LastZero = places;
      if (sc.HasPoint) ++sc.DecPlaces;
      else ++sc.IntPlaces;
    } else if (c == u'.') {
      sc.HasPoint = true;
    } else if (c == u',') {
      sc.Thousands = true;
    } else if (!sc.Scientific && IsExponentAt(s, i)) {
      sc.Scientific = true;
      i += 1;
      while (i + 1 < n && s[i + 1] == u'0') ++i;
    }
  }
  return sc;
}

// Writes one section for an expanded number (already known to be finite). `rec` is rounded here.
// Returns false when the number rounds to zero and was not zero before (the caller then changes
// section).
bool ApplySection(const QString& s, TFloatRec rec, int precision, bool writeMinus, const TFormatSettings& fs,
                  QString& out, bool& roundedToZero) {
  const TSectionScan sc = ScanSection(s);
  const bool wasZero = rec.IsZero();
  int shownExp = 0;
  QString ints, decs;
  if (sc.Scientific) {
    RoundDecimal(rec, std::clamp(sc.IntPlaces + sc.DecPlaces, 1, std::min(precision, 18)), kNoDecimalLimit);
    if (!rec.IsZero()) {
      shownExp = rec.Exponent - sc.IntPlaces;
      for (int k = 0; k < sc.IntPlaces; ++k) ints += DigitAt(rec, k);
      for (long k = sc.IntPlaces; k < static_cast<long>(rec.Digits.size()); ++k) decs += DigitAt(rec, k);
      while (ints.startsWith(u'0')) ints.remove(0, 1);
    }
  } else {
    RoundDecimal(rec, precision, sc.DecPlaces);
    if (!rec.IsZero()) {
      for (long k = 0; k < rec.Exponent; ++k) ints += DigitAt(rec, k);
      for (long k = std::max(rec.Exponent, 0); k < static_cast<long>(rec.Digits.size()); ++k) decs += DigitAt(rec, k);
      if (rec.Exponent < 0) decs = QString(-rec.Exponent, u'0') + decs;
    }
  }
  roundedToZero = rec.IsZero() && !wasZero;
  if (roundedToZero) return false;

  const int intForced = sc.FirstZero < sc.IntPlaces ? sc.IntPlaces - sc.FirstZero : 0;
  const int decForced = sc.LastZero > sc.IntPlaces ? sc.LastZero - sc.IntPlaces : 0;
  if (ints.size() < intForced) ints = QString(intForced - ints.size(), u'0') + ints;
  while (decs.size() > decForced && decs.endsWith(u'0')) decs.chop(1);
  if (decs.size() < decForced) decs += QString(decForced - decs.size(), u'0');

  const QChar sep = sc.Thousands ? fs.ThousandSeparator : QChar();
  const qsizetype intLen = ints.size();
  auto putInt = [&](qsizetype from, qsizetype to) {  // digits [from, to) of ints
    for (qsizetype p = from; p < to; ++p) {
      out += ints[p];
      const qsizetype left = intLen - 1 - p;
      if (!sep.isNull() && left > 0 && left % 3 == 0) out += sep;
    }
  };

  if (writeMinus && rec.Negative) out += u'-';
  const qsizetype lead = intLen - sc.IntPlaces;  // > 0: extra digits go to the first placeholder
  int intIndex = 0, decIndex = 0;
  bool pointSeen = false, exponentDone = false;
  const qsizetype n = s.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = s[i];
    if (c == u'\'' || c == u'"') {
      const qsizetype close = s.indexOf(c, i + 1);
      const qsizetype stop = close < 0 ? n : close;
      out += s.mid(i + 1, stop - i - 1);
      i = stop;
    } else if (c == u'0' || c == u'#') {
      if (!pointSeen) {
        if (lead > 0) {
          if (intIndex == 0) putInt(0, lead + 1);
          else putInt(lead + intIndex, lead + intIndex + 1);
        } else {
          const qsizetype p = intIndex + lead;
          if (p >= 0) putInt(p, p + 1);
        }
        ++intIndex;
      } else {
        if (decIndex < decs.size()) out += decs[decIndex];
        ++decIndex;
      }
    } else if (c == u'.') {
      if (!pointSeen) {
        pointSeen = true;
        if (sc.IntPlaces == 0) putInt(0, intLen);
        if (!decs.isEmpty()) out += fs.DecimalSeparator;
      }
    } else if (c == u',') {
      // grouping only
    } else if (sc.Scientific && !exponentDone && IsExponentAt(s, i)) {
      exponentDone = true;
      const bool plusForm = s[i + 1] == u'+';
      out += c;
      if (shownExp < 0) out += u'-';
      else if (plusForm) out += u'+';
      i += 1;
      int zeros = 0;
      while (i + 1 < n && s[i + 1] == u'0') {
        ++zeros;
        ++i;
      }
      out += ExponentDigits(shownExp, std::min(zeros, 4));
    } else {
      out += c;
    }
  }
  return true;
}

// False when the general form is to be used instead (the chosen section is empty, or the value has
// more integer digits than a pattern without an exponent writes).
bool FormatPattern(const QString& format, const TFloatRec& value, int precision, const TFormatSettings& fs,
                   QString& out) {
  if (value.Kind != TFloatRec::Finite) {
    out = SpecialText(value);
    return true;
  }
  int count = 0;
  const std::array<QString, 3> sections = SplitSections(format, count);
  int index = 0;
  if (value.IsZero()) {
    if (count >= 3 && !sections[2].isEmpty()) index = 2;
  } else if (value.Negative) {
    if (count >= 2 && !sections[1].isEmpty()) index = 1;
  }
  if (sections[static_cast<std::size_t>(index)].isEmpty()) return false;
  // More than 18 integer digits only fit an exponent pattern; any other takes the general form.
  if (value.Exponent > 18 && !ScanSection(sections[static_cast<std::size_t>(index)]).Scientific) return false;
  bool roundedToZero = false;
  if (ApplySection(sections[static_cast<std::size_t>(index)], value, precision, index == 0, fs, out, roundedToZero))
    return true;
  // The number rounds to zero at this section's decimals: it is zero, written by the zero section or
  // the positive one, without a sign.
  index = (count >= 3 && !sections[2].isEmpty()) ? 2 : 0;
  out.clear();
  if (sections[static_cast<std::size_t>(index)].isEmpty()) {
    out = QStringLiteral("0");
    return true;
  }
  ApplySection(sections[static_cast<std::size_t>(index)], TFloatRec(), precision, false, fs, out, roundedToZero);
  return true;
}

} // namespace

QString FormatFloat(const QString& format, double value, const TFormatSettings& fs) {
  QString out;
  if (!format.isEmpty() && FormatPattern(format, ExpandDouble(value), kDoublePrecision, fs, out)) return out;
  return FloatToStrF(value, ffGeneral, 15, 0, fs);
}
QString FormatFloat(const QString& format, double value) { return FormatFloat(format, value, *CurrentFormatSettings()); }

QString FormatCurr(const QString& format, Currency value, const TFormatSettings& fs) {
  QString out;
  if (!format.isEmpty() && FormatPattern(format, ExpandCurrency(value), kCurrencyPrecision, fs, out)) return out;
  return CurrToStrF(value, ffGeneral, 0, fs);
}
QString FormatCurr(const QString& format, Currency value) { return FormatCurr(format, value, *CurrentFormatSettings()); }

} // namespace qel
