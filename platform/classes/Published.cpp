/*
 * Moves property values between the Int64 or QString form the property templates use and the
 * tokens of the reader and writer, or display text. The property kind selects the form, so the
 * writing and reading switches must stay paired: a set written as names has to be read as names.
 * Values that have no valid form are refused with an exception, EWriteError when writing an
 * enumeration and EReadError when reading.
 */
#include "platform/classes/Published.h"

#include "platform/rtl/RtlStrings.h"

#include <QLocale>

namespace qel::published_detail {

void InvalidValue() { throw EReadError(QString::fromUtf8(ClassesMsg::InvalidPropertyValue)); }

void NotADirectValue(const QString&) { InvalidValue(); }

namespace {
// Bit i stands for the member with ordinal i, so v = 5 gives the names of 0 and 2. The limit of 64
// keeps the shift within the width of the value.
QStringList SetNames(const TEnumInfo* info, Int64 v) {
  QStringList names;
  if (!info) return names;
  for (Integer i = 0; i < info->Count() && i < 64; ++i)
    if ((static_cast<std::uint64_t>(v) >> i) & 1) names << info->NameOf(i);
  return names;
}
} // namespace

void WriteOrdinal(TWriter& w, TPropKind kind, const TEnumInfo* info, const QString& idents, Int64 v) {
  switch (kind) {
    case pkBoolean: w.WriteBoolean(v != 0); return;
    case pkChar: w.WriteChar(QChar(static_cast<char16_t>(v))); return;
    case pkEnumeration:
      if (!info || v < 0 || v >= info->Count()) throw EWriteError(QString::fromUtf8(ClassesMsg::InvalidPropertyValue));
      w.WriteIdent(info->NameOf(v));
      return;
    case pkSet: w.WriteSet(SetNames(info, v)); return;
    default: {
      QString ident;
      // A value without a registered name falls back to a plain number, which ReadOrdinal accepts
      // as well.
      if (!idents.isEmpty() && IntegerToIdent(idents, v, ident))
        w.WriteIdent(ident);
      else
        w.WriteInteger(v);
      return;
    }
  }
}

Int64 ReadOrdinal(TReader& r, TPropKind kind, const TEnumInfo* info, const QString& idents) {
  switch (kind) {
    case pkBoolean: return r.ReadBoolean() ? 1 : 0;
    case pkChar: return r.ReadChar().unicode();
    case pkEnumeration: {
      const Integer v = info ? info->ValueOf(r.ReadIdent()) : -1;
      if (v < 0) InvalidValue();
      return v;
    }
    case pkSet: {
      std::uint64_t bits = 0;
      for (const QString& name : r.ReadSet()) {
        const Integer v = info ? info->ValueOf(name) : -1;
        if (v < 0 || v >= 64) InvalidValue();
        // Ordinals 0 and 2 give 1 | 4 = 5, and a repeated name changes nothing. The one must be 64
        // bits wide for ordinals above 31.
        bits |= std::uint64_t(1) << v;
      }
      return static_cast<Int64>(bits);
    }
    case pkInt64: return r.ReadInt64();
    default: {
      // The token is only peeked at, because the branch chosen must still read it.
      if (r.NextValue() == vaIdent) {
        Int64 v = 0;
        if (idents.isEmpty() || !IdentToInteger(idents, r.ReadIdent(), v)) InvalidValue();
        return v;
      }
      return r.ReadInteger();
    }
  }
}

QString OrdinalText(TPropKind kind, const TEnumInfo* info, const QString& idents, Int64 v) {
  switch (kind) {
    case pkBoolean: return v ? QStringLiteral("True") : QStringLiteral("False");
    case pkChar: return QString(QChar(static_cast<char16_t>(v)));
    case pkEnumeration: return info ? info->NameOf(v) : QString::number(v);
    case pkSet: return QLatin1Char('[') + SetNames(info, v).join(QStringLiteral(", ")) + QLatin1Char(']');
    default: {
      QString ident;
      if (!idents.isEmpty() && IntegerToIdent(idents, v, ident)) return ident;
      return QString::number(v);
    }
  }
}

QString FloatText(double v) { return QString::number(v, 'g', QLocale::FloatingPointShortest); }

QString StringText(const QString& s) { return s; }

void ReadMethodName(TReader& r, const QString& propName, QString& name, const std::any*& code) {
  code = nullptr;
  if (r.NextValue() == vaNil) {
    // Consumes the nil token so that the reader moves past this value.
    r.ReadValue();
    name.clear();
    return;
  }
  name = r.ReadIdent();
  if (!IsValidIdent(name)) InvalidValue();
  code = r.FindMethod(name);
  if (!code && !r.Designing()) throw EMethodNotFound(QString::fromUtf8(ClassesMsg::MethodNotFound), {name});
  (void)propName;
}

} // namespace qel::published_detail
