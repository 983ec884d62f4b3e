#pragma once
// The form designer the design tools talk to: one per designed root. It reports modifications,
// keeps the selection in the order it was made, finds the root's components by name and class,
// names event handlers, and carries out what the tools ask of the host (a component's editor,
// bringing the object inspector forward). Engine code reaches it through FindRootDesigner.
#include "platform/classes/Components.h"

#include <functional>
#include <vector>

namespace qel {

// Sent by the designer to the designing control under the mouse on every move, before it acts:
// LParam holds x (low 16 bits) and y (high 16 bits, both signed) in the control's coordinates. A
// non-zero Result asks for the mouse: the control then gets the presses itself.
constexpr Cardinal CM_DESIGNHITTEST = 0xB000 + 28;
constexpr LPARAM MakePointParam(Integer x, Integer y) {
  return static_cast<LPARAM>((static_cast<std::uint32_t>(static_cast<std::uint16_t>(y)) << 16) |
                             static_cast<std::uint16_t>(x));
}
constexpr Integer PointParamX(LPARAM l) { return static_cast<std::int16_t>(l & 0xFFFF); }
constexpr Integer PointParamY(LPARAM l) { return static_cast<std::int16_t>((l >> 16) & 0xFFFF); }

class IDesigner {
public:
  virtual ~IDesigner() = default;

  // Something in the designed root changed (the host marks the definition unsaved).
  virtual void Modified() = 0;
  virtual TComponent* GetRoot() const = 0;

  // The selection, first selected first.
  virtual std::vector<TComponent*> GetSelections() const = 0;
  virtual void SetSelections(const std::vector<TComponent*>& list) = 0;
  // Selects just this component (nullptr: nothing).
  virtual void SelectComponent(TComponent* instance) = 0;

  // Names of the reachable components of class type (or a descendant), in the root's order.
  virtual void GetComponentNames(const TClassInfo& type, const std::function<void(const QString&)>& proc) const = 0;
  // Letter case ignored; "Module.Name" reaches another root. nullptr when absent.
  virtual TComponent* GetComponent(const QString& name) const = 0;
  // True for a component of another root, which the designed root would have to link to.
  virtual bool IsComponentLinkable(const TComponent* component) const = 0;

  // The handler name an event property holds (events are stored by name).
  virtual QString GetMethodName(const TPersistent& instance, const TPropInfo& prop) const = 0;
  template <class... A> QString GetMethodName(const TMethod<A...>& method) const { return method.Name(); }
  // Gives the property (all properties when prop is nullptr) its ancestor form's value.
  virtual void Revert(TPersistent* instance, const TPropInfo* prop) = 0;

  // What a double-click on the component does: a fresh component editor's Edit.
  virtual void EditComponent(TComponent* component) = 0;
  virtual void ShowObjectInspector() = 0;
};

// The designer of the root that component belongs to (through its owners, then its parents for
// controls without an owner); nullptr when it is not being designed.
IDesigner* FindRootDesigner(const TComponent* component);
// Used by designers: attaches (or with nullptr detaches) a designer to a root.
void SetRootDesigner(const TComponent* root, IDesigner* designer);

} // namespace qel
