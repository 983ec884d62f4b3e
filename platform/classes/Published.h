/*
 * Turns getters and setters into property descriptors that can read, write, compare and show a
 * value while knowing the object only as a TPersistent. The builder wraps the accessors in
 * functions of one fixed signature, hands the descriptor to the class info and returns a reference
 * to it for chained modifiers. Ordinal values travel as Int64 and are converted to the property's
 * own type just before the setter runs. Descriptors cast the object to the declaring class without
 * a check, so they may only be given objects of that class or a descendant.
 */
#pragma once
// Declaring a class's published properties, events and message handlers, once per class:
//
//   QEL_DEFINE_CLASS(TMyBand, c) {
//     c.Boolean("Stretch", &TMyBand::Stretch, &TMyBand::SetStretch).Default(false);
//     c.Enum("BorderType", &TMyBand::BorderType, &TMyBand::SetBorderType, BorderTypeInfo).Default(btNone);
//     c.Object("ReserveSpace", &TMyBand::ReserveSpace);
//     c.Component("Updatelevel", &TMyBand::Updatelevel, &TMyBand::SetUpdatelevel);
//     c.Event("OnBeforePrint", &TMyBand::FOnBeforePrint);
//     c.Publish("Color");                       // an inherited, unpublished declaration
//     c.Message(WM_USER + 4, &TMyBand::WMAddBands);
//   }
//
// Descendants inherit every declaration. Writing rules: ordinal kinds (integers, enumerations,
// sets, Booleans, characters) are written unless equal to their Default, and always without one;
// floats and strings are written unless equal to their default (0 and empty unless declared;
// NoDefault writes them always); references when set, events when they carry a name, string
// lists when not empty, nested objects property by property. Stored(...) can suppress any.
#include "platform/classes/Components.h"
#include "platform/classes/Streaming.h"
#include "platform/rtl/RtlLists.h"

#include <concepts>
#include <limits>
#include <optional>
#include <type_traits>

