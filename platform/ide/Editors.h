#pragma once
// Property and component editors: what the object inspector and a component's context menu
// use. Editors are registered for a property type (a class), optionally narrowed to a component
// class and a property name; the most specific registration wins. Component editors are
// registered per component class, the nearest class winning, and are made afresh for every use.
#include "platform/classes/Components.h"
#include "platform/ide/Designer.h"

#include <memory>
#include <vector>

namespace qel {

QEL_EXCEPTION_CLASS(EPropertyError, Exception)
inline const char* const InvalidPropertyText = "Invalid Property";

enum TPropertyAttribute {
  paValueList, paSubProperties, paDialog, paMultiSelect, paAutoUpdate, paSortList, paReadOnly, paRevertable
};
using TPropertyAttributes = TSet<TPropertyAttribute>;
using TGetStrProc = std::function<void(const QString&)>;

class TPropertyEditor;
using TPropertyEditorPtr = std::unique_ptr<TPropertyEditor>;
using TGetPropProc = std::function<void(TPropertyEditorPtr)>;

// Edits one published property of the selected components (the first one gives the value).
class TPropertyEditor {
public:
  TPropertyEditor(IDesigner* designer, std::vector<TPersistent*> components, const TPropInfo& prop);
  virtual ~TPropertyEditor() = default;
  TPropertyEditor(const TPropertyEditor&) = delete;
  TPropertyEditor& operator=(const TPropertyEditor&) = delete;

  IDesigner* Designer() const { return FDesigner; }
  Integer PropCount() const { return static_cast<Integer>(FComponents.size()); }
  // nullptr out of range.
  TPersistent* GetComponent(Integer index) const;
  const TPropInfo& GetPropInfo() const { return FProp; }
  QString GetName() const { return FProp.Name(); }

  // By kind: enumerations and Booleans offer their values, sets and objects expand, events list
  // the root's handlers.
  virtual TPropertyAttributes GetAttributes() const;
  // The value of the first component as the inspector shows it.
  virtual QString GetValue() const;
  virtual void GetValues(const TGetStrProc& proc) const;
  // Sets every selected component's value from its text (the stored form's spelling: idents,
  // numbers, [a,b] sets, lines for string lists, handler names, component names); a text the
  // property does not take raises EPropertyError and nothing changes. Then Modified.
  virtual void SetValue(const QString& value);
  // Editors for the properties of the referenced or nested object (paSubProperties).
  virtual void GetProperties(const TGetPropProc& proc) const;

  // The framework's setters: every selected component gets the value, then Modified.
  void SetOrdValue(TComponent* value);
  TComponent* GetComponentValue() const;

protected:
  [[noreturn]] static void InvalidProperty();

private:
  IDesigner* FDesigner;
  std::vector<TPersistent*> FComponents;
  const TPropInfo& FProp;
};

// A reference to a component: the names of the designer's components of the property's class.
class TComponentProperty : public TPropertyEditor {
public:
  using TPropertyEditor::TPropertyEditor;
  TPropertyAttributes GetAttributes() const override;
  QString GetValue() const override;
  void GetValues(const TGetStrProc& proc) const override;
  // Empty: no component; otherwise a component of the property's class, else "Invalid Property".
  void SetValue(const QString& value) override;
};

// An object shown through its own properties beneath the entry.
class TClassProperty : public TPropertyEditor {
public:
  using TPropertyEditor::TPropertyEditor;
  TPropertyAttributes GetAttributes() const override;
  // "(TClassName)", or empty without an object.
  QString GetValue() const override;
  void GetProperties(const TGetPropProc& proc) const override;
};

// Sets one property of instance from its text as SetValue describes (root resolves names of
// components and handlers). Raises EPropertyError "Invalid Property" when the text does not fit.
void SetPropertyText(TPersistent& instance, const TPropInfo& prop, const QString& text, TComponent* root);

// The class a property holds: the declared class of a component reference, the nested object's
// class; nullptr for the other kinds.
const TClassInfo* PropertyTypeOf(const TPersistent& instance, const TPropInfo& prop);

using TPropertyEditorFactory =
    std::function<TPropertyEditorPtr(IDesigner*, std::vector<TPersistent*>, const TPropInfo&)>;

// propertyType: the property's class (descendants match); componentClass nullptr: any component;
// propertyName empty: any name (letter case ignored otherwise).
void RegisterPropertyEditor(const TClassInfo& propertyType, const TClassInfo* componentClass,
                            const QString& propertyName, TPropertyEditorFactory factory);
template <class E>
void RegisterPropertyEditor(const TClassInfo& propertyType, const TClassInfo* componentClass,
                            const QString& propertyName) {
  RegisterPropertyEditor(propertyType, componentClass, propertyName,
                         [](IDesigner* d, std::vector<TPersistent*> c, const TPropInfo& p) -> TPropertyEditorPtr {
                           return std::make_unique<E>(d, std::move(c), p);
                         });
}
// The editor for prop of the selected components: a registration for the first component's class
// (the nearest class first) before one for any component, then the one nearest the property's
// class, then one naming the property, the later one on a tie;
// without a registration the kind's default (component references TComponentProperty, nested
// objects TClassProperty). components must not be empty.
TPropertyEditorPtr GetPropertyEditor(IDesigner* designer, std::vector<TPersistent*> components, const TPropInfo& prop);
// Editors for every published property of the first component, in declaration order.
std::vector<TPropertyEditorPtr> GetComponentProperties(IDesigner* designer, std::vector<TPersistent*> components);

// A component's design-time verbs and its double-click action.
class TComponentEditor {
public:
  TComponentEditor(TComponent* component, IDesigner* designer) : FComponent(component), FDesigner(designer) {}
  virtual ~TComponentEditor() = default;
  TComponentEditor(const TComponentEditor&) = delete;
  TComponentEditor& operator=(const TComponentEditor&) = delete;

  TComponent* Component() const { return FComponent; }
  IDesigner* Designer() const { return FDesigner; }
  // The double-click: the first verb when there is one.
  virtual void Edit();
  virtual void ExecuteVerb(Integer index) { (void)index; }
  virtual QString GetVerb(Integer index) { (void)index; return {}; }
  virtual Integer GetVerbCount() { return 0; }

private:
  TComponent* FComponent;
  IDesigner* FDesigner;
};
using TComponentEditorPtr = std::unique_ptr<TComponentEditor>;
using TComponentEditorFactory = std::function<TComponentEditorPtr(TComponent*, IDesigner*)>;

void RegisterComponentEditor(const TClassInfo& componentClass, TComponentEditorFactory factory);
template <class E> void RegisterComponentEditor(const TClassInfo& componentClass) {
  RegisterComponentEditor(componentClass, [](TComponent* c, IDesigner* d) -> TComponentEditorPtr {
    return std::make_unique<E>(c, d);
  });
}
// A new editor from the registration nearest the component's class (the later on a tie), else the
// base editor without verbs.
TComponentEditorPtr GetComponentEditor(TComponent* component, IDesigner* designer);

// Drops every property and component editor registration (a designer unloading its library).
void ClearEditorRegistrations();

} // namespace qel
