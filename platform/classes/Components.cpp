/*
 * Implements the component model's class information, ownership, notifications, destruction and
 * registries. A TClassInfo merges its parent's published properties with its own, and creates
 * components through its factory. Ownership is a tree: inserting a component links it to its
 * owner, and notifications travel from the owner down through what it owns. Destruction starts in
 * Free, which marks the subtree, tells interested components, frees the owned ones and only then
 * deletes the object. Class lookups, handles, the palette and the exception handler share one
 * process-wide Registries object.
 */
#include "platform/classes/Components.h"

#include "platform/classes/Published.h"
#include "platform/classes/Streaming.h"
#include "platform/rtl/RtlStrings.h"

#include <algorithm>
#include <cstdio>
#include <unordered_map>

namespace qel {

namespace {

// Registries live as long as the process: components freed during exit may still look into them.
struct Registries {
  std::map<QString, const TClassInfo*> Classes;  // key: upper-case name
  // The first function of the pair turns a value into a name, the second a name into a value; the
  // key is the upper-case type name.
  std::map<QString, std::pair<TIntToIdent, TIdentToInt>> IntConsts;
  std::unordered_map<quint64, TComponent*> Handles;
  // Starts at 1 because a component's FHandle of 0 means that no number has been given yet.
  quint64 NextHandle = 1;
  std::function<void(TObject*)> ExceptionHandler;
  std::vector<std::pair<QString, std::vector<const TClassInfo*>>> Palette;
};

// Built on the first call, so static initialisers in other source files may register classes
// whatever order they run in.
Registries& Reg() {
  static Registries* r = new Registries;
  return *r;
}

QString Key(const QString& name) { return UpperCase(name); }

// Rethrows the exception being handled in order to sort it by type, so it must run while a catch
// block is active. EAbort is swallowed without a message.
void DefaultExceptionHandler(TObject*) {
  try {
    throw;
  } catch (const EAbort&) {
  } catch (const Exception& e) {
    std::fprintf(stderr, "%s\n", e.Message().toLocal8Bit().constData());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
  } catch (...) {
    std::fprintf(stderr, "Unknown exception\n");
  }
}

} // namespace

// ---- enumerations --------------------------------------------------------------------------

Integer TEnumInfo::ValueOf(const QString& name) const {
  for (Integer i = 0; i < FCount; ++i)
    if (SameText(QString::fromLatin1(FNames[i]), name)) return i;
  return -1;
}

QString TEnumInfo::NameOf(Int64 value) const {
  if (value >= 0 && value < FCount) return QString::fromLatin1(FNames[value]);
  return QString::number(value);
}

// ---- class information ----------------------------------------------------------------------

TPropInfo& TPropInfo::SetDefault(Int64) { return *this; }
// The base versions change nothing; kinds of property that have an ordinal default override them.
TPropInfo& TPropInfo::NoDefault() { return *this; }

TClassInfo::TClassInfo(QString name, const TClassInfo* parent, Factory factory,
                       const std::function<void(TClassInfo&)>& declare)
    : FName(std::move(name)), FParent(parent), FFactory(factory) {
  // The declarations run first because the merge below reads FDeclared. The published list starts
  // as a copy of the parent's. A redeclared property takes the place of the inherited one, a new
  // one goes to the end, and an unpublished one removes the inherited entry. For example, a parent
  // list of Name, Tag and a class declaring Tag and Width give Name, the class's own Tag, Width.
  if (declare) declare(*this);
  if (FParent) FPublishedProps = FParent->FPublishedProps;
  for (const auto& p : FDeclared) {
    auto same = std::find_if(FPublishedProps.begin(), FPublishedProps.end(),
                             [&](const TPropInfo* q) { return SameText(q->Name(), p->Name()); });
    if (p->Published()) {
      if (same != FPublishedProps.end())
        *same = p.get();
      else
        FPublishedProps.push_back(p.get());
    } else if (same != FPublishedProps.end()) {
      FPublishedProps.erase(same);
    }
  }
}

bool TClassInfo::InheritsFrom(const TClassInfo& other) const {
  for (const TClassInfo* c = this; c; c = c->FParent)
    if (c == &other) return true;
  return false;
}

TComponent* TClassInfo::Create(TComponent* owner) const {
  // Classes without a usable constructor, such as abstract ones, have no factory and end here.
  if (!FFactory) throw EClassNotFound(QString::fromUtf8(ClassesMsg::CannotCreate), {FName});
  TComponent* c = FFactory(owner);
  TComponent::Constructed(c);
  return c;
}

const TPropInfo* TClassInfo::FindProperty(const QString& name) const {
  for (const TPropInfo* p : FPublishedProps)
    if (SameText(p->Name(), name)) return p;
  return nullptr;
}

// Searches from this class upwards, so the nearest declaration wins. Unlike FindProperty it also
// finds unpublished ones, which is what Publish needs.
const TPropInfo* TClassInfo::FindDeclared(const QString& name) const {
  for (const TClassInfo* c = this; c; c = c->FParent)
    for (const auto& p : c->FDeclared)
      if (SameText(p->Name(), name)) return p.get();
  return nullptr;
}

// The handler of the nearest class hides those of its ancestors; the pointer refers to the entry
// in that class's map.
const TClassInfo::MessageHandler* TClassInfo::FindMessageHandler(Cardinal msg) const {
  for (const TClassInfo* c = this; c; c = c->FParent) {
    auto it = c->FMessages.find(msg);
    if (it != c->FMessages.end()) return &it->second;
  }
  return nullptr;
}

TPropInfo& TClassInfo::AddProperty(std::unique_ptr<TPropInfo> prop) {
  // The property lives behind a unique_ptr, so the returned reference stays valid for chained
  // modifiers when the vector grows.
  FDeclared.push_back(std::move(prop));
  return *FDeclared.back();
}

TPropInfo& TClassInfo::Publish(const QString& name) {
  const TPropInfo* base = FParent ? FParent->FindDeclared(name) : nullptr;
  if (!base) throw EInvalidOperation(QStringLiteral("%1 declares no property %2 to publish").arg(FName, name));
  // Works on a copy, because the ancestor's own property must stay unpublished for its other
  // descendants.
  std::unique_ptr<TPropInfo> copy = base->Clone();
  copy->SetPublished();
  return AddProperty(std::move(copy));
}

void TClassInfo::AddMessageHandler(Cardinal msg, MessageHandler handler) { FMessages[msg] = std::move(handler); }

// ---- TObject -------------------------------------------------------------------------------

const TClassInfo& TObject::StaticClass() {
  static const TClassInfo info(QStringLiteral("TObject"), nullptr, nullptr, nullptr);
  return info;
}

QString TObject::ClassName() const { return ClassInfo().Name(); }

bool TObject::InheritsFrom(const TClassInfo& info) const { return ClassInfo().InheritsFrom(info); }

void TObject::Dispatch(TMessage& message) {
  if (const auto* handler = ClassInfo().FindMessageHandler(message.Msg))
    (*handler)(*this, message);
  else
    DefaultHandler(message);
}

// ---- TPersistent ---------------------------------------------------------------------------

QEL_DEFINE_CLASS(TPersistent, c) {}

void TPersistent::Assign(const TPersistent* source) {
  if (source)
    source->AssignTo(this);
  else
    AssignError(nullptr);
}

// The end of the line for a class that does not override AssignTo. The error is raised on dest so
// that the message names both classes, source first.
void TPersistent::AssignTo(TPersistent* dest) const { dest->AssignError(this); }

void TPersistent::AssignError(const TPersistent* source) const {
  const QString sourceName = source ? source->ClassName() : QStringLiteral("nil");
  throw EConvertError(QString::fromUtf8(RtlMsg::AssignError), {sourceName, ClassName()});
}

// ---- exception routing ---------------------------------------------------------------------

void HandleComponentException(TObject* sender) {
  // Without an active exception the bare throw in the default handler would end the program.
  if (!std::current_exception()) return;
  auto& handler = Reg().ExceptionHandler;
  try {
    if (handler)
      handler(sender);
    else
      DefaultExceptionHandler(sender);
  } catch (...) {
    // A failing handler must not take the caller down with it.
    std::fprintf(stderr, "Exception in the exception handler\n");
  }
}

void SetComponentExceptionHandler(std::function<void(TObject*)> handler) { Reg().ExceptionHandler = std::move(handler); }

// ---- TComponent ----------------------------------------------------------------------------

QEL_DEFINE_CLASS(TComponent, c) {
  c.String("Name", &TComponent::Name, &TComponent::SetName).Stored(false);
  c.Integer("Tag", &TComponent::Tag, &TComponent::SetTag).Default(0);
}

// Only links the component to its owner. The name is still empty here, so Insert has no duplicate
// to check; the notification waits for Constructed.
TComponent::TComponent(TComponent* owner) {
  if (owner) owner->Insert(this);
}

TComponent::~TComponent() {
  // Only reached through Free (or a failed constructor); leave no pointer to this behind.
  if (FOwner) FOwner->Remove(this);
  for (TComponent* c : FFreeNotifies) {
    auto& list = c->FFreeNotifies;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
  }
  // From here on FindByHandle answers nullptr for this number.
  if (FHandle) Reg().Handles.erase(FHandle);
}

void TComponent::Constructed(TComponent* component) {
  if (!component || !component->FOwner) return;
  try {
    component->FOwner->NotifyOwner(component, opInsert);
  } catch (...) {
    // A handler refused the new component, so it is freed before the exception goes on. Marking it
    // as destroying first makes Free skip BeforeDestruction, which could otherwise refuse and
    // leave it behind.
    component->Destroying();
    component->Free();
    throw;
  }
}

TComponent* TComponent::Components(Integer index) const {
  if (index < 0 || index >= ComponentCount()) TList::Error(index);
  return FComponents[static_cast<size_t>(index)];
}

Integer TComponent::ComponentIndex() const {
  if (!FOwner) return -1;
  auto& list = FOwner->FComponents;
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? -1 : static_cast<Integer>(it - list.begin());
}

TComponent* TComponent::FindComponent(const QString& name) const {
  if (name.isEmpty()) return nullptr;
  for (TComponent* c : FComponents)
    if (SameText(c->FName, name)) return c;
  return nullptr;
}

void TComponent::SetName(const QString& newName) {
  // This comparison is exact, so a change of letter case alone, "edit1" to "Edit1", still goes
  // through. The checks below all come before ChangeName, so a refused name leaves the old one in
  // place.
  if (FName == newName) return;
  if (!newName.isEmpty() && !IsValidIdent(newName))
    throw EComponentError(QString::fromUtf8(ClassesMsg::InvalidName), {newName});
  if (FOwner)
    FOwner->ValidateRename(this, FName, newName);
  else
    ValidateRename(nullptr, FName, newName);
  ChangeName(newName);
}

void TComponent::ValidateRename(TComponent* component, const QString& curName, const QString& newName) const {
  // Compares without letter case, so a component does not clash with its own old spelling. An
  // empty new name finds nothing in FindComponent, so several components may be unnamed. With no
  // component given, as for one without an owner, nothing is checked.
  if (component && !SameText(curName, newName)) {
    TComponent* other = FindComponent(newName);
    if (other && other != component) throw EComponentError(QString::fromUtf8(ClassesMsg::DuplicateName), {newName});
  }
}

void TComponent::ChangeName(const QString& newName) { FName = newName; }

void TComponent::SetComponentStateFlag(TComponentStateFlag flag, bool on) {
  if (on)
    FComponentState.Include(flag);
  else
    FComponentState.Exclude(flag);
}

void TComponent::SetDesigning(bool value, bool setChildren) {
  SetComponentStateFlag(csDesigning, value);
  if (setChildren)
    for (TComponent* c : FComponents) c->SetDesigning(value, true);
}

// Goes through everything owned at every depth, with no way to stop at this component as
// SetDesigning has.
void TComponent::SetAncestor(bool value) {
  SetComponentStateFlag(csAncestor, value);
  for (TComponent* c : FComponents) c->SetAncestor(value);
}

void TComponent::SetInline(bool value) { SetComponentStateFlag(csInline, value); }

void TComponent::Insert(TComponent* component) {
  // The name check comes before the list changes, so a duplicate name raises with both components
  // untouched.
  if (!component->FName.isEmpty()) ValidateRename(component, QString(), component->FName);
  FComponents.push_back(component);
  component->FOwner = this;
  if (InState(csDesigning)) component->SetDesigning(true);
}

// Only breaks the link, in both directions; telling others is left to the caller.
void TComponent::Remove(TComponent* component) {
  auto it = std::find(FComponents.begin(), FComponents.end(), component);
  if (it != FComponents.end()) FComponents.erase(it);
  component->FOwner = nullptr;
}

void TComponent::InsertComponent(TComponent* component) {
  if (!component || component->FOwner == this) return;
  // A component has one owner at a time, so the old one lets go first and its components hear
  // opRemove.
  if (component->FOwner) component->FOwner->RemoveComponent(component);
  Insert(component);
  NotifyOwner(component, opInsert);
}

void TComponent::RemoveComponent(TComponent* component) {
  if (!component || component->FOwner != this) return;
  // Sent while the component is still in the list, so it hears of its own removal along with its
  // siblings.
  NotifyOwner(component, opRemove);
  Remove(component);
}

void TComponent::NotifyOwner(TComponent* component, TOperation operation) { Notification(component, operation); }

void TComponent::Notification(TComponent* component, TOperation operation) {
  // Both sides forget the pair: a one-sided entry would outlive the component it names.
  if (operation == opRemove && component) RemoveFreeNotification(component);
  // Downward by index: a handler may free components while this runs.
  for (Integer i = ComponentCount() - 1; i >= 0; --i) {
    // The list may have shrunk during the last call. If it drops from 5 entries to 2 while index 4
    // is handled, indexes 3 and 2 are skipped and the loop goes on at 1.
    if (i >= ComponentCount()) continue;
    FComponents[static_cast<size_t>(i)]->Notification(component, operation);
  }
}

void TComponent::FreeNotification(TComponent* component) {
  if (!component || component == this) return;
  // Siblings need no list entry, because the owner passes the removal on to its components in
  // DestroyBase.
  if (FOwner && component->FOwner == FOwner) {
    // The owner tells its components anyway.
    SetComponentStateFlag(csFreeNotification, true);
    return;
  }
  // Looks before adding, so repeated calls leave one entry. The pair is recorded on both sides, so
  // whichever component goes first can tell the other and remove itself from its list.
  if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), component) == FFreeNotifies.end())
    FFreeNotifies.push_back(component);
  auto& other = component->FFreeNotifies;
  if (std::find(other.begin(), other.end(), this) == other.end()) other.push_back(this);
}

