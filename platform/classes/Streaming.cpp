#include "platform/classes/Streaming.h"

#include "platform/classes/Streaming_p.h"
#include "platform/rtl/RtlExtended.h"

#include "platform/rtl/RtlCodePage.h"
#include "platform/rtl/RtlEndian.h"
#include "platform/rtl/RtlLists.h"
#include "platform/rtl/RtlStrings.h"

#include <QLocale>
#include <QSaveFile>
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

// ---- global references ---------------------------------------------------------------------

namespace {
struct GlobalFinders {
  std::vector<std::pair<Integer, TFindGlobalComponent>> List;
  Integer Next = 1;
};
GlobalFinders& Finders() {
  static GlobalFinders* f = new GlobalFinders;
  return *f;
}
} // namespace

Integer RegisterFindGlobalComponent(TFindGlobalComponent finder) {
  const Integer id = Finders().Next++;
  Finders().List.push_back({id, std::move(finder)});
  return id;
}

void UnregisterFindGlobalComponent(Integer id) {
  auto& list = Finders().List;
  list.erase(std::remove_if(list.begin(), list.end(), [id](const auto& e) { return e.first == id; }), list.end());
}

TComponent* FindGlobalComponent(const QString& name) {
  for (const auto& [id, finder] : Finders().List)
    if (finder)
      if (TComponent* c = finder(name)) return c;
  return nullptr;
}

// ---- TReader: values -----------------------------------------------------------------------

TReader::TReader(TStream& stream) : TFiler(stream) {}

TReader::~TReader() = default;

void TReader::Need(Int64 count) {
  if (count < 0 || count > FStream.Remaining()) throw EReadError(QString::fromLatin1(RtlMsg::ReadError));
}

void TReader::ReadExact(void* buffer, Int64 count) {
  Need(count);
  FStream.ReadBuffer(buffer, count);
}

template <class V> V TReader::ReadRaw() {
  Byte bytes[sizeof(V)];
  ReadExact(bytes, sizeof(V));
  return GetLE<V>(bytes);
}

TValueType TReader::ReadValue() {
  Byte b;
  ReadExact(&b, 1);
  if (b > vaDouble) InvalidImage();
  return static_cast<TValueType>(b);
}

TValueType TReader::NextValue() {
  const TValueType v = ReadValue();
  FStream.Seek(-1, soCurrent);
  return v;
}

void TReader::CheckValue(TValueType value) {
  if (ReadValue() != value) {
    FStream.Seek(-1, soCurrent);
    SkipValue();
    InvalidValue();
  }
}

bool TReader::EndOfList() {
  // Peeks a raw byte: in a property list it is the length of the next name, not a value tag.
  Byte b;
  ReadExact(&b, 1);
  FStream.Seek(-1, soCurrent);
  return b == vaNull;
}

void TReader::ReadListBegin() { CheckValue(vaList); }

void TReader::ReadListEnd() { CheckValue(vaNull); }

Int64 TReader::ReadInt64() {
  switch (ReadValue()) {
    case vaInt8: return static_cast<std::int8_t>(ReadRaw<std::uint8_t>());
    case vaInt16: return ReadRaw<std::int16_t>();
    case vaInt32: return ReadRaw<std::int32_t>();
    case vaInt64: return ReadRaw<std::int64_t>();
    default:
      FStream.Seek(-1, soCurrent);
      SkipValue();
      InvalidValue();
  }
}

Integer TReader::ReadInteger() {
  const Int64 v = ReadInt64();
  if (v < INT32_MIN || v > INT32_MAX) InvalidValue();
  return static_cast<Integer>(v);
}

bool TReader::ReadBoolean() {
  const TValueType v = ReadValue();
  if (v == vaTrue) return true;
  if (v == vaFalse) return false;
  FStream.Seek(-1, soCurrent);
  SkipValue();
  InvalidValue();
}

