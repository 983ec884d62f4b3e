/*
 * Keeps the editing state of one root component under design: an ordered selection without nulls
 * or duplicates, a modified flag and a running count of changes. Changes come in through the
 * selection methods, Modified and the root's insert and remove notifications, and go out through
 * callbacks that may be left unset. The root is held by plain pointer and has to outlive the
 * designer, whose destructor still detaches from it.
 */
#include "platform/ide/FormDesigner.h"

#include "platform/classes/Streaming.h"
#include "platform/ide/Editors.h"

#include <algorithm>

namespace qel {

TFormDesigner::TFormDesigner(TComponent* root) : FRoot(root) {
  if (!FRoot) throw EInvalidOperation(QStringLiteral("A designer needs a root component"));
  FRoot->SetDesigning(true);
  SetRootDesigner(FRoot, this);
  if (auto* form = dynamic_cast<TDesignForm*>(FRoot)) form->SetFormDesigner(this);
}

TFormDesigner::~TFormDesigner() {
  // Each link is cleared only while it still points here, so a designer attached to the same root
  // later keeps its place.
  if (auto* form = dynamic_cast<TDesignForm*>(FRoot); form && form->FormDesigner() == this)
    form->SetFormDesigner(nullptr);
  if (FindRootDesigner(FRoot) == this) SetRootDesigner(FRoot, nullptr);
}

void TFormDesigner::Modified() {
  FModified = true;
  // ClearModified resets the flag but not this count, so comparing it with a remembered value
  // shows a change even across a save.
  ++FModifiedCount;
  if (OnModified) OnModified();
}

void TFormDesigner::SelectionChanged() {
  if (OnSelectionChanged) OnSelectionChanged();
}

void TFormDesigner::SetSelections(const std::vector<TComponent*>& list) {
  FSelection.clear();
  // The list A, null, B, A becomes A, B; the callback runs once, after the whole list is in.
  for (TComponent* c : list)
    if (c && std::find(FSelection.begin(), FSelection.end(), c) == FSelection.end()) FSelection.push_back(c);
  SelectionChanged();
}

void TFormDesigner::SelectComponent(TComponent* instance) {
  FSelection.clear();
  if (instance) FSelection.push_back(instance);
  SelectionChanged();
}

void TFormDesigner::AddToSelection(TComponent* instance) {
  if (!instance || IsSelected(instance)) return;
  FSelection.push_back(instance);
  SelectionChanged();
}

void TFormDesigner::RemoveFromSelection(TComponent* instance) {
  auto it = std::find(FSelection.begin(), FSelection.end(), instance);
  if (it == FSelection.end()) return;
  FSelection.erase(it);
  SelectionChanged();
}

bool TFormDesigner::IsSelected(const TComponent* instance) const {
  return std::find(FSelection.begin(), FSelection.end(), instance) != FSelection.end();
}

void TFormDesigner::GetComponentNames(const TClassInfo& type, const std::function<void(const QString&)>& proc) const {
  // A copy of the names first: proc may change the root.
  QStringList names;
  for (Integer i = 0; i < FRoot->ComponentCount(); ++i) {
    TComponent* c = FRoot->Components(i);
    if (c->InheritsFrom(type) && !c->Name().isEmpty()) names << c->Name();
  }
  for (const QString& n : names) proc(n);
}

TComponent* TFormDesigner::GetComponent(const QString& name) const {
  if (name.isEmpty()) return nullptr;
  // A dotted name such as Form2.Table1 is looked up globally instead of among the root's own
  // components.
  if (name.contains(QLatin1Char('.'))) return FindGlobalComponent(name);
  return FRoot->FindComponent(name);
}

bool TFormDesigner::IsComponentLinkable(const TComponent* component) const {
  return component && component != FRoot && component->Owner() != FRoot;
}

QString TFormDesigner::GetMethodName(const TPersistent& instance, const TPropInfo& prop) const {
  return prop.GetMethodName(instance);
}

void TFormDesigner::Revert(TPersistent*, const TPropInfo*) {}

void TFormDesigner::EditComponent(TComponent* component) {
  if (!component) return;
  TComponentEditorPtr editor = GetComponentEditor(component, this);
  editor->Edit();
  if (OnEdited) OnEdited(component);
}

void TFormDesigner::ShowObjectInspector() {
  if (OnShowObjectInspector) OnShowObjectInspector();
}

void TFormDesigner::Notification(TComponent* component, TOperation operation) {
  if (operation == opRemove) {
    auto it = std::find(FSelection.begin(), FSelection.end(), component);
    if (it != FSelection.end()) {
      // Erased even while the root is being destroyed, so that no dangling pointer stays selected;
      // just the callback is held back then.
      FSelection.erase(it);
      if (!FRoot->InState(csDestroying)) SelectionChanged();
    }
  }
  if (FRoot->InState(csDestroying) || FRoot->InState(csLoading) || FRoot->InState(csReading)) return;
  // Inserting a component that the root does not own leaves the root unmodified; removals are not
  // filtered by owner.
  if (component && component->Owner() != FRoot && operation == opInsert) return;
  Modified();
}

void TDesignForm::Notification(TComponent* component, TOperation operation) {
  TForm::Notification(component, operation);
  if (FDesigner) FDesigner->Notification(component, operation);
}

} // namespace qel
