/*
 * Turns text typed in an inspector into property values, and chooses the editors that show and
 * change them. An editor reads its value from the first selected component and writes to all of
 * them, then tells the designer once. Most text is written to a memory stream as a stored value
 * and read back through the property's own reader, while component references are looked up by
 * name and assigned directly. Registrations gather in one process-wide store, and a lookup ranks
 * them by class distance before falling back to a default editor.
 */
#include "platform/ide/Editors.h"

#include "platform/classes/Streaming.h"
#include "platform/rtl/RtlLists.h"
#include "platform/rtl/RtlStrings.h"

#include <limits>

namespace qel {

namespace {

// A reader over one value whose root is the designed one, so that handler names bind (or, while
// designing, stay names) as they do when a definition is read.
class TValueReader : public TReader {
public:
  TValueReader(TStream& stream, TComponent* root) : TReader(stream) { FRoot = root; }
};

struct PropertyRegistration {
  const TClassInfo* Type;
  const TClassInfo* ComponentClass;
  QString Name;
  TPropertyEditorFactory Factory;
};

struct ComponentRegistration {
  const TClassInfo* Class;
  TComponentEditorFactory Factory;
};

struct EditorRegistries {
  std::vector<PropertyRegistration> Properties;
  std::vector<ComponentRegistration> Components;
};

EditorRegistries& Editors() {
  // Created on first use and never destroyed, so registrations made during static initialisation
  // and lookups made during shutdown both find it alive.
  static auto* r = new EditorRegistries;
  return *r;
}

// Steps from cls up to ancestor; -1 when cls does not descend from it.
int Distance(const TClassInfo* cls, const TClassInfo* ancestor) {
  // The class itself is at distance 0 and its parent at 1, so a smaller number means a more
  // specific match. A null cls gives -1.
  int d = 0;
  for (const TClassInfo* c = cls; c; c = c->Parent(), ++d)
    if (c == ancestor) return d;
  return -1;
}

// The designer's root takes precedence. Without one, the owner chain is climbed to its top; an
// object that is not a component has no chain to climb and yields nullptr.
TComponent* RootOf(TPersistent* p, IDesigner* designer) {
  if (designer && designer->GetRoot()) return designer->GetRoot();
  auto* c = dynamic_cast<TComponent*>(p);
  while (c && c->Owner()) c = c->Owner();
  return c;
}

QStringList SetNames(const QString& text) {
  QString t = text.trimmed();
  // The brackets are dropped only as a pair, so "[a, b]" and "a, b" both give a and b, while "[]"
  // gives an empty set.
  if (t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']'))) t = t.mid(1, t.size() - 2);
  QStringList names;
  for (const QString& part : t.split(QLatin1Char(','), Qt::SkipEmptyParts))
    if (!part.trimmed().isEmpty()) names << part.trimmed();
  return names;
}

} // namespace

// ---- setting values from text ---------------------------------------------------------------------

const TClassInfo* PropertyTypeOf(const TPersistent& instance, const TPropInfo& prop) {
  if (prop.Kind() == pkComponent) return prop.PropertyClass();
  if (prop.Kind() == pkObject) {
    // The declared class is preferred, so the answer does not depend on what the property holds.
    // Only without a declaration is the class of the current object used, and then an empty
    // property has no type.
    if (const TClassInfo* declared = prop.PropertyClass()) return declared;
    TPersistent* o = prop.GetObject(instance);
    return o ? &o->ClassInfo() : nullptr;
  }
  return nullptr;
}