double TReader::ReadFloat() {
  double d = 0;
  switch (NextValue()) {
    case vaExtended: {
      ReadValue();
      Byte b[10];
      ReadExact(b, 10);
      if (!ExtendedToDouble(b, d)) InvalidValue();
      return d;
    }
    case vaDouble: {
      ReadValue();
      const std::int64_t raw = ReadRaw<std::int64_t>();
      std::memcpy(&d, &raw, sizeof d);
      break;
    }
    case vaSingle: d = ReadSingle(); break;
    case vaCurrency: d = ReadCurrency().ToDouble(); break;
    case vaDate: d = ReadDate(); break;
    default: d = static_cast<double>(ReadInt64()); break;
  }
  if (!std::isfinite(d)) InvalidValue();
  return d;
}

Single TReader::ReadSingle() {
  if (NextValue() != vaSingle) {
    // A double beyond the range of a single has no single to become.
    const double d = ReadFloat();
    if (std::fabs(d) > std::numeric_limits<Single>::max()) InvalidValue();
    return static_cast<Single>(d);
  }
  ReadValue();
  const std::int32_t raw = ReadRaw<std::int32_t>();
  Single f;
  std::memcpy(&f, &raw, sizeof f);
  if (!std::isfinite(f)) InvalidValue();
  return f;
}

Currency TReader::ReadCurrency() {
  if (NextValue() != vaCurrency) return Currency::FromDouble(ReadFloat());
  ReadValue();
  return Currency::FromRaw(ReadRaw<std::int64_t>());
}

TDateTime TReader::ReadDate() {
  if (NextValue() != vaDate) return ReadFloat();
  ReadValue();
  const std::int64_t raw = ReadRaw<std::int64_t>();
  double d;
  std::memcpy(&d, &raw, sizeof d);
  if (!std::isfinite(d)) InvalidValue();
  return d;
}

QString TReader::ReadString() {
  switch (ReadValue()) {
    case vaString: {
      const Byte n = ReadRaw<std::uint8_t>();
      return Cp1252ToUnicode(FStream.ReadBytes(n));
    }
    case vaLString: {
      const Int64 n = ReadRaw<std::int32_t>();
      return Cp1252ToUnicode(FStream.ReadBytes(n));
    }
    case vaWString: {
      const Int64 n = ReadRaw<std::int32_t>();
      if (n < 0 || n > FStream.Remaining() / 2) throw EReadError(QString::fromLatin1(RtlMsg::ReadError));
      return DecodeUtf16(FStream.ReadBytes(n * 2), false);
    }
    case vaUTF8String: {
      const Int64 n = ReadRaw<std::int32_t>();
      return QString::fromUtf8(FStream.ReadBytes(n));
    }
    default:
      FStream.Seek(-1, soCurrent);
      SkipValue();
      InvalidValue();
  }
}

QString TReader::ReadIdent() {
  switch (ReadValue()) {
    case vaIdent: return ReadStr();
    case vaFalse: return QStringLiteral("False");
    case vaTrue: return QStringLiteral("True");
    case vaNil: return QStringLiteral("nil");
    case vaNull: return QStringLiteral("Null");
    default:
      FStream.Seek(-1, soCurrent);
      SkipValue();
      InvalidValue();
  }
}

QChar TReader::ReadChar() {
  const TValueType v = NextValue();
  if (v != vaString && v != vaLString && v != vaWString && v != vaUTF8String) {
    SkipValue();
    InvalidValue();
  }
  const QString s = ReadString();
  if (s.size() != 1) InvalidValue();
  return s[0];
}

QStringList TReader::ReadSet() {
  CheckValue(vaSet);
  QStringList names;
  for (;;) {
    const QString name = ReadStr();
    if (name.isEmpty()) break;
    names << name;
  }
  return names;
}

QByteArray TReader::ReadBinary() {
  CheckValue(vaBinary);
  const Int64 n = ReadRaw<std::int32_t>();
  return FStream.ReadBytes(n);
}

