#pragma once
// The component model: class information with published properties, persistent objects,
// components with owners, names, states and notifications, method pointers and the class registry.
#include "platform/rtl/RtlExceptions.h"
#include "platform/rtl/RtlTypes.h"

#include <QString>
#include <QStringList>
#include <any>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <vector>

namespace qel {

class TClassInfo;
class TPropInfo;
class TPersistent;
class TComponent;
class TStrings;
class TFiler;
class TReader;
class TWriter;
template <class T> class TClassBuilder;

QEL_EXCEPTION_CLASS(EFilerError, EStreamError)
QEL_EXCEPTION_CLASS(EClassNotFound, EFilerError)
QEL_EXCEPTION_CLASS(EMethodNotFound, EFilerError)

// The framework's texts for components and their stored form.
namespace ClassesMsg {
inline const char* const DuplicateName = "A component named %s already exists";
inline const char* const InvalidName = "'%s' is not a valid component name";
inline const char* const ClassNotFound = "Class %s not found";
inline const char* const CannotCreate = "Class %s cannot be created";
inline const char* const UnknownProperty = "Property %s does not exist";
inline const char* const InvalidPropertyValue = "Invalid property value";
inline const char* const InvalidImage = "Invalid stream format";
inline const char* const AncestorNotFound = "Ancestor for '%s' not found";
inline const char* const PropertyException = "Error reading %s%s%s: %s";
inline const char* const ParseError = "%s on line %d";
// What the text form's parser reports (inside ParseError).
inline const char* const Expected = "'%s' expected";
inline const char* const IdentifierExpected = "Identifier expected";
inline const char* const NumberExpected = "Number expected";
inline const char* const StringExpected = "String expected";
inline const char* const PropertyValueExpected = "Property value expected";
inline const char* const InvalidBinaryValue = "Invalid binary value";
inline const char* const UnterminatedString = "Unterminated string";
inline const char* const InvalidStringConstant = "Invalid string constant";
inline const char* const NumberTooLarge = "Number too large";
inline const char* const InvalidFloat = "Invalid floating point value";
inline const char* const NestedTooDeeply = "Definition nested too deeply";
inline const char* const TextAfterEnd = "Text after the end of the definition";
inline const char* const MethodNotFound = "Method '%s' not found";
inline const char* const MethodWrongType = "Method '%s' does not match the type of %s";
inline const char* const ReferenceNotFound = "Component '%s' not found";
inline const char* const ParentRefused = "%s cannot be placed on %s";
} // namespace ClassesMsg

// A set of enumeration values below 64, like the framework's small sets.
template <typename E>
class TSet {
public:
  constexpr TSet() = default;
  constexpr TSet(std::initializer_list<E> values) {
    for (E e : values) FBits |= Bit(e);
  }
  static constexpr TSet FromBits(std::uint64_t bits) { TSet s; s.FBits = bits; return s; }
  static constexpr std::uint64_t Bit(E e) { return std::uint64_t(1) << static_cast<unsigned>(e); }
  constexpr std::uint64_t Bits() const { return FBits; }
  constexpr bool Contains(E e) const { return (FBits & Bit(e)) != 0; }
  constexpr bool Empty() const { return FBits == 0; }
  constexpr TSet& Include(E e) { FBits |= Bit(e); return *this; }
  constexpr TSet& Exclude(E e) { FBits &= ~Bit(e); return *this; }
  constexpr TSet operator+(TSet o) const { return FromBits(FBits | o.FBits); }
  constexpr TSet operator-(TSet o) const { return FromBits(FBits & ~o.FBits); }
  constexpr TSet operator*(TSet o) const { return FromBits(FBits & o.FBits); }
  constexpr TSet operator+(E e) const { return FromBits(FBits | Bit(e)); }
  constexpr TSet operator-(E e) const { return FromBits(FBits & ~Bit(e)); }
  constexpr bool operator==(const TSet&) const = default;

private:
  std::uint64_t FBits = 0;
};

// Names of an enumeration's values, in order from 0; used for enumerations and sets. Built from
// a static array at compile time, so declarations may use it during static initialisation:
//   constexpr const char* BorderNames[] = {"btNone", "btBox"};
//   constexpr TEnumInfo BorderTypeInfo("TBorderType", BorderNames);
class TEnumInfo {
public:
  template <std::size_t N>
  constexpr TEnumInfo(const char* typeName, const char* const (&names)[N])
      : FTypeName(typeName), FNames(names), FCount(static_cast<Integer>(N)) {}
  QString TypeName() const { return QString::fromLatin1(FTypeName); }
  Integer Count() const { return FCount; }
  // The value's name; out of range: the number.
  QString NameOf(Int64 value) const;
  // -1 when the name is none of the values (letter case ignored).
  Integer ValueOf(const QString& name) const;

private:
  const char* FTypeName;
  const char* const* FNames;
  Integer FCount;
};

// Window-message style notifications, dispatched by number (see Messages.h for the numbers).
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
struct TMessage {
  Cardinal Msg = 0;
  WPARAM WParam = 0;
  LPARAM LParam = 0;
  LRESULT Result = 0;
};

// Declares the class information of a class; put it first in the class body. Its definition is
// QEL_DEFINE_CLASS in the source (Published.h).
#define QEL_CLASS(Class, Base)                                                       \
public:                                                                              \
  using inherited = Base;                                                            \
  static const ::qel::TClassInfo& StaticClass();                                     \
  const ::qel::TClassInfo& ClassInfo() const override { return StaticClass(); }     \
                                                                                     \
private:                                                                             \
  friend class ::qel::TClassBuilder<Class>;                                          \
  static void DeclareClass(::qel::TClassBuilder<Class>& c);

class TObject {
public:
  TObject() = default;
  virtual ~TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;

