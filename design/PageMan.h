#pragma once
// The band manager of a designed page: its bands as an indented tree in print order with their
// data sources, its groups with their break variables and handlers, and the commands that add,
// delete, move and re-parent bands and groups. It is also where the page and the design surface
// send their design-time messages. The window is headless; a host shows and paints it.
#include "engine/WmrRep.h"
#include "platform/controls/Forms.h"
#include "platform/controls/ListBoxes.h"
#include "platform/controls/Menus.h"
#include "platform/controls/StdCtrls.h"
#include "platform/ide/Designer.h"

#include <functional>
#include <vector>

namespace qel {

class TWmrPageManager;

// The data control center as the band manager drives it; the data control center's form
// derives from it.
class TWmrDataControlForm : public TForm {
  QEL_CLASS(TWmrDataControlForm, TForm)
public:
  explicit TWmrDataControlForm(TComponent* owner) : TForm(owner) {}
  TWmrPageManager* PageManager() const { return FPageManager; }
  virtual void SetPageManager(TWmrPageManager* manager) { FPageManager = manager; }
  // Brings the automatic variables in line; true when the window should be shown.
  virtual bool UpdateVars() { return false; }
  virtual void ObjectChanged() {}

private:
  TWmrPageManager* FPageManager = nullptr;
};

// The tools the band manager opens, set by their units; the band manager raises when one it is
// asked for has not been set.
struct TWmrPageManagerTools {
  // Creates the data control center, owned by the application object.
  std::function<TWmrDataControlForm*(TWmrPageManager* manager)> CreateDataControl;
  // Print the overview and the diagnostic report of the manager's page.
  std::function<void(TWmrPageManager* manager)> RunOverReport;
  std::function<void(TWmrPageManager* manager)> RunDiagReport;
};
TWmrPageManagerTools& WmrPageManagerTools();

// Texts of the band manager and its commands.
inline const char* const WmrAncestorNoDelete =
    "Selection contains a component introduced in an ancestor form which cannot be deleted";
inline const char* const WmrConfirmDeleteText = "This band contains labels or child bands.  Delete Anyway?";
inline const char* const WmrConfirmDeleteCaption = "Confirm Delete";
inline const char* const WmrCouldNotCreateBand = "Could not create band.";
inline const char* const WmrInvalidBandName = "Invalid band name";

class TWmrPageManager : public TForm {
  QEL_CLASS(TWmrPageManager, TForm)
public:
  explicit TWmrPageManager(TComponent* owner);

  TWmrPage* Page() const { return FPage; }
  void SetPage(TWmrPage* page);
  const std::vector<TWmrGroup*>& GroupPosList() const { return FGroupPosList; }
  IDesigner* PageDesigner() const { return FPageDesigner; }
  void SetPageDesigner(IDesigner* designer) { FPageDesigner = designer; }
  TWmrDataControlForm* DataControl() const { return FDataControl; }

  // ---- lists ----
  void UpdateLists();
  void UpdateOutline();
  // Adds one data source (by its name in the designer) to the page's full data-source lists.
  void AddDataLists(const QString& name);
  void SetDataLists();
  void RefreshVars();
  void UpdateForm();
  void FormShow();

  // ---- tools ----
  void DoDataControl();
  void DataUpdateVars();
  void VarChanged();
  void RunOverReport();
  void RunDiagReport();
  void SelectGroupPage();

  // ---- selection and drawing ----
  void BandListClick();
  void grouplistClick();
  void BandListDrawItem(TListBox* list, Integer index, const RECT& rect, bool selected);
  void grouplistDrawItem(TListBox* list, Integer index, const RECT& rect, bool selected);
  void BandListPopupPopup();
  void GroupListPopupPopup();

  // ---- commands ----
  void addbandClick(TMenuItem* sender);
  void subdataaddClick(TMenuItem* sender);
  void addheadfootbandClick(TMenuItem* sender);
  void AddOverLayClick(TMenuItem* sender);
  void btnDeleteClick();
  void MoveUp1Click(TMenuItem* sender);
  bool BandListDragOver(TObject* source, POINT p);
  void BandListDragDrop(TObject* source, POINT p);
  static bool ValidMove(TWmrBand* band, TWmrBand* target);
  void GroupAddClick();
  void GroupDeleteClick();
  void MoveUpClick();
  void MoveDownClick();