void TReader::ReadStrings(TStrings& strings) {
  ReadListBegin();
  strings.BeginUpdate();
  try {
    strings.Clear();
    while (!EndOfList()) strings.Add(ReadString());
  } catch (...) {
    strings.EndUpdate();
    throw;
  }
  strings.EndUpdate();
  ReadListEnd();
}

void TReader::SkipValue() {
  const TNestingGuard nesting(FDepth, NestedTooDeep);
  auto skip = [this](Int64 n) {
    Need(n);
    FStream.Seek(n, soCurrent);
  };
  switch (ReadValue()) {
    case vaNull: break;  // the identifier Null
    case vaList:
      while (!EndOfList()) SkipValue();
      ReadValue();
      break;
    case vaInt8: skip(1); break;
    case vaInt16: skip(2); break;
    case vaInt32:
    case vaSingle: skip(4); break;
    case vaInt64:
    case vaCurrency:
    case vaDate:
    case vaDouble: skip(8); break;
    case vaExtended: skip(10); break;
    case vaString: skip(ReadRaw<std::uint8_t>()); break;
    case vaLString:
    case vaUTF8String:
    case vaBinary: skip(ReadRaw<std::int32_t>()); break;
    case vaWString: {
      const Int64 n = ReadRaw<std::int32_t>();
      if (n < 0) InvalidImage();
      skip(n * 2);
      break;
    }
    case vaIdent: skip(ReadRaw<std::uint8_t>()); break;
    case vaFalse:
    case vaTrue:
    case vaNil: break;
    case vaSet:
      while (ReadStr().size() > 0) {
      }
      break;
    case vaCollection:
      while (!EndOfList()) {
        const TValueType v = NextValue();
        if (v == vaInt8 || v == vaInt16 || v == vaInt32) ReadInteger();
        ReadListBegin();
        while (!EndOfList()) {
          ReadStr();
          SkipValue();
        }
        ReadListEnd();
      }
      ReadListEnd();
      break;
  }
}

QString TReader::ReadStr() {
  const Byte n = ReadRaw<std::uint8_t>();
  return QString::fromUtf8(FStream.ReadBytes(n));
}

void TReader::ReadSignature() {
  char sig[4];
  ReadExact(sig, 4);
  if (std::memcmp(sig, Signature, 4) != 0) InvalidImage();
}

// ---- TReader: components -------------------------------------------------------------------

void TReader::DefineProperty(const QString& name, TReaderProc readData, TWriterProc, bool) {
  if (FPropHandled || !SameText(name, FPropName)) return;
  FPropHandled = true;
  if (readData)
    readData(*this);
  else
    SkipValue();
}

void TReader::DefineBinaryProperty(const QString& name, TStreamProc readData, TStreamProc, bool) {
  if (FPropHandled || !SameText(name, FPropName)) return;
  FPropHandled = true;
  const QByteArray bytes = ReadBinary();
  if (!readData) return;
  TMemoryStream data;
  data.WriteBytes(bytes);
  data.SetPosition(0);
  readData(data);
}

bool TReader::Designing() const { return FRoot && FRoot->InState(csDesigning); }

const std::any* TReader::FindMethod(const QString& name) const { return FRoot ? FRoot->FindMethod(name) : nullptr; }

void TReader::AddFixup(TPersistent* instance, const TPropInfo* prop, const QString& name) {
  FFixups.push_back({instance, prop, name, FItemStart, FCurrentComponent});
}

void TReader::ReadPrefix(Byte& flags, Integer& childPos) {
  flags = 0;
  childPos = -1;
  Byte b;
  ReadExact(&b, 1);
  if ((b & 0xF0) == 0xF0) {
    flags = b & 0x0F;
    if (flags & ffChildPos) childPos = ReadInteger();
  } else {
    FStream.Seek(-1, soCurrent);
  }
}

