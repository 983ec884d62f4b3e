// The data walk of a sub-data band: its records, started again for every record of the band it
// hangs on.
#include "engine/WmrRep.h"
#include "engine/WmrRep_p.h"
#include "data/QelDS.h"
#include "platform/db/DbDataSet.h"

namespace qel {

bool TWmrSubDataBand::DoOnDataFilter() {
  bool result = false;
  OnDataFilter(this, result);
  return result;
}

void TWmrSubDataBand::AfterDataSkip() { WmrCallShown(this, OnAfterDataSkip, this); }

void TWmrSubDataBand::DataStart() {
  FDataIsFinished = false;
  try {
    TDataSet* dataSet = DataSet();
    if (OnDataStart) {
      OnDataStart(this);
      if (!FDataIsFinished) {
        if (OnDataFilter && !DoOnDataFilter())
          DataSkip();
        else
          AfterDataSkip();
      }
    } else if (dataSet) {
      TQelDataSourceManager* manager = Page() ? Page()->DataSourceManager() : nullptr;
      if (manager)
        manager->ActivateDataSource(DataSource());
      else if (!dataSet->Active())
        dataSet->Open();
      if (FDataRange == drAllRecords) {
        dataSet->First();
        if (dataSet->Eof()) FDataIsFinished = true;
        if (!FDataIsFinished) {
          if (OnDataFilter && !DoOnDataFilter())
            DataSkip();
          else
            AfterDataSkip();
        }
      } else {
        // The current record only; an empty dataset has none.
        if (dataSet->Eof() || dataSet->IsEmpty()) FDataIsFinished = true;
        else if (OnDataFilter) FDataIsFinished = !DoOnDataFilter();
        if (!FDataIsFinished) AfterDataSkip();
      }
    } else {
      FDataIsFinished = true;
    }
  } catch (...) {
    Application()->HandleException(this);
    FDataIsFinished = true;
  }
}

void TWmrSubDataBand::DataSkip() {
  try {
    if (OnDataSkip) {
      OnDataSkip(this);
      if (OnDataFilter)
        while (!FDataIsFinished && !DoOnDataFilter()) OnDataSkip(this);
      if (!FDataIsFinished) AfterDataSkip();
    } else if (TDataSet* dataSet = DataSet()) {
      if (FDataRange == drSingleRecord) {
        FDataIsFinished = true;
      } else {
        dataSet->Next();
        if (OnDataFilter)
          while (!FDataIsFinished && !DoOnDataFilter()) {
            dataSet->Next();
            if (dataSet->Eof()) FDataIsFinished = true;
          }
        if (dataSet->Eof())
          FDataIsFinished = true;
        else
          AfterDataSkip();
      }
    }
  } catch (...) {
    Application()->HandleException(this);
    // A skip that fails would fail again on the same record: the walk ends here rather than
    // printing that record for ever.
    FDataIsFinished = true;
  }
  Application()->ProcessMessages();
}

void TWmrSubDataBand::DataFinish() {
  try {
    if (OnDataFinish) {
      OnDataFinish(this);
    } else if (TDataSet* dataSet = DataSet(); dataSet && FCloseDataSet) {
      dataSet->SetActive(false);
    }
  } catch (...) {
    Application()->HandleException(this);
  }
}

} // namespace qel
