#pragma once
// The data control center of a designed page: its data-source guides and the automatic database
// variables each guide makes for the fields of its dataset, the expression, total and manual
// database variables, and the commands that make, delete and keep them in line.
//
// The rows below are what the center's lists show and what its printout reads: plain objects,
// rebuilt from the page after every change.
#include "data/QelDS.h"
#include "data/WmrVarKinds.h"
#include "design/PageMan.h"
#include "platform/controls/Buttons.h"
#include "platform/controls/Grids.h"
#include "platform/rtl/RtlGeometry.h"
#include "platform/rtl/RtlLists.h"

#include <memory>
#include <vector>

namespace qel {

// One row of the guide grid.
struct TDsgItem {
  bool CreateVariables = false;
  // The name under which the form designer knows the guide's data source.
  QString DataSourceName;
  QString UpdateLevelName;
  // Where the row's Auto check box was last drawn, in the grid's coordinates.
  RECT CheckRect;
};

// One row of the expression-variable list.
struct TExprItem {
  QString ExprName;
  QString ExprLevelName;
  QString ExprEventName;
  QString ExprTypeName;
  bool Used = false;
};

// One row of the total-variable list.
struct TTotalItem {
  QString TotalName;
  QString TotalLevelName;
  QString TotalVarName;
  bool Used = false;
  // False when the total's level differs from its variable's.
  bool LevelMatch = true;
};

// One row of the list of manual (persistent) database variables.
struct TDBItem {
  QString DBName;
  QString DataSourceName;
  QString DataField;
  QString LevelName;
  bool Used = false;
  // False when the variable's level differs from the level of its data source's guide.
  bool LevelMatch = true;
};

using TDsgItemList = std::vector<std::unique_ptr<TDsgItem>>;
using TExprItemList = std::vector<std::unique_ptr<TExprItem>>;
using TTotalItemList = std::vector<std::unique_ptr<TTotalItem>>;
using TDBItemList = std::vector<std::unique_ptr<TDBItem>>;

// The field names of the guide's dataset, in the dataset's order; a closed dataset is asked for
// its column definitions. The list is cleared first and stays empty without a guide, a data
// source or a dataset, or when the names cannot be read.
void FillDsgFieldList(const TWmrDSGuide* guide, TStrings& list);
// The guide's automatic database variables, in the order of the page's variable list. The list is
// cleared first and stays empty without a guide, a data source or a page with variables.
void FillDsgVarList(const TWmrDSGuide* guide, std::vector<TWmrDBVar*>& list);

enum TQelDSOptionsStateFlag { dsoUpdatingVars, dsoRefreshLists };
using TQelDSOptionsState = TSet<TQelDSOptionsStateFlag>;

// Texts of the data control center.
inline const char* const DccCaption = "Data Control Center";
inline const char* const DccAncestorDefine =
    "Selection contains a component introduced in an ancestor form.  Define fields there.";
inline const char* const DccOptimizeText =
    "This will delete any unused auto dbvars.  If you use any variables in code, I cannot detect that.  Optimize?";
inline const char* const DccOptimizeCaption = "Confirm Optimize?";
inline const char* const DccUsedVarsText = "There are variables that are being used from this DataSource.";
inline const char* const DccDeleteCaption = "Confirm Delete?";
// More new automatic variables than this at once are left to the developer.
constexpr Integer DccVariableLimit = 99;
// "There is N fields.  You must manually create the db Variables when > 99."
QString DccLimitText(Integer count);
// The name shown for a variable's data type; empty for a value outside the types.
QString DccTypeName(TWmrDataTypes type);

// The window. It is headless: the band manager drives it, tests call its commands, and a host
// shows it on screen. Every change is made on the designed form's components and reported to the
// band manager's form designer.
class TWmrDSVariableOptions : public TWmrDataControlForm {
  QEL_CLASS(TWmrDSVariableOptions, TWmrDataControlForm)
public:
  explicit TWmrDSVariableOptions(TComponent* owner);
  ~TWmrDSVariableOptions() override;

  // ---- from the band manager ----
  bool UpdateVars() override;
  void ObjectChanged() override;