void TReader::ReadProperty(TPersistent* instance) {
  FItemStart = FStream.Position();
  const QString full = ReadStr();
  try {
    auto unknown = [&full]() { throw EReadError(Msg(ClassesMsg::UnknownProperty), {full}); };
    const QStringList parts = full.split(QLatin1Char('.'));
    TPersistent* target = instance;
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
      const TPropInfo* p = target->ClassInfo().FindProperty(parts[i]);
      if (p && p->Kind() == pkObject) {
        target = p->GetObject(*target);
        if (!target) unknown();
        continue;
      }
      if (p && p->Kind() == pkStrings && i + 2 == parts.size() && SameText(parts[i + 1], QStringLiteral("Strings"))) {
        TStrings* strings = p->GetStrings(*target);
        if (!strings) unknown();
        ReadStrings(*strings);
        return;
      }
      unknown();
    }
    const QString& last = parts.last();
    if (last.isEmpty()) unknown();
    if (const TPropInfo* p = target->ClassInfo().FindProperty(last); p && p->Kind() != pkObject) {
      p->ReadValue(*this, *target);
      return;
    }
    FPropName = last;
    FPropHandled = false;
    target->DefineProperties(*this);
    FPropName.clear();
    if (!FPropHandled) unknown();
  } catch (Exception& e) {
    e.SetMessage(Format(Msg(ClassesMsg::PropertyException), {FCurrentComponent, QStringLiteral("."), full, e.Message()}));
    throw;
  }
}

void TReader::ReadData(TComponent* instance) {
  const QString saved = FCurrentComponent;
  FCurrentComponent = instance->Name().isEmpty() ? instance->ClassName() : instance->Name();
  while (!EndOfList()) ReadProperty(instance);
  ReadListEnd();
  FCurrentComponent = saved;
  ReadChildren(instance);
}

void TReader::ReadChildren(TComponent* parent) {
  TComponent* saved = FParent;
  FParent = parent;
  while (!EndOfList()) ReadComponent(parent);
  ReadListEnd();
  FParent = saved;
}

TComponent* TReader::ReadComponent(TComponent* parent) {
  const TNestingGuard nesting(FDepth, NestedTooDeep);

  FItemStart = FStream.Position();
  Byte flags;
  Integer childPos;
  ReadPrefix(flags, childPos);
  const QString className = ReadStr();
  QString name = ReadStr();
  TComponent* c = nullptr;
  const bool inherited = (flags & ffInherited) != 0;
  if (inherited) {
    c = FOwner->FindComponent(name);
    if (!c) throw EReadError(Msg(ClassesMsg::AncestorNotFound), {name});
  } else {
    const TClassInfo& info = FindClass(className);
    if (!info.InheritsFrom(TComponent::StaticClass()) || !info.CanCreate())
      throw EReadError(Msg(ClassesMsg::CannotCreate), {className});
    c = info.Create(FOwner);
    FCreated.push_back(c);
  }
  c->SetComponentStateFlag(csLoading, true);
  c->SetComponentStateFlag(csReading, true);
  if (flags & ffInline) c->SetInline(true);
  if (!inherited) {
    if (OnSetName) OnSetName(*this, c, name);
    c->SetName(name);
    if (parent) {
      try {
        c->SetParentComponent(parent);
      } catch (const EAbort&) {
        const QString pn = parent->Name().isEmpty() ? parent->ClassName() : parent->Name();
        throw EReadError(Msg(ClassesMsg::ParentRefused), {name.isEmpty() ? className : name, pn});
      }
    }
  }
  if (inherited) {
    // A component of the ancestor outlives a failed read: it must not stay loading.
    try {
      c->ReadState(*this);
    } catch (...) {
      c->SetComponentStateFlag(csLoading, false);
      c->SetComponentStateFlag(csReading, false);
      throw;
    }
  } else {
    c->ReadState(*this);
  }
  if ((flags & ffChildPos) && parent) parent->SetChildOrder(c, childPos);
  c->SetComponentStateFlag(csReading, false);
  FLoaded.push_back(c);
  return c;
}