// The trimmed copy t serves the kinds where outer spaces mean nothing. Characters, strings and
// string lists use the raw text, because spaces there are part of the value.
void SetPropertyText(TPersistent& instance, const TPropInfo& prop, const QString& text, TComponent* root) {
  const QString t = text.trimmed();
  if (prop.Kind() == pkComponent) {
    TComponent* c = nullptr;
    if (!t.isEmpty()) {
      c = root ? root->FindComponent(t) : nullptr;
      // The root's own components are searched first; only a dotted name that was not found there
      // is tried globally. Empty text skips the lookup and clears the reference.
      if (!c && t.contains(QLatin1Char('.'))) c = FindGlobalComponent(t);
      const TClassInfo* type = prop.PropertyClass();
      if (!c || (type && !c->InheritsFrom(*type))) throw EPropertyError(QString::fromLatin1(InvalidPropertyText));
    }
    try {
      prop.SetComponent(instance, c);
    } catch (const EAbort&) {
      // EAbort passes through unchanged, while other framework exceptions become EPropertyError,
      // so callers have one type to catch for a rejected value.
      throw;
    } catch (const Exception& e) {
      throw EPropertyError(e.Message());
    }
    return;
  }
  TMemoryStream value;
  {
    TWriter w(value);
    bool ok = true;
    switch (prop.Kind()) {
      case pkInteger:
      case pkInt64: {
        // A number is stored as such, and an identifier is passed on for the property's reader to
        // resolve. Digits too large for 64 bits fail the conversion and are no identifier either,
        // so they are rejected.
        const qlonglong n = t.toLongLong(&ok);
        if (ok)
          w.WriteInteger(n);
        else if (IsValidIdent(t))
          w.WriteIdent(t);
        else
          throw EPropertyError(QString::fromLatin1(InvalidPropertyText));
        break;
      }
      case pkChar:
        // The length is checked on the untrimmed text, so a single space is a valid character.
        if (text.size() != 1) throw EPropertyError(QString::fromLatin1(InvalidPropertyText));
        w.WriteChar(text.at(0));
        break;
      case pkEnumeration:
      case pkBoolean:
        // Only the spelling is checked here; whether the name belongs to the type is left to
        // ReadValue below.
        if (!IsValidIdent(t)) throw EPropertyError(QString::fromLatin1(InvalidPropertyText));
        w.WriteIdent(t);
        break;
      case pkSet: w.WriteSet(SetNames(t)); break;
      case pkFloat: {
        const double d = t.toDouble(&ok);
        if (!ok) throw EPropertyError(QString::fromLatin1(InvalidPropertyText));
        w.WriteFloat(d);
        break;
      }
      case pkString: w.WriteString(text); break;
      case pkStrings: {
        TStringList lines;
        lines.SetText(text);
        w.WriteStrings(lines);
        break;
      }
      case pkMethod:
        // Empty text stores nil, which leaves the event without a handler.
        if (t.isEmpty())
          w.WriteValue(vaNil);
        else if (IsValidIdent(t))
          w.WriteIdent(t);
        else
          throw EPropertyError(QString::fromLatin1(InvalidPropertyText));
        break;
      default: throw EPropertyError(QString::fromLatin1(InvalidPropertyText));
    }
  }
  // The writer's scope has ended by now. The stream stands at its end, so it must be rewound for
  // the reader to find the value.
  value.SetPosition(0);
  TValueReader r(value, root);
  try {
    prop.ReadValue(r, instance);
  } catch (const EAbort&) {
    throw;
  } catch (const EPropertyError&) {
    throw;
  } catch (const Exception& e) {
    throw EPropertyError(e.Message());
  }
}

// ---- property editors ---------------------------------------------------------------------------

TPropertyEditor::TPropertyEditor(IDesigner* designer, std::vector<TPersistent*> components, const TPropInfo& prop)
    : FDesigner(designer), FComponents(std::move(components)), FProp(prop) {}

TPersistent* TPropertyEditor::GetComponent(Integer index) const {
  if (index < 0 || index >= PropCount()) return nullptr;
  return FComponents[static_cast<size_t>(index)];
}

void TPropertyEditor::InvalidProperty() { throw EPropertyError(QString::fromLatin1(InvalidPropertyText)); }

TPropertyAttributes TPropertyEditor::GetAttributes() const {
  switch (FProp.Kind()) {
    case pkEnumeration:
    case pkBoolean: return {paMultiSelect, paValueList, paSortList, paRevertable};
    case pkSet: return {paMultiSelect, paSubProperties, paRevertable};
    case pkMethod: return {paMultiSelect, paValueList, paSortList, paRevertable};
    case pkObject: return {paMultiSelect, paSubProperties, paReadOnly};
    case pkStrings: return {paMultiSelect, paDialog, paRevertable};
    default: return {paMultiSelect, paRevertable};
  }
}

QString TPropertyEditor::GetValue() const {
  TPersistent* p = GetComponent(0);
  if (!p) return {};
  // The designer is asked for handler names, since events are stored by name while designing.
  // Other kinds, and events without a designer, use the property's own text form.
  if (FProp.Kind() == pkMethod && FDesigner) return FDesigner->GetMethodName(*p, FProp);
  return FProp.GetAsText(*p);
}

