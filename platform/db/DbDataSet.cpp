/*
 * Moves a dataset through opening, walking and closing, and passes each change down two lists:
 * from the dataset to its sources, and from each source to its links. A change of activity travels
 * as deUpdateState, on which a link works out its own state again and reports only a real change;
 * moves travel as the other events and reach active links only. State is always changed before the
 * event goes out, because links read it back through their source. Both lists hold plain pointers,
 * so each side takes itself off the other's list when it goes.
 */
#include "platform/db/DbDataSet.h"

#include "platform/classes/Published.h"

#include <algorithm>

namespace qel {

bool ClassInheritsFromName(const TObject& object, const QString& className) {
  for (const TClassInfo* c = &object.ClassInfo(); c; c = c->Parent())
    if (c->Name().compare(className, Qt::CaseInsensitive) == 0) return true;
  return false;
}

// Reads the property through its text form and turns that back into a number, so one path serves
// all the ordinal kinds. Text that is no number, or a property of another kind, gives nothing.
std::optional<Int64> OrdinalProperty(const TPersistent& object, const QString& propName) {
  const TPropInfo* p = object.ClassInfo().FindProperty(propName);
  if (!p) return std::nullopt;
  const QString text = p->GetAsText(object);
  switch (p->Kind()) {
  case pkBoolean:
    return text == QLatin1String("True") ? 1 : 0;
  case pkEnumeration:
    // A name the enumeration knows gives its value; any other text falls through and is tried as a
    // plain number.
    if (p->EnumInfo()) {
      const Integer v = p->EnumInfo()->ValueOf(text);
      if (v >= 0) return v;
    }
    [[fallthrough]];
  case pkInteger: case pkInt64: {
    bool ok = false;
    const qlonglong v = text.toLongLong(&ok);
    if (ok) return v;
    return std::nullopt;
  }
  case pkChar:
    // The UTF-16 code of the first character: "A" gives 65, empty text gives 0.
    return text.isEmpty() ? 0 : text[0].unicode();
  default:
    return std::nullopt;
  }
}

// ---- TDataSet -------------------------------------------------------------------------------

QEL_DEFINE_CLASS(TDataSet, c) {
  c.Boolean("Active", &TDataSet::Active, &TDataSet::SetActive).Default(false);
}

TDataSet::TDataSet(TComponent* owner) : TComponent(owner) {}

void TDataSet::CheckActive() const {
  if (!Active()) throw EDatabaseError(QString::fromUtf8(DbMsg::DataSetClosed));
}

// Stricter than the opposite of CheckActive: a dataset that is still opening fails both tests.
void TDataSet::CheckInactive() const {
  if (FState != dsInactive) throw EDatabaseError(QString::fromUtf8(DbMsg::DataSetOpen));
}

void TDataSet::SetActive(bool value) {
  if (InState(csReading) || InState(csLoading)) {
    FStreamedActive = value;
    return;
  }
  if (value) Open();
  else Close();
}

void TDataSet::Loaded() {
  inherited::Loaded();
  if (!FStreamedActive) return;
  // Cleared before the attempt, so a failed open is not tried again by a later Loaded.
  FStreamedActive = false;
  try {
    Open();
  } catch (...) {
    // A designer shows the failure and goes on loading; a program gets it.
    if (!InState(csDesigning)) throw;
    HandleComponentException(this);
  }
}

// Makes one field for each definition, in the same order, so that position i in a row of values
// belongs to field i.
void TDataSet::CreateFields() {
  FFields.FItems.clear();
  for (Integer i = 0; i < FFieldDefs.Count(); ++i)
    FFields.FItems.push_back(std::make_unique<TField>(this, FFieldDefs.Items(i), i));
}

// Passes through dsOpening, in which Active is still false: a nested Open returns at once, and
// InternalOpen may still change the field definitions. The fields are made after InternalOpen,
// which fills the definitions, and before InternalFirst, which needs fields to put its values in.
void TDataSet::Open() {
  if (FState != dsInactive) return;
  FState = dsOpening;
  try {
    InternalOpen();
    CreateFields();
    FEmpty = !InternalFirst();
    if (FEmpty) SetFieldsNull();
    FEof = FEmpty;
    FBof = true;
  } catch (...) {
    FFields.FItems.clear();
    // Also runs when InternalOpen itself raised, so a backend's InternalClose must cope with a
    // half-finished open. No event is sent, as links never saw the dataset active.
    InternalClose();
    FState = dsInactive;
    FEof = FBof = FEmpty = true;
    throw;
  }
  FState = dsBrowse;
  DataEvent(deUpdateState);
}

void TDataSet::Close() {
  if (FState == dsInactive) return;
  // Set before the event, since the links ask for this state to learn that they are now inactive.
  FState = dsInactive;
  FEof = FBof = FEmpty = true;
  // The links let go of their fields before the fields go.
  DataEvent(deUpdateState);
  FFields.FItems.clear();
  InternalClose();
}

void TDataSet::First() {
  CheckActive();
  FEmpty = !InternalFirst();
  if (FEmpty) SetFieldsNull();
  FEof = FEmpty;
  FBof = true;
  DataEvent(deDataSetChange);
}

void TDataSet::Next() {
  CheckActive();
  if (FEof) return;
  if (InternalNext()) {
    FBof = false;
    DataEvent(deDataSetScroll);
  } else {
    // Only the flag changes: no event is sent and the fields keep the last record. With two
    // records, the first Next moves to the second and the second Next sets Eof.
    FEof = true;
  }
}

Integer TDataSet::RecordCount() {
  CheckActive();
  return InternalRecordCount();
}

QStringList TDataSet::FieldNames() const {
  if (!Active()) return FFieldDefs.Names();
  QStringList names;
  for (Integer i = 0; i < FFields.Count(); ++i) names << FFields.Fields(i)->FieldName();
  return names;
}

// Does nothing while the dataset is open or opening.
void TDataSet::UpdateFieldDefs() {
  if (FState == dsInactive) InitFieldDefs();
}

// Matches values to fields by position. With three fields and a count of 2 the third becomes null;
// values beyond the last field are ignored.
void TDataSet::SetFieldValues(const QVariant* values, Integer count) {
  const Integer n = FFields.Count();
  for (Integer i = 0; i < n; ++i) FFields.FItems[size_t(i)]->SetData(i < count ? values[i] : QVariant());
}

void TDataSet::SetFieldsNull() {
  for (auto& f : FFields.FItems) f->SetData(QVariant());
}

void TDataSet::DataEvent(TDataEvent event) {
  // A source may leave while the others are told (a handler frees it).
  const std::vector<TDataSource*> sources = FDataSources;
  for (TDataSource* s : sources)
    if (std::find(FDataSources.begin(), FDataSources.end(), s) != FDataSources.end()) s->DataEvent(event);
}

void TDataSet::AddDataSource(TDataSource* source) {
  if (std::find(FDataSources.begin(), FDataSources.end(), source) == FDataSources.end())
    FDataSources.push_back(source);
}

void TDataSet::RemoveDataSource(TDataSource* source) {
  FDataSources.erase(std::remove(FDataSources.begin(), FDataSources.end(), source), FDataSources.end());
}

void TDataSet::Destroy() {
  try {
    Close();
  } catch (...) {
    HandleComponentException(this);
  }
  while (!FDataSources.empty()) FDataSources.back()->SetDataSet(nullptr);
  inherited::Destroy();
}

// ---- TDataSource ----------------------------------------------------------------------------

QEL_DEFINE_CLASS(TDataSource, c) {
  c.Component("DataSet", &TDataSource::DataSet, &TDataSource::SetDataSet);
  c.Boolean("Enabled", &TDataSource::Enabled, &TDataSource::SetEnabled).Default(true);
}

TDataSource::TDataSource(TComponent* owner) : TComponent(owner) {}

// Lets go of the old dataset completely before taking the new one, so links drop the old fields
// and then look up the new ones.
void TDataSource::SetDataSet(TDataSet* dataSet) {
  if (dataSet == FDataSet) return;
  if (FDataSet) {
    FDataSet->RemoveDataSource(this);
    FDataSet = nullptr;
    UpdateLinks();
  }
  if (dataSet) {
    FDataSet = dataSet;
    dataSet->AddDataSource(this);
    UpdateLinks();
  }
}

void TDataSource::SetEnabled(bool value) {
  if (value == FEnabled) return;
  FEnabled = value;
  UpdateLinks();
}

TDataSetState TDataSource::State() const {
  if (!FDataSet || !FEnabled) return dsInactive;
  return FDataSet->State();
}

void TDataSource::UpdateLinks() {
  const std::vector<TDataLink*> links = FDataLinks;
  for (TDataLink* l : links)
    if (std::find(FDataLinks.begin(), FDataLinks.end(), l) != FDataLinks.end()) l->UpdateState();
}

void TDataSource::DataEvent(TDataEvent event) {
  // Handled before the Enabled test, because links must work out their state again even when the
  // source is disabled.
  if (event == deUpdateState) {
    UpdateLinks();
    return;
  }
  if (!FEnabled) return;
  const std::vector<TDataLink*> links = FDataLinks;
  for (TDataLink* l : links)
    if (std::find(FDataLinks.begin(), FDataLinks.end(), l) != FDataLinks.end()) l->DataEvent(event);
}

void TDataSource::AddDataLink(TDataLink* link) {
  FDataLinks.push_back(link);
  // Must be set before UpdateState, which reads the state through it.
  link->FDataSource = this;
  link->UpdateState();
}

void TDataSource::RemoveDataLink(TDataLink* link) {
  FDataLinks.erase(std::remove(FDataLinks.begin(), FDataLinks.end(), link), FDataLinks.end());
  link->FDataSource = nullptr;
  link->UpdateState();
}

void TDataSource::Destroy() {
  while (!FDataLinks.empty()) {
    TDataLink* l = FDataLinks.back();
    try {
      // The link leaves the list before it is told, so the loop moves on even when its handler
      // raises.
      RemoveDataLink(l);
    } catch (...) {
      HandleComponentException(this);
    }
  }
  SetDataSet(nullptr);
  inherited::Destroy();
}

// ---- Data links -----------------------------------------------------------------------------

TDataLink::~TDataLink() {
  if (FDataSource) {
    auto& links = FDataSource->FDataLinks;
    links.erase(std::remove(links.begin(), links.end(), this), links.end());
    FDataSource = nullptr;
  }
}

void TDataLink::SetDataSource(TDataSource* source) {
  if (source == FDataSource) return;
  if (FDataSource) FDataSource->RemoveDataLink(this);
  if (source) source->AddDataLink(this);
}

void TDataLink::UpdateState() {
  const bool active = FDataSource && FDataSource->State() == dsBrowse;
  if (active == FActive) return;
  // Stored before the call, so that Active already gives the new value inside ActiveChanged.
  FActive = active;
  ActiveChanged();
}

void TDataLink::DataEvent(TDataEvent event) {
  if (!FActive) return;
  if (event == deDataSetChange || event == deLayoutChange) DataSetChanged();
  else if (event == deDataSetScroll) DataSetScrolled(1);
}

void TFieldDataLink::SetFieldName(const QString& name) {
  if (name == FFieldName) return;
  FFieldName = name;
  UpdateField();
}

void TFieldDataLink::UpdateField() {
  // The pointer belongs to the dataset and lasts until it closes, so it is dropped as soon as the
  // link turns inactive.
  FField = Active() && !FFieldName.isEmpty() ? DataSet()->FindField(FFieldName) : nullptr;
}

void TFieldDataLink::ActiveChanged() {
  // Looked up first, so the handler sees the new field, or nullptr when the data went away.
  UpdateField();
  OnActiveChange(this);
}

void TFieldDataLink::DataSetChanged() { OnDataChange(this); }

void TFieldDataLink::DataSetScrolled(Integer) { OnDataChange(this); }

} // namespace qel