Integer TReader::LineOf(Int64 offset) const {
  Integer line = 0;
  for (const auto& [pos, l] : FLineMap) {
    if (pos > offset) break;
    line = l;
  }
  return line;
}

void TReader::AddLine(Exception& e) const {
  if (FLineMap.empty()) return;
  const Integer line = LineOf(FItemStart);
  if (line > 0) e.SetMessage(Format(Msg(ClassesMsg::ParseError), {e.Message(), line}));
}

void TReader::FixupReferences() {
  auto resolve = [this](const QString& name) -> TComponent* {
    if (!FRoot->Name().isEmpty() && SameText(name, FRoot->Name())) return FRoot;
    if (TComponent* c = FRoot->FindComponent(name)) return c;
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    if (dot > 0 && SameText(name.left(dot), FRoot->Name()))
      if (TComponent* c = FRoot->FindComponent(name.mid(dot + 1))) return c;
    if (OnFindComponent)
      if (TComponent* c = OnFindComponent(name)) return c;
    return FindGlobalComponent(name);
  };
  std::vector<Fixup> fixups;
  fixups.swap(FFixups);
  for (const Fixup& f : fixups) {
    FItemStart = f.Offset;
    try {
      TComponent* c = resolve(f.Name);
      if (!c) throw EReadError(Msg(ClassesMsg::ReferenceNotFound), {f.Name});
      f.Prop->SetComponent(*f.Instance, c);
    } catch (Exception& e) {
      e.SetMessage(Format(Msg(ClassesMsg::PropertyException), {f.Owner, QStringLiteral("."), f.Prop->Name(), e.Message()}));
      throw;
    }
  }
}

namespace {
bool Owns(TComponent* owner, TComponent* c) {
  if (c == owner) return true;
  for (Integer i = 0; i < owner->ComponentCount(); ++i)
    if (owner->Components(i) == c) return true;
  return false;
}
} // namespace

void TReader::Cleanup() {
  FFixups.clear();
  for (auto it = FCreated.rbegin(); it != FCreated.rend(); ++it) {
    TComponent* c = *it;
    if (!Owns(FOwner, c)) continue;
    FLoaded.erase(std::remove(FLoaded.begin(), FLoaded.end(), c), FLoaded.end());
    TComponentDeleter()(c);
  }
  FCreated.clear();
  for (TComponent* c : FLoaded)
    if (Owns(FOwner, c)) {
      c->SetComponentStateFlag(csLoading, false);
      c->SetComponentStateFlag(csReading, false);
    }
  FLoaded.clear();
  FOwner->SetComponentStateFlag(csLoading, false);
  FOwner->SetComponentStateFlag(csReading, false);
}

void TReader::CallLoaded() {
  std::vector<TComponent*> loaded;
  loaded.swap(FLoaded);
  FCreated.clear();
  std::exception_ptr first;
  for (TComponent* c : loaded) {
    if (!Owns(FOwner, c)) continue;
    try {
      c->Loaded();
    } catch (...) {
      if (!first) first = std::current_exception();
    }
  }
  if (first) std::rethrow_exception(first);
}

void TReader::ReadRootComponent(TComponent* root) {
  FRoot = FOwner = root;
  FParent = nullptr;
  try {
    ReadSignature();
    FItemStart = FStream.Position();
    Byte flags;
    Integer childPos;
    ReadPrefix(flags, childPos);
    ReadStr();  // the class: the root exists already
    const QString name = ReadStr();
    // A root read from an inherited definition is written back as one.
    if (flags & ffInherited) root->SetComponentStateFlag(csAncestor, true);
    root->SetComponentStateFlag(csLoading, true);
    root->SetComponentStateFlag(csReading, true);
    if (root->Name().isEmpty() && IsValidIdent(name)) {
      // A second root read from the same definition gets Name_1, Name_2, ... among its owner's.
      QString unique = name;
      TComponent* owner = root->Owner();
      for (int i = 1; owner && owner->FindComponent(unique); ++i) unique = name + QStringLiteral("_%1").arg(i);
      root->SetName(unique);
    }
    root->ReadState(*this);
    root->SetComponentStateFlag(csReading, false);
    FLoaded.push_back(root);
    FixupReferences();
  } catch (Exception& e) {
    Cleanup();
    AddLine(e);
    throw;
  } catch (...) {
    Cleanup();
    throw;
  }
  CallLoaded();
}