void TPropertyEditor::GetValues(const TGetStrProc& proc) const {
  switch (FProp.Kind()) {
    case pkBoolean:
      proc(QStringLiteral("False"));
      proc(QStringLiteral("True"));
      break;
    case pkEnumeration:
      if (const TEnumInfo* info = FProp.EnumInfo())
        for (Integer i = 0; i < info->Count(); ++i) proc(info->NameOf(i));
      break;
    case pkMethod:
      // The names come from the root, not from the component being edited, because the root is
      // what holds the handlers.
      if (TComponent* root = RootOf(GetComponent(0), FDesigner))
        for (const QString& n : root->MethodNames()) proc(n);
      break;
    default: break;
  }
}

void TPropertyEditor::SetValue(const QString& value) {
  if (PropCount() == 0) return;
  // One root, found from the first component, resolves names for the whole selection.
  TComponent* root = RootOf(GetComponent(0), FDesigner);
  for (TPersistent* p : FComponents) SetPropertyText(*p, FProp, value, root);
  if (FDesigner) FDesigner->Modified();
}

void TPropertyEditor::GetProperties(const TGetPropProc& proc) const {
  TPersistent* p = GetComponent(0);
  if (!p) return;
  TPersistent* object = FProp.Kind() == pkObject ? FProp.GetObject(*p) : FProp.GetComponent(*p);
  if (!object) return;
  // The sub-editors are bound to this one object, taken from the first component, and each is
  // chosen by the same registry lookup as a top-level editor.
  for (const TPropInfo* sub : object->ClassInfo().Properties())
    proc(GetPropertyEditor(FDesigner, {object}, *sub));
}

void TPropertyEditor::SetOrdValue(TComponent* value) {
  for (TPersistent* p : FComponents) FProp.SetComponent(*p, value);
  if (FDesigner) FDesigner->Modified();
}

TComponent* TPropertyEditor::GetComponentValue() const {
  TPersistent* p = GetComponent(0);
  return p ? FProp.GetComponent(*p) : nullptr;
}

TPropertyAttributes TComponentProperty::GetAttributes() const {
  return {paMultiSelect, paValueList, paSortList, paRevertable};
}

QString TComponentProperty::GetValue() const {
  TComponent* c = GetComponentValue();
  if (!c) return {};
  TComponent* root = Designer() ? Designer()->GetRoot() : nullptr;
  // A component owned by another named root is shown as "Module.Name", the form the designer's
  // GetComponent accepts, so a displayed value can be entered again. With owner Data and component
  // Table1 the result is "Data.Table1".
  if (root && c->Owner() && c->Owner() != root && !c->Owner()->Name().isEmpty())
    return c->Owner()->Name() + QLatin1Char('.') + c->Name();
  return c->Name();
}

void TComponentProperty::GetValues(const TGetStrProc& proc) const {
  const TPersistent* p = GetComponent(0);
  const TClassInfo* type = p ? PropertyTypeOf(*p, GetPropInfo()) : nullptr;
  if (Designer() && type) Designer()->GetComponentNames(*type, proc);
}

void TComponentProperty::SetValue(const QString& value) {
  if (value.isEmpty()) {
    SetOrdValue(nullptr);
    return;
  }
  const TPersistent* p = GetComponent(0);
  const TClassInfo* type = p ? PropertyTypeOf(*p, GetPropInfo()) : nullptr;
  TComponent* c = Designer() ? Designer()->GetComponent(value) : nullptr;
  // The check comes before SetOrdValue, so a bad name changes no component. InvalidProperty
  // throws, so c is not null afterwards. Without a designer there is nothing to look names up in,
  // and any non-empty text is refused.
  if (!c || (type && !c->InheritsFrom(*type))) InvalidProperty();
  SetOrdValue(c);
}

TPropertyAttributes TClassProperty::GetAttributes() const { return {paMultiSelect, paSubProperties, paReadOnly}; }

QString TClassProperty::GetValue() const {
  const TPersistent* p = GetComponent(0);
  if (!p) return {};
  const TPersistent* object =
      GetPropInfo().Kind() == pkObject ? GetPropInfo().GetObject(*p) : GetPropInfo().GetComponent(*p);
  if (object) return QStringLiteral("(%1)").arg(object->ClassName());
  return {};
}

void TClassProperty::GetProperties(const TGetPropProc& proc) const { TPropertyEditor::GetProperties(proc); }

// ---- registries ---------------------------------------------------------------------------------

