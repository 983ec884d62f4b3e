#pragma once
// The value cell of the report engine and its display formats.
//
// A TWmrData holds one value of one kind with a null flag and converts it to the other forms on
// request. Each kind offers only some conversions; asking for one it does not offer raises
// EAbstractError and changes nothing. Conversions to and from text use the process-wide format
// settings (platform/rtl/RtlFormat.h).
//
// Whole numbers are 64 bits wide throughout, so that no stored or converted integer is cut down;
// a conversion into an integer that cannot hold the value raises EConvertError.
#include "platform/classes/Components.h"
#include "platform/rtl/RtlFormat.h"
#include "platform/rtl/RtlLists.h"
#include "platform/rtl/RtlStreams.h"

#include <QString>
#include <memory>
#include <variant>

namespace qel {

class TControl;
class TWmrRootFormat;

enum TWmrDataTypes {
  dtypeUnknown, dtypeString, dtypeFloat, dtypeInteger, dtypeBoolean, dtypeDateTime, dtypeBlob, dtypeMemo,
  dtypeGraphic, dtypeCurrency
};

namespace WmrDataMsg {
inline const char* const BlobAsString = "I am not allowing blob or graphic value AsString.";
inline const char* const UnknownType = "Unknown type, check to see if field exists.";
inline const char* const NotAnInteger = "%s cannot be held as an integer";
inline const char* const WrongRawValue = "%s cannot hold this kind of raw value";
inline const char* const WrongDataClass = "%s cannot copy a %s";
} // namespace WmrDataMsg

// A raw value for SetValue: each kind takes the alternative of its own type (text, whole number,
// date-time or floating number as a double, Boolean, currency amount, or a stream the blob kinds
// load whole) and refuses the others with EConvertError. The stream is not taken over.
using TWmrRawValue = std::variant<QString, Int64, double, bool, Currency, TStream*>;

class TWmrData {
public:
  virtual ~TWmrData() = default;
  TWmrData(const TWmrData&) = delete;
  TWmrData& operator=(const TWmrData&) = delete;

  TWmrDataTypes DataType() const { return FDataType; }
  // Read only by the date-time text, the display formats and the totals; set by the owners.
  bool IsNull() const { return FIsNull; }
  void SetIsNull(bool value) { FIsNull = value; }

  QString AsString() const { return GetAsString(); }
  Int64 AsInteger() const { return GetAsInteger(); }
  double AsFloat() const { return GetAsFloat(); }
  Currency AsCurrency() const { return GetAsCurrency(); }
  TDateTime AsDateTime() const { return GetAsDateTime(); }
  bool AsBoolean() const { return GetAsBoolean(); }
  // Both belong to the value and are rewritten by the next call.
  TStream& AsStream() { return GetAsStream(); }
  TStrings& AsStrings() { return GetAsStrings(); }
  void SetAsString(const QString& value) { DoSetAsString(value); }
  void SetAsInteger(Int64 value) { DoSetAsInteger(value); }
  void SetAsFloat(double value) { DoSetAsFloat(value); }
  void SetAsCurrency(Currency value) { DoSetAsCurrency(value); }
  void SetAsDateTime(TDateTime value) { DoSetAsDateTime(value); }
  void SetAsBoolean(bool value) { DoSetAsBoolean(value); }
  void SetAsStream(TStream& value) { DoSetAsStream(value); }
  void SetAsStrings(const TStrings& value) { DoSetAsStrings(value); }

  // Stores a raw value of the kind's own type without conversion; IsNull is left alone.
  virtual void SetValue(const TWmrRawValue& raw);
  // Makes this value a copy of other (of the same class) and copies IsNull.
  virtual void SetData(const TWmrData& other);
  // Clears the value and IsNull.
  virtual void Reset();
  // The value's display text through format.
  virtual QString AsFormat(const TWmrRootFormat& format) const;

protected:
  explicit TWmrData(TWmrDataTypes dataType) : FDataType(dataType) {}

  // The readers. The base offers AsFloat (0), AsCurrency (0), AsBoolean (False) and the text forms
  // of AsStream (AsString as UTF-16LE, no byte-order mark) and AsStrings (AsString as one line).
  virtual QString GetAsString() const;
  virtual Int64 GetAsInteger() const;
  virtual double GetAsFloat() const { return 0; }
  virtual Currency GetAsCurrency() const { return Currency(); }
  virtual TDateTime GetAsDateTime() const;
  virtual bool GetAsBoolean() const { return false; }
  virtual TStream& GetAsStream();
  virtual TStrings& GetAsStrings();
  // The writers; the base offers none.
  virtual void DoSetAsString(const QString& value);
  virtual void DoSetAsInteger(Int64 value);
  virtual void DoSetAsFloat(double value);
  virtual void DoSetAsCurrency(Currency value);
  virtual void DoSetAsDateTime(TDateTime value);
  virtual void DoSetAsBoolean(bool value);
  virtual void DoSetAsStream(TStream& value);
  virtual void DoSetAsStrings(const TStrings& value);