namespace qel {

namespace published_detail {
void WriteOrdinal(TWriter& w, TPropKind kind, const TEnumInfo* info, const QString& idents, Int64 v);
Int64 ReadOrdinal(TReader& r, TPropKind kind, const TEnumInfo* info, const QString& idents);
QString OrdinalText(TPropKind kind, const TEnumInfo* info, const QString& idents, Int64 v);
QString FloatText(double v);
QString StringText(const QString& s);
[[noreturn]] void InvalidValue();
[[noreturn]] void NotADirectValue(const QString& name);
// On return a null code with an empty name means nil; a null code with a name means a designing
// reader found no such method.
void ReadMethodName(TReader& r, const QString& propName, QString& name, const std::any*& code);

// The branch is chosen at compile time. A type with Bits() gives its whole mask, QChar gives its
// code unit ('A' becomes 65), and the rest, such as enumerations and integers, are cast.
template <class V> Int64 ToOrdinal(const V& v) {
  if constexpr (requires { v.Bits(); }) return static_cast<Int64>(v.Bits());
  else if constexpr (std::is_same_v<V, QChar>) return v.unicode();
  else return static_cast<Int64>(v);
}
// The reverse of ToOrdinal. bool is tested before the integral branch because it is an integral
// type too, and there a stored 2 would be refused instead of becoming true. For an 8-bit unsigned
// V, 255 passes while 256 and -1 raise. The upper bound is compared unsigned so that the maximum
// of a 64-bit unsigned type is not turned negative, and v > 0 keeps negative values out of that
// comparison.
template <class V> V FromOrdinal(Int64 v) {
  if constexpr (requires { V::FromBits(0); }) return V::FromBits(static_cast<std::uint64_t>(v));
  else if constexpr (std::is_same_v<V, QChar>) return QChar(static_cast<char16_t>(v));
  else if constexpr (std::is_same_v<V, bool>) return v != 0;
  else if constexpr (std::is_integral_v<V>) {
    // A stored value that the property's type cannot hold is refused, not cut down.
    if (v < static_cast<Int64>(std::numeric_limits<V>::min()) ||
        (v > 0 && static_cast<std::uint64_t>(v) > static_cast<std::uint64_t>(std::numeric_limits<V>::max())))
      InvalidValue();
    return static_cast<V>(v);
  } else return static_cast<V>(v);
}
// The plain value type a getter yields for a const object: one returning const QString& gives
// QString. std::invoke_result_t also accepts pointers to data members and other callables.
template <class T, class G> using GetResult = std::remove_cvref_t<std::invoke_result_t<G, const T&>>;
} // namespace published_detail

// Chained modifiers with the declaring class's type.
template <class T, class D>
class TPropDecl : public TPropInfo {
public:
  using TPropInfo::TPropInfo;
  // Returns the concrete type D, so a chain can continue with modifiers that only D has, as in
  // Stored(false).Default(0).
  D& Stored(bool stored) { SetStored(stored); return Self(); }
  // A predicate of the object: a const member function returning bool, or any callable.
  template <class P> requires std::is_invocable_r_v<bool, P, const T&>
  D& Stored(P pred) {
    // The predicate is copied into the function and asked with the object at hand, so its answer
    // can differ from one object to the next. std::invoke lets a member function pointer and a
    // lambda share this path.
    SetStored([pred](const TPersistent& o) { return std::invoke(pred, static_cast<const T&>(o)); });
    return Self();
  }
  D& Hidden() { Unpublished(); return Self(); }
  // Copies the complete concrete descriptor, accessors and default included, so later modifiers on
  // the copy leave the original as it was.
  std::unique_ptr<TPropInfo> Clone() const override { return std::make_unique<D>(Self()); }

protected:
  // An unchecked downcast: the caller must pass an object that really is a T.
  static const T& Of(const TPersistent& o) { return static_cast<const T&>(o); }
  static T& Of(TPersistent& o) { return static_cast<T&>(o); }
  // Valid only while D is the class that derives from this TPropDecl<T, D>; a new descriptor class
  // must name itself as D.
  D& Self() { return static_cast<D&>(*this); }
  const D& Self() const { return static_cast<const D&>(*this); }
};

// One class serves integers, Booleans, characters, enumerations and sets: the accessors deal in
// Int64, and the kind decides which token or text stands for the number. It starts without a
// default, so its value is written until Default or SetDefault gives one.
template <class T>
class TOrdinalProp : public TPropDecl<T, TOrdinalProp<T>> {
  using Base = TPropDecl<T, TOrdinalProp<T>>;

public:
  TOrdinalProp(QString name, TPropKind kind, std::function<Int64(const T&)> get,
               std::function<void(T&, Int64)> set, const TEnumInfo* info)
      : Base(std::move(name), kind), FGet(std::move(get)), FSet(std::move(set)) {
    // The base takes just the name and kind, so the table is set here. Only its address is kept:
    // it must outlive the descriptor and its clones, and it is null for kinds without named
    // values.
    this->FEnumInfo = info;
  }
  TOrdinalProp& Default(Int64 value) { FDefault = value; return *this; }
  // Values with names registered by RegisterIntegerConsts (a colour as clWhite).
  TOrdinalProp& Idents(const QString& typeName) { FIdents = typeName; return *this; }
  // Does the same as Default but is virtual, so it can be reached through the TPropInfo& that
  // Publish returns.
  TPropInfo& SetDefault(Int64 value) override { FDefault = value; return *this; }
  TPropInfo& NoDefault() override { FDefault.reset(); return *this; }