// Undoes the list entries on both sides; the csFreeNotification flag stays as it is.
void TComponent::RemoveFreeNotification(TComponent* component) {
  FFreeNotifies.erase(std::remove(FFreeNotifies.begin(), FFreeNotifies.end(), component), FFreeNotifies.end());
  if (component) {
    auto& other = component->FFreeNotifies;
    other.erase(std::remove(other.begin(), other.end(), this), other.end());
  }
}

void TComponent::Destroying() {
  // A marked component returns at once, which also ends the recursion if the same component is
  // reached again.
  if (InState(csDestroying)) return;
  SetComponentStateFlag(csDestroying, true);
  for (TComponent* c : FComponents) c->Destroying();
}

// Used during destruction: an exception from one handler is reported and the remaining
// notifications and frees still happen.
void TComponent::SafeNotify(TComponent* target, TComponent* component, TOperation operation) {
  try {
    target->Notification(component, operation);
  } catch (...) {
    HandleComponentException(target);
  }
}

void TComponent::DestroyBase() {
  // Each partner is taken off both lists before it is told, since its handler may change these
  // lists. Reading the back afresh each time keeps the loop valid.
  while (!FFreeNotifies.empty()) {
    TComponent* other = FFreeNotifies.back();
    FFreeNotifies.pop_back();
    auto& list = other->FFreeNotifies;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    SafeNotify(other, this, opRemove);
  }
  // Owned components go before the owner is told, so they are freed while this object is still
  // complete.
  DestroyComponents();
  if (FOwner) {
    TComponent* owner = FOwner;
    SafeNotify(owner, this, opRemove);
    // The handlers may already have removed this component or moved it to another owner, so the
    // link is cut only if it is unchanged.
    if (FOwner == owner) owner->Remove(this);
  }
}

