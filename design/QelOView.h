#pragma once
// The overview report of a designed page: its page setup, a drawn tree of its bands, and for every
// band its properties followed by one row per label (position, size, name, colour, font, border,
// format, class and the class's own properties). The form holds a report of the system's own
// components whose data events walk the designed page: each band is one detail record and each
// of its labels one record of the "Labels" sub-data band. The designed report is only read.
#include "design/QelToolRep.h"

namespace qel {

class TWmrPageManager;

class TQelOverview : public TForm {
  QEL_CLASS(TQelOverview, TForm)
public:
  explicit TQelOverview(TComponent* owner);

  // Set by the caller: the designed report and its page.
  TWmrReport* Report = nullptr;
  TWmrPage* GP = nullptr;

  // The cursors of the walk.
  Integer BandSpot = 0;
  Integer BandCount = 0;
  TWmrBand* Band = nullptr;
  TWmrGroup* ReportGroup = nullptr;
  Integer LabelSpot = 0;
  Integer LabelCount = 0;
  TControl* BandLabel = nullptr;
  Integer Spot = 0;

  // The form's own report and its parts.
  TWmrReport* OverviewReport() const { return FReport; }
  TWmrGrouppage* OverviewPage() const { return FPage; }
  TWmrBand* PageSetupBand() const { return FSetupBand; }
  TWmrSubDataBand* TreeBand() const { return FTreeBand; }
  TWmrSubBand* GroupBand() const { return FGroupBand; }
  TWmrSubDataBand* LabelsBand() const { return FLabelsBand; }

protected:
  void Notification(TComponent* component, TOperation operation) override;

private:
  void Build();
  void BuildPageHeader();
  void BuildPageSetup();
  void BuildTree();
  void BuildDetail();
  void BuildLabelRows();

  // The designed page's bands and the current band's labels, read afresh at every step: the
  // application's messages run while the report generates, and the design may change meanwhile.
  TWmrBand* BandAt(Integer index) const;
  TControl* LabelAt(Integer index) const;
  TWmrGroup* GroupOf(const TWmrBand* band) const;

  void PageDataStart();
  void PageDataSkip();
  void StoreBand();
  void LabelsDataStart();
  void LabelsDataSkip();
  void StoreLabel();
  void StorePageSetup();
  void DrawTreeRow(TQelCanvas& canvas, const RECT& rect);
  void Watch(TComponent* component);

  TWmrReport* FReport = nullptr;
  TWmrGrouppage* FPage = nullptr;
  TWmrBand* FSetupBand = nullptr;
  TWmrSubDataBand* FTreeBand = nullptr;
  TWmrSubBand* FGroupBand = nullptr;
  TWmrSubDataBand* FLabelsBand = nullptr;
  TWmrDataFootBand* FLabelsFoot = nullptr;

  // Page header.
  TWmrExprVar *FDescVar = nullptr, *FFormVar = nullptr, *FVersionVar = nullptr;
  // Page setup.
  TWmrExprVar *FTopVar = nullptr, *FBottomVar = nullptr, *FLeftVar = nullptr, *FRightVar = nullptr;
  TWmrExprVar *FCopiesVar = nullptr, *FRangeFromVar = nullptr, *FRangeToVar = nullptr;
  TWmrExprVar *FSizeVar = nullptr, *FSourceVar = nullptr, *FDestVar = nullptr, *FOrientVar = nullptr;
  TWmrExprVar *FFormNameVar = nullptr, *FTrueTypeVar = nullptr, *FPaperWVar = nullptr, *FPaperHVar = nullptr;
  TWmrExprVar *FDuplexVar = nullptr, *FUnitsVar = nullptr;
  TWmrExprVar *FCollatedVar = nullptr, *FAdjustVar = nullptr, *FColorVar = nullptr, *FDirectVar = nullptr,
              *FTextDriverVar = nullptr;
  TWmrExprVar *FFormStyleVar = nullptr, *FModalVar = nullptr, *FPreviewOwnerVar = nullptr,
              *FWindowStateVar = nullptr, *FZoomVar = nullptr;
  TWmrExprVar* FDetailSourceVar = nullptr;
  // Detail band.
  TWmrExprVar *FBandNameVar = nullptr, *FVisibleVar = nullptr, *FNewPageVar = nullptr, *FRepeatVar = nullptr,
              *FStretchVar = nullptr, *FHeightVar = nullptr, *FBandColorVar = nullptr, *FBorderVar = nullptr,
              *FSourceNameVar = nullptr, *FGroupNameVar = nullptr, *FGroupedOnVar = nullptr;
  // Label rows.
  TWmrExprVar *FLabelTop = nullptr, *FLabelLeft = nullptr, *FLabelHeight = nullptr, *FLabelWidth = nullptr,
              *FLabelName = nullptr, *FLabelColor = nullptr, *FLabelFont = nullptr, *FLabelBorder = nullptr,
              *FLabelFormat = nullptr, *FLabelType = nullptr, *FPropertyList = nullptr, *FValueList = nullptr;
};

// Runs the overview of page (a designed page on its report) to the screen preview; the form is
// owned by the application while it runs and freed afterwards, also when the run raises.
void QelRunOverview(TWmrPage* page);

// Lets the band manager's Overview command run QelRunOverview.
void QelInstallOverview();

} // namespace qel