  Int64 Get(const TPersistent& o) const { return FGet(Base::Of(o)); }
  void Set(TPersistent& o, Int64 v) const { FSet(Base::Of(o), v); }
  // Without a default this is false for whatever value the object holds. Sets compare as whole
  // masks: with a default of 3, a value of 1 is not the default.
  bool IsDefaultValue(const TPersistent& o) const override { return FDefault && Get(o) == *FDefault; }
  void WriteValue(TWriter& w, const TPersistent& o) const override {
    published_detail::WriteOrdinal(w, this->FKind, this->FEnumInfo, FIdents, Get(o));
  }
  void ReadValue(TReader& r, TPersistent& o) const override {
    // ReadOrdinal raises before Set is called, and the range check of FromOrdinal comes before the
    // class's setter, so a refused value leaves the property untouched.
    Set(o, published_detail::ReadOrdinal(r, this->FKind, this->FEnumInfo, FIdents));
  }
  QString GetAsText(const TPersistent& o) const override {
    return published_detail::OrdinalText(this->FKind, this->FEnumInfo, FIdents, Get(o));
  }

private:
  std::function<Int64(const T&)> FGet;
  std::function<void(T&, Int64)> FSet;
  // Empty means that no default was declared, which differs from a default of 0.
  std::optional<Int64> FDefault;
  QString FIdents;
};

// Works in double whatever the property's own type; the builder casts back to that type when
// setting.
template <class T>
class TFloatProp : public TPropDecl<T, TFloatProp<T>> {
  using Base = TPropDecl<T, TFloatProp<T>>;

public:
  TFloatProp(QString name, std::function<double(const T&)> get, std::function<void(T&, double)> set)
      : Base(std::move(name), pkFloat), FGet(std::move(get)), FSet(std::move(set)) {}
  TFloatProp& Default(double value) { FDefault = value; return *this; }
  // This path can only give whole-number defaults; a fraction needs Default(double).
  TPropInfo& SetDefault(Int64 value) override { FDefault = static_cast<double>(value); return *this; }
  TPropInfo& NoDefault() override { FDefault.reset(); return *this; }
  // The comparison is exact. A float property holding 0.1f, once widened, does not equal
  // Default(0.1) and is therefore written.
  bool IsDefaultValue(const TPersistent& o) const override { return FDefault && FGet(Base::Of(o)) == *FDefault; }
  void WriteValue(TWriter& w, const TPersistent& o) const override { w.WriteFloat(FGet(Base::Of(o))); }
  void ReadValue(TReader& r, TPersistent& o) const override { FSet(Base::Of(o), r.ReadFloat()); }
  QString GetAsText(const TPersistent& o) const override { return published_detail::FloatText(FGet(Base::Of(o))); }

private:
  std::function<double(const T&)> FGet;
  std::function<void(T&, double)> FSet;
  // Starts at 0 rather than empty, so a zero is left out unless NoDefault clears this or another
  // default replaces it.
  std::optional<double> FDefault = 0.0;
};

// Differs from the numeric descriptors in not overriding SetDefault: a text default is given
// through Default, on the concrete type.
template <class T>
class TStringProp : public TPropDecl<T, TStringProp<T>> {
  using Base = TPropDecl<T, TStringProp<T>>;

public:
  TStringProp(QString name, std::function<QString(const T&)> get, std::function<void(T&, const QString&)> set)
      : Base(std::move(name), pkString), FGet(std::move(get)), FSet(std::move(set)) {}
  TStringProp& Default(const QString& value) { FDefault = value; return *this; }
  TPropInfo& NoDefault() override { FDefault.reset(); return *this; }
  bool IsDefaultValue(const TPersistent& o) const override { return FDefault && FGet(Base::Of(o)) == *FDefault; }
  void WriteValue(TWriter& w, const TPersistent& o) const override { w.WriteString(FGet(Base::Of(o))); }
  void ReadValue(TReader& r, TPersistent& o) const override { FSet(Base::Of(o), r.ReadString()); }
  QString GetAsText(const TPersistent& o) const override { return published_detail::StringText(FGet(Base::Of(o))); }

private:
  std::function<QString(const T&)> FGet;
  std::function<void(T&, const QString&)> FSet;
  // QString compares null and empty as equal, so either kind of empty text matches this initial
  // default.
  std::optional<QString> FDefault = QString();
};

// Has a getter only: the nested object is not replaced, but reached through GetObject so that its
// own properties can be handled.
template <class T>
class TObjectProp : public TPropDecl<T, TObjectProp<T>> {
  using Base = TPropDecl<T, TObjectProp<T>>;

public:
  TObjectProp(QString name, std::function<TPersistent*(const T&)> get)
      : Base(std::move(name), pkObject), FGet(std::move(get)) {}
  TPersistent* GetObject(const TPersistent& o) const override { return FGet(Base::Of(o)); }
  // Never default, because the getter alone does not tell whether something inside the nested
  // object needs writing.
  bool IsDefaultValue(const TPersistent&) const override { return false; }
  void WriteValue(TWriter&, const TPersistent&) const override {}
  // A nested object has no single value token, so meeting one is an error. WriteValue accordingly
  // puts nothing out.
  void ReadValue(TReader&, TPersistent&) const override { published_detail::NotADirectValue(this->FName); }
  QString GetAsText(const TPersistent& o) const override {
    TPersistent* p = GetObject(o);
    // An object of class TMyBand shows as (TMyBand), a missing one as empty text.
    return p ? QStringLiteral("(%1)").arg(p->ClassName()) : QString();
  }

private:
  std::function<TPersistent*(const T&)> FGet;
};

// A reference is stored as a name, not as the component itself. Reading therefore hands the name
// to the reader as a fixup, and SetComponent is the entry through which a component, once found,
// can be assigned with its class checked.
template <class T, class C>
class TComponentProp : public TPropDecl<T, TComponentProp<T, C>> {
  using Base = TPropDecl<T, TComponentProp<T, C>>;

public:
  TComponentProp(QString name, std::function<C*(const T&)> get, std::function<void(T&, C*)> set)
      : Base(std::move(name), pkComponent), FGet(std::move(get)), FSet(std::move(set)) {}
  TComponent* GetComponent(const TPersistent& o) const override { return FGet(Base::Of(o)); }
  const TClassInfo* PropertyClass() const override { return &C::StaticClass(); }
  void SetComponent(TPersistent& o, TComponent* c) const override {
    C* typed = dynamic_cast<C*>(c);
    // dynamic_cast gives null both for a null c and for a component of another class. Testing c
    // separates the two: null clears the reference, a wrong class raises.
    if (c && !typed) published_detail::InvalidValue();
    FSet(Base::Of(o), typed);
  }
  bool IsDefaultValue(const TPersistent& o) const override { return FGet(Base::Of(o)) == nullptr; }
  void WriteValue(TWriter& w, const TPersistent& o) const override {
    w.WriteIdent(w.ReferenceName(FGet(Base::Of(o))));
  }
  void ReadValue(TReader& r, TPersistent& o) const override {
    if (r.NextValue() == vaNil) {
      r.ReadValue();
      // nil is assigned at once, so a reference the object already holds is cleared rather than
      // kept.
      FSet(Base::Of(o), nullptr);
    } else {
      // The setter is not called here, since only a name is known. The reader gets pointers to the
      // object and to this descriptor, so neither may be a temporary.
      r.AddFixup(&o, this, r.ReadIdent());
    }
  }
  QString GetAsText(const TPersistent& o) const override {
    const C* c = FGet(Base::Of(o));
    return c ? c->Name() : QString();
  }

private:
  std::function<C*(const T&)> FGet;
  std::function<void(T&, C*)> FSet;
};

// Reading fills the list the object already has instead of assigning a new one, which is why there
// is no setter.
template <class T>
class TStringsProp : public TPropDecl<T, TStringsProp<T>> {
  using Base = TPropDecl<T, TStringsProp<T>>;

public:
  TStringsProp(QString name, std::function<TStrings*(const T&)> get)
      : Base(std::move(name), pkStrings), FGet(std::move(get)) {}
  TStrings* GetStrings(const TPersistent& o) const override { return FGet(Base::Of(o)); }
  bool IsDefaultValue(const TPersistent& o) const override {
    TStrings* s = GetStrings(o);
    // A missing list counts as default just like an empty one.
    return !s || s->Count() == 0;
  }
  // Dereferences the list without a test, so IsDefaultValue must have answered false first.
  void WriteValue(TWriter& w, const TPersistent& o) const override { w.WriteStrings(*GetStrings(o)); }
  void ReadValue(TReader& r, TPersistent& o) const override {
    TStrings* s = GetStrings(o);
    // With no list there is nowhere to put the strings, so the value is refused before any of it
    // is read.
    if (!s) published_detail::InvalidValue();
    r.ReadStrings(*s);
  }
  QString GetAsText(const TPersistent& o) const override {
    TStrings* s = GetStrings(o);
    return s ? s->Text() : QString();
  }

private:
  std::function<TStrings*(const T&)> FGet;
};

// An event pairs callable code with a method name. Only the name is written; on reading, the
// reader looks the name up and the code found is joined with it again.
template <class T, class E>
class TMethodProp : public TPropDecl<T, TMethodProp<T, E>> {
  using Base = TPropDecl<T, TMethodProp<T, E>>;

public:
  TMethodProp(QString name, std::function<E(const T&)> get, std::function<void(T&, const E&)> set)
      : Base(std::move(name), pkMethod), FGet(std::move(get)), FSet(std::move(set)) {}
  QString GetMethodName(const TPersistent& o) const override { return FGet(Base::Of(o)).Name(); }
  // The name alone decides: an event that has code but no name counts as default, as there would
  // be nothing to write.
  bool IsDefaultValue(const TPersistent& o) const override { return GetMethodName(o).isEmpty(); }
  void WriteValue(TWriter& w, const TPersistent& o) const override { w.WriteIdent(GetMethodName(o)); }
  void ReadValue(TReader& r, TPersistent& o) const override {
    QString name;
    const std::any* code = nullptr;
    published_detail::ReadMethodName(r, this->FName, name, code);
    if (!code) {
      // Covers two cases. nil arrives with an empty name and clears the event; a name unresolved
      // while designing is stored with empty code, so that it can be written out again.
      FSet(Base::Of(o), E(typename E::Code(), name));
      return;
    }
    // The pointer form of any_cast answers null on a mismatch instead of throwing. The held type
    // must be exactly E::Code; a callable that could merely be converted to it is refused.
    const auto* typed = std::any_cast<typename E::Code>(code);
    if (!typed) throw EMethodNotFound(QString::fromUtf8(ClassesMsg::MethodWrongType), {name, this->FName});
    FSet(Base::Of(o), E(*typed, name));
  }
  QString GetAsText(const TPersistent& o) const override { return GetMethodName(o); }

private:
  std::function<E(const T&)> FGet;
  std::function<void(T&, const E&)> FSet;
};

// Used while a class is being declared. The accessors are copied into the descriptors, so nothing
// refers back to the builder and it may go once the declarations have run.
template <class T>
class TClassBuilder {
  // Deduced from the getter, this type also governs the conversion before the setter, so both
  // accessors should agree on it.
  template <class G> using R = published_detail::GetResult<T, G>;

public:
  explicit TClassBuilder(TClassInfo& info) : FInfo(info) {}

