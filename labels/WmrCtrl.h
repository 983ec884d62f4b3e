#pragma once
// The printable labels a band holds: the label base with the print protocol bands drive, the
// border routine shared with bands and the page, and the text labels (single line and memo).
#include "data/WmrData.h"
#include "data/WmrVar.h"
#include "engine/WmrBorder.h"
#include "engine/WmrRep.h"
#include "output/QelMemoU.h"
#include "platform/controls/Controls.h"
#include "platform/graphics/Graphics.h"

#include <algorithm>
#include <memory>

namespace qel {

class TQelCanvas;
class TWmrLabel;

enum TWmrClipTypes { ctDefault, ctClip, ctNoClip };
inline constexpr const char* WmrClipTypesNames[] = {"ctDefault", "ctClip", "ctNoClip"};
inline constexpr TEnumInfo WmrClipTypesInfo("TWmrClipTypes", WmrClipTypesNames);

enum TWmrVerticalAlign { laTop, laMiddle, laBottom, laCenterVert };
inline constexpr const char* WmrVerticalAlignNames[] = {"laTop", "laMiddle", "laBottom", "laCenterVert"};
inline constexpr TEnumInfo WmrVerticalAlignInfo("TWmrVerticalAlign", WmrVerticalAlignNames);

enum TWmrHorizontalAlign { laLeft, laCenter, laRight };
inline constexpr const char* WmrHorizontalAlignNames[] = {"laLeft", "laCenter", "laRight"};
inline constexpr TEnumInfo WmrHorizontalAlignInfo("TWmrHorizontalAlign", WmrHorizontalAlignNames);

// Text angle in degrees, 0..360; larger values are taken as 360.
using TWmrRotateFont = Word;
// Line height of wrapped text in percent of the font height, 25..300; values outside are taken
// as the nearest end.
using TWmrWrapHeightPercent = Word;

using TWmrLabelPrintWhenEvent = TMethod<TWmrLabel*, bool&>;
using TWmrLabelPrintEvent = TMethod<TWmrLabel*>;

class TWmrLabel : public TGraphicControl, public TWmrBandLabel {
  QEL_CLASS(TWmrLabel, TGraphicControl)
public:
  explicit TWmrLabel(TComponent* owner);
  ~TWmrLabel() override;

  TWmrBand* Band() const;
  TWmrPage* Page() const;
  Integer PixelsPerInch() const;

  TWmrClipTypes ClipType() const { return FClipType; }
  void SetClipType(TWmrClipTypes v) { FClipType = v; }
  TWmrVerticalAlign AlignVertical() const { return FAlignVertical; }
  void SetAlignVertical(TWmrVerticalAlign v);
  TWmrHorizontalAlign AlignHorizontal() const { return FAlignHorizontal; }
  void SetAlignHorizontal(TWmrHorizontalAlign v);
  TWmrBorderType BorderType() const { return FBorderType; }
  virtual void SetBorderType(TWmrBorderType v);
  Integer BorderMargin() const { return FBorderMargin; }
  void SetBorderMargin(Integer v);
  TQelShadePercent Shade() const { return FShade; }
  virtual void SetShade(TQelShadePercent v);
  bool Transparent() const { return !ControlStyle().Contains(csOpaque); }
  void SetTransparent(bool v);
  TWmrRotateFont RotateFont() const { return FRotateFont; }
  virtual void SetRotateFont(TWmrRotateFont v);
  bool WrapText() const { return FWrapText; }
  virtual void SetWrapText(bool v);
  bool Stretch() const { return FStretch; }
  virtual void SetStretch(bool v);
  Integer Row() const { return FRow; }
  void SetRow(Integer v) { FRow = v; }
  bool RtfPrint() const { return FRtfPrint; }
  void SetRtfPrint(bool v) { FRtfPrint = v; }
  bool IsVisible() const { return FIsVisible; }
  void SetIsVisible(bool v) { FIsVisible = v; }
  bool AutoSize() const { return FAutoSize; }
  // At design time the label then takes the size of its caption.
  void SetAutoSize(bool v);
  TBrush* Brush() const { return FBrush.get(); }
  void SetBrush(const TBrush* v);
  TPen* Pen() const { return FPen.get(); }
  void SetPen(const TPen* v);

  TWmrLabelPrintWhenEvent LabelPrintWhen;
  TWmrLabelPrintEvent OnBeforePrint;
  TWmrLabelPrintEvent OnAfterPrint;

  bool EndPrint() const override { return FEndPrint; }
  void SetEndPrint(bool v) { FEndPrint = v; }
  bool FirstTime() const { return FFirstTime; }
  void SetFirstTime(bool v) { FFirstTime = v; }
  bool Painting() const { return FPainting; }