  static const TClassInfo& StaticClass();
  virtual const TClassInfo& ClassInfo() const { return StaticClass(); }
  QString ClassName() const;
  bool InheritsFrom(const TClassInfo& info) const;

  // Calls the handler the class (or its nearest ancestor) declared for the message number, else
  // DefaultHandler.
  virtual void Dispatch(TMessage& message);
  virtual void DefaultHandler(TMessage&) {}
};

// Kinds of published properties.
enum TPropKind {
  pkInteger, pkInt64, pkChar, pkEnumeration, pkBoolean, pkSet, pkFloat, pkString,
  pkObject,     // a nested persistent object, stored as dotted names (PageSetup.LeftMargin)
  pkComponent,  // a reference to another component, stored by name
  pkStrings,    // a string list, stored as Name.Strings = ( ... )
  pkMethod      // an event, stored as the handler's name
};

// One published property of a class. Typed declarations live in Published.h.
class TPropInfo {
public:
  TPropInfo(QString name, TPropKind kind) : FName(std::move(name)), FKind(kind) {}
  virtual ~TPropInfo() = default;
  TPropInfo(const TPropInfo&) = default;
  TPropInfo& operator=(const TPropInfo&) = delete;

  const QString& Name() const { return FName; }
  TPropKind Kind() const { return FKind; }
  bool Published() const { return FPublished; }
  // The stored-when rule alone (a property may be stored and still equal to its default).
  bool IsStored(const TPersistent& obj) const { return FStored ? FStored(obj) : FStoredFlag; }
  // True when writing would add nothing: the value equals its default.
  virtual bool IsDefaultValue(const TPersistent& obj) const = 0;
  // Writes or reads the value only; the writer has written the name already.
  virtual void WriteValue(TWriter& writer, const TPersistent& obj) const = 0;
  virtual void ReadValue(TReader& reader, TPersistent& obj) const = 0;
  // The value as it reads in the text form (for tools and messages).
  virtual QString GetAsText(const TPersistent& obj) const = 0;
  virtual std::unique_ptr<TPropInfo> Clone() const = 0;
  const TEnumInfo* EnumInfo() const { return FEnumInfo; }

