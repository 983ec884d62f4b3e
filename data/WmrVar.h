#pragma once
// Variables, levels and the page side of both.
//
// A level is the point at which a page's variables take new values and its totals reset: one
// exists for each band and for each group band, and a level's number is its place in the page's
// level list (numbered when a run starts). Variables, totals, bands and data-source guides refer
// to levels by object.
#include "data/WmrData.h"
#include "platform/controls/Controls.h"

#include <memory>
#include <vector>

namespace qel {

class TWmrLevel;
class TQelDataSourceManager;

// What levels, variables and data-source guides need of the report page that hosts them. The
// page implements it; the data layer sits below the engine and knows the page only through this.
// Variables are handed over as controls because the page keeps them in plain control lists.
class TWmrVarHost {
public:
  // Registries, in registration order; nullptr while empty.
  virtual void InsertLevel(TWmrLevel* level) = 0;
  virtual void RemoveLevel(TWmrLevel* level) = 0;
  // A total variable goes into the total list as well.
  virtual void InsertVar(TControl* var, bool isTotal) = 0;
  virtual void RemoveVar(TControl* var) = 0;
  virtual void InsertDataSourceGuide(TControl* guide) = 0;
  virtual void RemoveDataSourceGuide(TControl* guide) = 0;
  virtual const std::vector<TWmrLevel*>* Levels() const = 0;
  // The order of this list is the order in which the variables of one level are updated.
  virtual const std::vector<TControl*>* VarList() const = 0;
  virtual const std::vector<TControl*>* TotalVars() const = 0;

  // A group page takes data-source guides and gives unplaced variables their default levels.
  virtual bool IsGroupPage() const { return false; }
  // The levels of the page's Detail, Head and PageHead bands; nullptr while the band (or its
  // level) is missing.
  virtual TWmrLevel* DetailLevel() const { return nullptr; }
  virtual TWmrLevel* HeadLevel() const { return nullptr; }
  virtual TWmrLevel* PageHeadLevel() const { return nullptr; }
  // Opens the data a run needs; nullptr when the page has none.
  virtual TQelDataSourceManager* DataSourceManager() const { return nullptr; }

  // Design-time upkeep: the band manager shows the page's structure again, the design tools
  // hear that variables changed, the variable list is rebuilt later, the page repaints.
  virtual void UpdatePageManager() {}
  virtual void VarChanged() {}
  virtual void PostUpdateVarlist() {}
  virtual void Redraw() {}

protected:
  ~TWmrVarHost() = default;
};

// The host of a control, when its parent is a page.
TWmrVarHost* WmrVarHostOf(const TControl* control);
// The parent page is being freed: design-time upkeep is skipped then.
bool WmrHostDestroying(const TControl* control);

class TWmrLevel : public TControl {
  QEL_CLASS(TWmrLevel, TControl)
public:
  explicit TWmrLevel(TComponent* owner);

  Integer Level() const { return FLevel; }
  void SetLevel(Integer value) { FLevel = value; }
  // A group header's level: totals do not accumulate there.
  bool IsHeader() const { return FIsHeader; }
  void SetIsHeader(bool value) { FIsHeader = value; }

  // Only a page takes a level; any other parent is refused silently and the level stays put.
  void SetParent(TWinControl* parent) override;
  virtual TWinControl* GetPage() const { return Parent(); }
  TWinControl* Page() const { return GetPage(); }

protected:
  void DefineProperties(TFiler& filer) override;

private:
  Integer FLevel = 0;
  bool FIsHeader = false;
};

// ---- variables ---------------------------------------------------------------------------------

// umNeedUpdate: the value is refreshed before it is next read or written; umUpdating: a refresh is
// running; umNoUpdate: the value is current.
enum TWmrUpdateMode { umNeedUpdate, umUpdating, umNoUpdate };

// The kind of a variable; vidAutoDataVar marks a database variable made for a data-source guide.
enum TWmrVarId { vidAbstract, vidDBVar, vidExprVar, vidTotalVar, vidAutoDataVar, vidDateTimeVar, vidPageVar };
inline constexpr const char* WmrVarIdNames[] = {"vidAbstract",    "vidDBVar",       "vidExprVar", "vidTotalVar",
                                                "vidAutoDataVar", "vidDateTimeVar", "vidPageVar"};
inline constexpr TEnumInfo WmrVarIdInfo("TWmrVarId", WmrVarIdNames);
inline constexpr const char* WmrDataTypeNames[] = {"dtypeUnknown", "dtypeString", "dtypeFloat",   "dtypeInteger",
                                                   "dtypeBoolean", "dtypeDateTime", "dtypeBlob",  "dtypeMemo",
                                                   "dtypeGraphic", "dtypeCurrency"};
inline constexpr TEnumInfo WmrDataTypeInfo("TWmrDataTypes", WmrDataTypeNames);

// A value the report computes. It holds its current value and the value before the last update
// of its level, and takes a new value lazily: the engine marks the variables of a level
// (umNeedUpdate), and the next read or write of the value, or the engine's own UpdateData, runs
// the refresh of the variable's kind. A read during the variable's own refresh returns the value
// it has. Reading a value before Initialize has built the value pair raises.
class TWmrVar : public TControl {
  QEL_CLASS(TWmrVar, TControl)
public:
  explicit TWmrVar(TComponent* owner);
  ~TWmrVar() override;