void TReader::ReadComponents(TComponent* owner, TComponent* parent, const std::function<void(TComponent*)>& proc) {
  FRoot = FOwner = owner;
  FParent = parent;
  std::vector<TComponent*> top;
  try {
    while (FStream.Remaining() > 0) {
      ReadSignature();
      top.push_back(ReadComponent(parent));
    }
    FixupReferences();
  } catch (Exception& e) {
    Cleanup();
    AddLine(e);
    throw;
  } catch (...) {
    Cleanup();
    throw;
  }
  CallLoaded();
  if (proc)
    for (TComponent* c : top)
      if (Owns(owner, c)) proc(c);
}

// ---- TWriter -------------------------------------------------------------------------------

TWriter::TWriter(TStream& stream) : TFiler(stream) {}

void TWriter::DefineProperty(const QString& name, TReaderProc, TWriterProc writeData, bool hasData) {
  if (!hasData || !writeData) return;
  WritePropName(name);
  writeData(*this);
}

void TWriter::DefineBinaryProperty(const QString& name, TStreamProc, TStreamProc writeData, bool hasData) {
  if (!hasData || !writeData) return;
  WritePropName(name);
  TMemoryStream data;
  writeData(data);
  WriteBinary(data.Bytes());
}

void TWriter::WriteValue(TValueType value) {
  const Byte b = value;
  WriteRaw(&b, 1);
}

namespace {
template <class V> void WriteLE(TStream& s, V v) {
  Byte b[sizeof(V)];
  PutLE<V>(b, v);
  s.WriteBuffer(b, sizeof(V));
}
} // namespace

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
    WriteLE<std::int32_t>(FStream, static_cast<std::int32_t>(value.size()));
    FStream.WriteBytes(EncodeUtf16(value, false));
  }
}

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
  if (bytes.size() > 255) throw EWriteError(QStringLiteral("Name too long to store: %1").arg(value.left(40)));
  WriteLE<std::uint8_t>(FStream, static_cast<std::uint8_t>(bytes.size()));
  FStream.WriteBytes(bytes);
}

void TWriter::WriteSignature() { WriteRaw(Signature, 4); }

void TWriter::WritePropName(const QString& name) { WriteStr(FPropPath + name); }

QString TWriter::ReferenceName(const TComponent* component) const {
  if (!component) return QStringLiteral("nil");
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
  if (flags) {
    const Byte prefix = 0xF0 | flags;
    WriteRaw(&prefix, 1);
  }
  WriteStr(component->ClassName());
  WriteStr(component->Name());
  component->WriteState(*this);
}

void TWriter::WriteData(TComponent* instance) {
  FPropPath.clear();
  WriteProperties(instance);
  WriteListEnd();
  instance->GetChildren([this](TComponent* child) { WriteComponent(child); }, FRoot);
  WriteListEnd();
}