void RegisterPropertyEditor(const TClassInfo& propertyType, const TClassInfo* componentClass,
                            const QString& propertyName, TPropertyEditorFactory factory) {
  Editors().Properties.push_back({&propertyType, componentClass, propertyName, std::move(factory)});
}

// The first component alone decides which editor is used, though the editor receives the whole
// selection. The base editor keeps a reference to prop, so the property descriptor must outlive
// it.
TPropertyEditorPtr GetPropertyEditor(IDesigner* designer, std::vector<TPersistent*> components, const TPropInfo& prop) {
  const TPersistent* first = components.empty() ? nullptr : components.front();
  const TClassInfo* type = first ? PropertyTypeOf(*first, prop) : nullptr;
  const PropertyRegistration* best = nullptr;
  // A registration for the component's class (the nearer the better) beats one for any component;
  // then the nearer property class, then one naming the property; the later one wins a tie.
  constexpr int Far = std::numeric_limits<int>::max();
  int bestType = Far, bestClass = Far;
  bool bestNamed = false;
  // Only properties that have a class can match a registration; numbers, strings, sets and events
  // go straight to the defaults below.
  if (type) {
    for (const PropertyRegistration& r : Editors().Properties) {
      const int dt = Distance(type, r.Type);
      if (dt < 0) continue;
      // A registration for any component ranks behind every one with a real class distance, yet
      // still ahead of the initial Far.
      int dc = Far - 1;
      if (r.ComponentClass) {
        dc = first ? Distance(&first->ClassInfo(), r.ComponentClass) : -1;
        if (dc < 0) continue;
      }
      if (!r.Name.isEmpty() && !SameText(r.Name, prop.Name())) continue;
      const bool named = !r.Name.isEmpty();
      // The distances compare in order: component class, property class, then name. A registration
      // with dc 1 and dt 2 beats one for any component with dt 0, since 1 is less than Far - 1.
      // With both distances equal, a later unnamed entry cannot displace a named one, but a later
      // entry of the same sort does.
      const bool better = dc < bestClass || (dc == bestClass && (dt < bestType || (dt == bestType && named >= bestNamed)));
      if (!best || better) {
        best = &r;
        bestType = dt;
        bestClass = dc;
        bestNamed = named;
      }
    }
  }
  if (best) return best->Factory(designer, std::move(components), prop);
  switch (prop.Kind()) {
    case pkComponent: return std::make_unique<TComponentProperty>(designer, std::move(components), prop);
    case pkObject: return std::make_unique<TClassProperty>(designer, std::move(components), prop);
    default: return std::make_unique<TPropertyEditor>(designer, std::move(components), prop);
  }
}

std::vector<TPropertyEditorPtr> GetComponentProperties(IDesigner* designer, std::vector<TPersistent*> components) {
  std::vector<TPropertyEditorPtr> editors;
  if (components.empty() || !components.front()) return editors;
  // The first component's class supplies the property list, and every editor gets its own copy of
  // the selection.
  for (const TPropInfo* prop : components.front()->ClassInfo().Properties())
    editors.push_back(GetPropertyEditor(designer, components, *prop));
  return editors;
}

void TComponentEditor::Edit() {
  if (GetVerbCount() > 0) ExecuteVerb(0);
}

void RegisterComponentEditor(const TClassInfo& componentClass, TComponentEditorFactory factory) {
  Editors().Components.push_back({&componentClass, std::move(factory)});
}

TComponentEditorPtr GetComponentEditor(TComponent* component, IDesigner* designer) {
  const ComponentRegistration* best = nullptr;
  int bestDistance = std::numeric_limits<int>::max();
  if (component) {
    for (const ComponentRegistration& r : Editors().Components) {
      const int d = Distance(&component->ClassInfo(), r.Class);
      // The <= lets a later registration replace an earlier one at the same distance: with
      // distances 2, 1 and 1 in order of registration, the third wins. A null component matches
      // nothing and gets the base editor.
      if (d >= 0 && d <= bestDistance) {
        best = &r;
        bestDistance = d;
      }
    }
  }
  if (best) return best->Factory(component, designer);
  return std::make_unique<TComponentEditor>(component, designer);
}

void ClearEditorRegistrations() {
  // Entries hold class descriptors by address and factories by value, so they should be dropped
  // before the library that supplied them is unloaded.
  Editors().Properties.clear();
  Editors().Components.clear();
}

} // namespace qel