  // The raw value's alternative of type T; any other raises EConvertError.
  template <class T> const T& RawAs(const TWmrRawValue& raw) const {
    if (const T* v = std::get_if<T>(&raw)) return *v;
    WrongRawValue();
  }
  [[noreturn]] void WrongRawValue() const;
  [[noreturn]] void WrongDataClass(const TWmrData& other) const;
  virtual const char* KindName() const = 0;
  TStringList& Strings() { return FStrings; }

private:
  TWmrDataTypes FDataType;
  std::unique_ptr<TMemoryStream> FReturnStream;
  TStringList FStrings;
  bool FIsNull = false;
};

class TWmrString : public TWmrData {
public:
  TWmrString() : TWmrData(dtypeString) {}
  const QString& ValueString() const { return FValueString; }
  void SetValue(const TWmrRawValue& raw) override;
  void SetData(const TWmrData& other) override;
  void Reset() override;

protected:
  QString GetAsString() const override { return FValueString; }
  Int64 GetAsInteger() const override;
  double GetAsFloat() const override;
  TDateTime GetAsDateTime() const override;
  bool GetAsBoolean() const override;
  void DoSetAsString(const QString& value) override { FValueString = value; }
  void DoSetAsInteger(Int64 value) override;
  void DoSetAsFloat(double value) override;
  void DoSetAsDateTime(TDateTime value) override;
  void DoSetAsBoolean(bool value) override;
  const char* KindName() const override { return "TWmrString"; }

private:
  QString FValueString;
};

class TWmrInteger : public TWmrData {
public:
  TWmrInteger() : TWmrData(dtypeInteger) {}
  Int64 ValueInteger() const { return FValueInteger; }
  void SetValue(const TWmrRawValue& raw) override;
  void SetData(const TWmrData& other) override;
  void Reset() override;

protected:
  QString GetAsString() const override;
  Int64 GetAsInteger() const override { return FValueInteger; }
  double GetAsFloat() const override { return static_cast<double>(FValueInteger); }
  bool GetAsBoolean() const override { return FValueInteger != 0; }
  void DoSetAsString(const QString& value) override;
  void DoSetAsInteger(Int64 value) override { FValueInteger = value; }
  // Truncated toward zero; a number no 64-bit integer holds raises EConvertError.
  void DoSetAsFloat(double value) override;
  void DoSetAsBoolean(bool value) override { FValueInteger = value ? 1 : 0; }
  const char* KindName() const override { return "TWmrInteger"; }

private:
  Int64 FValueInteger = 0;
};

class TWmrDateTime : public TWmrData {
public:
  TWmrDateTime() : TWmrData(dtypeDateTime) {}
  TDateTime ValueDateTime() const { return FValueDateTime; }
  void SetValue(const TWmrRawValue& raw) override;
  void SetData(const TWmrData& other) override;
  void Reset() override;

protected:
  // Empty for 0 or a null value, else the date part in the short date format.
  QString GetAsString() const override;
  double GetAsFloat() const override { return FValueDateTime; }
  TDateTime GetAsDateTime() const override { return FValueDateTime; }
  void DoSetAsString(const QString& value) override;
  void DoSetAsFloat(double value) override { FValueDateTime = value; }
  void DoSetAsDateTime(TDateTime value) override { FValueDateTime = value; }
  const char* KindName() const override { return "TWmrDateTime"; }

private:
  TDateTime FValueDateTime = 0;
};

class TWmrBoolean : public TWmrData {
public:
  TWmrBoolean() : TWmrData(dtypeBoolean) {}
  bool ValueBoolean() const { return FValueBoolean; }
  void SetValue(const TWmrRawValue& raw) override;
  void SetData(const TWmrData& other) override;
  void Reset() override;

protected:
  QString GetAsString() const override;
  Int64 GetAsInteger() const override { return FValueBoolean ? 1 : 0; }
  double GetAsFloat() const override { return FValueBoolean ? 1 : 0; }
  bool GetAsBoolean() const override { return FValueBoolean; }
  // True exactly when the text is "True", letter case ignored.
  void DoSetAsString(const QString& value) override;
  void DoSetAsInteger(Int64 value) override { FValueBoolean = value != 0; }
  void DoSetAsFloat(double value) override { FValueBoolean = value != 0; }
  void DoSetAsBoolean(bool value) override { FValueBoolean = value; }
  const char* KindName() const override { return "TWmrBoolean"; }

private:
  bool FValueBoolean = false;
};

// Binary data; also the base of memo text, pictures and values of unknown kind.
class TWmrBlob : public TWmrData {
public:
  TWmrBlob() : TWmrBlob(dtypeBlob) {}
  TMemoryStream& ValueStream() { return FValueStream; }
  const TMemoryStream& ValueStream() const { return FValueStream; }
  void SetValue(const TWmrRawValue& raw) override;
  void SetData(const TWmrData& other) override;
  void Reset() override;

protected:
  explicit TWmrBlob(TWmrDataTypes dataType) : TWmrData(dataType) {}
  // Raises the blob message.
  QString GetAsString() const override;
  TStream& GetAsStream() override;
  // Clears the stream; a text that is not empty is then written as FF FE and UTF-16LE.
  void DoSetAsString(const QString& value) override;
  void DoSetAsStream(TStream& value) override;
  const char* KindName() const override { return "TWmrBlob"; }

private:
  TMemoryStream FValueStream;
};

class TWmrMemo : public TWmrBlob {
public:
  TWmrMemo() : TWmrBlob(dtypeMemo) {}

protected:
  // The stream decoded by its byte-order mark (UTF-8 without one), line breaks kept.
  QString GetAsString() const override;
  TStrings& GetAsStrings() override;
  void DoSetAsStrings(const TStrings& value) override;
  const char* KindName() const override { return "TWmrMemo"; }
};

class TWmrGraphic : public TWmrBlob {
public:
  TWmrGraphic() : TWmrBlob(dtypeGraphic) {}

protected:
  const char* KindName() const override { return "TWmrGraphic"; }
};

// A value whose field was not found.
class TWmrUnknown : public TWmrBlob {
public:
  TWmrUnknown() : TWmrBlob(dtypeUnknown) {}

protected:
  QString GetAsString() const override { return QString::fromUtf8(WmrDataMsg::UnknownType); }
  const char* KindName() const override { return "TWmrUnknown"; }
};

// ---- Display formats ---------------------------------------------------------------------------

enum TWmrTextCase { tcNone, tcUpper, tcLower };
inline constexpr const char* WmrTextCaseNames[] = {"tcNone", "tcUpper", "tcLower"};
inline constexpr TEnumInfo WmrTextCaseInfo("TWmrTextCase", WmrTextCaseNames);
inline constexpr const char* FloatFormatNames[] = {"ffGeneral", "ffExponent", "ffFixed", "ffNumber", "ffCurrency"};
inline constexpr TEnumInfo FloatFormatInfo("TFloatFormat", FloatFormatNames);

// Turns a value into the text a label prints. A persistent sub-object of its label: its published
// settings are stored with the label, and changing one repaints the label.
class TWmrRootFormat : public TPersistent {
  QEL_CLASS(TWmrRootFormat, TPersistent)
public:
  TWmrRootFormat() = default;
  ~TWmrRootFormat() override;