void TComponent::Destroy() { DestroyBase(); }

void TComponent::DestroyComponents() {
  while (!FComponents.empty()) {
    TComponent* c = FComponents.back();
    // Marked first so that Free does not ask BeforeDestruction: an owned component cannot hold up
    // its owner.
    c->Destroying();
    c->Free();
    // Free takes the component out of this list, unless it is being freed already further up
    // (it owns this component through a child control of its own): then it must not come back
    // to this one, which is about to go.
    if (!FComponents.empty() && FComponents.back() == c) {
      FComponents.pop_back();
      c->FOwner = nullptr;
    }
  }
}

// The component must have been created with new, because this ends in delete; the pointer is dead
// once the call returns, except when it returns early for a component already being freed.
void TComponent::Free() {
  // A handler may call Free again while the destruction below runs; the flag turns that into
  // nothing.
  if (FFreeing) return;
  // Stands outside the try blocks and before FFreeing is set, so a refusal reaches the caller and
  // Free can be called again later.
  if (!InState(csDestroying)) BeforeDestruction();
  FFreeing = true;
  Destroying();
  try {
    Destroy();
  } catch (...) {
    HandleComponentException(this);
  }
  try {
    // Repeats the base work in case an override of Destroy raised before reaching its inherited
    // call. After a normal run the lists are empty and the owner is gone, so it finds nothing to
    // do.
    DestroyBase();
  } catch (...) {
    HandleComponentException(this);
  }
  delete this;
}

