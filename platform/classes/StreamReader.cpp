// Reading stored definitions: values, properties, components, fix-ups and Loaded.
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

// ---- TReader: values -----------------------------------------------------------------------

TReader::TReader(TStream& stream) : TFiler(stream) {}

TReader::~TReader() = default;

// Rejects a negative count and one beyond the end before the position moves, so a corrupt length
// raises EReadError instead of a wild seek or a partial read.
void TReader::Need(Int64 count) {
  if (count < 0 || count > FStream.Remaining()) throw EReadError(QString::fromLatin1(RtlMsg::ReadError));
}

void TReader::ReadExact(void* buffer, Int64 count) {
  Need(count);
  FStream.ReadBuffer(buffer, count);
}

// Stored numbers are little-endian. They are assembled from bytes, so the result does not depend
// on the byte order of the host.
template <class V> V TReader::ReadRaw() {
  Byte bytes[sizeof(V)];
  ReadExact(bytes, sizeof(V));
  return GetLE<V>(bytes);
}

TValueType TReader::ReadValue() {
  Byte b;
  ReadExact(&b, 1);
  // vaDouble is the highest tag accepted. SkipValue switches over the tags without a default case,
  // so an unknown tag has to be stopped here.
  if (b > vaDouble) InvalidImage();
  return static_cast<TValueType>(b);
}

TValueType TReader::NextValue() {
  const TValueType v = ReadValue();
  FStream.Seek(-1, soCurrent);
  return v;
}

// On a mismatch the whole value is skipped before the exception is raised, so the stream stands at
// the start of the next item and not inside this one. The other typed readers below step back one
// byte and do the same.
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
    // The byte is read unsigned and then cast to a signed type, so a stored 0xFF gives -1 and not
    // 255.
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
  // A wide tag alone is no error: a vaInt64 holding 5 is accepted, while 2147483648 is rejected
  // after its bytes have been consumed.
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
  // Only peeks, because ReadSingle, ReadCurrency, ReadDate and ReadInt64 read the tag themselves.
  // Those of them that fall back to ReadFloat do so only for a foreign tag, so the mutual calls
  // end after one round.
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
    // Whole numbers are valid floats: a vaInt8 of 5 becomes 5.0. Any tag that is no number also
    // lands here, and ReadInt64 skips the value and raises the error.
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
  // The raw 64-bit value is taken over without passing through a double, which could not hold all
  // of its digits.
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
      // The count is in UTF-16 units of two bytes, so it is compared with half of what remains:
      // with 7 bytes left, at most 3 units are accepted.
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

// Four identifiers are stored as a bare tag without text, as WriteIdent writes them. Only vaIdent
// is followed by a name.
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
  // Exactly one UTF-16 unit is required. An empty string fails, and so does a character outside
  // the basic plane, which takes two units.
  if (s.size() != 1) InvalidValue();
  return s[0];
}

QStringList TReader::ReadSet() {
  CheckValue(vaSet);
  QStringList names;
  // The set has no count; a name of length zero ends it. That is why WriteSet leaves out empty
  // names.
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

// The list tag is checked before Clear, so a value of the wrong type leaves the strings as they
// were. A failure further on leaves the lines read so far, but EndUpdate still balances
// BeginUpdate.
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
  // FDepth is shared with ReadComponent, so nested values count on top of the components around
  // them. This bounds the recursion that a stream of nested lists could cause.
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
      // The doubling is done in 64 bits, so the largest count, 2147483647, gives 4294967294 and
      // cannot wrap to a small or negative number before Need checks it.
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
      // Each item may start with an integer, which is read and dropped, followed by a list of name
      // and value pairs. The outer loop ends at the terminator of the collection itself.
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

// Names carry no tag, just a length byte and UTF-8 text, so the caller must know from its position
// that a name comes next.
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
  // ReadProperty sets FPropName and then lets the object offer its names one by one. The first
  // match, ignoring case, takes the value; later offers of the same name must not read again.
  if (FPropHandled || !SameText(name, FPropName)) return;
  FPropHandled = true;
  // Without a read procedure the value must still be consumed, or the next property name would be
  // read from the middle of it.
  if (readData)
    readData(*this);
  else
    SkipValue();
}

void TReader::DefineBinaryProperty(const QString& name, TStreamProc readData, TStreamProc, bool) {
  if (FPropHandled || !SameText(name, FPropName)) return;
  FPropHandled = true;
  // Read before readData is tested, so the stream moves past the value in either case. The
  // procedure gets its own stream over these bytes and cannot run into the next property.
  const QByteArray bytes = ReadBinary();
  if (!readData) return;
  TMemoryStream data;
  data.WriteBytes(bytes);
  data.SetPosition(0);
  readData(data);
}

bool TReader::Designing() const { return FRoot && FRoot->InState(csDesigning); }

const std::any* TReader::FindMethod(const QString& name) const { return FRoot ? FRoot->FindMethod(name) : nullptr; }

// A reference may name a component that comes later in the stream, so it is only noted here and
// set by FixupReferences. The offset and the component's name are kept for the error message.
void TReader::AddFixup(TPersistent* instance, const TPropInfo* prop, const QString& name) {
  FFixups.push_back({instance, prop, name, FItemStart, FCurrentComponent});
}