  // Empty, or spaces only: each kind's default form.
  const QString& DisplayFormat() const { return FDisplayFormat; }
  void SetDisplayFormat(const QString& value);
  TWmrTextCase TextCase() const { return FTextCase; }
  void SetTextCase(TWmrTextCase value);
  TFloatFormat FloatFormat() const { return FFloatFormat; }
  void SetFloatFormat(TFloatFormat value);
  // Significant digits of floating numbers shown without a pattern.
  Integer Width() const { return FWidth; }
  void SetWidth(Integer value);
  // Decimals of numbers shown without a pattern.
  Integer Digits() const { return FDigits; }
  void SetDigits(Integer value);
  bool SuppressNulls() const { return FSuppressNulls; }
  void SetSuppressNulls(bool value);
  // With ffCurrency: the settings' CurrencyDecimals instead of Digits.
  bool UseCurrencyDecimals() const { return FUseCurrencyDecimals; }
  void SetCurrencyDecimals(bool value);
  // The label repainted on every change; not owned.
  TControl* WmrLabel() const { return FWmrLabel; }
  void SetWmrLabel(TControl* label) { FWmrLabel = label; }

  QString FormatAsString(const TWmrData& value) const;
  // FF FE and the display text as UTF-16LE, positioned at 0. The stream belongs to the format and
  // is rewritten by the next call.
  TStream& FormatAsStream(const TWmrData& value);

private:
  void Changed();

  QString FDisplayFormat;
  TWmrTextCase FTextCase = tcNone;
  TFloatFormat FFloatFormat = ffGeneral;
  Integer FWidth = 15;
  Integer FDigits = 0;
  TControl* FWmrLabel = nullptr;
  std::unique_ptr<TMemoryStream> FReturnStream;
  bool FSuppressNulls = false;
  bool FUseCurrencyDecimals = false;
};

// The format of text and variable labels.
class TWmrFormat : public TWmrRootFormat {
  QEL_CLASS(TWmrFormat, TWmrRootFormat)
public:
  TWmrFormat() = default;
};

// The format of total labels: ffNumber with two decimals.
class TWmrFloatFormat : public TWmrRootFormat {
  QEL_CLASS(TWmrFloatFormat, TWmrRootFormat)
public:
  TWmrFloatFormat();
};

} // namespace qel
