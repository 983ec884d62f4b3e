/*
 * Implements the kinds of value, their conversions to and from one another, and the formats that
 * turn them into display text. A kind overrides the conversions it supports, while the base
 * versions raise. AsFormat hands the value to a format, whose FormatAsString reads it back through
 * the As functions according to DataType. Streams and string lists handed out belong to the value
 * or format and are refilled by later calls, so a caller must use or copy the content before
 * asking again.
 */
#include "data/WmrData.h"

#include "output/WmrUtil.h"
#include "platform/classes/Published.h"
#include "platform/controls/Controls.h"
#include "platform/rtl/RtlCodePage.h"
#include "platform/rtl/RtlExceptions.h"
#include "platform/rtl/RtlFormatDate.h"
#include "platform/rtl/RtlMask.h"
#include "platform/rtl/RtlMath.h"
#include "platform/rtl/RtlStrings.h"

#include <cmath>

namespace qel {

namespace {

// TWmrBlob::DoSetAsString and FormatAsStream write this mark ahead of the text;
// TWmrData::GetAsStream writes the text without it.
const QByteArray Utf16LeBom("\xFF\xFE", 2);

void WriteUtf16Le(TMemoryStream& stream, const QString& text) { stream.WriteBytes(EncodeUtf16(text, false)); }

} // namespace

// ---- TWmrData --------------------------------------------------------------------------------

QString TWmrData::GetAsString() const { throw EAbstractError(); }
// Reached only when a kind has no conversion of its own: the failure is raised instead of
// returning a made-up value.
Int64 TWmrData::GetAsInteger() const { throw EAbstractError(); }
TDateTime TWmrData::GetAsDateTime() const { throw EAbstractError(); }

TStream& TWmrData::GetAsStream() {
  // The text is fetched before the stream is touched, so a conversion that raises leaves the
  // previous result intact.
  const QString text = GetAsString();
  if (!FReturnStream) FReturnStream = std::make_unique<TMemoryStream>();
  FReturnStream->Clear();
  WriteUtf16Le(*FReturnStream, text);
  // Writing leaves the position at the end; without the rewind a reader would find nothing.
  FReturnStream->SetPosition(0);
  return *FReturnStream;
}

TStrings& TWmrData::GetAsStrings() {
  const QString text = GetAsString();
  FStrings.Clear();
  // The whole text becomes one entry, whatever it contains.
  FStrings.Add(text);
  return FStrings;
}

void TWmrData::DoSetAsString(const QString&) { throw EAbstractError(); }
void TWmrData::DoSetAsInteger(Int64) { throw EAbstractError(); }
void TWmrData::DoSetAsFloat(double) { throw EAbstractError(); }
void TWmrData::DoSetAsCurrency(Currency) { throw EAbstractError(); }
void TWmrData::DoSetAsDateTime(TDateTime) { throw EAbstractError(); }
void TWmrData::DoSetAsBoolean(bool) { throw EAbstractError(); }
void TWmrData::DoSetAsStream(TStream&) { throw EAbstractError(); }
void TWmrData::DoSetAsStrings(const TStrings&) { throw EAbstractError(); }

// Unlike the conversions above, these two defaults accept any input and ignore it.
void TWmrData::SetValue(const TWmrRawValue&) {}
void TWmrData::SetData(const TWmrData&) {}
// A reset value counts as not null; the kinds clear their own data first and then come here.
void TWmrData::Reset() { FIsNull = false; }

QString TWmrData::AsFormat(const TWmrRootFormat& format) const { return format.FormatAsString(*this); }

void TWmrData::WrongRawValue() const {
  throw EConvertError(QString::fromUtf8(WmrDataMsg::WrongRawValue), {QString::fromUtf8(KindName())});
}

void TWmrData::WrongDataClass(const TWmrData& other) const {
  throw EConvertError(QString::fromUtf8(WmrDataMsg::WrongDataClass),
                      {QString::fromUtf8(KindName()), QString::fromUtf8(other.KindName())});
}

// ---- TWmrString ------------------------------------------------------------------------------

Int64 TWmrString::GetAsInteger() const { return StrToInt64(FValueString); }

double TWmrString::GetAsFloat() const {
  // Text that is no number reads as 0 here, unlike every other conversion of the kind.
  try {
    return StrToFloat(FValueString);
  } catch (...) {
    return 0;
  }
}

TDateTime TWmrString::GetAsDateTime() const { return StrToDateTime(FValueString); }

bool TWmrString::GetAsBoolean() const {
  // Tested first because at(0) needs at least one character. Only the first character counts after
  // that: "Yes" and "true" are True, while "1" and " True" are False.
  if (FValueString.isEmpty()) return false;
  const QChar c = FValueString.at(0);
  return c == u'T' || c == u't' || c == u'Y' || c == u'y';
}

void TWmrString::DoSetAsInteger(Int64 value) { FValueString = IntToStr(value); }
void TWmrString::DoSetAsFloat(double value) { FValueString = FloatToStr(value); }
// Keeps the date alone; a time of day in the value is lost.
void TWmrString::DoSetAsDateTime(TDateTime value) { FValueString = DateToStr(value); }
// Writes the words True and False, whose first letters GetAsBoolean can read back.
void TWmrString::DoSetAsBoolean(bool value) { FValueString = BoolToStr(value, true); }

void TWmrString::SetValue(const TWmrRawValue& raw) { FValueString = RawAs<QString>(raw); }

void TWmrString::SetData(const TWmrData& other) {
  // The conversion comes before the null flag, so if other cannot supply a string this value keeps
  // both its text and its flag. The integer, date and boolean kinds follow the same order.
  FValueString = other.AsString();
  SetIsNull(other.IsNull());
}

void TWmrString::Reset() {
  FValueString.clear();
  TWmrData::Reset();
}

// ---- TWmrInteger -----------------------------------------------------------------------------

QString TWmrInteger::GetAsString() const { return IntToStr(FValueInteger); }
void TWmrInteger::DoSetAsString(const QString& value) { FValueInteger = StrToInt64(value); }
// Drops the fraction toward zero: 2.9 becomes 2 and -2.9 becomes -2.
void TWmrInteger::DoSetAsFloat(double value) { FValueInteger = Trunc(value); }

void TWmrInteger::SetValue(const TWmrRawValue& raw) {
  FValueInteger = RawAs<Int64>(raw);
}

void TWmrInteger::SetData(const TWmrData& other) {
  FValueInteger = other.AsInteger();
  SetIsNull(other.IsNull());
}

void TWmrInteger::Reset() {
  FValueInteger = 0;
  TWmrData::Reset();
}

// ---- TWmrDateTime ----------------------------------------------------------------------------

QString TWmrDateTime::GetAsString() const {
  // Zero stands for no date here. Reset stores 0 without setting the null flag, so both tests are
  // needed for a blank result.
  if (FValueDateTime == 0 || IsNull()) return QString();
  return DateToStr(FValueDateTime);
}

void TWmrDateTime::DoSetAsString(const QString& value) { FValueDateTime = StrToDateTime(value); }

void TWmrDateTime::SetValue(const TWmrRawValue& raw) {
  FValueDateTime = RawAs<double>(raw);
}

void TWmrDateTime::SetData(const TWmrData& other) {
  FValueDateTime = other.AsDateTime();
  SetIsNull(other.IsNull());
}

void TWmrDateTime::Reset() {
  FValueDateTime = 0;
  TWmrData::Reset();
}

// ---- TWmrBoolean -----------------------------------------------------------------------------

QString TWmrBoolean::GetAsString() const { return BoolToStr(FValueBoolean, true); }
// Stricter than TWmrString::GetAsBoolean: only the full word, in any case, is True; "T" and "Yes"
// give False.
void TWmrBoolean::DoSetAsString(const QString& value) { FValueBoolean = SameText(value, QStringLiteral("True")); }

void TWmrBoolean::SetValue(const TWmrRawValue& raw) {
  FValueBoolean = RawAs<bool>(raw);
}

void TWmrBoolean::SetData(const TWmrData& other) {
  FValueBoolean = other.AsBoolean();
  SetIsNull(other.IsNull());
}

void TWmrBoolean::Reset() {
  FValueBoolean = false;
  TWmrData::Reset();
}

// ---- TWmrBlob and its kinds ------------------------------------------------------------------

QString TWmrBlob::GetAsString() const { throw Exception(QString::fromUtf8(WmrDataMsg::BlobAsString)); }

TStream& TWmrBlob::GetAsStream() {
  // This is the value's own stream, not a copy, and its position is wherever the last user left
  // it.
  FValueStream.SetPosition(0);
  return FValueStream;
}

void TWmrBlob::DoSetAsString(const QString& value) {
  FValueStream.Clear();
  // Empty text leaves an empty stream, without even the mark. Otherwise "Hi" takes 6 bytes: 2 for
  // the mark and 4 for the letters.
  if (value.isEmpty()) return;
  FValueStream.WriteBytes(Utf16LeBom);
  WriteUtf16Le(FValueStream, value);
}

void TWmrBlob::DoSetAsStream(TStream& value) {
  // A caller may hand back the stream it got from GetAsStream; loading a stream from itself could
  // destroy the content being read.
  if (&value != &FValueStream) FValueStream.LoadFromStream(value);
}

void TWmrBlob::SetValue(const TWmrRawValue& raw) {
  TStream* stream = RawAs<TStream*>(raw);
  // A raw value can hold a null stream pointer; WrongRawValue raises, so the dereference below is
  // not reached.
  if (!stream) WrongRawValue();
  DoSetAsStream(*stream);
}

void TWmrBlob::SetData(const TWmrData& other) {
  const auto* blob = dynamic_cast<const TWmrBlob*>(&other);
  if (!blob) WrongDataClass(other);
  if (blob != this) {
    // Works on the bytes instead of reading the other stream, so the other value's position does
    // not move.
    const QByteArray bytes = blob->FValueStream.Bytes();
    FValueStream.Clear();
    FValueStream.WriteBytes(bytes);
    FValueStream.SetPosition(0);
  }
  SetIsNull(other.IsNull());
}

void TWmrBlob::Reset() {
  FValueStream.Clear();
  TWmrData::Reset();
}

// Decodes all the bytes, wherever the stream is positioned.
QString TWmrMemo::GetAsString() const { return DecodeText(ValueStream().Bytes()); }

TStrings& TWmrMemo::GetAsStrings() {
  TStringList& list = Strings();
  list.Clear();
  // Loading starts at the current position, so without the rewind lines could be missing.
  ValueStream().SetPosition(0);
  list.LoadFromStream(ValueStream());
  return list;
}

void TWmrMemo::DoSetAsStrings(const TStrings& value) {
  // Saved first: the given list may be this value's own.
  TMemoryStream saved;
  value.SaveToStream(saved);
  // The stream is the memo's real content; GetAsStrings rebuilds this list from it on demand.
  Strings().Clear();
  ValueStream().LoadFromStream(saved);
}

// ---- Display formats -------------------------------------------------------------------------

namespace {

// Minutes halve to even; the sign is written once, before the hours. A value that is not a
// number prints as FloatToStr does ("NAN", "INF").
QString HoursMinutes(double days, const TFormatSettings& fs) {
  // A day has 1440 minutes: 1.5 days give 2160, printed as 36:00. Hours are not wrapped at 24.
  const double scaled = days * 1440.0;
  // The product is tested, not days, because a huge finite number of days can overflow here; days
  // itself is then printed.
  if (!std::isfinite(scaled)) return FloatToStr(days, fs);
  // Beyond 2^53 every double is a whole number already, and beyond 2^63 no Int64 holds it.
  if (std::fabs(scaled) < 9007199254740992.0) {
    const Int64 minutes = Round(scaled);
    // Division and remainder work on the magnitude, since a negative remainder would put a second
    // sign after the colon: -0.0625 days is -90 minutes, printed as -01:30.
    const Int64 magnitude = minutes < 0 ? -minutes : minutes;
    const QString text = FormatFloat(QStringLiteral("###00"), static_cast<double>(magnitude / 60), fs) + u':' +
                         FormatFloat(QStringLiteral("00"), static_cast<double>(magnitude % 60), fs);
    // The sign follows the rounded minutes, so a tiny negative value that rounds to 0 prints as
    // 00:00 without a minus.
    return minutes < 0 ? u'-' + text : text;
  }
  // The number is already whole here, so no rounding is needed and fmod gives the minutes exactly.
  const double magnitude = std::fabs(scaled);
  const QString text = FormatFloat(QStringLiteral("###00"), std::trunc(magnitude / 60.0), fs) + u':' +
                       FormatFloat(QStringLiteral("00"), std::fmod(magnitude, 60.0), fs);
  return scaled < 0 ? u'-' + text : text;
}

// Compared exactly, case included; any other numeric format goes to FormatFloat or FormatCurr.
const QString HoursMinutesFormat = QStringLiteral("HH:MM");

} // namespace

QEL_DEFINE_CLASS(TWmrRootFormat, c) {
  c.String("DisplayFormat", &TWmrRootFormat::DisplayFormat, &TWmrRootFormat::SetDisplayFormat);
  c.Integer("Width", &TWmrRootFormat::Width, &TWmrRootFormat::SetWidth).Default(15);
  c.Enum("TextCase", &TWmrRootFormat::TextCase, &TWmrRootFormat::SetTextCase, WmrTextCaseInfo).Default(tcNone);
  c.Boolean("SuppressNulls", &TWmrRootFormat::SuppressNulls, &TWmrRootFormat::SetSuppressNulls).Default(false);
  c.Boolean("UseCurrencyDecimals", &TWmrRootFormat::UseCurrencyDecimals, &TWmrRootFormat::SetCurrencyDecimals)
      .Default(false);
  // Public here; the two formats publish them with their own defaults.
  c.Enum("FloatFormat", &TWmrRootFormat::FloatFormat, &TWmrRootFormat::SetFloatFormat, FloatFormatInfo)
      .Default(ffGeneral)
      .Hidden();
  c.Integer("Digits", &TWmrRootFormat::Digits, &TWmrRootFormat::SetDigits).Default(0).Hidden();
}

// Makes visible the two properties the root class declares hidden. The defaults given here match
// the root's.
QEL_DEFINE_CLASS(TWmrFormat, c) {
  c.Publish("FloatFormat").SetDefault(ffGeneral);
  c.Publish("Digits").SetDefault(0);
}

QEL_DEFINE_CLASS(TWmrFloatFormat, c) {
  c.Publish("FloatFormat").SetDefault(ffNumber);
  c.Publish("Digits").SetDefault(2);
}

// Sets the same values that the class definition above declares as defaults; change both together.
TWmrFloatFormat::TWmrFloatFormat() {
  SetDigits(2);
  SetFloatFormat(ffNumber);
}

TWmrRootFormat::~TWmrRootFormat() = default;

void TWmrRootFormat::Changed() {
  // A format may stand without a label, and then there is nothing to repaint.
  if (FWmrLabel) FWmrLabel->Invalidate();
}

void TWmrRootFormat::SetDisplayFormat(const QString& value) {
  // An unchanged value returns early, which spares the label a repaint; the other setters do the
  // same.
  if (value == FDisplayFormat) return;
  FDisplayFormat = value;
  Changed();
}

void TWmrRootFormat::SetTextCase(TWmrTextCase value) {
  if (value == FTextCase) return;
  FTextCase = value;
  Changed();
}

void TWmrRootFormat::SetFloatFormat(TFloatFormat value) {
  if (value == FFloatFormat) return;
  FFloatFormat = value;
  Changed();
}

void TWmrRootFormat::SetWidth(Integer value) {
  if (value == FWidth) return;
  FWidth = value;
  Changed();
}

void TWmrRootFormat::SetDigits(Integer value) {
  if (value == FDigits) return;
  FDigits = value;
  Changed();
}

void TWmrRootFormat::SetSuppressNulls(bool value) {
  if (value == FSuppressNulls) return;
  FSuppressNulls = value;
  Changed();
}

void TWmrRootFormat::SetCurrencyDecimals(bool value) {
  if (value == FUseCurrencyDecimals) return;
  FUseCurrencyDecimals = value;
  Changed();
}

QString TWmrRootFormat::FormatAsString(const TWmrData& value) const {
  const bool empty = WmrEmpty(FDisplayFormat);
  // Comes before any conversion, so a suppressed null is never converted. Without SuppressNulls a
  // null is formatted like any other value.
  if (FSuppressNulls && value.IsNull()) return QString();
  // Holding the shared pointer keeps the settings alive for the whole call, as fs only refers to
  // them.
  const std::shared_ptr<const TFormatSettings> settings = CurrentFormatSettings();
  const TFormatSettings& fs = *settings;
  // Matters only when DisplayFormat is empty, since explicit formats do not use digits. With
  // ffCurrency, UseCurrencyDecimals on, Digits 0 and CurrencyDecimals 2, two decimals are printed.
  const Integer digits = FFloatFormat == ffCurrency && FUseCurrencyDecimals ? fs.CurrencyDecimals : FDigits;
  QString text;
  switch (value.DataType()) {
    case dtypeString:
      text = empty ? value.AsString() : FormatMaskText(FDisplayFormat, value.AsString(), fs);
      break;
    case dtypeFloat:
    case dtypeInteger:
      if (empty) text = FloatToStrF(value.AsFloat(), FFloatFormat, FWidth, digits, fs);
      else if (FDisplayFormat == HoursMinutesFormat) text = HoursMinutes(value.AsFloat(), fs);
      else text = FormatFloat(FDisplayFormat, value.AsFloat(), fs);
      break;
    case dtypeCurrency:
      // Amounts stay in Currency except for hours and minutes, which are computed on a double.
      if (empty) text = CurrToStrF(value.AsCurrency(), FFloatFormat, digits, fs);
      else if (FDisplayFormat == HoursMinutesFormat) text = HoursMinutes(value.AsCurrency().ToDouble(), fs);
      else text = FormatCurr(FDisplayFormat, value.AsCurrency(), fs);
      break;
    case dtypeBoolean:
      if (empty) {
        text = value.AsString();
      } else {
        Integer split = Pos(QStringLiteral(";"), FDisplayFormat);
        // Positions count from 1. "Yes;No" has its semicolon at 4, so True takes 3 characters,
        // "Yes", and False starts at 5, "No". Without a semicolon, 256 lets True take up to 255
        // characters, while False starts at 257 and is empty for a shorter format.
        if (split == 0) split = 256;
        text = value.AsBoolean() ? Copy(FDisplayFormat, 1, split - 1) : Copy(FDisplayFormat, split + 1, 255);
      }
      break;
    case dtypeDateTime:
      text = empty ? value.AsString() : FormatDateTime(FDisplayFormat, value.AsDateTime(), fs);
      break;
    case dtypeUnknown:
    case dtypeBlob:
    case dtypeMemo:
    case dtypeGraphic:
      // DisplayFormat is ignored for these kinds. A plain blob has no text form, so its error
      // passes through to the caller.
      text = value.AsString();
      break;
  }
  // Applied last, so it also changes literal text that came from DisplayFormat: "yes;no" with
  // tcUpper prints YES or NO.
  switch (FTextCase) {
    case tcUpper: return UpperCase(text);
    case tcLower: return LowerCase(text);
    case tcNone: break;
  }
  return text;
}

TStream& TWmrRootFormat::FormatAsStream(const TWmrData& value) {
  // Formatted before the stream is cleared, so an error leaves the earlier result in place.
  const QString text = FormatAsString(value);
  if (!FReturnStream) FReturnStream = std::make_unique<TMemoryStream>();
  FReturnStream->Clear();
  FReturnStream->WriteBytes(Utf16LeBom);
  WriteUtf16Le(*FReturnStream, text);
  FReturnStream->SetPosition(0);
  return *FReturnStream;
}

} // namespace qel
