/*
 * Holds the column definitions of a dataset and the fields that carry the current record's values.
 * A field keeps its value as a QVariant and converts it on request: the family, derived from the
 * declared type, decides which conversions are allowed, and the type actually stored then decides
 * how the value is read. Null gives an empty or zero result, a forbidden conversion raises through
 * AccessError, and numbers that do not fit raise a range error. AsString and Value build on the
 * typed getters, and DisplayText adds the display format and the application's settings.
 */
#include "platform/db/DbFields.h"

#include "platform/db/DbDataSet.h"
#include "platform/rtl/RtlDates.h"
#include "platform/rtl/RtlFormat.h"
#include "platform/rtl/RtlFormatDate.h"
#include "platform/rtl/RtlMath.h"
#include "platform/rtl/RtlStreams.h"

#include <QDateTime>
#include <QMetaType>
#include <cmath>
#include <limits>

namespace qel {

namespace {

// Indexed by the value of TFieldType, so the order must follow the enumeration. DisplayText also
// relies on the two-letter prefix, which it cuts off.
constexpr const char* TypeNames[] = {
    "ftUnknown", "ftString", "ftSmallint", "ftInteger", "ftWord", "ftBoolean", "ftFloat", "ftCurrency",
    "ftBCD", "ftDate", "ftTime", "ftDateTime", "ftBytes", "ftVarBytes", "ftAutoInc", "ftBlob", "ftMemo",
    "ftGraphic", "ftFmtMemo", "ftParadoxOle", "ftDBaseOle", "ftTypedBinary", "ftCursor", "ftFixedChar",
    "ftWideString", "ftLargeint", "ftADT", "ftArray", "ftReference", "ftDataSet", "ftOraBlob",
    "ftOraClob", "ftVariant", "ftInterface", "ftIDispatch", "ftGuid", "ftTimeStamp", "ftFMTBcd",
    "ftFixedWideChar", "ftWideMemo", "ftOraTimeStamp", "ftOraInterval", "ftLongWord", "ftShortint",
    "ftByte", "ftExtended", "ftConnection", "ftParams", "ftStream", "ftTimeStampOffset", "ftObject",
    "ftSingle"};
// Catches a missing or extra name, but not two names in the wrong order.
static_assert(std::size(TypeNames) == ftSingle + 1);

// Values from a database are written with '.' whatever the application's settings are.
const TFormatSettings& DataSettings() {
  static const TFormatSettings fs;
  return fs;
}

int TypeOf(const QVariant& v) { return v.metaType().id(); }

// Bool is left out, so callers must test for it themselves.
bool IsIntegral(int t) {
  switch (t) {
  case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
  case QMetaType::Short: case QMetaType::UShort: case QMetaType::Char: case QMetaType::SChar:
  case QMetaType::UChar: case QMetaType::Long: case QMetaType::ULong:
    return true;
  default:
    return false;
  }
}
bool IsFloating(int t) { return t == QMetaType::Double || t == QMetaType::Float; }

// A date and a time of day as one TDateTime: before the epoch the time counts away from it.
TDateTime Combine(TDateTime date, TDateTime time) { return date >= 0 ? date + time : date - time; }

// Checks the parts by encoding them, and writes out only when both date and time are valid.
bool TryParts(int y, int mo, int d, int h, int mi, int s, int ms, TDateTime& out) {
  TDateTime date = 0, time = 0;
  if (!TryEncodeDate(Word(y), Word(mo), Word(d), date)) return false;
  if (!TryEncodeTime(Word(h), Word(mi), Word(s), Word(ms), time)) return false;
  out = Combine(date, time);
  return true;
}

// Takes the date and time as the QDateTime shows them, without converting between time zones.
TDateTime FromQDateTime(const QDateTime& dt) {
  TDateTime out = 0;
  const QDate d = dt.date();
  const QTime t = dt.time();
  if (!TryParts(d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second(), t.msec(), out))
    throw EConvertError(QString::fromUtf8(RtlMsg::InvalidDateTime), {dt.toString(Qt::ISODateWithMs)});
  return out;
}

TDateTime SqliteNumberToDateTime(double d) {
  // A Julian day number: 2415018.5 is 1899-12-30 00:00.
  if (d >= 0.0 && d < 5373484.5) return d - 2415018.5;
  // Unix time: seconds since 1970-01-01, which is day 25569.
  return d / 86400.0 + 25569.0;
}

// Reads exactly n digits at pos.
bool Digits(const QString& s, qsizetype& pos, int n, int& value) {
  if (pos + n > s.size()) return false;
  value = 0;
  for (int i = 0; i < n; ++i) {
    const QChar c = s[pos + i];
    if (c < u'0' || c > u'9') return false;
    value = value * 10 + (c.unicode() - u'0');
  }
  pos += n;
  return true;
}

// Reads HH:MM with optional seconds and fraction, and leaves pos just after them so the caller can
// go on to a time zone. Only the form is checked: 25:70 passes here and is refused later, when the
// time is encoded.
bool ParseTime(const QString& s, qsizetype& pos, int& h, int& mi, int& sec, int& ms) {
  if (!Digits(s, pos, 2, h) || pos >= s.size() || s[pos] != u':') return false;
  ++pos;
  if (!Digits(s, pos, 2, mi)) return false;
  sec = ms = 0;
  if (pos < s.size() && s[pos] == u':') {
    ++pos;
    if (!Digits(s, pos, 2, sec)) return false;
    if (pos < s.size() && s[pos] == u'.') {
      ++pos;
      int digits = 0;
      while (pos < s.size() && s[pos] >= u'0' && s[pos] <= u'9') {
        // Milliseconds: further digits are cut off.
        if (digits < 3) ms = ms * 10 + (s[pos].unicode() - u'0');
        ++digits;
        ++pos;
      }
      // A point with no digit after it is refused, as in "12:30:15.".
      if (digits == 0) return false;
      // Fills up to three places: ".5" is read as 5 and becomes 500, ".25" becomes 250.
      for (int i = digits; i < 3; ++i) ms *= 10;
    }
  }
  return true;
}

} // namespace

// A value outside the table is given as its number.
QString FieldTypeName(TFieldType type) {
  const int i = static_cast<int>(type);
  if (i < 0 || i > ftSingle) return QString::number(i);
  return QString::fromLatin1(TypeNames[i]);
}

// Sorts the declared types into the groups that steer the getters, the default width and the
// alignment. Types not listed become Unknown, for which most getters go by the stored value alone.
TFieldFamily FieldFamily(TFieldType type) {
  switch (type) {
  case ftString: case ftFixedChar: case ftWideString: case ftFixedWideChar: case ftGuid:
    return TFieldFamily::String;
  case ftSmallint: case ftInteger: case ftWord: case ftAutoInc: case ftLargeint: case ftLongWord:
  case ftShortint: case ftByte:
    return TFieldFamily::Integer;
  case ftFloat: case ftBCD: case ftFMTBcd: case ftSingle: case ftExtended:
    return TFieldFamily::Float;
  case ftCurrency:
    return TFieldFamily::Currency;
  case ftBoolean:
    return TFieldFamily::Boolean;
  case ftDate: case ftTime: case ftDateTime: case ftTimeStamp: case ftOraTimeStamp: case ftTimeStampOffset:
    return TFieldFamily::DateTime;
  case ftMemo: case ftFmtMemo: case ftWideMemo: case ftOraClob:
    return TFieldFamily::Memo;
  case ftBytes: case ftVarBytes: case ftBlob: case ftGraphic: case ftParadoxOle: case ftDBaseOle:
  case ftTypedBinary: case ftOraBlob:
    return TFieldFamily::Blob;
  default:
    return TFieldFamily::Unknown;
  }
}

// Accepts a date, a date with a time after T or a space, or a time alone, each with an optional
// zone, and turns a zone into UTC. The value is written only on success.
bool TryIsoToDateTime(const QString& text, TDateTime& value) {
  const QString s = text.trimmed();
  qsizetype pos = 0;
  // The defaults are day zero, 1899-12-30, so a time alone becomes a plain fraction of a day:
  // "06:00" gives 0.25.
  int y = 1899, mo = 12, d = 30, h = 0, mi = 0, sec = 0, ms = 0;
  bool hasDate = false;
  // A dash in fifth place marks a date; anything else must be a time alone.
  if (s.size() >= 10 && s[4] == u'-') {
    if (!Digits(s, pos, 4, y) || s[pos++] != u'-' || !Digits(s, pos, 2, mo) || pos >= s.size() ||
        s[pos++] != u'-' || !Digits(s, pos, 2, d))
      return false;
    hasDate = true;
    if (pos < s.size() && (s[pos] == u'T' || s[pos] == u' ')) {
      ++pos;
      if (!ParseTime(s, pos, h, mi, sec, ms)) return false;
    }
  } else if (!ParseTime(s, pos, h, mi, sec, ms)) {
    return false;
  }
  int offsetMinutes = 0;
  if (pos < s.size() && (s[pos] == u'Z' || s[pos] == u'z')) {
    ++pos;
  } else if (pos < s.size() && (s[pos] == u'+' || s[pos] == u'-')) {
    // The sign is that of the zone, east being positive; it is reversed when the offset is taken
    // off below.
    const int sign = s[pos] == u'+' ? 1 : -1;
    ++pos;
    int oh = 0, om = 0;
    if (!Digits(s, pos, 2, oh) || pos >= s.size() || s[pos++] != u':' || !Digits(s, pos, 2, om) || oh > 23 ||
        om > 59)
      return false;
    offsetMinutes = sign * (oh * 60 + om);
  }
  // Text left over after the zone makes the whole value invalid.
  if (pos != s.size()) return false;
  // With no zone, Z or a zero offset there is nothing to shift, so the parts are encoded as
  // written.
  if (offsetMinutes == 0) return TryParts(y, mo, d, h, mi, sec, ms, value);
  const QDate date(y, mo, d);
  const QTime time(h, mi, sec, ms);
  // Checked before the shift, since adding seconds to an invalid date or time gives nothing
  // usable.
  if (!date.isValid() || !time.isValid()) return false;
  // Local time is UTC plus the offset, so the offset is subtracted: "2024-03-01T01:30+02:00"
  // becomes 2024-02-29 23:30.
  QDateTime utc = QDateTime(date, time, Qt::UTC).addSecs(-qint64(offsetMinutes) * 60);
  if (!hasDate) {
    // A time alone stays a time of day.
    const QTime t = utc.time();
    // The date is put back to day zero, because the shift may have crossed midnight: "01:30+02:00"
    // gives 23:30 of day zero, not of the day before.
    return TryParts(1899, 12, 30, t.hour(), t.minute(), t.second(), t.msec(), value);
  }
  const QDate ud = utc.date();
  const QTime ut = utc.time();
  return TryParts(ud.year(), ud.month(), ud.day(), ut.hour(), ut.minute(), ut.second(), ut.msec(), value);
}

// ---- Field definitions ------------------------------------------------------------------------

const TFieldDef& TFieldDefs::Items(Integer index) const {
  if (index < 0 || index >= Count()) throw EListError(QString::fromUtf8(RtlMsg::ListIndexError), {index});
  return FItems[static_cast<size_t>(index)];
}

// Ignores letter case and gives -1 when there is no such name. Add uses it too, so "Amount" and
// "AMOUNT" cannot stand side by side.
Integer TFieldDefs::IndexOf(const QString& name) const {
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i].Name().compare(name, Qt::CaseInsensitive) == 0) return static_cast<Integer>(i);
  return -1;
}