  virtual QString GetDataNow();
  virtual QString GetDisplayText();
  QString DataNow() { return GetDataNow(); }
  QString DisplayText() { return GetDisplayText(); }
  bool PrintOk();
  bool ClipRect() const;
  Word AlignFlags() const;
  Integer XPos() const;
  Integer YPos() const;
  Integer GetXSpot(Integer x) const;
  Integer GetYSpot(Integer y) const;
  // Tab position relative to the band, in layout pixels.
  Integer GetTabPos() const override;
  TWmrTabAlignment GetTabAlign() const;
  // A tab position in layout pixels as twips of the document at pixelsPerInch.
  static Integer TabTwips(Integer pixels, Integer pixelsPerInch);

  // The print protocol (see TWmrBandLabel).
  void Print(TWmrPage* page, Integer space) override;
  void StartPrint() override;
  Integer SpendHeight(TWmrPage* page, Integer space) override;
  Integer PrintHeight(TWmrPage* page, Integer space, Integer taking) override;
  virtual void PrintLabel(TQelCanvas& canvas, const RECT& rect, Integer space);
  void PrintTab(TWmrPage* page, TWmrRtfFile& rtf, Integer row) override;
  void PrintRtf(TWmrPage* page, TWmrRtfFile& rtf, Integer row) override;

  void SetParent(TWinControl* parent) override;

protected:
  void Loaded() override;
  void Paint() override;
  void FontChanged() override;
  void CMTextChanged(TMessage& message);
  // The caption's width and the font's height, each with the border margin on both sides, and the
  // font's widest character; only while the label is designed, not read, and not printing.
  void AdjustSize();
  virtual void LabelChanged();
  void BeforePrint();
  void AfterPrint();
  void InitPrint(TQelCanvas& canvas, const RECT& rect);
  void PrintBorder(TQelCanvas& canvas, const RECT& rect);
  // The canvas of the page's output job; raises when the page has none.
  TQelCanvas& PageCanvas(TWmrPage* page) const;
  // The preparation of the stretching kinds: false, with the label ended, when it does not print
  // or stays out of a rich-text document.
  bool PrepareStart();
  // The band being printed starts at the top of the page's band area: nothing printed above it on
  // this page, so a slice that fits nothing here fits nowhere.
  static bool FreshPage(const TWmrPage* page);
  // Font, alignment and angle, then the text at (x, y), clipped or not.
  void DrawText(TQelCanvas& canvas, const RECT& rect, const QString& text);
  // The document row the label writes on; a negative Row, which no row would reach, counts as 0.
  Integer RtfRow() const { return std::max<Integer>(FRow, 0); }
  // The label's font without underline: the tab before the text is written in it.
  void SelectRtfTabFont(TWmrRtfFile& rtf) const;
  // A single-line label's document row: BeginRtfRow says whether row is the label's (ending a
  // label that no longer prints) and starts it; EndRtfRow writes the tab and text and ends the label.
  bool BeginRtfRow(TWmrRtfFile& rtf, Integer row);
  void EndRtfRow(TWmrRtfFile& rtf, const QString& text);
  // The text a single-line label writes into a document.
  virtual QString RtfText() { return GetDataNow(); }

  bool FEndPrint = false;
  bool FFirstTime = false;
  bool FPainting = false;

private:
  TWmrClipTypes FClipType = ctDefault;
  TWmrVerticalAlign FAlignVertical = laBottom;
  TWmrHorizontalAlign FAlignHorizontal = laLeft;
  TWmrBorderType FBorderType = btNone;
  Integer FBorderMargin = 2;
  TQelShadePercent FShade = spNone;
  TWmrRotateFont FRotateFont = 0;
  bool FWrapText = false;
  bool FStretch = false;
  Integer FRow = 0;
  bool FRtfPrint = true;
  bool FIsVisible = true;
  bool FAutoSize = false;
  std::unique_ptr<TBrush> FBrush;
  std::unique_ptr<TPen> FPen;
  std::unique_ptr<TBrush> FWorkBrush;
};

// Text printed as one line at the alignment anchor, or as memo lines that may stretch the band
// and continue on following pages.
class TWmrTVLabel : public TWmrLabel {
  QEL_CLASS(TWmrTVLabel, TWmrLabel)
public:
  explicit TWmrTVLabel(TComponent* owner);
  ~TWmrTVLabel() override;

