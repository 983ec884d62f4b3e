/*
 * Supplies values to four kinds of variable: from a dataset field, from an application event, from
 * the clock and by counting. Three of them override UpdateData, which works only on a marked
 * variable and sets umUpdating while it runs and umNoUpdate afterwards; the clock variable takes
 * its value in Initialize instead. The database variable also derives its data type from the open
 * field, so its field must be found before the base Initialize builds the value pair.
 * GetQelDataType chooses the class of that pair and ReadField fills it, so the two must agree on
 * each field type.
 */
#include "data/WmrVarKinds.h"

#include "data/QelDS.h"
#include "output/WmrConst.h"
#include "platform/classes/Published.h"
#include "platform/rtl/RtlDates.h"

namespace qel {

// Looked up at each call of GetQelDataType, so the reported type changes at once, while an
// existing value pair keeps its class until the next Initialize.
bool wmrvarFmtBCDUseCurrency = false;

TWmrDataTypes GetQelDataType(TFieldType type) {
  switch (type) {
  case ftString: case ftFixedChar: case ftWideString: case ftFixedWideChar: case ftWideMemo:
    return dtypeString;
  case ftSmallint: case ftInteger: case ftWord: case ftAutoInc: case ftLargeint: case ftLongWord:
  case ftShortint: case ftByte:
    return dtypeInteger;
  case ftBoolean:
    return dtypeBoolean;
  case ftFloat: case ftBCD: case ftSingle:
    return dtypeFloat;
  case ftFMTBcd:
    return wmrvarFmtBCDUseCurrency ? dtypeCurrency : dtypeFloat;
  case ftCurrency:
    return dtypeCurrency;
  case ftDate: case ftTime: case ftDateTime: case ftTimeStamp: case ftOraTimeStamp:
    return dtypeDateTime;
  case ftMemo:
    return dtypeMemo;
  case ftGraphic:
    return dtypeGraphic;
  case ftBytes: case ftVarBytes: case ftBlob: case ftFmtMemo: case ftParadoxOle: case ftDBaseOle:
  case ftTypedBinary: case ftCursor: case ftADT: case ftArray: case ftReference: case ftDataSet:
  case ftOraBlob: case ftOraClob: case ftVariant: case ftInterface: case ftIDispatch: case ftGuid:
  case ftConnection: case ftParams: case ftStream: case ftObject:
    return dtypeBlob;
  // These types have no value class here. A variable on such a field gets a TWmrUnknown pair, and
  // ReadField leaves that pair alone.
  case ftUnknown: case ftOraInterval: case ftExtended: case ftTimeStampOffset:
    break;
  }
  return dtypeUnknown;
}

// ---- database variable -----------------------------------------------------------------------------

QEL_DEFINE_CLASS(TWmrDBVar, c) {
  c.String("DataField", &TWmrDBVar::DataField, &TWmrDBVar::SetDataField);
  c.Component("DataSource", &TWmrDBVar::DataSource, &TWmrDBVar::SetDataSource);
  c.Component("UpdateLevel", &TWmrDBVar::UpdateLevel, &TWmrDBVar::SetUpdateLevel);
}

TWmrDBVar::TWmrDBVar(TComponent* owner) : TWmrVar(owner), FDataLink(std::make_unique<TFieldDataLink>()) {
  SetId(vidDBVar);
  // The base starts out active; a database variable may become so only once its dataset is known
  // to be open.
  SetActive(false);
  // The handler captures this, which holds because the variable owns the link and the link goes
  // away with it.
  FDataLink->OnActiveChange = TNotifyEvent([this](TObject*) { DataActiveChanged(); });
}

TWmrDBVar::~TWmrDBVar() = default;

void TWmrDBVar::SetDataField(const QString& name) {
  FDataField = name;
  FDataLink->SetFieldName(name);
}

void TWmrDBVar::SetDataSource(TDataSource* source) { FDataLink->SetDataSource(source); }

// FFieldNo only tells whether a field was found; the field itself comes from the link. Setting it
// to -1 therefore hides the field at once, whatever the link still holds.
TField* TWmrDBVar::Field() const { return FFieldNo == -1 ? nullptr : FDataLink->Field(); }

TFieldType TWmrDBVar::GetFieldDataType() {
  if (TField* field = Field()) return field->DataType();
  TDataSet* dataSet = DataSource() ? DataSource()->DataSet() : nullptr;
  if (FDataField.isEmpty() || !dataSet) return ftUnknown;
  try {
    TFieldDefs& defs = dataSet->FieldDefs();
    Integer index = defs.IndexOf(FDataField);
    // The definitions are reloaded only when the name is missing and the dataset is closed. On an
    // open dataset a missing name simply gives ftUnknown.
    if (index < 0 && !dataSet->Active()) {
      defs.Update();
      index = defs.IndexOf(FDataField);
    }
    return index < 0 ? ftUnknown : defs[index].DataType();
  } catch (const std::exception&) {
    return ftUnknown;
  }
}

// Ignores the stored data type: the open field decides, and without a field the type is unknown.
TWmrDataTypes TWmrDBVar::GetDataType() {
  TField* field = Field();
  return field ? GetQelDataType(field->DataType()) : dtypeUnknown;
}

void TWmrDBVar::Notification(TComponent* component, TOperation operation) {
  inherited::Notification(component, operation);
  if (operation == opRemove && component && component == DataSource()) SetDataSource(nullptr);
}

void TWmrDBVar::DataActiveChanged() {
  // The flag is flipped rather than read from the dataset. When it flips to active, Initialize
  // clears it again and sets it from the real state of the data, so a dataset that is not open
  // ends up inactive.
  SetActive(!TWmrVar::GetActive());
  if (TWmrVar::GetActive()) {
    Initialize();
  } else {
    // Must come before Reset, which goes through GetDataNow and may run a pending refresh. With
    // the field hidden, that refresh resets the value instead of reading from a closed dataset.
    FFieldNo = -1;
    Reset();
  }
}

void TWmrDBVar::Initialize() {
  SetActive(false);
  TDataSource* source = DataSource();
  TDataSet* dataSet = source ? source->DataSet() : nullptr;
  if (dataSet) {
    try {
      // A run may open the data, but only through the page's manager; without a page or a manager
      // the variable stays inactive. Outside a run the dataset is never opened here, only its
      // present state is taken over.
      if (Running()) {
        TWmrVarHost* host = WmrVarHostOf(this);
        TQelDataSourceManager* manager = host ? host->DataSourceManager() : nullptr;
        SetActive(manager && manager->ActivateDataSource(source));
      } else {
        SetActive(dataSet->Active());
      }
      if (TWmrVar::GetActive()) {
        // FindField returns nullptr for an unknown name instead of raising, so the variable can be
        // active and still have no field.
        TField* field = dataSet->FindField(FDataField);
        FFieldNo = field ? dataSet->Fields().IndexOf(field) : -1;
      }
    } catch (const std::exception&) {
      // The variable stays inactive, or without a field, and reads its reset value.
    }
  }
  // Comes last because the base asks GetDataType for the class of the new pair, and the answer
  // depends on the field found above. Called earlier, it could build the pair for the wrong type.
  TWmrVar::Initialize();
}

void TWmrDBVar::UpdateData() {
  if (UpdateMode() != umNeedUpdate) return;
  SetUpdateMode(umUpdating);
  // Uses the pair directly and does nothing if it has not been built, where Value() would raise.
  TWmrData* value = FDataNow.get();
  TField* field = Field();
  if (value && !field) {
    value->Reset();
  } else if (value) {
    // Taken before the null test, so a null field updates the text as well. Without a field the
    // text of the last successful refresh remains.
    FDisplayText = field->DisplayText();
    TDataSet* dataSet = field->DataSet();
    // The framework's table of the legacy ASCII kind reads its null fields as values.
    const bool nullsAsValues = dataSet && dataSet->ClassName() == QLatin1String("TTable") &&
                               OrdinalProperty(*dataSet, QStringLiteral("TableType")) == Int64(4);
    if (field->IsNull() && !nullsAsValues) {
      value->Reset();
      value->SetIsNull(true);
    } else {
      // Clears the mark a previous record may have left: after a null record, a record holding 7
      // must not still count as null.
      value->SetIsNull(false);
      try {
        ReadField(*field, *value);
      } catch (const std::exception&) {
        // A field that cannot be read gives the reset value and does not stop the report. The mode
        // still becomes current below, so the read is not tried again until the variable is marked
        // once more.
        value->Reset();
      }
    }
  }
  SetUpdateMode(umNoUpdate);
}

void TWmrDBVar::ReadField(TField& field, TWmrData& value) {
  // Null fields reach here only from a table that reads them as values: as 0, False or ''.
  switch (field.DataType()) {
  case ftUnknown:
    value.Reset();
    break;
  case ftString: case ftFixedChar: case ftWideString:
    value.SetValue(field.AsString());
    break;
  case ftFixedWideChar: case ftWideMemo:
    value.SetValue(field.Value().toString());
    break;
  case ftSmallint: case ftInteger: case ftWord: case ftAutoInc: case ftLargeint: case ftLongWord:
  case ftShortint: case ftByte:
    // Whole: 64-bit and unsigned values are not cut down to 32 bits.
    value.SetValue(field.IsNull() ? Int64(0) : field.AsLargeInt());
    break;
  case ftBoolean:
    value.SetValue(field.IsNull() ? false : field.AsBoolean());
    break;
  case ftFloat: case ftCurrency: case ftBCD: case ftFMTBcd: case ftSingle:
    // Stored through the converting setter because the target class varies: ftCurrency fields have
    // a currency value, ftFloat fields a floating one, and ftFMTBcd fields either, depending on
    // wmrvarFmtBCDUseCurrency.
    value.SetAsFloat(field.IsNull() ? 0.0 : field.AsFloat());
    break;
  case ftDate: case ftTime: case ftDateTime: case ftTimeStamp: case ftOraTimeStamp:
    value.SetAsDateTime(field.IsNull() ? 0.0 : field.AsDateTime());
    break;
  case ftMemo: {
    value.Reset();
    // The memo's text in the default encoding, without a byte-order mark.
    TMemoryStream stream;
    const QByteArray bytes = field.IsNull() ? QByteArray() : field.AsBytes();
    stream.WriteBuffer(bytes.constData(), bytes.size());
    // Writing leaves the position at the end: after 5 bytes it is 5, and a reader starting there
    // would find nothing. The stream lives only until the end of this case.
    stream.SetPosition(0);
    value.SetValue(static_cast<TStream*>(&stream));
    break;
  }
  case ftOraInterval: case ftExtended: case ftTimeStampOffset:
    break;
  // Takes the graphic type and the types that GetQelDataType maps to dtypeBlob. A null field hands
  // over an empty stream.
  default: {
    value.Reset();
    TMemoryStream stream;
    if (!field.IsNull()) field.SaveToStream(stream);
    stream.SetPosition(0);
    value.SetValue(static_cast<TStream*>(&stream));
    break;
  }
  }
}

// ---- expression variable ---------------------------------------------------------------------------

QEL_DEFINE_CLASS(TWmrExprVar, c) {
  c.Enum("DataType", &TWmrExprVar::DataTypeField, &TWmrExprVar::SetDataType, WmrDataTypeInfo).Default(dtypeUnknown);
  c.Event("OnGetData", &TWmrExprVar::OnGetData);
  c.Component("UpdateLevel", &TWmrExprVar::UpdateLevel, &TWmrExprVar::SetUpdateLevel);
}

TWmrExprVar::TWmrExprVar(TComponent* owner) : TWmrVar(owner) {
  SetId(vidExprVar);
  SetActive(!InState(csDesigning));
}

void TWmrExprVar::UpdateData() {
  // Only a direct call made during the refresh gets this far. Reading the variable's value from
  // within its own event goes through GetDataNow, which sees umUpdating and returns the value
  // stored so far.
  if (UpdateMode() == umUpdating) throw Exception(LoadStr(WmrMsg::CircularVariable), {Name()});
  if (UpdateMode() != umNeedUpdate) return;
  SetUpdateMode(umUpdating);
  if (!FDataNow) throw Exception(LoadStr(WmrMsg::BadDatatype), {Name()});
  if (OnGetData) {
    // An event that stores nothing thus leaves the reset value, not the one from the previous
    // update. Without a handler the value is not touched, so one stored from outside survives the
    // refresh.
    FDataNow->Reset();
    OnGetData(this);
  }
  SetUpdateMode(umNoUpdate);
}

// ---- date and time, page number ----------------------------------------------------------------------

QEL_DEFINE_CLASS(TWmrDateTimeVar, c) {
  c.Component("UpdateLevel", &TWmrDateTimeVar::UpdateLevel, &TWmrDateTimeVar::SetUpdateLevel);
}

TWmrDateTimeVar::TWmrDateTimeVar(TComponent* owner) : TWmrVar(owner) {
  SetId(vidDateTimeVar);
  SetDataType(dtypeDateTime);
  SetActive(true);
}

void TWmrDateTimeVar::Initialize() {
  TWmrVar::Initialize();
  // The inherited UpdateData changes no value, so later updates of the level keep this moment.
  // Only another Initialize takes a new one.
  FDataNow->SetAsDateTime(Now());
  // Gives the last value the same moment, so that a ReverseUpdate does not lose it.
  UpdateLast();
}

TWmrLevel* TWmrDateTimeVar::DefaultLevel(TWmrVarHost& host) const {
  if (TWmrLevel* level = host.HeadLevel()) return level;
  return TWmrVar::DefaultLevel(host);
}

QEL_DEFINE_CLASS(TWmrPageVar, c) {
  c.Component("UpdateLevel", &TWmrPageVar::UpdateLevel, &TWmrPageVar::SetUpdateLevel);
}

TWmrPageVar::TWmrPageVar(TComponent* owner) : TWmrVar(owner) {
  SetId(vidPageVar);
  SetDataType(dtypeInteger);
  SetActive(true);
}

void TWmrPageVar::UpdateData() {
  if (UpdateMode() != umNeedUpdate) return;
  SetUpdateMode(umUpdating);
  // Counts once for each time the variable is marked, not for each read: from 3, a marked variable
  // gives 4 at the first read and 4 again until it is marked anew. ReverseUpdate can take the step
  // back to the last value.
  if (FDataNow) FDataNow->SetAsInteger(FDataNow->AsInteger() + 1);
  SetUpdateMode(umNoUpdate);
}

TWmrLevel* TWmrPageVar::DefaultLevel(TWmrVarHost& host) const {
  // Without a page header level the variable falls back to the detail level and then counts that
  // level's updates, not pages.
  if (TWmrLevel* level = host.PageHeadLevel()) return level;
  return TWmrVar::DefaultLevel(host);
}

} // namespace qel