  // ---- the rows ----
  const TDsgItemList& DsgList() const { return FDsgList; }
  const TExprItemList& ExprList() const { return FExprList; }
  const TTotalItemList& TotalList() const { return FTotalList; }
  const TDBItemList& DBList() const { return FDBList; }
  TQelDSOptionsState DSOptionsState() const { return FDSOptionsState; }

  void RefreshLists();
  void UpdateDsgList();
  void UpdateCFList();
  void UpdateDBVarList();
  void UpdateExprList();
  void UpdateTotalList();

  // ---- look-ups ----
  TWmrPage* GetGroupPage() const;
  IDesigner* Designer() const;
  bool DsgOk() const;
  QString GetFullDSName() const;
  // The guide of the grid's current row, or nullptr.
  TWmrDSGuide* SelectedGuide() const;
  TWmrDSGuide* GetDataSourceGuide(const QString& fullName) const;
  // The guide's automatic variable of the field (letter case ignored), or nullptr.
  TWmrDBVar* GetDbVar(const TWmrDSGuide* guide, const QString& fieldName) const;
  // The page's variable of that component name, or nullptr.
  TWmrVar* GetVar(const QString& name) const;
  bool VarUsed(const TWmrVar* var) const;

  // ---- commands ----
  void UpdateDSG(TWmrDSGuide* guide);
  void AddDbVar(TWmrDSGuide* guide, const QString& fieldName);
  void SelectComponent(TComponent* component);
  void DeleteVar(TWmrVar* var);
  void FListDefine();
  void CListDelete();
  void AddTotal(TListBox* source);
  void AddManualDBVar(TListBox* source);
  void AddDBVarClick();
  void AddExprClick(TMenuItem* sender);
  void DeleteETList(TListBox* list);
  void SelectUnused(TListBox* list);
  void SelectAll(TListBox* list);
  void Optimize();
  void DeleteGuideClick();
  void AddGuideClick(TMenuItem* sender);
  void RevertClick();
  // Inverts the Autocreate of the guide of a grid row.
  void ToggleAutoCreate(Integer row);
  void PrintClick();
  void HelpClick();

  // ---- clicks and drags ----
  void DataSourceListClick();
  void clistClick();
  void flistClick();
  void ExprVarListClick();
  void TotalVarListClick();
  void DBVarListClick();
  bool ListDragOver(TListBox* target, TObject* source) const;
  void ListDragDrop(TListBox* target, TObject* source);
  void DsgPopupPopup();
  void VarPopupPopup();
  void FieldPopupPopup();
  void ListPopupPopup(TListBox* list);

  // ---- the window ----
  void FormCreate();
  void FormShow();
  void DataSourceZoomClick(TSpeedButton* sender);
  void FieldZoomClick(TSpeedButton* sender);
  void FormResize();
  void DataSourcePanelResize();
  void DataSourceListDrawCell(Integer col, Integer row, const RECT& rect, TGridDrawState state);
  void flistDrawItem(Integer index, const RECT& rect, bool selected);
  void clistDrawItem(Integer index, const RECT& rect, bool selected);
  void ExprVarListDrawItem(Integer index, const RECT& rect, bool selected);
  void TotalVarListDrawItem(Integer index, const RECT& rect, bool selected);
  void DBVarListDrawItem(Integer index, const RECT& rect, bool selected);
  void DataSourceListMouseUp(TMouseButton button, Integer x, Integer y);
  // The grid row whose Auto check box holds p (edges included), or -1: the row under p by the
  // grid's geometry, then that row's box.
  Integer CheckBoxRowAt(POINT p) const;

  bool DataSourceZoomed = false, ExprZoomed = false, TotalZoomed = false, DBVarZoomed = false;
  bool FieldZoomed = false, VarZoomed = false;