  // Kind-specific access; the defaults answer "not this kind".
  virtual TPersistent* GetObject(const TPersistent&) const { return nullptr; }
  virtual TComponent* GetComponent(const TPersistent&) const { return nullptr; }
  virtual TStrings* GetStrings(const TPersistent&) const { return nullptr; }
  // Raises EReadError when the component is not of the property's class.
  virtual void SetComponent(TPersistent&, TComponent*) const {}
  virtual QString GetMethodName(const TPersistent&) const { return {}; }
  // The class a component reference declares (descendants accepted); nullptr for other kinds.
  virtual const TClassInfo* PropertyClass() const { return nullptr; }

  // Chained modifiers shared by every kind (typed ones are in Published.h).
  TPropInfo& SetStored(bool stored) { FStored = nullptr; FStoredFlag = stored; return *this; }
  TPropInfo& SetStored(std::function<bool(const TPersistent&)> pred) { FStored = std::move(pred); return *this; }
  TPropInfo& Unpublished() { FPublished = false; return *this; }
  TPropInfo& SetPublished() { FPublished = true; return *this; }
  // Ordinal kinds: the value that is not written; NoDefault: always written.
  virtual TPropInfo& SetDefault(Int64 value);
  virtual TPropInfo& NoDefault();

protected:
  QString FName;
  TPropKind FKind;
  bool FPublished = true;
  bool FStoredFlag = true;
  std::function<bool(const TPersistent&)> FStored;
  const TEnumInfo* FEnumInfo = nullptr;
};

class TClassInfo {
public:
  using Factory = TComponent* (*)(TComponent* owner);
  TClassInfo(QString name, const TClassInfo* parent, Factory factory,
             const std::function<void(TClassInfo&)>& declare);
  TClassInfo(const TClassInfo&) = delete;
  TClassInfo& operator=(const TClassInfo&) = delete;

  const QString& Name() const { return FName; }
  const TClassInfo* Parent() const { return FParent; }
  bool InheritsFrom(const TClassInfo& other) const;
  bool CanCreate() const { return FFactory != nullptr; }
  // Creates a component of this class owned by owner and sends the insert notification.
  TComponent* Create(TComponent* owner) const;

  // Published properties, ancestors' first, in declaration order.
  const std::vector<const TPropInfo*>& Properties() const { return FPublishedProps; }
  const TPropInfo* FindProperty(const QString& name) const;
  // Any declared property of this class or an ancestor, published or not.
  const TPropInfo* FindDeclared(const QString& name) const;

  using MessageHandler = std::function<void(TObject&, TMessage&)>;
  const MessageHandler* FindMessageHandler(Cardinal msg) const;

  // Used by TClassBuilder while the class information is made.
  TPropInfo& AddProperty(std::unique_ptr<TPropInfo> prop);
  TPropInfo& Publish(const QString& name);
  void AddMessageHandler(Cardinal msg, MessageHandler handler);

