#include "platform/classes/Streaming.h"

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

namespace {

// Deeper nesting than this is taken as a corrupt definition rather than a reason to exhaust the stack.
constexpr int MaxDepth = 200;
constexpr char Signature[4] = {'T', 'P', 'F', '0'};

QString Msg(const char* text) { return QString::fromUtf8(text); }

[[noreturn]] void InvalidImage() { throw EReadError(Msg(ClassesMsg::InvalidImage)); }
[[noreturn]] void InvalidValue() { throw EReadError(Msg(ClassesMsg::InvalidPropertyValue)); }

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

// ---- extended floats -----------------------------------------------------------------------

void DoubleToExtended(double value, Byte out[10]) {
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  const unsigned sign = static_cast<unsigned>(bits >> 63);
  const int exp = static_cast<int>((bits >> 52) & 0x7FF);
  const std::uint64_t frac = bits & ((std::uint64_t(1) << 52) - 1);
  std::uint64_t mant = 0;
  int e = 0;
  if (exp == 0 && frac == 0) {
  } else if (exp == 0) {
    int top = 63;
    while (!(frac >> top & 1)) --top;
    const int shift = 63 - top;
    mant = frac << shift;
    e = -1074 - shift + 16383 + 63;
  } else if (exp == 0x7FF) {
    e = 0x7FFF;
    mant = (std::uint64_t(1) << 63) | (frac << 11);
  } else {
    e = exp - 1023 + 16383;
    mant = (std::uint64_t(1) << 63) | (frac << 11);
  }
  PutLE<std::uint64_t>(out, mant);
  PutLE<std::uint16_t>(out + 8, static_cast<std::uint16_t>((sign << 15) | static_cast<unsigned>(e)));
}

bool ExtendedToDouble(const Byte in[10], double& value) {
  const std::uint64_t mant = GetLE<std::uint64_t>(in);
  const unsigned se = GetLE<std::uint16_t>(in + 8);
  const bool negative = (se >> 15) != 0;
  const int e = static_cast<int>(se & 0x7FFF);
  if (e == 0x7FFF) return false;
  double d = mant == 0 ? 0.0 : std::ldexp(static_cast<double>(mant), e - 16383 - 63);
  if (!std::isfinite(d)) return false;
  value = negative ? -d : d;
  return true;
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

void TReader::Enter() {
  if (FDepth >= MaxDepth) InvalidImage();
}

void TReader::SkipValue() {
  Enter();
  ++FDepth;
  struct Leave {
    int& d;
    ~Leave() { --d; }
  } leave{FDepth};
  auto skip = [this](Int64 n) {
    Need(n);
    FStream.Seek(n, soCurrent);
  };
  switch (ReadValue()) {
    case vaNull: InvalidImage();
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
  Enter();
  ++FDepth;
  struct Leave {
    int& d;
    ~Leave() { --d; }
  } leave{FDepth};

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
  struct Writing {
    TComponent* c;
    ~Writing() { c->SetComponentStateFlag(csWriting, false); }
  } writing{component};
  component->SetComponentStateFlag(csWriting, true);
  Byte flags = 0;
  if (!FCopying && component != FRoot && component->InState(csAncestor)) flags |= ffInherited;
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

// ---- the text form ---------------------------------------------------------------------------

namespace {

class TTextParser {
public:
  enum Tok { tEOF, tSymbol, tIdent, tString, tInteger, tFloat };

  explicit TTextParser(QString text) : FText(std::move(text)) { Next(); }

  Tok Token = tEOF;
  QString Text;  // identifier or symbol
  QString Str;   // string value
  Int64 IntValue = 0;
  double FloatValue = 0;
  QChar FloatType;  // 's', 'c', 'd' or none
  Integer Line = 1;

  [[noreturn]] void Error(const QString& message) const {
    throw EParserError(Msg(ClassesMsg::ParseError), {message, TokenLine});
  }
  bool IsSymbol(char c) const { return Token == tSymbol && Text.size() == 1 && Text[0] == QLatin1Char(c); }
  bool IsIdent(const char* word) const { return Token == tIdent && SameText(Text, QString::fromLatin1(word)); }
  void CheckSymbol(char c) const {
    if (!IsSymbol(c)) Error(QStringLiteral("'%1' expected").arg(QLatin1Char(c)));
  }
  QString TakeIdent() {
    if (Token != tIdent) Error(QStringLiteral("Identifier expected"));
    QString t = Text;
    Next();
    return t;
  }

  // The bytes of a {...} block, with the parser standing on '{'.
  QByteArray HexBlock() {
    QByteArray bytes;
    int high = -1;
    for (;;) {
      if (FPos >= FText.size()) Error(QStringLiteral("Invalid binary value"));
      const QChar c = FText[FPos++];
      if (c == QLatin1Char('}')) break;
      if (c == QLatin1Char('\n')) ++Line;
      if (c.isSpace()) continue;
      const int d = HexDigit(c);
      if (d < 0) Error(QStringLiteral("Invalid binary value"));
      if (high < 0) {
        high = d;
      } else {
        bytes.append(static_cast<char>(high * 16 + d));
        high = -1;
      }
    }
    if (high >= 0) Error(QStringLiteral("Invalid binary value"));
    Next();
    return bytes;
  }

  void Next() {
    SkipBlanks();
    TokenLine = Line;
    FloatType = QChar();
    if (FPos >= FText.size()) {
      Token = tEOF;
      Text.clear();
      return;
    }
    const QChar c = FText[FPos];
    if (IsAlpha(c)) {
      const qsizetype start = FPos;
      for (;;) {
        while (FPos < FText.size() && (IsAlpha(FText[FPos]) || FText[FPos].isDigit())) ++FPos;
        if (FPos + 1 < FText.size() && FText[FPos] == QLatin1Char('.') && IsAlpha(FText[FPos + 1])) {
          ++FPos;
          continue;
        }
        break;
      }
      Token = tIdent;
      Text = FText.mid(start, FPos - start);
    } else if (c == QLatin1Char('\'') || c == QLatin1Char('#')) {
      ReadStringToken();
    } else if (c.isDigit() || c == QLatin1Char('$') ||
               (c == QLatin1Char('-') && FPos + 1 < FText.size() &&
                (FText[FPos + 1].isDigit() || FText[FPos + 1] == QLatin1Char('$')))) {
      ReadNumber();
    } else {
      Token = tSymbol;
      Text = QString(c);
      ++FPos;
    }
  }

private:
  static bool IsAlpha(QChar c) {
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
           c == QLatin1Char('_');
  }
  static int HexDigit(QChar c) {
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) return c.unicode() - '0';
    if (c >= QLatin1Char('a') && c <= QLatin1Char('f')) return c.unicode() - 'a' + 10;
    if (c >= QLatin1Char('A') && c <= QLatin1Char('F')) return c.unicode() - 'A' + 10;
    return -1;
  }
  void SkipBlanks() {
    while (FPos < FText.size()) {
      const QChar c = FText[FPos];
      if (c == QLatin1Char('\n')) {
        ++Line;
      } else if (!(c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QChar(0xFEFF))) {
        break;
      }
      ++FPos;
    }
  }
  void ReadStringToken() {
    Str.clear();
    for (;;) {
      if (FPos >= FText.size()) break;
      const QChar c = FText[FPos];
      if (c == QLatin1Char('\'')) {
        ++FPos;
        for (;;) {
          if (FPos >= FText.size() || FText[FPos] == QLatin1Char('\n') || FText[FPos] == QLatin1Char('\r'))
            Error(QStringLiteral("Unterminated string"));
          const QChar d = FText[FPos++];
          if (d == QLatin1Char('\'')) {
            if (FPos < FText.size() && FText[FPos] == QLatin1Char('\'')) {
              Str += d;
              ++FPos;
              continue;
            }
            break;
          }
          Str += d;
        }
      } else if (c == QLatin1Char('#')) {
        ++FPos;
        Int64 code = 0;
        int digits = 0;
        const bool hex = FPos < FText.size() && FText[FPos] == QLatin1Char('$');
        if (hex) ++FPos;
        while (FPos < FText.size()) {
          const int d = hex ? HexDigit(FText[FPos]) : (FText[FPos].isDigit() ? FText[FPos].unicode() - '0' : -1);
          if (d < 0) break;
          code = code * (hex ? 16 : 10) + d;
          if (code > 0xFFFF) Error(QStringLiteral("Invalid string constant"));
          ++digits;
          ++FPos;
        }
        if (digits == 0) Error(QStringLiteral("Invalid string constant"));
        Str += QChar(static_cast<char16_t>(code));
      } else {
        break;
      }
    }
    Token = tString;
  }
  void ReadNumber() {
    const qsizetype start = FPos;
    bool negative = false;
    if (FText[FPos] == QLatin1Char('-')) {
      negative = true;
      ++FPos;
    }
    if (FText[FPos] == QLatin1Char('$')) {
      ++FPos;
      std::uint64_t v = 0;
      int digits = 0;
      while (FPos < FText.size() && HexDigit(FText[FPos]) >= 0) {
        if (++digits > 16) Error(QStringLiteral("Number too large"));
        v = v * 16 + static_cast<unsigned>(HexDigit(FText[FPos++]));
      }
      if (digits == 0) Error(QStringLiteral("Number expected"));
      Token = tInteger;
      // Negated unsigned, so that -$8000000000000000 stays defined.
      IntValue = static_cast<Int64>(negative ? std::uint64_t(0) - v : v);
      return;
    }
    bool isFloat = false;
    while (FPos < FText.size() && FText[FPos].isDigit()) ++FPos;
    if (FPos + 1 < FText.size() && FText[FPos] == QLatin1Char('.') && FText[FPos + 1].isDigit()) {
      isFloat = true;
      ++FPos;
      while (FPos < FText.size() && FText[FPos].isDigit()) ++FPos;
    }
    if (FPos < FText.size() && (FText[FPos] == QLatin1Char('e') || FText[FPos] == QLatin1Char('E'))) {
      qsizetype p = FPos + 1;
      if (p < FText.size() && (FText[p] == QLatin1Char('+') || FText[p] == QLatin1Char('-'))) ++p;
      if (p < FText.size() && FText[p].isDigit()) {
        isFloat = true;
        FPos = p;
        while (FPos < FText.size() && FText[FPos].isDigit()) ++FPos;
      }
    }
    const QString number = FText.mid(start, FPos - start);
    if (FPos < FText.size()) {
      const QChar s = FText[FPos].toLower();
      if (s == QLatin1Char('s') || s == QLatin1Char('c') || s == QLatin1Char('d')) {
        FloatType = s;
        isFloat = true;
        ++FPos;
      }
    }
    bool ok = false;
    if (isFloat) {
      Token = tFloat;
      FloatValue = number.toDouble(&ok);
      if (!ok || !std::isfinite(FloatValue)) Error(QStringLiteral("Invalid floating point value"));
    } else {
      Token = tInteger;
      IntValue = number.toLongLong(&ok);
      if (!ok) Error(QStringLiteral("Number too large"));
    }
  }

  QString FText;
  qsizetype FPos = 0;
  Integer TokenLine = 1;
};

class TTextToBinary {
public:
  TTextToBinary(TTextParser& parser, TStream& output, TLineMap* map) : P(parser), Out(output), W(output), Map(map) {}

  void ConvertObject() {
    Enter guard(*this);
    Mark();
    Byte flags = 0;
    if (P.IsIdent("inherited"))
      flags = ffInherited;
    else if (P.IsIdent("inline"))
      flags = ffInline;
    else if (!P.IsIdent("object"))
      P.Error(QStringLiteral("'object' expected"));
    P.Next();
    QString name = P.TakeIdent();
    QString className;
    if (P.IsSymbol(':')) {
      P.Next();
      className = P.TakeIdent();
    } else {
      className = name;
      name.clear();
    }
    Int64 childPos = -1;
    if (P.IsSymbol('[')) {
      P.Next();
      if (P.Token != TTextParser::tInteger) P.Error(QStringLiteral("Number expected"));
      childPos = P.IntValue;
      flags |= ffChildPos;
      P.Next();
      P.CheckSymbol(']');
      P.Next();
    }
    if (flags) {
      const Byte prefix = 0xF0 | flags;
      Out.WriteBuffer(&prefix, 1);
      if (flags & ffChildPos) W.WriteInteger(childPos);
    }
    W.WriteStr(className);
    W.WriteStr(name);
    while (!P.IsIdent("end") && !P.IsIdent("object") && !P.IsIdent("inherited") && !P.IsIdent("inline"))
      ConvertProperty();
    W.WriteListEnd();
    while (!P.IsIdent("end")) ConvertObject();
    W.WriteListEnd();
    P.Next();
  }

private:
  struct Enter {
    TTextToBinary& t;
    explicit Enter(TTextToBinary& owner) : t(owner) {
      if (++t.Depth > MaxDepth) t.P.Error(QStringLiteral("Definition nested too deeply"));
    }
    ~Enter() { --t.Depth; }
  };

  void Mark() {
    if (Map) Map->push_back({Out.Position(), P.Line});
  }

  void ConvertProperty() {
    if (P.Token == TTextParser::tEOF) P.Error(QStringLiteral("'end' expected"));
    Mark();
    W.WriteStr(P.TakeIdent());
    P.CheckSymbol('=');
    P.Next();
    ConvertValue();
  }

  void ConvertValue() {
    Enter guard(*this);
    switch (P.Token) {
      case TTextParser::tInteger:
        W.WriteInteger(P.IntValue);
        P.Next();
        return;
      case TTextParser::tFloat:
        if (P.FloatType == QLatin1Char('s')) {
          if (std::fabs(P.FloatValue) > std::numeric_limits<Single>::max())
            P.Error(QStringLiteral("Invalid floating point value"));
          W.WriteSingle(static_cast<Single>(P.FloatValue));
        }
        else if (P.FloatType == QLatin1Char('c'))
          W.WriteCurrency(Currency::FromDouble(P.FloatValue));
        else if (P.FloatType == QLatin1Char('d'))
          W.WriteDate(P.FloatValue);
        else
          W.WriteFloat(P.FloatValue);
        P.Next();
        return;
      case TTextParser::tString: {
        QString s = P.Str;
        P.Next();
        while (P.IsSymbol('+')) {
          P.Next();
          if (P.Token != TTextParser::tString) P.Error(QStringLiteral("String expected"));
          s += P.Str;
          P.Next();
        }
        W.WriteString(s);
        return;
      }
      case TTextParser::tIdent:
        // A missing value must not swallow the keyword that follows it.
        if (P.IsIdent("end") || P.IsIdent("object") || P.IsIdent("inherited") || P.IsIdent("inline"))
          P.Error(QStringLiteral("Property value expected"));
        W.WriteIdent(P.TakeIdent());
        return;
      case TTextParser::tSymbol:
        break;
      case TTextParser::tEOF:
        P.Error(QStringLiteral("Property value expected"));
    }
    if (P.IsSymbol('[')) {
      P.Next();
      QStringList names;
      if (!P.IsSymbol(']')) {
        for (;;) {
          names << P.TakeIdent();
          if (P.IsSymbol(']')) break;
          P.CheckSymbol(',');
          P.Next();
        }
      }
      P.Next();
      W.WriteSet(names);
    } else if (P.IsSymbol('(')) {
      P.Next();
      W.WriteListBegin();
      while (!P.IsSymbol(')')) {
        if (P.Token == TTextParser::tEOF) P.Error(QStringLiteral("')' expected"));
        ConvertValue();
      }
      P.Next();
      W.WriteListEnd();
    } else if (P.IsSymbol('<')) {
      P.Next();
      W.WriteValue(vaCollection);
      while (!P.IsSymbol('>')) {
        if (!P.IsIdent("item")) P.Error(QStringLiteral("'item' expected"));
        P.Next();
        W.WriteListBegin();
        while (!P.IsIdent("end")) ConvertProperty();
        P.Next();
        W.WriteListEnd();
      }
      P.Next();
      W.WriteListEnd();
    } else if (P.IsSymbol('{')) {
      W.WriteBinary(P.HexBlock());
    } else {
      P.Error(QStringLiteral("Invalid property value"));
    }
  }

  TTextParser& P;
  TStream& Out;
  TWriter W;
  TLineMap* Map;
  int Depth = 0;
};

QString ReadAllText(TStream& input) {
  QByteArray bytes = input.ReadBytes(input.Remaining());
  if (bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3);
  return QString::fromUtf8(bytes);
}

// single: exactly one entry, nothing after it.
void TextToBinary(TStream& input, TStream& output, TLineMap* lineMap, bool single) {
  TTextParser parser(ReadAllText(input));
  TTextToBinary converter(parser, output, lineMap);
  TWriter signature(output);
  do {
    signature.WriteSignature();
    converter.ConvertObject();
  } while (!single && parser.Token != TTextParser::tEOF);
  if (parser.Token != TTextParser::tEOF) parser.Error(QStringLiteral("Text after the end of the definition"));
}

class TBinaryToText {
public:
  TBinaryToText(TStream& input, QString& out) : R(input), Out(out) {}

  void ConvertObject(int indent) {
    Enter guard(*this);
    Byte flags;
    Integer childPos;
    R.ReadPrefix(flags, childPos);
    const QString className = R.ReadStr();
    const QString name = R.ReadStr();
    QString line = Pad(indent);
    line += (flags & ffInherited) ? QStringLiteral("inherited ") : (flags & ffInline) ? QStringLiteral("inline ")
                                                                                        : QStringLiteral("object ");
    if (!name.isEmpty()) line += name + QStringLiteral(": ");
    line += className;
    if (flags & ffChildPos) line += QStringLiteral(" [%1]").arg(childPos);
    Emit(line);
    while (!R.EndOfList()) ConvertProperty(indent + 2);
    R.ReadListEnd();
    while (!R.EndOfList()) ConvertObject(indent + 2);
    R.ReadListEnd();
    Emit(Pad(indent) + QStringLiteral("end"));
  }

private:
  struct Enter {
    TBinaryToText& t;
    explicit Enter(TBinaryToText& owner) : t(owner) {
      if (++t.Depth > MaxDepth) InvalidImage();
    }
    ~Enter() { --t.Depth; }
  };

  static QString Pad(int n) { return QString(n, QLatin1Char(' ')); }
  void Emit(const QString& line) {
    Out += line;
    Out += QStringLiteral("\r\n");
  }
  // Appends to the last line emitted.
  void Append(const QString& text) { Out.insert(Out.size() - 2, text); }

  void ConvertProperty(int indent) {
    const QString name = R.ReadStr();
    Emit(Pad(indent) + name + QStringLiteral(" = "));
    ConvertValue(indent);
  }

  static QString Quote(const QString& s) {
    if (s.isEmpty()) return QStringLiteral("''");
    QString r;
    bool inQuote = false;
    for (QChar c : s) {
      const char16_t u = c.unicode();
      if (u >= 32 && u < 127) {
        if (!inQuote) r += QLatin1Char('\'');
        inQuote = true;
        r += c;
        if (c == QLatin1Char('\'')) r += c;
      } else {
        if (inQuote) r += QLatin1Char('\'');
        inQuote = false;
        r += QLatin1Char('#') + QString::number(u);
      }
    }
    if (inQuote) r += QLatin1Char('\'');
    return r;
  }

  void WriteString(const QString& s, int indent) {
    constexpr qsizetype Chunk = 64;
    if (s.size() <= Chunk) {
      Append(Quote(s));
      return;
    }
    for (qsizetype i = 0; i < s.size(); i += Chunk) {
      QString piece = Pad(indent + 2) + Quote(s.mid(i, Chunk));
      if (i + Chunk < s.size()) piece += QStringLiteral(" +");
      Emit(piece);
    }
  }

  void ConvertValue(int indent) {
    Enter guard(*this);
    switch (R.NextValue()) {
      case vaList: {
        R.ReadValue();
        Append(QStringLiteral("("));
        while (!R.EndOfList()) {
          Emit(Pad(indent + 2));
          ConvertValue(indent + 2);
        }
        R.ReadValue();
        Append(QStringLiteral(")"));
        return;
      }
      case vaInt8:
      case vaInt16:
      case vaInt32:
      case vaInt64: Append(QString::number(R.ReadInt64())); return;
      case vaExtended:
      case vaDouble: Append(FloatString(R.ReadFloat())); return;
      case vaSingle: Append(FloatString(R.ReadSingle()) + QLatin1Char('s')); return;
      case vaCurrency: Append(FloatString(R.ReadCurrency().ToDouble()) + QLatin1Char('c')); return;
      case vaDate: Append(FloatString(R.ReadDate()) + QLatin1Char('d')); return;
      case vaString:
      case vaLString:
      case vaWString:
      case vaUTF8String: WriteString(R.ReadString(), indent); return;
      case vaIdent:
      case vaFalse:
      case vaTrue:
      case vaNil: Append(R.ReadIdent()); return;
      case vaSet: Append(QLatin1Char('[') + R.ReadSet().join(QStringLiteral(", ")) + QLatin1Char(']')); return;
      case vaBinary: {
        const QByteArray bytes = R.ReadBinary();
        Append(QStringLiteral("{"));
        const QByteArray hex = bytes.toHex().toUpper();
        for (qsizetype i = 0; i < hex.size(); i += 64) Emit(Pad(indent + 2) + QString::fromLatin1(hex.mid(i, 64)));
        Append(QStringLiteral("}"));
        return;
      }
      case vaCollection: {
        R.ReadValue();
        Append(QStringLiteral("<"));
        while (!R.EndOfList()) {
          const TValueType v = R.NextValue();
          if (v == vaInt8 || v == vaInt16 || v == vaInt32) R.ReadInteger();
          R.ReadListBegin();
          Emit(Pad(indent + 2) + QStringLiteral("item"));
          while (!R.EndOfList()) ConvertProperty(indent + 4);
          R.ReadListEnd();
          Emit(Pad(indent + 2) + QStringLiteral("end"));
        }
        R.ReadValue();
        Append(QStringLiteral(">"));
        return;
      }
      case vaNull: InvalidImage();
    }
    InvalidImage();
  }

  static QString FloatString(double v) {
    QString s = QString::number(v, 'g', QLocale::FloatingPointShortest);
    if (!s.contains(QLatin1Char('.')) && !s.contains(QLatin1Char('e'))) s += QStringLiteral(".0");
    return s;
  }

  TReader R;
  QString& Out;
  int Depth = 0;
};

} // namespace

TStreamOriginalFormat TestStreamFormat(TStream& stream) {
  const Int64 pos = stream.Position();
  const QByteArray head = stream.ReadBytes(std::min<Int64>(stream.Remaining(), 64));
  stream.SetPosition(pos);
  if (head.startsWith(QByteArray(Signature, 4))) return sofBinary;
  QByteArray text = head;
  if (text.startsWith("\xEF\xBB\xBF")) text.remove(0, 3);
  text = text.trimmed().toLower();
  if (text.startsWith("object") || text.startsWith("inherited") || text.startsWith("inline")) return sofText;
  return sofUnknown;
}

void ObjectTextToBinary(TStream& input, TStream& output, TLineMap* lineMap) {
  TextToBinary(input, output, lineMap, false);
}

void ObjectBinaryToText(TStream& input, TStream& output) {
  QString text;
  TBinaryToText converter(input, text);
  TReader probe(input);
  do {
    probe.ReadSignature();
    converter.ConvertObject(0);
  } while (input.Remaining() > 0);
  output.WriteBytes(text.toUtf8());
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