const TFieldDef& TFieldDefs::Find(const QString& name) const {
  const Integer i = IndexOf(name);
  if (i < 0) throw EDatabaseError(QString::fromUtf8(DbMsg::FieldNotFound), {name});
  return FItems[static_cast<size_t>(i)];
}

QStringList TFieldDefs::Names() const {
  QStringList names;
  for (const TFieldDef& d : FItems) names << d.Name();
  return names;
}

// Tests Active, which is false during dsOpening, so a backend can fill the definitions from within
// InternalOpen. A list without a dataset can always be changed.
void TFieldDefs::CheckChange() const {
  if (FDataSet && FDataSet->Active()) throw EDatabaseError(QString::fromUtf8(DbMsg::DataSetOpen));
}

TFieldDef& TFieldDefs::Add(const QString& name, TFieldType type, Integer size, bool required) {
  CheckChange();
  if (IndexOf(name) >= 0) throw EDatabaseError(QString::fromUtf8(DbMsg::DuplicateFieldName), {name});
  // Told only after both checks have passed, so a refused Add does not disturb the dataset.
  if (FDataSet) FDataSet->FieldDefsChanging();
  FItems.emplace_back(name, type, size, required);
  return FItems.back();
}

void TFieldDefs::Clear() {
  CheckChange();
  if (FDataSet) FDataSet->FieldDefsChanging();
  FItems.clear();
}

