#pragma once
// Levels and the page side of the report's variables.
//
// A level is the point at which a page's variables take new values and its totals reset: one
// exists for each band and for each group band, and a level's number is its place in the page's
// level list (numbered when a run starts). Variables, totals, bands and data-source guides refer
// to levels by object.
#include "platform/controls/Controls.h"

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

} // namespace qel
