// Writing stored definitions: values, properties and components.
#include "platform/classes/Streaming.h"

#include "platform/classes/Streaming_p.h"
#include "platform/rtl/RtlExtended.h"

#include "platform/rtl/RtlCodePage.h"
#include "platform/rtl/RtlEndian.h"
#include "platform/rtl/RtlLists.h"
#include "platform/rtl/RtlStrings.h"

#include <QLocale>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace qel {

using namespace StreamingPrivate;

namespace {

bool IsAscii(const QString& s) {
  for (QChar c : s)
    if (c.unicode() >= 0x80) return false;
  return true;
}

} // namespace

// ---- TWriter -------------------------------------------------------------------------------

TWriter::TWriter(TStream& stream) : TFiler(stream) {}

void TWriter::DefineProperty(const QString& name, TReaderProc, TWriterProc writeData, bool hasData) {
  // Without data nothing is written, not even the name, because a name must be followed by a
  // value.
  if (!hasData || !writeData) return;
  WritePropName(name);
  writeData(*this);
}

void TWriter::DefineBinaryProperty(const QString& name, TStreamProc, TStreamProc writeData, bool hasData) {
  if (!hasData || !writeData) return;
  WritePropName(name);
  // Collected in memory first, since the length is stored ahead of the bytes.
  TMemoryStream data;
  writeData(data);
  WriteBinary(data.Bytes());
}

void TWriter::WriteValue(TValueType value) {
  const Byte b = value;
  WriteRaw(&b, 1);
}

namespace {
// Callers name the type explicitly, because its size decides how many bytes are stored and must
// match the tag written before.
template <class V> void WriteLE(TStream& s, V v) {
  Byte b[sizeof(V)];
  PutLE<V>(b, v);
  s.WriteBuffer(b, sizeof(V));
}
} // namespace

// Picks the smallest tag that holds the value: 127 takes vaInt8, 128 takes vaInt16 and 32768 takes
// vaInt32. ReadInt64 accepts all four, so the width does not matter when reading.
void TWriter::WriteInteger(Int64 value) {
  if (value >= INT8_MIN && value <= INT8_MAX) {
    WriteValue(vaInt8);
    WriteLE<std::int8_t>(FStream, static_cast<std::int8_t>(value));
  } else if (value >= INT16_MIN && value <= INT16_MAX) {
    WriteValue(vaInt16);
    WriteLE<std::int16_t>(FStream, static_cast<std::int16_t>(value));
  } else if (value >= INT32_MIN && value <= INT32_MAX) {
    WriteValue(vaInt32);
    WriteLE<std::int32_t>(FStream, static_cast<std::int32_t>(value));
  } else {
    WriteValue(vaInt64);
    WriteLE<std::int64_t>(FStream, value);
  }
}

void TWriter::WriteBoolean(bool value) { WriteValue(value ? vaTrue : vaFalse); }

void TWriter::WriteFloat(double value) {
  // The reader rejects infinities and NaN, so they are refused before the tag is written.
  if (!std::isfinite(value)) throw EWriteError(Msg(ClassesMsg::InvalidPropertyValue));
  WriteValue(vaExtended);
  Byte b[10];
  DoubleToExtended(value, b);
  WriteRaw(b, 10);
}

void TWriter::WriteSingle(Single value) {
  if (!std::isfinite(value)) throw EWriteError(Msg(ClassesMsg::InvalidPropertyValue));
  WriteValue(vaSingle);
  std::int32_t raw;
  // The bit pattern is copied, not converted, so the value comes back exactly.
  std::memcpy(&raw, &value, sizeof raw);
  WriteLE<std::int32_t>(FStream, raw);
}

void TWriter::WriteCurrency(Currency value) {
  WriteValue(vaCurrency);
  WriteLE<std::int64_t>(FStream, value.Raw());
}

void TWriter::WriteDate(TDateTime value) {
  if (!std::isfinite(value)) throw EWriteError(Msg(ClassesMsg::InvalidPropertyValue));
  WriteValue(vaDate);
  std::int64_t raw;
  std::memcpy(&raw, &value, sizeof raw);
  WriteLE<std::int64_t>(FStream, raw);
}

void TWriter::WriteString(const QString& value) {
  // ASCII text has the same bytes in the code page used by ReadString, so one byte per character
  // is enough: 255 characters fit vaString, 256 need vaLString. A single character beyond ASCII
  // switches the whole string to UTF-16.
  if (IsAscii(value)) {
    const QByteArray bytes = value.toLatin1();
    if (bytes.size() <= 255) {
      WriteValue(vaString);
      WriteLE<std::uint8_t>(FStream, static_cast<std::uint8_t>(bytes.size()));
    } else {
      WriteValue(vaLString);
      WriteLE<std::int32_t>(FStream, static_cast<std::int32_t>(bytes.size()));
    }
    FStream.WriteBytes(bytes);
  } else {
    WriteValue(vaWString);
    // Counts UTF-16 units and not bytes; ReadString doubles it.
    WriteLE<std::int32_t>(FStream, static_cast<std::int32_t>(value.size()));
    FStream.WriteBytes(EncodeUtf16(value, false));
  }
}

// These four names become bare tags and come back in the spelling ReadIdent uses, so "true" is
// read as "True".
void TWriter::WriteIdent(const QString& ident) {
  if (SameText(ident, QStringLiteral("False")))
    WriteValue(vaFalse);
  else if (SameText(ident, QStringLiteral("True")))
    WriteValue(vaTrue);
  else if (SameText(ident, QStringLiteral("nil")))
    WriteValue(vaNil);
  else if (SameText(ident, QStringLiteral("Null")))
    WriteValue(vaNull);
  else {
    WriteValue(vaIdent);
    WriteStr(ident);
  }
}