// Asks the dataset to describe its columns, which it does only while closed. Without a dataset
// nothing happens.
void TFieldDefs::Update() {
  if (FDataSet) FDataSet->UpdateFieldDefs();
}

// ---- Fields ---------------------------------------------------------------------------------

TField::TField(TDataSet* dataSet, const TFieldDef& def, Integer index)
    : FDataSet(dataSet), FDef(def), FIndex(index), FFamily(FieldFamily(def.DataType())),
      FCurrency(def.DataType() == ftCurrency) {}

bool TField::IsBlob() const { return FFamily == TFieldFamily::Memo || FFamily == TFieldFamily::Blob; }

// Keeps the precision between 2 and 15 digits; values outside are moved to the nearer end rather
// than refused.
void TField::SetPrecision(Integer v) { FPrecision = v < 2 ? 2 : (v > 15 ? 15 : v); }

Integer TField::DisplayWidth() const {
  // A negative width means none was set, so a width of 0 counts as a choice and is kept.
  if (FDisplayWidth >= 0) return FDisplayWidth;
  switch (FFamily) {
  // A string column takes its declared size, or 20 when it declares none.
  case TFieldFamily::String: return Size() > 0 ? Size() : 20;
  case TFieldFamily::Integer: case TFieldFamily::Float: case TFieldFamily::Currency: return 10;
  case TFieldFamily::Boolean: return 5;
  case TFieldFamily::DateTime: return 18;
  default: return 10;
  }
}