  template <class T> static Factory FactoryFor();

private:
  QString FName;
  const TClassInfo* FParent;
  Factory FFactory;
  std::vector<std::unique_ptr<TPropInfo>> FDeclared;
  std::vector<const TPropInfo*> FPublishedProps;
  std::map<Cardinal, MessageHandler> FMessages;
};

// Events are method pointers: a callable and the name of the handler it was bound to.
template <class... Args>
class TMethod {
public:
  using Code = std::function<void(Args...)>;
  TMethod() = default;
  TMethod(Code code, QString name = {}) : FCode(std::move(code)), FName(std::move(name)) {}
  bool Assigned() const { return static_cast<bool>(FCode); }
  explicit operator bool() const { return Assigned(); }
  void operator()(Args... args) const {
    if (FCode) FCode(std::forward<Args>(args)...);
  }
  const Code& GetCode() const { return FCode; }
  // The handler's name as stored; may be set without code at design time.
  const QString& Name() const { return FName; }
  void SetName(const QString& name) { FName = name; }
  void Clear() { FCode = nullptr; FName.clear(); }

private:
  Code FCode;
  QString FName;
};
using TNotifyEvent = TMethod<TObject*>;

class TPersistent : public TObject {
  QEL_CLASS(TPersistent, TObject)
public:
  TPersistent() = default;
  ~TPersistent() override = default;
  // Copies from source through source's AssignTo; an unsupported pair raises EConvertError.
  virtual void Assign(const TPersistent* source);
  virtual QString GetNamePath() const { return ClassName(); }

protected:
  virtual void AssignTo(TPersistent* dest) const;
  // Stored values beyond the published properties (DefineProperty, DefineBinaryProperty).
  virtual void DefineProperties(TFiler&) {}
  [[noreturn]] void AssignError(const TPersistent* source) const;
  friend class TReader;
  friend class TWriter;
};

enum TComponentStateFlag {
  csLoading, csReading, csWriting, csDestroying, csDesigning, csAncestor, csUpdating, csFixups,
  csFreeNotification, csInline, csDesignInstance
};
using TComponentState = TSet<TComponentStateFlag>;
enum TOperation { opInsert, opRemove };

// Routes an exception that must not travel further (destruction, dispatching from an event
// loop) to the application's handler. Call it inside a catch block.
void HandleComponentException(TObject* sender);
// Installed by the application object; the default writes the message to standard error and
// ignores EAbort.
void SetComponentExceptionHandler(std::function<void(TObject*)> handler);

class TComponent : public TPersistent {
  QEL_CLASS(TComponent, TPersistent)
public:
  // Inserts the component into owner's list (name checks, designing state) at once; the insert
  // notification goes out from AfterConstruction, once the object is complete. Create components
  // with NewComponent<T>(owner, ...) or TClassInfo::Create.
  explicit TComponent(TComponent* owner);

  TComponent* Owner() const { return FOwner; }
  Integer ComponentCount() const { return static_cast<Integer>(FComponents.size()); }
  TComponent* Components(Integer index) const;
  Integer ComponentIndex() const;
  // Letter case ignored; nullptr when absent or name is empty.
  TComponent* FindComponent(const QString& name) const;

  const QString& Name() const { return FName; }
  // A valid identifier (or empty), unique among the owner's components ignoring letter case;
  // otherwise EComponentError.
  virtual void SetName(const QString& newName);
  Integer Tag() const { return FTag; }
  void SetTag(Integer tag) { FTag = tag; }

  TComponentState ComponentState() const { return FComponentState; }
  bool InState(TComponentStateFlag flag) const { return FComponentState.Contains(flag); }
  // Designing spreads to the owned components, and to components inserted later.
  void SetDesigning(bool value, bool setChildren = true);
  void SetAncestor(bool value);
  void SetInline(bool value);

  void InsertComponent(TComponent* component);
  void RemoveComponent(TComponent* component);
  // component will be told (opRemove) when this one is freed, and the other way round.
  void FreeNotification(TComponent* component);
  void RemoveFreeNotification(TComponent* component);

  // Frees the component: BeforeDestruction may refuse by raising (nothing changes then);
  // otherwise it and what it owns are marked destroying, Destroy runs while the object is still of
  // its class (notifications, children), and the object is deleted. Freeing the owner frees its
  // components last created first, with no guard asked.
  void Free();
  // Marks the component and, recursively, what it owns as destroying.
  void Destroying();
  void DestroyComponents();
  // Called once the object is fully constructed: sends the insert notification.
  static void Constructed(TComponent* component);

  // Parent relation used by the stored form: controls answer their parent.
  virtual bool HasParent() const { return false; }
  virtual TComponent* GetParentComponent() const { return nullptr; }
  virtual void SetParentComponent(TComponent*) {}
  // Calls proc for each component written as a child of this one, in creation order.
  virtual void GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root);
  // Puts child at position order among the children GetChildren gives (a stored definition's
  // [n] of a component); components without an order of their children ignore it.
  virtual void SetChildOrder(TComponent* child, Integer order) {
    (void)child;
    (void)order;
  }