void TWriter::WriteChar(QChar value) { WriteString(QString(value)); }

void TWriter::WriteSet(const QStringList& names) {
  WriteValue(vaSet);
  for (const QString& n : names)
    if (!n.isEmpty()) WriteStr(n);
  // The empty name is the terminator. An empty name among the members would end the set early,
  // which is why they are left out above.
  WriteStr(QString());
}

void TWriter::WriteBinary(const QByteArray& bytes) {
  WriteValue(vaBinary);
  WriteLE<std::int32_t>(FStream, static_cast<std::int32_t>(bytes.size()));
  FStream.WriteBytes(bytes);
}

void TWriter::WriteStrings(const TStrings& strings) {
  WriteListBegin();
  for (Integer i = 0; i < strings.Count(); ++i) WriteString(strings.Get(i));
  WriteListEnd();
}

void TWriter::WriteStr(const QString& value) {
  const QByteArray bytes = value.toUtf8();
  // The limit applies to UTF-8 bytes, as the length has one byte: 128 letters of two bytes each
  // make 256 and are refused.
  if (bytes.size() > 255) throw EWriteError(QStringLiteral("Name too long to store: %1").arg(value.left(40)));
  WriteLE<std::uint8_t>(FStream, static_cast<std::uint8_t>(bytes.size()));
  FStream.WriteBytes(bytes);
}

void TWriter::WriteSignature() { WriteRaw(Signature, 4); }

void TWriter::WritePropName(const QString& name) { WriteStr(FPropPath + name); }

QString TWriter::ReferenceName(const TComponent* component) const {
  if (!component) return QStringLiteral("nil");
  // Components of the root need no prefix, because the reader searches the root first. Others get
  // their owner's name, as in "Form2.Edit1", unless there is no owner or it has no name.
  if (component == FRoot || component->Owner() == FRoot || !component->Owner() ||
      component->Owner()->Name().isEmpty())
    return component->Name();
  return component->Owner()->Name() + QLatin1Char('.') + component->Name();
}

void TWriter::WriteRootComponent(TComponent* root) {
  FRoot = root;
  FCopying = false;
  WriteSignature();
  WriteComponent(root);
}

void TWriter::WriteComponents(const std::vector<TComponent*>& components, TComponent* root) {
  FRoot = root;
  // Copies are written without ffInherited, so reading them creates new components instead of
  // looking for existing ones in the owner.
  FCopying = true;
  for (TComponent* c : components) {
    WriteSignature();
    WriteComponent(c);
  }
}

void TWriter::WriteComponent(TComponent* component) {
  // Counted as the text form counts when it is read back: each component, and its values one
  // level below it. What no reader would take is not written.
  if (FDepth + 1 >= MaxDepth)
    throw EWriteError(QStringLiteral("%1: more than %2 levels cannot be read back")
                          .arg(QString::fromLatin1(ClassesMsg::NestedTooDeeply))
                          .arg(MaxDepth - 1));
  ++FDepth;
  // The destructor restores the depth and clears csWriting on every way out, including an
  // exception from WriteState.
  struct Writing {
    TComponent* c;
    int& depth;
    ~Writing() {
      c->SetComponentStateFlag(csWriting, false);
      --depth;
    }
  } writing{component, FDepth};
  component->SetComponentStateFlag(csWriting, true);
  Byte flags = 0;
  if (!FCopying && component->InState(csAncestor)) flags |= ffInherited;
  if (component->InState(csInline)) flags |= ffInline;
  // The prefix is left out when no flag is set; the reader then sees the length of the class name
  // in its place.
  if (flags) {
    const Byte prefix = 0xF0 | flags;
    WriteRaw(&prefix, 1);
  }
  WriteStr(component->ClassName());
  WriteStr(component->Name());
  component->WriteState(*this);
}

void TWriter::WriteData(TComponent* instance) {
  // The path belongs to the component being written, so it starts empty here. The two terminators
  // end the properties and the children, and both are written even when there are none.
  FPropPath.clear();
  WriteProperties(instance);
  WriteListEnd();
  instance->GetChildren([this](TComponent* child) { WriteComponent(child); }, FRoot);
  WriteListEnd();
}

void TWriter::WriteProperties(const TPersistent* instance) {
  // Each level of sub-object adds one dot, so this stops the recursion when objects refer to each
  // other in a circle.
  if (FPropPath.count(QLatin1Char('.')) > 32) throw EWriteError(Msg(ClassesMsg::InvalidImage));
  for (const TPropInfo* p : instance->ClassInfo().Properties()) {
    if (!p->IsStored(*instance)) continue;
    switch (p->Kind()) {
      case pkObject: {
        TPersistent* sub = p->GetObject(*instance);
        if (!sub) break;
        // Restored afterwards, so the next property of this object does not inherit the prefix:
        // after "Font.Size" the path is empty again.
        const QString saved = FPropPath;
        FPropPath += p->Name() + QLatin1Char('.');
        WriteProperties(sub);
        FPropPath = saved;
        break;
      }
      case pkStrings: {
        TStrings* s = p->GetStrings(*instance);
        // An empty list is left out entirely, so reading the definition does not touch the strings
        // of the target.
        if (!s || s->Count() == 0) break;
        WritePropName(p->Name() + QStringLiteral(".Strings"));
        WriteStrings(*s);
        break;
      }
      default:
        if (p->IsDefaultValue(*instance)) break;
        WritePropName(p->Name());
        p->WriteValue(*this, *instance);
        break;
    }
  }
  // Comes last but with the path still in place, so a sub-object's own properties also get its
  // prefix. The cast is needed because the same method serves reading, which changes the object.
  const_cast<TPersistent*>(instance)->DefineProperties(*this);
}

} // namespace qel