TFieldAlignment TField::Alignment() const {
  // Once an alignment has been set it wins, even when it equals the default; otherwise numbers go
  // right and the rest left.
  if (FAlignmentSet) return FAlignment;
  switch (FFamily) {
  case TFieldFamily::Integer: case TFieldFamily::Float: case TFieldFamily::Currency: return faRightJustify;
  default: return faLeftJustify;
  }
}

// Never returns. The getters rely on this: their cases that call it have no break or return and
// would otherwise run on into the next case.
void TField::AccessError(const char* typeName) const {
  throw EDatabaseError(QString::fromUtf8(DbMsg::FieldAccessError), {FieldName(), QString::fromLatin1(typeName)});
}

QString TField::RawText() const {
  if (TypeOf(FValue) == QMetaType::QByteArray) {
    // Binary content as one character per byte, so nothing is lost; memo text is UTF-8.
    const QByteArray b = FValue.toByteArray();
    return FFamily == TFieldFamily::Blob ? QString::fromLatin1(b) : QString::fromUtf8(b);
  }
  return FValue.toString();
}

// Refuses families that have no whole-number reading, handles money by itself, then goes by the
// stored type. Fractions are rounded, not refused.
Int64 TField::AsLargeInt() const {
  if (IsNull()) return 0;
  const int t = TypeOf(FValue);
  switch (FFamily) {
  case TFieldFamily::DateTime: AccessError("Integer");
  case TFieldFamily::Memo: case TFieldFamily::Blob: AccessError("Integer");
  case TFieldFamily::Currency: {
    // Whole units, rounded half to even as the framework converts money to an integer.
    const Int64 raw = AsCurrency().Raw();
    // Division cuts toward zero and leaves r with the sign of raw, so r is made positive for the
    // comparison. 2.5 gives q 2, which is even and stays 2; 3.5 goes to 4; -3.5 gives q -3, which
    // is odd, and goes to -4.
    Int64 q = raw / Currency::Scale, r = raw % Currency::Scale;
    if (r < 0) { r = -r; }
    if (r * 2 > Currency::Scale || (r * 2 == Currency::Scale && (q % 2 != 0))) q += raw < 0 ? -1 : 1;
    return q;
  }
  default:
    break;
  }
  if (t == QMetaType::Bool) return FValue.toBool() ? 1 : 0;
  if (t == QMetaType::ULongLong || t == QMetaType::ULong) {
    const qulonglong u = FValue.toULongLong();
    // Without this test, values above the Int64 maximum would turn negative in the cast.
    if (u > static_cast<qulonglong>(std::numeric_limits<Int64>::max()))
      throw EDatabaseError(QString::fromUtf8(DbMsg::FieldRangeError),
                           {QString::number(u), FieldName(), QString::number(std::numeric_limits<Int64>::min()),
                            QString::number(std::numeric_limits<Int64>::max())});
    return static_cast<Int64>(u);
  }
  if (IsIntegral(t)) return FValue.toLongLong();
  if (IsFloating(t) || FFamily == TFieldFamily::Float) {
    const double d = AsFloat();
    // The upper bound is 2^63 and is itself refused, because the largest Int64, 2^63 - 1, has no
    // exact double. The lower bound, -2^63, is exact and allowed.
    if (!std::isfinite(d) || d >= 9223372036854775808.0 || d < -9223372036854775808.0)
      throw EDatabaseError(QString::fromUtf8(DbMsg::FieldRangeError),
                           {FloatToStr(d), FieldName(), QString::number(std::numeric_limits<Int64>::min()),
                            QString::number(std::numeric_limits<Int64>::max())});
    return Round(d);
  }
  if (t == QMetaType::QString) return StrToInt64(FValue.toString().trimmed());
  AccessError("Integer");
}

