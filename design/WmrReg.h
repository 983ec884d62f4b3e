#pragma once
// What the design library tells the designer when it is loaded: the palette, the classes that are
// stored but not offered, the property editors that keep choices to the edited component's page,
// and the page's component editor, whose verb opens the page's Band Manager.
#include "platform/ide/Editors.h"

namespace qel {

class TWmrPage;
class TComponent;

inline const char* const WmrPalettePage = "QelReporter";
inline const char* const WmrNoPageText = "variable property editor can not find page";
inline const char* const WmrNoTotalForVarText = "You cannot assign a Total Variable to a Variable Property";
inline const char* const WmrTotalNeededText = "You must assign a Total Variable.";
inline const char* const WmrDataSetGoneText = "Dataset is no longer being supported, use the DataSource property instead";

// Called once by the designer after loading the library.
void Register();

// The page's component editor. The instance whose construction made the page's Band Manager
// leaves it hidden on its first Edit; every other Edit shows it.
class TWmrGrouppageEditor : public TComponentEditor {
public:
  TWmrGrouppageEditor(TComponent* component, IDesigner* designer);
  void Edit() override;
  void ExecuteVerb(Integer index) override;
  QString GetVerb(Integer index) override;
  Integer GetVerbCount() override;

private:
  TWmrPage* Page() const;
  bool FFirst = false;
};

// A non-total variable of the edited component's page.
class TWmrVarProperty : public TComponentProperty {
public:
  using TComponentProperty::TComponentProperty;
  QString GetValue() const override;
  void GetValues(const TGetStrProc& proc) const override;
  void SetValue(const QString& value) override;
  // The page of a group, a label or a variable; raises otherwise.
  TWmrPage* GetPage() const;
  // Refills the page's data-source lists from the designer's data sources.
  void SetDataLists(TWmrPage* page) const;
  void AddDataLists(TWmrPage* page, const QString& name) const;
};

// A total variable of the edited component's page.
class TWmrTotalVarProperty : public TComponentProperty {
public:
  using TComponentProperty::TComponentProperty;
  QString GetValue() const override;
  void GetValues(const TGetStrProc& proc) const override;
  void SetValue(const QString& value) override;
};

// A level of the edited component's page.
class TWmrLevelProperty : public TComponentProperty {
public:
  using TComponentProperty::TComponentProperty;
  QString GetValue() const override;
  void GetValues(const TGetStrProc& proc) const override;
  void SetValue(const QString& value) override;

protected:
  virtual bool Offered(const class TWmrLevel* level) const;
};

// A level of the page that is not a header level (a total label's Level).
class TWmrTotalLevelProperty : public TWmrLevelProperty {
public:
  using TWmrLevelProperty::TWmrLevelProperty;

protected:
  bool Offered(const class TWmrLevel* level) const override;
};

// The legacy data-set reference: says it is gone, offers nothing, takes only an empty value.
class TWmrDataSetProperty : public TComponentProperty {
public:
  using TComponentProperty::TComponentProperty;
  QString GetValue() const override;
  void GetValues(const TGetStrProc& proc) const override;
  void SetValue(const QString& value) override;
};

// The band a reserve space refers to: a band on the same page.
class TWmrReserveBandProperty : public TComponentProperty {
public:
  using TComponentProperty::TComponentProperty;
  QString GetValue() const override;
  void GetValues(const TGetStrProc& proc) const override;
  void SetValue(const QString& value) override;

private:
  TWmrPage* GetPage() const;
};

// A referenced object shown through its own properties, never reassigned here.
class TWmrReadOnlySubProperty : public TClassProperty {
public:
  using TClassProperty::TClassProperty;
  TPropertyAttributes GetAttributes() const override;
};

class TWmrDataSourceDSGProperty : public TClassProperty {
public:
  using TClassProperty::TClassProperty;
  TPropertyAttributes GetAttributes() const override;
  QString GetValue() const override;
};

} // namespace qel