  void SubdataDelete(TWmrBand* band);
  void SubbandDelete(TWmrBand* band);
  void DataHFDelete(TWmrBand* band);
  void OverlayDelete(TWmrBand* band);
  void DeleteSubDataBandsOf(TWmrBand* band);
  void DeleteSubBandsOf(TWmrBand* band);
  void DeleteHFBandsOf(TWmrBand* band);
  // Deletes every band of the page's list that hangs on band, each after cascade(child) took what
  // hangs on it; bands already being deleted are skipped, so chains that loop end.
  void DeleteChildren(TWmrBand* band, const std::vector<TWmrBand*>* (TWmrPage::*list)() const,
                      const std::function<void(TWmrBand*)>& cascade);

  // The controls, as the window holds them.
  TListBox* BandList = nullptr;
  TListBox* grouplist = nullptr;
  TPanel* BandPanel = nullptr;
  TPanel* BandHeader = nullptr;
  TPanel* GroupPanel = nullptr;
  TPanel* GroupHeader = nullptr;
  TLabel* BandsLabel = nullptr;
  TLabel* dslabel = nullptr;
  TLabel* GroupLabel = nullptr;
  TLabel* VariableLabel = nullptr;
  TLabel* EventLabel = nullptr;
  TPopupMenu* GroupListPopup = nullptr;
  TMenuItem *GroupAdd = nullptr, *GroupDelete = nullptr, *MoveUp = nullptr, *MoveDown = nullptr;
  TPopupMenu* BandListPopup = nullptr;
  TMenuItem *MoveUp1 = nullptr, *MoveDown1 = nullptr, *AddSubBand1 = nullptr, *Above1 = nullptr, *Below1 = nullptr,
            *AddDataBand1 = nullptr, *AddHeadFoot1 = nullptr, *DataHeader1 = nullptr, *DataFooter1 = nullptr,
            *AddOverlay1 = nullptr, *PrintFirst1 = nullptr, *PrintLast1 = nullptr, *Delete1 = nullptr;

protected:
  void Notification(TComponent* component, TOperation operation) override;
  void Destroy() override;

private:
  void WMUpdatePageManager(TMessage& message);
  void WMSetDataLists(TMessage& message);
  void WMSelectGroupPage(TMessage& message);
  void WMDataControl(TMessage& message);
  void WMDataUpdateVars(TMessage& message);
  void WMVarChanged(TMessage& message);
  void WMRunOverReport(TMessage& message);
  void WMRunDiagReport(TMessage& message);
  // The design surface's select button forwards F11 here: the object inspector comes forward.
  void WMKeyDown(TMessage& message);

  void BuildWindow();
  TWmrBand* SelectedBand() const;
  TWmrGroup* SelectedGroup() const;
  void Modified();
  void Reorder();
  void SelectNew(TWmrBand* band);
  TWmrLevel* NewLevel(TWmrBand* band, bool isHeader);
  void FreeLevel(TWmrBand* band);
  void Detach(TWmrBand* band);
  template <class B> B* NewBand(const QString& base, const char* failure);

  TWmrPage* FPage = nullptr;
  std::vector<TWmrGroup*> FGroupPosList;
  IDesigner* FPageDesigner = nullptr;
  TWmrDataControlForm* FDataControl = nullptr;
  bool InDataControl = false;
  bool InUpdateLists = false;
  bool InUpdateOutline = false;
  // Bands a cascade is deleting: bands from outside may hang on each other in a loop.
  std::vector<const TWmrBand*> FDeleting;
};

// Makes the component the designer's selection.
void ComponentSelect(IDesigner* designer, TComponent* component);
// The name of the handler of instance's event property propName (exact letter case), or "".
QString QelGetMethodValue(const TPersistent* instance, const QString& propName, const IDesigner* designer);
// Gives every published property of instance its ancestor form's value.
void QelRevertToAncestor(TPersistent* instance, IDesigner* designer);

} // namespace qel