// Reads through AsLargeInt, so the same conversions apply, then checks the narrower range:
// 2147483648 raises instead of wrapping to a negative number.
Integer TField::AsInteger() const {
  const Int64 v = AsLargeInt();
  if (v < std::numeric_limits<Integer>::min() || v > std::numeric_limits<Integer>::max())
    throw EDatabaseError(QString::fromUtf8(DbMsg::FieldRangeError),
                         {QString::number(v), FieldName(), QString::number(std::numeric_limits<Integer>::min()),
                          QString::number(std::numeric_limits<Integer>::max())});
  return static_cast<Integer>(v);
}

// Money and dates go through their own getters first, so a date comes out as its day number with
// the time as the fraction.
double TField::AsFloat() const {
  if (IsNull()) return 0.0;
  switch (FFamily) {
  case TFieldFamily::Currency: return AsCurrency().ToDouble();
  case TFieldFamily::DateTime: return AsDateTime();
  case TFieldFamily::Boolean: case TFieldFamily::Memo: case TFieldFamily::Blob: AccessError("Float");
  default: break;
  }
  const int t = TypeOf(FValue);
  // A Bool stored in a numeric column is refused here, although AsLargeInt reads it as 0 or 1.
  if (t == QMetaType::Bool) AccessError("Float");
  if (IsIntegral(t) || IsFloating(t)) return FValue.toDouble();
  if (t == QMetaType::QString) return StrToFloat(FValue.toString(), DataSettings());
  AccessError("Float");
}