  // The controls, as the window holds them.
  TPanel *DataSourcePanel = nullptr, *DataSourceListPanel = nullptr;
  TLabel *AutoLabel = nullptr, *DataSourceLabel = nullptr, *LevelLabel = nullptr;
  TSpeedButton* DataSourceZoom = nullptr;
  TStringGrid* DataSourceList = nullptr;
  TPanel *ExprPanel = nullptr, *ExprVarPanel = nullptr;
  TLabel *ExprNameLabel = nullptr, *ExprLevelLabel = nullptr, *ExprEventLabel = nullptr, *ExprTypeLabel = nullptr;
  TSpeedButton* ExprZoom = nullptr;
  TListBox* ExprVarList = nullptr;
  TPanel *totalpanel = nullptr, *TotalVarPanel = nullptr;
  TLabel *TotalNameLabel = nullptr, *TotalLevelLabel = nullptr, *TotalVarLabel = nullptr;
  TSpeedButton* TotalZoom = nullptr;
  TListBox* TotalVarList = nullptr;
  TPanel *DBVarPanel = nullptr, *DBVarHeadPanel = nullptr;
  TLabel *DBNameLabel = nullptr, *DBSourceLabel = nullptr, *DBFieldLabel = nullptr, *DBLevelLabel = nullptr;
  TSpeedButton* DbVarZoom = nullptr;
  TListBox* DBVarList = nullptr;
  TPanel *FieldsPanel = nullptr, *FieldsHeadPanel = nullptr;
  TSpeedButton* FieldZoom = nullptr;
  TListBox* flist = nullptr;
  TPanel *VarPanel = nullptr, *VarHeadPanel = nullptr;
  TSpeedButton* VarZoom = nullptr;
  TListBox* clist = nullptr;
  TPanel* ButtonPanel = nullptr;
  TLabel *UsedLegend = nullptr, *UnmatchedLegend = nullptr;
  TButton *CloseBtn = nullptr, *HelpBtn = nullptr, *OptimizeBtn = nullptr, *PrintBtn = nullptr;
  TSpeedButton *ZOOMIN = nullptr, *ZOOMOUT = nullptr;
  TPopupMenu* DsgPopup = nullptr;
  TMenuItem *RevertToAncestor1 = nullptr, *DsgDelete1 = nullptr, *DsgAdd1 = nullptr;
  TPopupMenu* VarPopup = nullptr;
  TMenuItem *UnDefine1 = nullptr, *VarSelectUnused1 = nullptr, *VarSelectAll1 = nullptr;
  TPopupMenu* FieldPopup = nullptr;
  TMenuItem *Define1 = nullptr, *FieldSelectAll1 = nullptr;
  TPopupMenu* ExprPopup = nullptr;
  TMenuItem *ExprDelete1 = nullptr, *ExprSelectUnused1 = nullptr, *ExprSelectAll1 = nullptr, *AddExprType1 = nullptr;
  TPopupMenu* TotalPopup = nullptr;
  TMenuItem *TotalDelete1 = nullptr, *TotalSelectUnused1 = nullptr, *TotalSelectAll1 = nullptr;
  TPopupMenu* DBPopup = nullptr;
  TMenuItem *DBDelete1 = nullptr, *DBSelectUnused1 = nullptr, *DBSelectAll1 = nullptr, *DBAdd1 = nullptr;

protected:
  void Destroy() override;

private:
  void QelRefreshVarLists(TMessage& message);
  void BuildWindow();
  void Modified();
  // The selection of every list but keep is cleared.
  void ClearOtherSelections(const TListBox* keep);
  // Selects the rows of list from first on, makes the last current and clicks it.
  void SelectNewRows(TListBox* list, Integer first);
  // The automatic variables of a guide's fields that have none (letter case ignored).
  Integer MissingVars(const TWmrDSGuide* guide) const;
  template <class V> V* NewVar(const QString& base);
  // The variable a row of a list stands for.
  TWmrVar* RowVar(const TListBox* list, Integer index) const;
  void PlaceColumnLabel(TLabel* label, Integer left);

  TDsgItemList FDsgList;
  TExprItemList FExprList;
  TTotalItemList FTotalList;
  TDBItemList FDBList;
  TQelDSOptionsState FDSOptionsState;
};

// Makes the band manager open this data control center.
void QelInstallDataControl();

} // namespace qel