void TComponentDeleter::operator()(TComponent* c) const {
  if (!c) return;
  // The mark comes before Free, which then skips the guard that could keep the object alive.
  c->Destroying();
  c->Free();
}

void TComponent::Loaded() { SetComponentStateFlag(csLoading, false); }

void TComponent::GetChildren(const std::function<void(TComponent*)>& proc, TComponent* root) {
  // Only the root lists what it owns here; called on another component this gives nothing.
  if (root != this) return;
  for (size_t i = 0; i < FComponents.size(); ++i) {
    TComponent* c = FComponents[i];
    // Creation order, whether or not they sit on the root.
    TComponent* parent = c->GetParentComponent();
    // Takes components without a parent relation, those whose parent is not set, and those placed
    // directly on this one. A component whose parent is something else is left out.
    if (!c->HasParent() || parent == nullptr || parent == this) proc(c);
  }
}

void TComponent::DefineMethodAny(const QString& name, std::any code) {
  if (!IsValidIdent(name)) throw EComponentError(QString::fromUtf8(ClassesMsg::InvalidName), {name});
  // Defining a name again, even in other letter case, replaces the earlier handler. The spelling
  // given is kept beside the key for MethodNames, which lists in the order of the upper-case keys.
  FMethods[Key(name)] = {name, std::move(code)};
}