Currency TField::AsCurrency() const {
  if (IsNull()) return Currency();
  if (FFamily == TFieldFamily::DateTime || FFamily == TFieldFamily::Boolean || FFamily == TFieldFamily::Memo ||
      FFamily == TFieldFamily::Blob)
    AccessError("Currency");
  const int t = TypeOf(FValue);
  // The largest amount a Currency holds, in whole units.
  constexpr double Limit = 922337203685477.0;
  if (IsIntegral(t) && t != QMetaType::ULongLong && t != QMetaType::ULong) {
    // The limit is tested in whole units before the amount is built, so that scaling it cannot
    // overflow.
    const Int64 units = FValue.toLongLong();
    if (units > static_cast<Int64>(Limit) || units < -static_cast<Int64>(Limit))
      throw EDatabaseError(QString::fromUtf8(DbMsg::FieldRangeError),
                           {QString::number(units), FieldName(), QStringLiteral("-922337203685477"),
                            QStringLiteral("922337203685477")});
    return Currency::FromInt(units);
  }
  if (t == QMetaType::ULongLong || t == QMetaType::ULong) {
    const Int64 units = AsLargeInt();
    if (units > static_cast<Int64>(Limit))
      throw EDatabaseError(QString::fromUtf8(DbMsg::FieldRangeError),
                           {QString::number(units), FieldName(), QStringLiteral("-922337203685477"),
                            QStringLiteral("922337203685477")});
    return Currency::FromInt(units);
  }
  // Text is parsed straight into money, not by way of AsFloat, so its decimals do not pass through
  // a double.
  if (t == QMetaType::QString) return StrToCurr(FValue.toString().trimmed(), DataSettings());
  if (!IsFloating(t)) AccessError("Currency");
  const double d = FValue.toDouble();
  // The finite test is needed because a comparison with NaN is false and would let it through.
  if (!std::isfinite(d) || std::fabs(d) > Limit)
    throw EDatabaseError(QString::fromUtf8(DbMsg::FieldRangeError),
                         {FloatToStr(d), FieldName(), QStringLiteral("-922337203685477"),
                          QStringLiteral("922337203685477")});
  return Currency::FromDouble(d);
}

// The family decides between two readings of text: a string column looks at the first letter only,
// while Boolean, integer and unknown columns want a whole word or a number.
bool TField::AsBoolean() const {
  if (IsNull()) return false;
  const int t = TypeOf(FValue);
  switch (FFamily) {
  case TFieldFamily::String: {
    // The framework's rule for text: true when it starts with T or Y.
    const QString s = FValue.toString();
    // "Yellow" is true, while "1" and text with a leading space are false.
    return !s.isEmpty() && (s[0] == u'T' || s[0] == u't' || s[0] == u'Y' || s[0] == u'y');
  }
  case TFieldFamily::Boolean: case TFieldFamily::Integer: case TFieldFamily::Unknown:
    break;
  default:
    AccessError("Boolean");
  }
  if (t == QMetaType::Bool) return FValue.toBool();
  if (IsIntegral(t)) return FValue.toLongLong() != 0;
  if (IsFloating(t)) return FValue.toDouble() != 0.0;
  if (t == QMetaType::QString) {
    const QString s = FValue.toString().trimmed();
    if (s.compare(u"true", Qt::CaseInsensitive) == 0 || s.compare(u"t", Qt::CaseInsensitive) == 0 ||
        s.compare(u"yes", Qt::CaseInsensitive) == 0 || s.compare(u"y", Qt::CaseInsensitive) == 0)
      return true;
    if (s.compare(u"false", Qt::CaseInsensitive) == 0 || s.compare(u"f", Qt::CaseInsensitive) == 0 ||
        s.compare(u"no", Qt::CaseInsensitive) == 0 || s.compare(u"n", Qt::CaseInsensitive) == 0)
      return false;
    Int64 n = 0;
    // After the words a number is tried: "0" is false and "-1" is true. Other text raises rather
    // than passing as false.
    if (TryStrToInt64(s, n)) return n != 0;
    throw EConvertError(QString::fromUtf8(DbMsg::InvalidBoolean), {s});
  }
  AccessError("Boolean");
}

