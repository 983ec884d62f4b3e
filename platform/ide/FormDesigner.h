#pragma once
// The host's designer of one root: the modified state, the ordered selection, look-ups in the
// root, and the host actions as callbacks that the designer program connects to its windows.
#include "platform/controls/Forms.h"
#include "platform/ide/Designer.h"

namespace qel {

class TFormDesigner : public IDesigner {
public:
  // Marks root as designing and attaches itself to it until destroyed.
  explicit TFormDesigner(TComponent* root);
  ~TFormDesigner() override;
  TFormDesigner(const TFormDesigner&) = delete;
  TFormDesigner& operator=(const TFormDesigner&) = delete;

  void Modified() override;
  TComponent* GetRoot() const override { return FRoot; }
  std::vector<TComponent*> GetSelections() const override { return FSelection; }
  void SetSelections(const std::vector<TComponent*>& list) override;
  void SelectComponent(TComponent* instance) override;
  void GetComponentNames(const TClassInfo& type, const std::function<void(const QString&)>& proc) const override;
  TComponent* GetComponent(const QString& name) const override;
  bool IsComponentLinkable(const TComponent* component) const override;
  QString GetMethodName(const TPersistent& instance, const TPropInfo& prop) const override;
  using IDesigner::GetMethodName;
  // A designed root here never has an ancestor form to take values from: nothing changes.
  void Revert(TPersistent* instance, const TPropInfo* prop) override;
  void EditComponent(TComponent* component) override;
  void ShowObjectInspector() override;

  // Adds to the selection (a click with Shift); selecting twice keeps the first place.
  void AddToSelection(TComponent* instance);
  void RemoveFromSelection(TComponent* instance);
  bool IsSelected(const TComponent* instance) const;

  bool IsModified() const { return FModified; }
  // After saving: the definition is as stored.
  void ClearModified() { FModified = false; }
  Integer ModifiedCount() const { return FModifiedCount; }

  // The root's insert and remove notifications: components coming or going modify the root, and
  // one that goes leaves the selection. TDesignForm forwards them; other roots call it.
  void Notification(TComponent* component, TOperation operation);

  std::function<void()> OnModified;
  std::function<void()> OnSelectionChanged;
  std::function<void()> OnShowObjectInspector;
  // Called after a component editor's Edit (the host may repaint).
  std::function<void(TComponent*)> OnEdited;

private:
  void SelectionChanged();

  TComponent* FRoot;
  std::vector<TComponent*> FSelection;
  bool FModified = false;
  Integer FModifiedCount = 0;
};

// The root form the designer program designs: it tells its designer about components coming and
// going. It has no class information of its own, so it is stored as a TForm.
class TDesignForm : public TForm {
public:
  explicit TDesignForm(TComponent* owner) : TForm(owner) {}
  TFormDesigner* FormDesigner() const { return FDesigner; }
  void SetFormDesigner(TFormDesigner* designer) { FDesigner = designer; }

protected:
  void Notification(TComponent* component, TOperation operation) override;

private:
  TFormDesigner* FDesigner = nullptr;
};

} // namespace qel