const std::any* TComponent::FindMethod(const QString& name) const {
  auto it = FMethods.find(Key(name));
  return it == FMethods.end() ? nullptr : &it->second.second;
}

QStringList TComponent::MethodNames() const {
  QStringList names;
  for (const auto& [key, value] : FMethods) names << value.first;
  return names;
}

quint64 TComponent::ComponentHandle() const {
  // The number is given on first request, which is why FHandle is mutable. Numbers only count up,
  // so an old one does not come to mean a newer component, even one at the same address.
  if (!FHandle) {
    FHandle = Reg().NextHandle++;
    Reg().Handles[FHandle] = const_cast<TComponent*>(this);
  }
  return FHandle;
}

TComponent* TComponent::FindByHandle(quint64 handle) {
  auto& handles = Reg().Handles;
  auto it = handles.find(handle);
  return it == handles.end() ? nullptr : it->second;
}

// Dispatches at once instead of queueing; the result stays 0 unless a handler sets it.
LRESULT TComponent::Perform(Cardinal msg, WPARAM wParam, LPARAM lParam) {
  TMessage m{msg, wParam, lParam, 0};
  Dispatch(m);
  return m.Result;
}

void TComponent::WriteState(TWriter& writer) { writer.WriteData(this); }

void TComponent::ReadState(TReader& reader) { reader.ReadData(this); }