// String columns are parsed by StrToDateTime; date and unknown columns go by the stored type, and
// other families are refused.
TDateTime TField::AsDateTime() const {
  if (IsNull()) return 0.0;
  const int t = TypeOf(FValue);
  if (FFamily == TFieldFamily::String) return StrToDateTime(FValue.toString());
  if (FFamily != TFieldFamily::DateTime && FFamily != TFieldFamily::Unknown) AccessError("DateTime");
  // Tells whether a bare number is a Julian day or Unix time, or is already a day number of
  // TDateTime.
  const bool sqlite = FDef.DateNumbers() == TDateNumbers::SqliteJulianOrUnix;
  switch (t) {
  case QMetaType::QDateTime: return FromQDateTime(FValue.toDateTime());
  // A date alone is read as midnight of that day.
  case QMetaType::QDate: return FromQDateTime(QDateTime(FValue.toDate(), QTime(0, 0)));
  case QMetaType::QTime: {
    const QTime tm = FValue.toTime();
    TDateTime v = 0;
    if (!tm.isValid() || !TryEncodeTime(Word(tm.hour()), Word(tm.minute()), Word(tm.second()), Word(tm.msec()), v))
      throw EConvertError(QString::fromUtf8(RtlMsg::InvalidTime), {tm.toString()});
    return v;
  }
  case QMetaType::QString: {
    const QString s = FValue.toString();
    TDateTime v = 0;
    // ISO text is tried first, then a number, and only text that is neither raises. With
    // SqliteJulianOrUnix, "2451545" gives 36526.5.
    if (TryIsoToDateTime(s, v)) return v;
    double d = 0;
    // A number kept as text reads as the number would.
    if (TryStrToFloat(s.trimmed(), d, DataSettings()) && std::isfinite(d)) return sqlite ? SqliteNumberToDateTime(d) : d;
    throw EConvertError(QString::fromUtf8(RtlMsg::InvalidDateTime), {s});
  }
  default:
    break;
  }
  if (IsFloating(t) || IsIntegral(t)) {
    const double d = FValue.toDouble();
    if (!std::isfinite(d)) throw EConvertError(QString::fromUtf8(RtlMsg::InvalidDateTime), {FloatToStr(d)});
    return sqlite ? SqliteNumberToDateTime(d) : d;
  }
  AccessError("DateTime");
}

// The plain text of the value. It leaves FDisplayFormat aside, which only DisplayText applies.
QString TField::AsString() const {
  if (IsNull()) return {};
  switch (FFamily) {
  case TFieldFamily::String: case TFieldFamily::Memo: case TFieldFamily::Blob: case TFieldFamily::Unknown:
    return RawText();
  case TFieldFamily::Integer: return IntToStr(AsLargeInt());
  case TFieldFamily::Float: return FloatToStrF(AsFloat(), ffGeneral, FPrecision, 0);
  case TFieldFamily::Currency: return FloatToStrF(AsCurrency().ToDouble(), ffGeneral, FPrecision, 0);
  case TFieldFamily::Boolean: return AsBoolean() ? QStringLiteral("True") : QStringLiteral("False");
  case TFieldFamily::DateTime: {
    const auto fs = CurrentFormatSettings();
    // Date and time columns name their own format; the other date types pass an empty one and
    // leave the choice to FormatDateTime.
    const QString f = DataType() == ftDate ? fs->ShortDateFormat
                      : DataType() == ftTime ? fs->LongTimeFormat : QString();
    return FormatDateTime(f, AsDateTime(), *fs);
  }
  }
  return RawText();
}

// Brings the stored value to one type for each family, whatever the backend delivered: whole
// numbers come out as 64-bit, and floats, money and dates as double. Null gives an invalid
// QVariant, and unknown columns return the value as stored.
QVariant TField::Value() const {
  if (IsNull()) return {};
  switch (FFamily) {
  case TFieldFamily::String: case TFieldFamily::Memo: return AsString();
  case TFieldFamily::Integer: return QVariant::fromValue<qlonglong>(AsLargeInt());
  case TFieldFamily::Float: case TFieldFamily::Currency: case TFieldFamily::DateTime: return AsFloat();
  case TFieldFamily::Boolean: return AsBoolean();
  case TFieldFamily::Blob: return AsBytes();
  case TFieldFamily::Unknown: return FValue;
  }
  return FValue;
}