void TReader::ReadPrefix(Byte& flags, Integer& childPos) {
  flags = 0;
  childPos = -1;
  Byte b;
  ReadExact(&b, 1);
  // A high nibble of F marks a prefix: 0xF2 gives flags 2. Any other byte is already the length of
  // the class name and is put back, which requires class names shorter than 240 bytes.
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
    // Walks every part but the last. For "Font.Size" it steps into the object Font and leaves Size
    // to be looked up on that object.
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
      const TPropInfo* p = target->ClassInfo().FindProperty(parts[i]);
      if (p && p->Kind() == pkObject) {
        target = p->GetObject(*target);
        if (!target) unknown();
        continue;
      }
      // A string list is stored as its property name plus "Strings", and this is accepted only as
      // the last two parts: "Lines.Strings" has two parts, so it matches at i = 0.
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
    // Not a published value, so the object may still define it itself: DefineProperties calls back
    // into DefineProperty or DefineBinaryProperty, which set FPropHandled when the name fits.
    FPropName = last;
    FPropHandled = false;
    target->DefineProperties(*this);
    FPropName.clear();
    if (!FPropHandled) unknown();
  } catch (Exception& e) {
    // Changes the message in place and rethrows the same object, so the exception keeps its type
    // while gaining the component and the full property path.
    e.SetMessage(Format(Msg(ClassesMsg::PropertyException), {FCurrentComponent, QStringLiteral("."), full, e.Message()}));
    throw;
  }
}

// Expects the layout that WriteData produces: properties, a terminator, children, a terminator.
// The name used in error messages is restored before the children, as each of them sets its own.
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
    // An inherited component already exists in the owner and is found by name; the class name in
    // the stream is not used for it. It is neither renamed nor given a new parent.
    c = FOwner->FindComponent(name);
    if (!c) throw EReadError(Msg(ClassesMsg::AncestorNotFound), {name});
  } else {
    const TClassInfo& info = FindClass(className);
    if (!info.InheritsFrom(TComponent::StaticClass()) || !info.CanCreate())
      throw EReadError(Msg(ClassesMsg::CannotCreate), {className});
    c = info.Create(FOwner);
    // Recorded at once, so that Cleanup can delete the component if any later step throws.
    FCreated.push_back(c);
  }
  c->SetComponentStateFlag(csLoading, true);
  c->SetComponentStateFlag(csReading, true);
  if (flags & ffInline) c->SetInline(true);
  if (!inherited) {
    // The handler runs before SetName, while the component does not yet bear the stored name.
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
    // No rollback of the flags is needed here, because Cleanup deletes created components.
    c->ReadState(*this);
  }
  if ((flags & ffChildPos) && parent) parent->SetChildOrder(c, childPos);
  c->SetComponentStateFlag(csReading, false);
  // Added only when complete, so components read inside ReadState stand earlier in FLoaded and get
  // their Loaded call first. csReading is over by now, but csLoading is still set.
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
  // Names are tried from near to far: the root itself, its components, the name without the root's
  // own prefix, the handler, then the global lookup. With a root Form1, "Form1.Edit1" is found as
  // Edit1.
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
  // Swapped out first, so a setter that adds a fix-up cannot disturb the loop, and nothing stays
  // queued if one fails.
  fixups.swap(FFixups);
  for (const Fixup& f : fixups) {
    // Lets AddLine report the line of the reference instead of the last item read.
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
// Compares pointers and never follows c, so it can be asked about a component that may have been
// deleted meanwhile.
bool Owns(TComponent* owner, TComponent* c) {
  if (c == owner) return true;
  for (Integer i = 0; i < owner->ComponentCount(); ++i)
    if (owner->Components(i) == c) return true;
  return false;
}
} // namespace

void TReader::Cleanup() {
  FFixups.clear();
  // Goes backwards, so the latest created are deleted first. Deleting one may take others with it,
  // hence the ownership test before each pointer is used.
  for (auto it = FCreated.rbegin(); it != FCreated.rend(); ++it) {
    TComponent* c = *it;
    if (!Owns(FOwner, c)) continue;
    FLoaded.erase(std::remove(FLoaded.begin(), FLoaded.end(), c), FLoaded.end());
    TComponentDeleter()(c);
  }
  FCreated.clear();
  // What is left was not created by this read, such as inherited components. They survive and only
  // lose their loading flags. The owner is reset separately, since a failed root never reached
  // FLoaded.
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
  // From here on the components belong to their owner, so an exception in Loaded no longer deletes
  // them.
  FCreated.clear();
  std::exception_ptr first;
  for (TComponent* c : loaded) {
    if (!Owns(FOwner, c)) continue;
    try {
      c->Loaded();
    } catch (...) {
      // One failing Loaded must not keep the others from theirs, so the first exception is kept
      // until the loop ends and any later ones are dropped.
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
      // If the owner already has Form1 and Form1_1, the loop tries both and stops at Form1_2.
      // Without an owner the stored name is used unchanged.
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
  // Stands outside the try block: once all references are set, the read counts as done and an
  // error in Loaded does not trigger Cleanup.
  CallLoaded();
}

void TReader::ReadComponents(TComponent* owner, TComponent* parent, const std::function<void(TComponent*)>& proc) {
  FRoot = FOwner = owner;
  FParent = parent;
  std::vector<TComponent*> top;
  try {
    // The stream holds any number of components, each with its own signature. References are
    // resolved after the last one, so they may point from one to another.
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
  // Runs only after every Loaded call, and skips components that one of those calls has removed
  // from the owner.
  if (proc)
    for (TComponent* c : top)
      if (Owns(owner, c)) proc(c);
}

} // namespace qel