  template <class G, class S> TOrdinalProp<T>& Integer(const char* name, G get, S set) {
    return Ordinal(name, pkInteger, get, set, nullptr);
  }
  template <class G, class S> TOrdinalProp<T>& Int64(const char* name, G get, S set) {
    return Ordinal(name, pkInt64, get, set, nullptr);
  }
  template <class G, class S> TOrdinalProp<T>& Boolean(const char* name, G get, S set) {
    return Ordinal(name, pkBoolean, get, set, nullptr);
  }
  template <class G, class S> TOrdinalProp<T>& Char(const char* name, G get, S set) {
    return Ordinal(name, pkChar, get, set, nullptr);
  }
  // The table's address is kept, so pass one that lives as long as the class info, not a
  // temporary.
  template <class G, class S> TOrdinalProp<T>& Enum(const char* name, G get, S set, const TEnumInfo& info) {
    return Ordinal(name, pkEnumeration, get, set, &info);
  }
  // Each ordinal of info is a bit position, which leaves room for ordinals 0 to 63.
  template <class G, class S> TOrdinalProp<T>& Set(const char* name, G get, S set, const TEnumInfo& info) {
    return Ordinal(name, pkSet, get, set, &info);
  }
  template <class G, class S> TFloatProp<T>& Float(const char* name, G get, S set) {
    // For a float getter, R<G> is float: the value is widened on reading the property and narrowed
    // again before the setter.
    return Add(std::make_unique<TFloatProp<T>>(
        QString::fromUtf8(name), [get](const T& o) { return static_cast<double>(std::invoke(get, o)); },
        [set](T& o, double v) { std::invoke(set, o, static_cast<R<G>>(v)); }));
  }
  template <class G, class S> TStringProp<T>& String(const char* name, G get, S set) {
    // Builds a QString of its own from the result, so a getter may return a reference or something
    // convertible to QString.
    return Add(std::make_unique<TStringProp<T>>(
        QString::fromUtf8(name), [get](const T& o) { return QString(std::invoke(get, o)); },
        [set](T& o, const QString& v) { std::invoke(set, o, v); }));
  }
  // get answers the nested object (a pointer to a TPersistent descendant).
  template <class G> TObjectProp<T>& Object(const char* name, G get) {
    // The stated return type converts the getter's descendant pointer to TPersistent*, which needs
    // the nested class to be complete here.
    return Add(std::make_unique<TObjectProp<T>>(
        QString::fromUtf8(name), [get](const T& o) -> TPersistent* { return std::invoke(get, o); }));
  }
  // get answers C*; only a component of class C (or a descendant) is accepted on reading.
  template <class G, class S> auto& Component(const char* name, G get, S set) {
    using C = std::remove_pointer_t<R<G>>;
    // C comes from the getter's pointer type and becomes the class that SetComponent checks
    // against, so a getter returning a broader type also widens what is accepted.
    return Add(std::make_unique<TComponentProp<T, C>>(
        QString::fromUtf8(name), [get](const T& o) -> C* { return std::invoke(get, o); },
        [set](T& o, C* c) { std::invoke(set, o, c); }));
  }
  template <class G> TStringsProp<T>& Strings(const char* name, G get) {
    return Add(std::make_unique<TStringsProp<T>>(
        QString::fromUtf8(name), [get](const T& o) -> TStrings* { return std::invoke(get, o); }));
  }
  // An event held in a field of type TMethod<...>.
  template <class E, class U> requires std::is_base_of_v<U, T>
  auto& Event(const char* name, E U::*field) {
    // The field may belong to an ancestor U of T, since a T object has that member too. Reading
    // copies the event and setting assigns the field directly, with no setter to react to the
    // change.
    return Add(std::make_unique<TMethodProp<T, E>>(
        QString::fromUtf8(name), [field](const T& o) { return o.*field; },
        [field](T& o, const E& e) { o.*field = e; }));
  }
  template <class G, class S> auto& Event(const char* name, G get, S set) {
    using E = R<G>;
    // For events that need code to run on assignment: each change passes through set, and E is the
    // getter's type without reference or const.
    return Add(std::make_unique<TMethodProp<T, E>>(
        QString::fromUtf8(name), [get](const T& o) { return E(std::invoke(get, o)); },
        [set](T& o, const E& e) { std::invoke(set, o, e); }));
  }
  // Publishes (or redeclares) a property declared by an ancestor; returns the copy to modify.
  TPropInfo& Publish(const char* name) { return FInfo.Publish(QString::fromUtf8(name)); }
  // A handler for a message number: void (T::*)(TMessage&).
  template <class H> void Message(Cardinal msg, H handler) {
    // The cast is unchecked, so the handler must only be run for objects of class T. The message
    // is passed by reference, which lets the handler leave its Result for the sender.
    FInfo.AddMessageHandler(msg, [handler](TObject& o, TMessage& m) { std::invoke(handler, static_cast<T&>(o), m); });
  }

private:
  template <class P> P& Add(std::unique_ptr<P> prop) {
    // Taken before the move, which empties prop. The object itself stays where it is, so the
    // reference holds for as long as FInfo keeps the descriptor.
    P& ref = *prop;
    FInfo.AddProperty(std::move(prop));
    return ref;
  }
  template <class G, class S>
  TOrdinalProp<T>& Ordinal(const char* name, TPropKind kind, G get, S set, const TEnumInfo* info) {
    using V = R<G>;
    // The accessors meet Int64 here. An enumeration value with ordinal 2 is read as 2 and written
    // by name; on loading, the name gives 2 again and FromOrdinal casts it to V. qel::Int64 is
    // spelled out because inside this class Int64 names the member function.
    return Add(std::make_unique<TOrdinalProp<T>>(
        QString::fromUtf8(name), kind, [get](const T& o) { return published_detail::ToOrdinal<V>(std::invoke(get, o)); },
        [set](T& o, qel::Int64 v) { std::invoke(set, o, published_detail::FromOrdinal<V>(v)); }, info));
  }
  // A reference, not a copy: declarations take effect in the caller's class info, which must
  // outlive the builder.
  TClassInfo& FInfo;
};

// Defines Class::StaticClass() and opens the body of its declarations (the builder is `c`).
#define QEL_DEFINE_CLASS(Class, c)                                                                  \
  const ::qel::TClassInfo& Class::StaticClass() {                                                   \
    static const ::qel::TClassInfo info(QStringLiteral(#Class), &inherited::StaticClass(),          \
                                        ::qel::TClassInfo::FactoryFor<Class>(),                     \
                                        [](::qel::TClassInfo& ci) {                                 \
                                          ::qel::TClassBuilder<Class> builder(ci);                  \
                                          Class::DeclareClass(builder);                             \
                                        });                                                         \
    return info;                                                                                    \
  }                                                                                                 \
  void Class::DeclareClass([[maybe_unused]] ::qel::TClassBuilder<Class>& c)

} // namespace qel