QByteArray TField::AsBytes() const {
  // Comes before the null test, so a column that is neither memo nor blob raises even when it is
  // null.
  if (FFamily != TFieldFamily::Memo && FFamily != TFieldFamily::Blob) AccessError("Blob");
  if (IsNull()) return {};
  if (TypeOf(FValue) == QMetaType::QByteArray) return FValue.toByteArray();
  // Text is given as UTF-8, the encoding RawText expects when it reads memo bytes.
  return FValue.toString().toUtf8();
}

void TField::SaveToStream(TStream& stream) const {
  const QByteArray bytes = AsBytes();
  // A null or empty value writes nothing.
  if (!bytes.isEmpty()) stream.WriteBuffer(bytes.constData(), bytes.size());
}

QString TField::DisplayText() const {
  // Stands before the null test, because an empty memo still shows a marker: ftMemo gives "(Memo)"
  // when null and "(MEMO)" when it has a value.
  if (FFamily == TFieldFamily::Memo || FFamily == TFieldFamily::Blob) {
    QString name = FieldTypeName(DataType()).mid(2);
    return QLatin1Char('(') + (IsNull() ? name : name.toUpper()) + QLatin1Char(')');
  }
  if (IsNull()) return {};
  const auto fs = CurrentFormatSettings();
  switch (FFamily) {
  case TFieldFamily::Integer:
    if (!FDisplayFormat.isEmpty()) return FormatFloat(FDisplayFormat, static_cast<double>(AsLargeInt()), *fs);
    return IntToStr(AsLargeInt());
  case TFieldFamily::Float: {
    const double v = AsFloat();
    // The order decides: a display format wins over the currency flag, and plain general format is
    // used when neither is set.
    if (!FDisplayFormat.isEmpty()) return FormatFloat(FDisplayFormat, v, *fs);
    if (FCurrency) return FloatToStrF(v, ffCurrency, FPrecision, fs->CurrencyDecimals, *fs);
    return FloatToStrF(v, ffGeneral, FPrecision, 0, *fs);
  }
  case TFieldFamily::Currency: {
    const qel::Currency c = AsCurrency();
    // Formatted from the money value itself, without a double in between.
    if (!FDisplayFormat.isEmpty()) return FormatCurr(FDisplayFormat, c, *fs);
    if (FCurrency) return CurrToStrF(c, ffCurrency, fs->CurrencyDecimals, *fs);
    return FloatToStrF(c.ToDouble(), ffGeneral, FPrecision, 0, *fs);
  }
  case TFieldFamily::DateTime: {
    QString f = FDisplayFormat;
    // Chooses the same default formats as AsString, so without a display format both show a date
    // alike.
    if (f.isEmpty()) f = DataType() == ftDate ? fs->ShortDateFormat : DataType() == ftTime ? fs->LongTimeFormat : QString();
    return FormatDateTime(f, AsDateTime(), *fs);
  }
  default:
    return AsString();
  }
}

// ---- Field lists ----------------------------------------------------------------------------

TField* TFields::Fields(Integer index) const {
  if (index < 0 || index >= Count()) throw EListError(QString::fromUtf8(RtlMsg::ListIndexError), {index});
  // The list keeps ownership. The pointer is good only until the dataset closes and clears its
  // fields.
  return FItems[static_cast<size_t>(index)].get();
}

// Compares addresses, not names, and gives -1 for a field of another dataset or for nullptr.
Integer TFields::IndexOf(const TField* field) const {
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i].get() == field) return static_cast<Integer>(i);
  return -1;
}

TField* TFields::FindField(const QString& name) const {
  for (const auto& f : FItems)
    if (f->FieldName().compare(name, Qt::CaseInsensitive) == 0) return f.get();
  return nullptr;
}

// For callers that cannot go on without the field: where FindField answers nullptr, this raises
// with the name asked for.
TField* TFields::FieldByName(const QString& name) const {
  TField* f = FindField(name);
  if (!f) throw EDatabaseError(QString::fromUtf8(DbMsg::FieldNotFound), {name});
  return f;
}

} // namespace qel