  QString AsString() { return GetAsString(); }
  Int64 AsInteger() { return GetAsInteger(); }
  double AsFloat() { return GetAsFloat(); }
  Currency AsCurrency() { return GetAsCurrency(); }
  TDateTime AsDateTime() { return GetAsDateTime(); }
  bool AsBoolean() { return GetAsBoolean(); }
  TStream& AsStream() { return GetAsStream(); }
  TStrings& AsStrings() { return GetAsStrings(); }
  bool IsNull();
  void SetIsNull(bool value);

  virtual QString GetAsString();
  virtual Int64 GetAsInteger();
  virtual double GetAsFloat();
  virtual Currency GetAsCurrency();
  virtual TDateTime GetAsDateTime();
  virtual bool GetAsBoolean();
  virtual TStream& GetAsStream();
  virtual TStrings& GetAsStrings();
  virtual void SetAsString(const QString& value);
  virtual void SetAsInteger(Int64 value);
  virtual void SetAsFloat(double value);
  virtual void SetAsCurrency(Currency value);
  virtual void SetAsDateTime(TDateTime value);
  virtual void SetAsBoolean(bool value);
  virtual void SetAsStream(TStream& value);
  virtual void SetAsStrings(const TStrings& value);

  virtual TWmrDataTypes GetDataType();
  TWmrDataTypes DataType() { return GetDataType(); }
  void SetDataType(TWmrDataTypes value);
  // The stored kind, which some variables answer differently.
  TWmrDataTypes DataTypeField() const { return FDataType; }
  // The current value after any pending refresh; nullptr before the first Initialize.
  virtual TWmrData* GetDataNow();
  virtual TWmrData* GetData() { return GetDataNow(); }
  TWmrData* Data() { return GetData(); }
  TWmrData* DataNow() { return GetDataNow(); }
  TWmrData* DataLast() const { return FDataLast.get(); }
  virtual bool GetActive() { return FActive; }
  bool Active() { return GetActive(); }
  void SetActive(bool value) { FActive = value; }

  // The refresh (see the update modes above).
  virtual void UpdateData();
  // The last value becomes a copy of the current one.
  virtual void UpdateLast();
  // The current value becomes a copy of the last one: a rollback.
  virtual void ReverseUpdate();
  // Builds a new value pair for the data type; while designing (and not running) the value is
  // then computed live at the next read.
  virtual void Initialize();
  virtual void Reset();
  // For a level whose data has no record: a marked variable becomes null at its reset value.
  virtual void ResetData();

  TWmrUpdateMode UpdateMode() const { return FUpdateMode; }
  void SetUpdateMode(TWmrUpdateMode value) { FUpdateMode = value; }
  bool AutoVar() const { return FAutoVar; }
  void SetAutoVar(bool value) { FAutoVar = value; }
  TWmrVarId Id() const { return FId; }
  void SetId(TWmrVarId value) { FId = value; }
  TWmrLevel* UpdateLevel() const { return FUpdateLevel; }
  void SetUpdateLevel(TWmrLevel* level);
  bool Initialized() const { return FInitialized; }
  bool Running() const { return FRunning; }
  // Switching it off discards the values of the finished run (Initialize).
  void SetRunning(bool value);
  // Totals are filed in the page's total list as well.
  virtual bool IsTotalVar() const { return false; }

  void SetParent(TWinControl* parent) override;
  void SetName(const QString& newName) override;

protected:
  void DefineProperties(TFiler& filer) override;
  void Loaded() override;
  void Notification(TComponent* component, TOperation operation) override;
  // The level an unplaced variable takes when loaded onto a group page.
  virtual TWmrLevel* DefaultLevel(TWmrVarHost& host) const { return host.DetailLevel(); }
  // The value pair, raising when there is none.
  TWmrData& Value();
  void SetInitialized(bool value) { FInitialized = value; }
  std::unique_ptr<TWmrData> FDataNow;
  std::unique_ptr<TWmrData> FDataLast;

private:
  void ReadId(TReader& reader);
  bool FAutoVar = false;
  TWmrDataTypes FDataType = dtypeUnknown;
  TWmrUpdateMode FUpdateMode = umNoUpdate;
  TWmrLevel* FUpdateLevel = nullptr;
  TWmrVarId FId = vidAbstract;
  bool FActive = true;
  bool FInitialized = false;
  bool FRunning = false;
};

// Registers the level, variable and guide classes with the stored-definition reader (done when
// the library is loaded).
void RegisterWmrVarClasses();

// A new value of the kind (TWmrUnknown for dtypeUnknown).
std::unique_ptr<TWmrData> WmrNewData(TWmrDataTypes type);

} // namespace qel