void TWriter::WriteProperties(const TPersistent* instance) {
  if (FPropPath.count(QLatin1Char('.')) > 32) throw EWriteError(Msg(ClassesMsg::InvalidImage));
  for (const TPropInfo* p : instance->ClassInfo().Properties()) {
    if (!p->IsStored(*instance)) continue;
    switch (p->Kind()) {
      case pkObject: {
        TPersistent* sub = p->GetObject(*instance);
        if (!sub) break;
        const QString saved = FPropPath;
        FPropPath += p->Name() + QLatin1Char('.');
        WriteProperties(sub);
        FPropPath = saved;
        break;
      }
      case pkStrings: {
        TStrings* s = p->GetStrings(*instance);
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
  const_cast<TPersistent*>(instance)->DefineProperties(*this);
}

void WriteRootToStream(TStream& stream, TComponent* root, TStreamOriginalFormat format) {
  if (format == sofBinary) {
    TWriter writer(stream);
    writer.WriteRootComponent(root);
    return;
  }
  TMemoryStream binary;
  TWriter writer(binary);
  writer.WriteRootComponent(root);
  binary.SetPosition(0);
  ObjectBinaryToText(binary, stream);
}

void ReadRootFromStream(TStream& stream, TComponent* root) {
  switch (TestStreamFormat(stream)) {
    case sofBinary: {
      // Like trailing text, bytes after the definition refuse it before anything is read.
      // A definition that is damaged is left to the reader, whose errors say where.
      const Int64 start = stream.Position();
      bool walked = false;
      try {
        TReader probe(stream);
        probe.ReadSignature();
        WalkBinaryObject(stream);
        walked = true;
      } catch (const Exception&) {
      }
      if (walked && stream.Remaining() > 0) throw EReadError(QStringLiteral("Data after the end of the definition"));
      stream.SetPosition(start);
      TReader reader(stream);
      reader.ReadRootComponent(root);
      return;
    }
    case sofText: {
      TMemoryStream binary;
      TLineMap map;
      TextToBinary(stream, binary, &map, true);
      binary.SetPosition(0);
      TReader reader(binary);
      reader.SetLineMap(std::move(map));
      reader.ReadRootComponent(root);
      return;
    }
    case sofUnknown: break;
  }
  throw EFilerError(Msg(ClassesMsg::InvalidImage));
}

QString RootToText(TComponent* root) {
  TMemoryStream text;
  WriteRootToStream(text, root, sofText);
  return QString::fromUtf8(text.Bytes());
}

void RootFromText(const QString& text, TComponent* root) {
  TMemoryStream stream;
  stream.WriteBytes(text.toUtf8());
  stream.SetPosition(0);
  ReadRootFromStream(stream, root);
}

void SaveRootToFile(const QString& fileName, TComponent* root, TStreamOriginalFormat format) {
  // Written in memory first and replaced in one step, so a failure leaves the old file as it was.
  TMemoryStream data;
  WriteRootToStream(data, root, format);
  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly))
    throw EFCreateError(QString::fromLatin1(RtlMsg::FCreateError), {fileName, file.errorString()});
  const QByteArray bytes = data.Bytes();
  if (file.write(bytes) != bytes.size() || !file.commit())
    throw EWriteError(QString::fromLatin1(RtlMsg::WriteError));
}

void LoadRootFromFile(const QString& fileName, TComponent* root) {
  TMemoryStream data;
  data.LoadFromFile(fileName);
  ReadRootFromStream(data, root);
}

QString ComponentsToText(const std::vector<TComponent*>& components, TComponent* root) {
  TMemoryStream binary;
  TWriter writer(binary);
  writer.WriteComponents(components, root);
  if (components.empty()) return QString();
  binary.SetPosition(0);
  TMemoryStream text;
  ObjectBinaryToText(binary, text);
  return QString::fromUtf8(text.Bytes());
}

void ComponentsFromText(const QString& text, TComponent* owner, TComponent* parent,
                        const std::function<void(TComponent*)>& proc,
                        std::function<void(TReader&, TComponent*, QString&)> onSetName) {
  TMemoryStream input;
  input.WriteBytes(text.toUtf8());
  input.SetPosition(0);
  if (TestStreamFormat(input) != sofText) throw EFilerError(Msg(ClassesMsg::InvalidImage));
  TMemoryStream binary;
  TLineMap map;
  TextToBinary(input, binary, &map, false);
  binary.SetPosition(0);
  TReader reader(binary);
  reader.SetLineMap(std::move(map));
  reader.OnSetName = std::move(onSetName);
  reader.ReadComponents(owner, parent, proc);
}

} // namespace qel