  // Named handlers that stored events bind to, registered on the root (the host form), as the
  // framework binds a form's published methods.
  template <class E> void DefineMethod(const QString& name, typename E::Code code) {
    DefineMethodAny(name, std::any(std::move(code)));
  }
  void DefineMethodAny(const QString& name, std::any code);
  const std::any* FindMethod(const QString& name) const;
  QStringList MethodNames() const;

  // A number naming this component while it lives; posted messages hold it, not the pointer.
  quint64 ComponentHandle() const;
  static TComponent* FindByHandle(quint64 handle);

  LRESULT Perform(Cardinal msg, WPARAM wParam = 0, LPARAM lParam = 0);

  virtual void WriteState(TWriter& writer);
  virtual void ReadState(TReader& reader);

protected:
  ~TComponent() override;
  virtual void Notification(TComponent* component, TOperation operation);
  // The deletion guard: raise (for example EAbort) to refuse. Not asked once destroying.
  virtual void BeforeDestruction() {}
  // The framework destructor's work, run while the object is still of its class; overrides do
  // theirs, then call inherited::Destroy().
  virtual void Destroy();
  virtual void Loaded();
  virtual void ValidateRename(TComponent* component, const QString& curName, const QString& newName) const;
  void ChangeName(const QString& newName);
  void SetComponentStateFlag(TComponentStateFlag flag, bool on);
  // Sends the notification to owner, which passes it to every component it owns.
  void NotifyOwner(TComponent* component, TOperation operation);

  friend class TReader;
  friend class TWriter;

private:
  void Insert(TComponent* component);
  void Remove(TComponent* component);
  void DestroyBase();
  void SafeNotify(TComponent* target, TComponent* component, TOperation operation);

  TComponent* FOwner = nullptr;
  QString FName;
  Integer FTag = 0;
  TComponentState FComponentState;
  std::vector<TComponent*> FComponents;
  std::vector<TComponent*> FFreeNotifies;
  std::map<QString, std::pair<QString, std::any>> FMethods;  // key: upper-case name
  mutable quint64 FHandle = 0;
  bool FFreeing = false;
};

template <class T, class... A>
T* NewComponent(A&&... args) {
  T* component = new T(std::forward<A>(args)...);
  TComponent::Constructed(component);
  return component;
}

template <class T>
TClassInfo::Factory TClassInfo::FactoryFor() {
  if constexpr (std::is_base_of_v<TComponent, T> && !std::is_abstract_v<T> &&
                requires { new T(static_cast<TComponent*>(nullptr)); })
    return [](TComponent* owner) -> TComponent* { return new T(owner); };
  else
    return nullptr;
}

// Unique_ptr deleter for roots held by a program: frees without asking the guards.
struct TComponentDeleter {
  void operator()(TComponent* c) const;
};
template <class T> using TComponentPtr = std::unique_ptr<T, TComponentDeleter>;

// The class registry: only registered classes are created from a stored definition.
void RegisterClass(const TClassInfo& info);
void RegisterClasses(std::initializer_list<const TClassInfo*> infos);
void UnRegisterClass(const TClassInfo& info);
// nullptr when not registered; FindClass raises EClassNotFound.
const TClassInfo* GetClass(const QString& name);
const TClassInfo& FindClass(const QString& name);

// The palette a designer offers: registered classes by page, in registration order. RegisterNoIcon
// registers classes that are created only by other components (not offered).
void RegisterComponents(const QString& page, std::initializer_list<const TClassInfo*> infos);
void RegisterNoIcon(std::initializer_list<const TClassInfo*> infos);
QStringList PalettePages();
std::vector<const TClassInfo*> PaletteClasses(const QString& page);

// Integer properties whose values have names (colours, cursors): the stored form writes the
// name when there is one.
using TIntToIdent = std::function<bool(Int64 value, QString& ident)>;
using TIdentToInt = std::function<bool(const QString& ident, Int64& value)>;
void RegisterIntegerConsts(const QString& typeName, TIntToIdent toIdent, TIdentToInt fromIdent);
bool IntegerToIdent(const QString& typeName, Int64 value, QString& ident);
bool IdentToInteger(const QString& typeName, const QString& ident, Int64& value);

} // namespace qel
