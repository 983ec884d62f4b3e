#pragma once
// The designer object of a report being designed: the row of speed buttons on the report, the
// rulers above and left of the page, and the label-dropping tool; it carries out what the report
// asks of the design tools.
#include "engine/WmrRep.h"
#include "engine/WmrRuler.h"
#include "platform/controls/Buttons.h"

namespace qel {

class TQelDropLabels;

// The hook target: gives R its designer object.
void WmrRepDesign(TWmrReport* R);
// Sets the report's design hook to WmrRepDesign (done when the design library is loaded).
void InstallWmrRepDesign();
// The button glyphs, registered as named bitmaps (WMRGLASSES, WMRLEFTALIGN, ...).
void RegisterWmrButtonGlyphs();

class TWmrReportDesign : public TWmrRptDsgn {
public:
  explicit TWmrReportDesign(TWmrReport* R);
  ~TWmrReportDesign() override;

  void RepositionButtons() override;
  void SetMinMax() override;
  void CreatePageManager() override;
  void RedrawRuler() override;
  void RulerXY(Integer X, Integer Y) override;
  void RulerUpdate() override;
  void RulerInvalid() override;
  bool WmrDropOK(TObject* Source) override;
  void WmrDroplabels(TObject* Source, TObject* Sender, Integer X, Integer Y) override;

  TSpeedButton* MinMaxButton() const { return FMinMaxButton; }
  TSpeedButton* PageManButton() const { return FPageManButton; }
  TSpeedButton* AutoLabelButton() const { return FAutoLabelButton; }
  TSpeedButton* RunButton() const { return FRunButton; }
  TSpeedButton* SelectButton() const { return FSelectButton; }
  TSpeedButton* DataButton() const { return FDataButton; }
  TWmrRuler* TopRuler() const { return FTopRuler; }
  TWmrRulerContainer* LeftRuler() const { return FLeftRuler; }
  TQelDropLabels* DropForm() const;

  // The buttons' handlers (a mouse button released over the button).
  void MinMaxMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
  void SelectButtonMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
  void PageManMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
  void DataMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
  void AutoLabelMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
  void RunButtonMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
  void ReportMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
  void AlignMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y);

private:
  TSpeedButton* MakeButton(const QString& caption, const QString& glyph, const QString& hint, Integer top,
                           Integer left, Integer width, Integer height,
                           void (TWmrReportDesign::*handler)(TObject*, TMouseButton, TShiftState, Integer, Integer));
  TComponent* PageManager() const;
  // Frees a control it made unless it has gone already.
  static void FreeMade(quint64 handle);

  TSpeedButton* FLeftAlignButton = nullptr;
  TSpeedButton* FCenterAlignButton = nullptr;
  TSpeedButton* FRightAlignButton = nullptr;
  TSpeedButton* FPageCenterButton = nullptr;
  TSpeedButton* FMinMaxButton = nullptr;
  TSpeedButton* FPageManButton = nullptr;
  TSpeedButton* FAutoLabelButton = nullptr;
  TSpeedButton* FRunButton = nullptr;
  TSpeedButton* FSelectButton = nullptr;
  TSpeedButton* FDataButton = nullptr;
  TSpeedButton* FRep1Button = nullptr;
  TSpeedButton* FRep2Button = nullptr;
  TWmrRuler* FTopRuler = nullptr;
  TWmrRulerContainer* FLeftRuler = nullptr;
  quint64 FDropForm = 0;
  TWmrReport* FRep;
  std::vector<quint64> FMade;
};

} // namespace qel