// ---- registries ----------------------------------------------------------------------------

void RegisterClass(const TClassInfo& info) { Reg().Classes[Key(info.Name())] = &info; }

void RegisterClasses(std::initializer_list<const TClassInfo*> infos) {
  for (const TClassInfo* i : infos)
    if (i) RegisterClass(*i);
}

void UnRegisterClass(const TClassInfo& info) {
  auto it = Reg().Classes.find(Key(info.Name()));
  // Compares the address as well as the name, so a different class registered later under the same
  // name stays.
  if (it != Reg().Classes.end() && it->second == &info) Reg().Classes.erase(it);
}

const TClassInfo* GetClass(const QString& name) {
  auto it = Reg().Classes.find(Key(name));
  return it == Reg().Classes.end() ? nullptr : it->second;
}

const TClassInfo& FindClass(const QString& name) {
  const TClassInfo* c = GetClass(name);
  if (!c) throw EClassNotFound(QString::fromUtf8(ClassesMsg::ClassNotFound), {name});
  return *c;
}

void RegisterComponents(const QString& page, std::initializer_list<const TClassInfo*> infos) {
  auto& palette = Reg().Palette;
  // Page names match without letter case, and the first spelling used is the one PalettePages
  // shows.
  auto it = std::find_if(palette.begin(), palette.end(), [&](const auto& p) { return SameText(p.first, page); });
  if (it == palette.end()) {
    palette.push_back({page, {}});
    it = palette.end() - 1;
  }
  for (const TClassInfo* i : infos) {
    if (!i) continue;
    RegisterClass(*i);
    // Listing a class again on the same page leaves one entry in its first position.
    if (std::find(it->second.begin(), it->second.end(), i) == it->second.end()) it->second.push_back(i);
  }
}

void RegisterNoIcon(std::initializer_list<const TClassInfo*> infos) { RegisterClasses(infos); }

QStringList PalettePages() {
  QStringList pages;
  for (const auto& p : Reg().Palette) pages << p.first;
  return pages;
}

std::vector<const TClassInfo*> PaletteClasses(const QString& page) {
  for (const auto& p : Reg().Palette)
    if (SameText(p.first, page)) return p.second;
  return {};
}

void RegisterIntegerConsts(const QString& typeName, TIntToIdent toIdent, TIdentToInt fromIdent) {
  Reg().IntConsts[Key(typeName)] = {std::move(toIdent), std::move(fromIdent)};
}

bool IntegerToIdent(const QString& typeName, Int64 value, QString& ident) {
  auto it = Reg().IntConsts.find(Key(typeName));
  // False for an unknown type name, for an empty function, or when the function has no name for
  // the value.
  return it != Reg().IntConsts.end() && it->second.first && it->second.first(value, ident);
}

bool IdentToInteger(const QString& typeName, const QString& ident, Int64& value) {
  auto it = Reg().IntConsts.find(Key(typeName));
  // Uses the second function of the pair; one direction may be registered without the other.
  return it != Reg().IntConsts.end() && it->second.second && it->second.second(ident, value);
}

} // namespace qel
