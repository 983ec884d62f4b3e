/*
 * Connects the report classes to the form designer. Register runs once and ties property types to
 * the editors defined above it; the designer then creates those editors for the component being
 * edited. The variable, level and reserve-band editors work by name: GetValues lists the names
 * that fit the edited component's page, and SetValue looks the typed name up again, ignoring case,
 * and stores the object found. An empty text clears the reference. The page's component editor is
 * separate: it creates the page's manager window when there is none and shows it on request.
 */
#include "design/WmrReg.h"

#include "data/QelDS.h"
#include "data/WmrTotal.h"
#include "data/WmrVar.h"
#include "data/WmrVarKinds.h"
#include "design/PageMan.h"
#include "engine/WmrBtn.h"
#include "engine/WmrRep.h"
#include "labels/QelRtfC.h"
#include "labels/WmrBarCode.h"
#include "labels/WmrCtrl.h"
#include "labels/WmrImage.h"
#include "labels/WmrShape.h"
#include "labels/WmrTotalLabel.h"
#include "platform/controls/Forms.h"
#include "platform/db/DbDataSet.h"
#include "platform/ide/Dialogs.h"
#include "platform/rtl/RtlStrings.h"

namespace qel {

namespace {

// Being noreturn lets the two page lookups below end in this call without a return value.
[[noreturn]] void NoPage() { throw Exception(QString::fromLatin1(WmrNoPageText)); }

// Looks at the first selected component only. When that is no TComponent the result is null, every
// cast in the page lookups fails, and they end in NoPage.
TComponent* Edited(const TPropertyEditor& e) { return dynamic_cast<TComponent*>(e.GetComponent(0)); }

// The page of a label: its parent when that is a page, its band's page when it sits on a band.
TWmrPage* LabelPage(const TWmrLabel* label) {
  if (auto* page = dynamic_cast<TWmrPage*>(label->Parent())) return page;
  // The band's parent is cast as well, so a label on a band that is not on a page gives null,
  // which PageOrFail turns into the exception.
  if (auto* band = dynamic_cast<TWmrBand*>(label->Parent())) return dynamic_cast<TWmrPage*>(band->Parent());
  return nullptr;
}

// A component of a kind that has a page but is not on one yet has none either.
TWmrPage* PageOrFail(TWmrPage* page) {
  if (!page) NoPage();
  return page;
}

TWmrPage* VarPageOf(TComponent* c) {
  // The first kind that matches decides: a group with no page raises here and is not tried as a
  // label or a variable.
  if (auto* group = dynamic_cast<TWmrGroup*>(c)) return PageOrFail(dynamic_cast<TWmrPage*>(group->Parent()));
  if (auto* label = dynamic_cast<TWmrLabel*>(c)) return PageOrFail(LabelPage(label));
  if (auto* var = dynamic_cast<TWmrVar*>(c)) return PageOrFail(dynamic_cast<TWmrPage*>(var->Parent()));
  NoPage();
}

TWmrPage* LevelPageOf(TComponent* c) {
  // Accepts bands and data source guides where VarPageOf accepts groups. A band is asked for its
  // page directly; the other kinds go through their parent.
  if (auto* band = dynamic_cast<TWmrBand*>(c)) return PageOrFail(band->Page());
  if (auto* label = dynamic_cast<TWmrLabel*>(c)) return PageOrFail(LabelPage(label));
  if (auto* var = dynamic_cast<TWmrVar*>(c)) return PageOrFail(dynamic_cast<TWmrPage*>(var->Parent()));
  if (auto* guide = dynamic_cast<TWmrDataSourceGuide*>(c)) return PageOrFail(dynamic_cast<TWmrPage*>(guide->Parent()));
  NoPage();
}

// The variables of a page in list order (none without a list).
std::vector<TWmrVar*> VarsOf(const TWmrPage* page) {
  // Returns a copy of the pointers, so a caller can go through them without holding on to the
  // page's own list. Entries that are not variables are dropped.
  std::vector<TWmrVar*> vars;
  if (!page || !page->VarList()) return vars;
  for (TControl* c : *page->VarList())
    if (auto* v = dynamic_cast<TWmrVar*>(c)) vars.push_back(v);
  return vars;
}

TWmrVar* FindVar(const TWmrPage* page, const QString& name) {
  // The first match in list order wins, so "total1" finds "Total1". Totals are not filtered out
  // here, which lets the two SetValue methods tell a variable of the wrong kind from an unknown
  // name.
  const QString wanted = UpperCase(name);
  for (TWmrVar* v : VarsOf(page))
    if (UpperCase(v->Name()) == wanted) return v;
  return nullptr;
}

// A reference that is not set shows as an empty text, the same text that SetValue takes to clear
// it.
QString NameOf(const TComponent* c) { return c ? c->Name() : QString(); }

// The root's components, in its order.
template <class F> void ForEachRootComponent(IDesigner* designer, F f) {
  TComponent* root = designer ? designer->GetRoot() : nullptr;
  if (!root) return;
  // The pointers are gathered before the first call, so f may change the root's component list
  // without upsetting the loop. It must not free a component that is still to be visited.
  std::vector<TComponent*> all;
  for (Integer i = 0; i < root->ComponentCount(); ++i) all.push_back(root->Components(i));
  for (TComponent* c : all) f(c);
}

// Puts the page's data-source refresh back on however UpdateVarList leaves.
class TDataListRefreshOff {
public:
  explicit TDataListRefreshOff(TWmrPage* page) : FPage(page) { FPage->SetLetUpdateDataList(false); }
  // Sets the flag to true whatever it was before, so these guards must not be nested on one page:
  // the inner one would switch the refresh on while the outer one still needs it off.
  ~TDataListRefreshOff() { FPage->SetLetUpdateDataList(true); }
  // A copy would switch the refresh back on when it was destroyed, while the first guard was still
  // in use.
  TDataListRefreshOff(const TDataListRefreshOff&) = delete;
  TDataListRefreshOff& operator=(const TDataListRefreshOff&) = delete;

private:
  TWmrPage* FPage;
};

// Palette entries for the two widgets an application places in its own windows: they are not
// stored components, so their entries can be listed but not created.
const TClassInfo& QelMeterEntry() {
  // Register passes the address of this object to the designer, so it has to outlive that call; a
  // function-local static does, and it is built on first use.
  static const TClassInfo info(QStringLiteral("TQelMeter"), &TComponent::StaticClass(), nullptr, [](TClassInfo&) {});
  return info;
}
const TClassInfo& QelPreviewEntry() {
  static const TClassInfo info(QStringLiteral("TQelPreview"), &TComponent::StaticClass(), nullptr, [](TClassInfo&) {});
  return info;
}

} // namespace

// ---- component editor ---------------------------------------------------------------------------

TWmrGrouppageEditor::TWmrGrouppageEditor(TComponent* component, IDesigner* designer)
    : TComponentEditor(component, designer) {
  TWmrPage* page = Page();
  // A page that already has a manager keeps it. FFirst then stays false, so the first Edit of this
  // instance shows the window at once.
  if (!page || page->PageManager()) return;
  FFirst = true;
  // Owned by the application and not by this editor, so the window stays when the editor goes.
  // Page and manager are then pointed at each other, which is how later editor instances find it
  // through the page.
  auto* manager = NewComponent<TWmrPageManager>(Application());
  page->SetPageManager(manager);
  manager->SetPage(page);
  manager->Hide();
  manager->SetPageDesigner(designer);
}

TWmrPage* TWmrGrouppageEditor::Page() const { return dynamic_cast<TWmrPage*>(Component()); }

void TWmrGrouppageEditor::Edit() {
  TWmrPage* page = Page();
  auto* manager = page ? dynamic_cast<TWmrPageManager*>(page->PageManager()) : nullptr;
  if (!manager) return;
  // The manager may have been made by another editor instance, so it gets the current designer on
  // each call, including the one that leaves it hidden.
  manager->SetPageDesigner(Designer());
  if (FFirst) {
    FFirst = false;
    return;
  }
  manager->Show();
}

void TWmrGrouppageEditor::ExecuteVerb(Integer index) {
  // The verb takes the same path as Edit. If it is the first call on the instance that made the
  // manager, it uses up FFirst and the window stays hidden.
  if (index == 0) Edit();
}

QString TWmrGrouppageEditor::GetVerb(Integer index) { return index == 0 ? QStringLiteral("Page Manager") : QString(); }

Integer TWmrGrouppageEditor::GetVerbCount() { return 1; }

// ---- variables ----------------------------------------------------------------------------------

TWmrPage* TWmrVarProperty::GetPage() const { return VarPageOf(Edited(*this)); }

void TWmrVarProperty::SetDataLists(TWmrPage* page) const {
  // Both lists are emptied together and then filled in step, so an index means the same data
  // source in each. Without a designer they stay empty.
  page->FullDSList().clear();
  page->FullDSNames()->Clear();
  if (!Designer()) return;
  Designer()->GetComponentNames(TDataSource::StaticClass(), [&](const QString& name) { AddDataLists(page, name); });
}

void TWmrVarProperty::AddDataLists(TWmrPage* page, const QString& name) const {
  // Needs a designer, which SetDataLists checks before it comes here. A name that does not lead to
  // a data source is skipped in both lists, which keeps their indexes matched.
  auto* source = dynamic_cast<TDataSource*>(Designer()->GetComponent(name));
  if (!source) return;
  page->FullDSNames()->Add(name);
  page->FullDSList().push_back(source);
}

QString TWmrVarProperty::GetValue() const { return NameOf(GetComponentValue()); }

void TWmrVarProperty::GetValues(const TGetStrProc& proc) const {
  TWmrPage* page = GetPage();
  // The data source lists are refilled before UpdateVarList runs with the page's own refresh
  // switched off. The guard's block closes before the names are listed, so the refresh is on again
  // when proc is called.
  SetDataLists(page);
  {
    TDataListRefreshOff off(page);
    page->UpdateVarList();
  }
  for (TWmrVar* v : VarsOf(page))
    if (!dynamic_cast<TWmrTotalvar*>(v)) proc(v->Name());
}

void TWmrVarProperty::SetValue(const QString& value) {
  if (value.isEmpty()) {
    SetOrdValue(nullptr);
    return;
  }
  // Searches the page's list as it stands, without the update that GetValues does. The page is
  // looked up only after the empty case, so a reference can be cleared even on a component without
  // a page.
  TWmrVar* v = FindVar(GetPage(), value);
  if (!v) InvalidProperty();
  // The total was found by name but is of the wrong kind, so it gets its own message instead of
  // being reported as an invalid value.
  if (dynamic_cast<TWmrTotalvar*>(v)) throw Exception(QString::fromLatin1(WmrNoTotalForVarText));
  SetOrdValue(v);
}

QString TWmrTotalVarProperty::GetValue() const { return NameOf(GetComponentValue()); }

void TWmrTotalVarProperty::GetValues(const TGetStrProc& proc) const {
  TWmrPage* page = VarPageOf(Edited(*this));
  // Unlike TWmrVarProperty::GetValues, this updates the variables without refilling the data
  // source lists and with the page's refresh left as it is.
  page->UpdateVarList();
  for (TWmrVar* v : VarsOf(page))
    if (dynamic_cast<TWmrTotalvar*>(v)) proc(v->Name());
}

void TWmrTotalVarProperty::SetValue(const QString& value) {
  if (value.isEmpty()) {
    SetOrdValue(nullptr);
    return;
  }
  TWmrVar* v = FindVar(VarPageOf(Edited(*this)), value);
  if (!v) InvalidProperty();
  if (!dynamic_cast<TWmrTotalvar*>(v)) throw Exception(QString::fromLatin1(WmrTotalNeededText));
  SetOrdValue(v);
}

// ---- levels -------------------------------------------------------------------------------------

bool TWmrLevelProperty::Offered(const TWmrLevel*) const { return true; }
// A header level is therefore missing from the list, and typing its name ends as an invalid value.
bool TWmrTotalLevelProperty::Offered(const TWmrLevel* level) const { return !level->IsHeader(); }

QString TWmrLevelProperty::GetValue() const { return NameOf(GetComponentValue()); }

void TWmrLevelProperty::GetValues(const TGetStrProc& proc) const {
  TWmrPage* page = LevelPageOf(Edited(*this));
  // Levels are searched among the root's components and then held to the edited component's page,
  // so levels of other pages under the same root are left out. One without a name could not be
  // chosen by name and is skipped.
  ForEachRootComponent(Designer(), [&](TComponent* c) {
    auto* level = dynamic_cast<TWmrLevel*>(c);
    if (level && !level->Name().isEmpty() && level->Page() == page && Offered(level)) proc(level->Name());
  });
}

void TWmrLevelProperty::SetValue(const QString& value) {
  // The page is looked up before the empty case, so clearing the level also raises when the
  // component has no page; the variable editors clear without one.
  TWmrPage* page = LevelPageOf(Edited(*this));
  if (value.isEmpty()) {
    SetOrdValue(nullptr);
    return;
  }
  const QString wanted = UpperCase(value);
  TWmrLevel* found = nullptr;
  ForEachRootComponent(Designer(), [&](TComponent* c) {
    auto* level = dynamic_cast<TWmrLevel*>(c);
    // Testing found first keeps the earliest match, since ForEachRootComponent cannot be stopped
    // and goes on through the remaining components.
    if (!found && level && level->Page() == page && Offered(level) && UpperCase(level->Name()) == wanted) found = level;
  });
  if (!found) InvalidProperty();
  SetOrdValue(found);
}

// ---- legacy data set ----------------------------------------------------------------------------

QString TWmrDataSetProperty::GetValue() const { return NameOf(GetComponentValue()); }

// proc is not called, so the list stays empty and the message is all the user gets.
void TWmrDataSetProperty::GetValues(const TGetStrProc&) const { ShowMessage(QString::fromLatin1(WmrDataSetGoneText)); }

void TWmrDataSetProperty::SetValue(const QString& value) {
  // Any other text is ignored without an error, and the reference stays as it was.
  if (value.isEmpty()) SetOrdValue(nullptr);
}

// ---- reserve space band -------------------------------------------------------------------------

TWmrPage* TWmrReserveBandProperty::GetPage() const {
  // Goes from the reserve space to its band and on to the band's parent. A gap on the way gives
  // null, with which GetValues offers nothing and SetValue finds no band. A parent that exists but
  // is not a page raises instead.
  auto* space = dynamic_cast<TWmrReserveSpace*>(GetComponent(0));
  TWmrBand* band = space ? space->Owner() : nullptr;
  TWinControl* parent = band ? band->Parent() : nullptr;
  if (!parent) return nullptr;
  auto* page = dynamic_cast<TWmrPage*>(parent);
  if (!page) throw EInvalidCast(QStringLiteral("Invalid class typecast"));
  return page;
}

QString TWmrReserveBandProperty::GetValue() const { return NameOf(GetComponentValue()); }

void TWmrReserveBandProperty::GetValues(const TGetStrProc& proc) const {
  TWmrPage* page = GetPage();
  ForEachRootComponent(Designer(), [&](TComponent* c) {
    auto* band = dynamic_cast<TWmrBand*>(c);
    // The test is the band's direct parent, not its Page(). The band that owns the reserve space
    // passes it too, so it can be in the list.
    if (band && !band->Name().isEmpty() && page && band->Parent() == page) proc(band->Name());
  });
}

void TWmrReserveBandProperty::SetValue(const QString& value) {
  if (value.isEmpty()) {
    SetOrdValue(nullptr);
    return;
  }
  TWmrPage* page = GetPage();
  const QString wanted = UpperCase(value);
  TWmrBand* found = nullptr;
  ForEachRootComponent(Designer(), [&](TComponent* c) {
    auto* band = dynamic_cast<TWmrBand*>(c);
    if (!found && band && page && band->Parent() == page && UpperCase(band->Name()) == wanted) found = band;
  });
  if (!found) InvalidProperty();
  SetOrdValue(found);
}

// ---- read-only references -----------------------------------------------------------------------

TPropertyAttributes TWmrReadOnlySubProperty::GetAttributes() const { return {paSubProperties, paReadOnly}; }
TPropertyAttributes TWmrDataSourceDSGProperty::GetAttributes() const { return {paSubProperties, paReadOnly}; }
QString TWmrDataSourceDSGProperty::GetValue() const { return TClassProperty::GetValue(); }

// ---- registration -------------------------------------------------------------------------------

void Register() {
  const QString page = QString::fromLatin1(WmrPalettePage);
  RegisterComponents(page, {&TWmrvarlabel::StaticClass(), &TWmrTotalvarLabel::StaticClass(), &TWmrLine::StaticClass(),
                            &TWmrShape::StaticClass(), &TWmrImageLabel::StaticClass(),
                            &TWmrVerticalDivider::StaticClass(), &TWmrCheckLabel::StaticClass(),
                            &TWmrBarCodeLabel::StaticClass(), &TWmrCustomLabel::StaticClass()});
  RegisterComponents(page, {&TWmrReportButton::StaticClass()});
  RegisterComponents(page, {&TWmrRichTextLabel::StaticClass()});
  RegisterComponents(page, {&TWmrReport::StaticClass()});
  // One list feeds both calls below, which keeps the classes without an icon and the classes
  // registered for storing the same. Add a new band kind here once.
  const std::initializer_list<const TClassInfo*> inner = {
      &TWmrTextLabel::StaticClass(),     &TWmrGroup::StaticClass(),        &TWmrPage::StaticClass(),
      &TWmrBand::StaticClass(),          &TWmrSubBand::StaticClass(),      &TWmrSubDataBand::StaticClass(),
      &TWmrGrouppage::StaticClass(),     &TWmrDataSourceGuide::StaticClass(), &TWmrDataHeadBand::StaticClass(),
      &TWmrDataFootBand::StaticClass(),  &TWmrOverlayBand::StaticClass()};
  RegisterNoIcon(inner);
  RegisterClasses(inner);
  // Registered once for each of the two classes. The empty property name makes it cover every
  // property of the data set type on them.
  RegisterPropertyEditor<TWmrDataSetProperty>(TDataSet::StaticClass(), &TWmrGrouppage::StaticClass(), QString());
  RegisterPropertyEditor<TWmrDataSetProperty>(TDataSet::StaticClass(), &TWmrSubDataBand::StaticClass(), QString());
  RegisterClasses({&TWmrLevel::StaticClass(), &TWmrExprVar::StaticClass(), &TWmrTotalvar::StaticClass(),
                   &TWmrDateTimeVar::StaticClass(), &TWmrPageVar::StaticClass()});
  RegisterClasses({&TWmrDBVar::StaticClass()});
  RegisterNoIcon({&TWmrLevel::StaticClass(), &TWmrExprVar::StaticClass(), &TWmrTotalvar::StaticClass()});
  RegisterNoIcon({&TWmrDBVar::StaticClass()});
  RegisterComponentEditor<TWmrGrouppageEditor>(TWmrGrouppage::StaticClass());
  // A null class with an empty name covers properties of this type on any component. The editor is
  // still limited to groups, labels and variables, because VarPageOf raises for other kinds.
  RegisterPropertyEditor<TWmrVarProperty>(TWmrVar::StaticClass(), nullptr, QString());
  RegisterPropertyEditor<TWmrTotalVarProperty>(TWmrTotalvar::StaticClass(), nullptr, QString());
  RegisterPropertyEditor<TWmrLevelProperty>(TWmrLevel::StaticClass(), nullptr, QString());
  // The narrower entry for the same type: it names both the class and the property, so a total
  // label's level leaves out header levels while other level properties keep the general editor.
  RegisterPropertyEditor<TWmrTotalLevelProperty>(TWmrLevel::StaticClass(), &TWmrTotalvarLabel::StaticClass(),
                                                 QStringLiteral("level"));
  RegisterPropertyEditor<TWmrReadOnlySubProperty>(TWmrBand::StaticClass(), nullptr, QString());
  // On a band the level can be opened but not replaced, while labels and variables choose theirs
  // from the list.
  RegisterPropertyEditor<TWmrReadOnlySubProperty>(TWmrLevel::StaticClass(), &TWmrBand::StaticClass(), QString());
  // The property type matched here is the general panel class, so it is the editor's own test that
  // limits the choice to bands of the page.
  RegisterPropertyEditor<TWmrReserveBandProperty>(TCustomPanel::StaticClass(), &TWmrReserveSpace::StaticClass(),
                                                  QString());
  RegisterPropertyEditor<TWmrDataSourceDSGProperty>(TDataSource::StaticClass(), &TWmrDataSourceGuide::StaticClass(),
                                                    QString());
  RegisterComponents(page, {&QelMeterEntry()});
  RegisterComponents(page, {&QelPreviewEntry()});
}

} // namespace qel