  TStrings* Lines() const { return FLines.get(); }
  void SetLines(const TStrings* v);
  TWmrWrapHeightPercent WrapHeightPercent() const { return FWrapHeightPercent; }
  void SetWrapHeightPercent(TWmrWrapHeightPercent v);
  bool JustifyMemo() const { return FJustifyMemo; }
  void SetJustifyMemo(bool v);
  bool SuppressBlankLines() const { return FSuppressBlankLines; }
  void SetSuppressBlankLines(bool v) { FSuppressBlankLines = v; }
  bool SuppressWhiteSpace() const { return FSuppressWhiteSpace; }
  void SetSuppressWhiteSpace(bool v) { FSuppressWhiteSpace = v; }
  TQelMemo* QelMemo() const { return FQelMemo.get(); }
  TWmrVar* Variable() const { return FVariable; }
  // A total variable is refused: its value depends on a level, which only a total label names.
  void SetVariable(TWmrVar* v);
  TWmrFormat* DataFormat() const { return FDataFormat.get(); }
  bool SuppressRepeats() const { return FSuppressRepeats; }
  void SetSuppressRepeats(bool v) { FSuppressRepeats = v; }
  bool UseDisplayText() const { return FUseDisplayText; }
  void SetUseDisplayText(bool v) { FUseDisplayText = v; }
  // The variable label takes its text from its variable; the text label only from itself.
  virtual bool IsVarLabel() const { return false; }
  Integer DataRow() const { return FDataRow; }
  void SetDataRow(Integer v) { FDataRow = v; }

  virtual bool IsMemo() const;
  QString GetDisplayText() override;
  QString GetDataNow() override;
  void StartPrint() override;
  void Print(TWmrPage* page, Integer space) override;
  Integer SpendHeight(TWmrPage* page, Integer space) override;
  Integer PrintHeight(TWmrPage* page, Integer space, Integer taking) override;
  void PrintLabel(TQelCanvas& canvas, const RECT& rect, Integer space) override;
  void PrintTab(TWmrPage* page, TWmrRtfFile& rtf, Integer row) override;
  void PrintRtf(TWmrPage* page, TWmrRtfFile& rtf, Integer row) override;
  virtual void UpdateMemo();
  // Draws one memo slice; the height the slice takes from the rectangle's top.
  Integer PrintMemo(TQelCanvas& canvas, const RECT& rect, Integer space);
  // The height one memo slice needs from the band's top.
  Integer SpendMemo(TWmrPage* page, Integer space);

protected:
  void Paint() override;
  // Older stored forms hold "AutoSize": it is read and dropped.
  void DefineProperties(TFiler& filer) override;
  void Notification(TComponent* component, TOperation operation) override;
  // The text the memo lays out when there is no value to take it from.
  void LoadMemoText();
  // The single-line text of an active variable: the field's display text when asked for.
  QString VariableText();
  QString RtfText() override { return VariableText(); }

private:
  // The memo's line height, never below one pixel so that a slice always advances.
  Integer LineHeight() const;

  std::unique_ptr<TStringList> FLines;
  TWmrWrapHeightPercent FWrapHeightPercent = 100;
  bool FJustifyMemo = false;
  bool FSuppressBlankLines = false;
  bool FSuppressWhiteSpace = false;
  std::unique_ptr<TQelMemo> FQelMemo;
  TWmrVar* FVariable = nullptr;
  std::unique_ptr<TWmrFormat> FDataFormat;
  bool FSuppressRepeats = false;
  bool FUseDisplayText = false;
  Integer FDataRow = 0;
  // The slice being measured or printed starts at the top of a fresh page.
  bool FFreshPage = false;
};

// The value of a report variable, formatted for display.
class TWmrvarlabel : public TWmrTVLabel {
  QEL_CLASS(TWmrvarlabel, TWmrTVLabel)
public:
  explicit TWmrvarlabel(TComponent* owner) : TWmrTVLabel(owner) {}
  bool IsVarLabel() const override { return true; }
};

// Fixed text: a caption, or lines.
class TWmrTextLabel : public TWmrTVLabel {
  QEL_CLASS(TWmrTextLabel, TWmrTVLabel)
public:
  explicit TWmrTextLabel(TComponent* owner) : TWmrTVLabel(owner) {}
  QString GetDisplayText() override;

protected:
  // A copy made in the designer pastes as a variable label: the band rewrites the clipboard text.
  void WriteState(TWriter& writer) override;
};

// Makes the label classes known to the stored-definition reader (done once at load time).
void RegisterWmrCtrlClasses();

namespace WmrCtrlMsg {
inline const char* const FillInCaption = "Fill in caption.";
inline const char* const FillInVariable = "Fill in variable.";
inline const char* const NoTotalVariable =
    "A total variable cannot be printed by a variable label; use a total label for %1";
} // namespace WmrCtrlMsg

} // namespace qel
