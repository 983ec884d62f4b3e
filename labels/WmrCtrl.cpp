/*
 * Draws report labels as text, background and border on a printed page, as rows of a rich text
 * document, or on screen. A pass begins with StartPrint, and PrintHeight, or PrintRtf row by row,
 * then runs until FEndPrint is set. PrintOk refuses a label whose FEndPrint is set, so the flag
 * has to be cleared before the print condition can be asked again. Long texts go through a memo
 * that may need several pieces, with FDataRow holding the next line and FFirstTime marking the
 * first piece. Screen painting takes the same PrintLabel path, with FPainting telling the methods
 * that no report is being printed.
 */
#include "labels/WmrCtrl.h"
#include "labels/WmrCtrl_p.h"
#include "labels/QelRtfC.h"
#include "labels/WmrBarCode.h"
#include "labels/WmrImage.h"
#include "labels/WmrShape.h"
#include "labels/WmrTotalLabel.h"

#include "data/WmrVarKinds.h"
#include "engine/WmrRep_p.h"
#include "engine/WmrRtf.h"
#include "output/QelCanvas.h"
#include "output/QelOut.h"
#include "platform/classes/Published.h"
#include "platform/classes/Streaming.h"
#include "platform/controls/Forms.h"
#include "platform/rtl/RtlExceptions.h"

#include <algorithm>
#include <cstdlib>

namespace qel {

// ---- label base ----------------------------------------------------------------------------------

TLabelScreenDC::TLabelScreenDC(TCanvas* own) {
  if (own && own->Handle()) {
    // A borrowed handle stays with its canvas: FMade is left unset, so the destructor deletes only
    // a context made here.
    FDC = own->Handle();
    return;
  }
  const int ppi = Screen()->PixelsPerInch();
  FDC = FMade = CreateImageDC(&FProbe, ppi, ppi);
}

TLabelScreenDC::~TLabelScreenDC() {
  if (FMade) DeleteDC(FMade);
}

QEL_DEFINE_CLASS(TWmrLabel, c) {
  using L = TWmrLabel;
  c.Enum("ClipType", &L::ClipType, &L::SetClipType, WmrClipTypesInfo).Default(ctDefault);
  c.Enum("AlignVertical", &L::AlignVertical, &L::SetAlignVertical, WmrVerticalAlignInfo).Default(laBottom);
  c.Enum("AlignHorizontal", &L::AlignHorizontal, &L::SetAlignHorizontal, WmrHorizontalAlignInfo).Default(laLeft);
  c.Enum("BorderType", &L::BorderType, &L::SetBorderType, WmrBorderTypeInfo).Default(btNone);
  c.Integer("BorderMargin", &L::BorderMargin, &L::SetBorderMargin).Default(2);
  c.Enum("Shade", &L::Shade, &L::SetShade, QelShadePercentInfo).Default(spNone);
  c.Boolean("Transparent", &L::Transparent, &L::SetTransparent).Default(true);
  c.Integer("RotateFont", &L::RotateFont, &L::SetRotateFont).Default(0);
  c.Boolean("WrapText", &L::WrapText, &L::SetWrapText).Default(false);
  c.Boolean("Stretch", &L::Stretch, &L::SetStretch).Default(false);
  c.Integer("Row", &L::Row, &L::SetRow).Default(0);
  c.Boolean("RtfPrint", &L::RtfPrint, &L::SetRtfPrint).Default(true);
  c.Event("LabelPrintWhen", &L::LabelPrintWhen);
  c.Event("OnBeforePrint", &L::OnBeforePrint);
  c.Event("OnAfterPrint", &L::OnAfterPrint);
  // A new caption arrives as this message, which is how an auto-sized label follows its text.
  c.Message(CM_TEXTCHANGED, &L::CMTextChanged);
}

TWmrLabel::TWmrLabel(TComponent* owner)
    : TGraphicControl(owner), FBrush(std::make_unique<TBrush>()), FPen(std::make_unique<TPen>()),
      FWorkBrush(std::make_unique<TBrush>()) {
  TControlStyle style = ControlStyle();
  // With csSetCaption a control takes its name as its caption, and the fallbacks for an empty
  // caption would not be reached.
  style.Exclude(csSetCaption);
  style.Exclude(csOpaque);
  SetControlStyle(style);
  SetBounds(Left(), Top(), 65, 17);
}

TWmrLabel::~TWmrLabel() = default;

// Null both for a label without a parent and for a parent that is no band, so callers have to test
// the result.
TWmrBand* TWmrLabel::Band() const { return dynamic_cast<TWmrBand*>(Parent()); }

TWmrPage* TWmrLabel::Page() const {
  TWmrBand* band = Band();
  return band ? band->Page() : nullptr;
}

Integer TWmrLabel::PixelsPerInch() const {
  TWmrBand* band = Band();
  return band ? band->PixelsPerInch() : Screen()->PixelsPerInch();
}

void TWmrLabel::SetParent(TWinControl* parent) {
  if (parent == Parent()) return;
  // Refused before anything has changed, so the label stays in its old band. A null parent is
  // allowed and only takes the label out.
  if (parent && !dynamic_cast<TWmrBand*>(parent)) throw EAbort();
  // Band() reads Parent(), so the old band has to let go of the label before the inherited call
  // replaces the parent.
  if (TWmrBand* old = Band()) old->RemoveLabel(this);
  if (auto* band = dynamic_cast<TWmrBand*>(parent)) band->InsertLabel(this);
  inherited::SetParent(parent);
}

void TWmrLabel::Loaded() {
  inherited::Loaded();
  if (InState(csDesigning)) return;
  if (KeepFontHeightAt(Font(), ParentFont(), PixelsPerInch())) FontChanged();
}

void TWmrLabel::LabelChanged() { Invalidate(); }

void TWmrLabel::SetAlignVertical(TWmrVerticalAlign v) {
  if (v == FAlignVertical) return;
  FAlignVertical = v;
  LabelChanged();
}

void TWmrLabel::SetAlignHorizontal(TWmrHorizontalAlign v) {
  if (v == FAlignHorizontal) return;
  FAlignHorizontal = v;
  LabelChanged();
}

void TWmrLabel::SetBorderType(TWmrBorderType v) {
  if (v == FBorderType) return;
  FBorderType = v;
  LabelChanged();
}

void TWmrLabel::SetBorderMargin(Integer v) {
  if (v == FBorderMargin) return;
  FBorderMargin = v;
  // The margin is part of the automatic size, so here the bounds change as well as the look.
  if (FAutoSize) AdjustSize();
  else LabelChanged();
}

void TWmrLabel::SetAutoSize(bool v) {
  if (v == FAutoSize) return;
  FAutoSize = v;
  AdjustSize();
}

void TWmrLabel::CMTextChanged(TMessage&) {
  AdjustSize();
  Invalidate();
}

void TWmrLabel::FontChanged() {
  inherited::FontChanged();
  AdjustSize();
}

// Sizes the label to its caption, in the designer only. While a form is being read the stored
// bounds stand, and a printing page is left alone. With a text 80 wide, a margin of 2, a widest
// character of 20 and a font height of -13, the label becomes 80 + 4 + 20 = 104 wide and 13 + 4 =
// 17 high.
void TWmrLabel::AdjustSize() {
  if (!FAutoSize || !InState(csDesigning) || InState(csReading) || InState(csLoading)) return;
  TWmrPage* page = Page();
  if (!page || page->Printing()) return;
  TLabelScreenDC dc(nullptr);
  TCanvas canvas(dc.Handle());
  canvas.SetFont(Font());
  const Integer text = canvas.TextWidth(Caption());
  TEXTMETRICW metrics{};
  GetTextMetrics(canvas.Handle(), &metrics);
  // The context belongs to dc, so the canvas gives it up before both go out of scope.
  canvas.SetHandle(0);
  SetBounds(Left(), Top(), text + 2 * FBorderMargin + metrics.tmMaxCharWidth,
            std::abs(Font()->Height()) + 2 * FBorderMargin);
}

void TWmrLabel::SetShade(TQelShadePercent v) {
  if (v == FShade) return;
  FShade = v;
  // InitPrint paints no shade on a transparent label, so choosing one makes the label opaque.
  // Going back to spNone does not make it transparent again.
  if (v != spNone) SetTransparent(false);
  LabelChanged();
}

void TWmrLabel::SetTransparent(bool v) {
  // The setting is kept as the csOpaque style flag, the reverse of v, so there is no field to
  // compare with and each call repaints.
  TControlStyle style = ControlStyle();
  if (v) style.Exclude(csOpaque);
  else style.Include(csOpaque);
  SetControlStyle(style);
  LabelChanged();
}

void TWmrLabel::SetRotateFont(TWmrRotateFont v) {
  // Larger values are cut before the comparison, so 400 on a label already at 360 changes nothing.
  v = std::min<TWmrRotateFont>(v, 360);
  if (v == FRotateFont) return;
  FRotateFont = v;
  LabelChanged();
}

void TWmrLabel::SetWrapText(bool v) {
  if (v == FWrapText) return;
  FWrapText = v;
  // Wrapped text usually needs room to grow, so Stretch comes on with it. During loading it is
  // left alone, or a stored Stretch of false could be overridden. Turning wrapping off leaves
  // Stretch as it is.
  if (v && !InState(csLoading)) FStretch = true;
  LabelChanged();
}

void TWmrLabel::SetStretch(bool v) {
  if (v == FStretch) return;
  FStretch = v;
  LabelChanged();
}

void TWmrLabel::SetBrush(const TBrush* v) {
  FBrush->Assign(v);
  LabelChanged();
}

void TWmrLabel::SetPen(const TPen* v) {
  FPen->Assign(v);
  LabelChanged();
}

QString TWmrLabel::GetDataNow() { return GetDisplayText(); }
QString TWmrLabel::GetDisplayText() { return Caption(); }

// Says whether the label still has something to print. One print can ask more than once, as
// PrintHeight and then Print do, so a LabelPrintWhen handler may run several times for a single
// label and should not count its calls.
bool TWmrLabel::PrintOk() {
  if (!FIsVisible || FEndPrint) return false;
  if (!LabelPrintWhen) return true;
  // The handler must say yes; one that fails says no, without a message.
  bool result = false;
  try {
    LabelPrintWhen(this, result);
  } catch (...) {
    return false;
  }
  return result;
}

// The label's own choice wins over the page's. With ctDefault the page decides, and a label
// without a page is not clipped.
bool TWmrLabel::ClipRect() const {
  if (FClipType == ctClip) return true;
  if (FClipType == ctNoClip) return false;
  TWmrPage* page = Page();
  return page && page->ClipLabels();
}

// Tells the canvas which point of the text lies on the spot from GetXSpot and GetYSpot, so the
// three have to change together. laMiddle with laCenter gives 24 | 6 = 30. laTop and laCenterVert
// add no vertical bits, since for laCenterVert GetYSpot already works out the top of the text.
Word TWmrLabel::AlignFlags() const {
  Word flags = 0;
  if (FAlignVertical == laMiddle) flags = 24;
  else if (FAlignVertical == laBottom) flags = 8;
  if (FAlignHorizontal == laCenter) flags |= 6;
  else if (FAlignHorizontal == laRight) flags |= 2;
  return flags;
}

// Band coordinates, one pixel inside the edges: Left 10 and Width 65 give 11, 42 and 74 for left,
// centre and right.
Integer TWmrLabel::XPos() const {
  switch (FAlignHorizontal) {
  case laCenter: return Left() + Width() / 2;
  case laRight: return Left() + Width() - 1;
  default: return Left() + 1;
  }
}

Integer TWmrLabel::YPos() const {
  switch (FAlignVertical) {
  case laTop: return Top() + 1;
  case laBottom: return Top() + Height() - 1;
  default: return Top() + Height() / 2;
  }
}

// The horizontal anchor in canvas coordinates. With x at 100, a width of 65 and a margin of 2 it
// is 102 on the left, 132 in the centre and 163 on the right.
Integer TWmrLabel::GetXSpot(Integer x) const {
  switch (FAlignHorizontal) {
  case laCenter: return x + Width() / 2;
  case laRight: return x + Width() - FBorderMargin;
  default: return x + FBorderMargin;
  }
}

Integer TWmrLabel::GetYSpot(Integer y) const {
  switch (FAlignVertical) {
  case laTop: return y + FBorderMargin;
  case laMiddle: return y + Height() / 2;
  case laBottom: return y + Height() - FBorderMargin;
  // Takes a line as four thirds of the font height. A height of 40 with a font height of -12 gives
  // a line of 16 and a top edge (40 - 16) / 2 = 12 below y.
  case laCenterVert: return y + (Height() - (std::abs(Font()->Height()) * 4) / 3) / 2;
  }
  return y;
}

Integer TWmrLabel::GetTabPos() const {
  switch (FAlignHorizontal) {
  case laCenter: return Left() + Width() / 2;
  case laRight: return Left() + Width();
  default: return Left();
  }
}

TWmrTabAlignment TWmrLabel::GetTabAlign() const {
  switch (FAlignHorizontal) {
  case laCenter: return TWmrTabAlignment::taCenter;
  case laRight: return TWmrTabAlignment::taRight;
  default: return TWmrTabAlignment::taLeft;
  }
}

Integer TWmrLabel::TabTwips(Integer pixels, Integer pixelsPerInch) {
  if (pixelsPerInch <= 0) throw Exception(QStringLiteral("No tab position without pixels per inch"));
  // The cast keeps the fraction that integer division would lose: 48 pixels at 96 per inch are
  // half an inch, or 720 twips.
  return WmrInchesToTwips(static_cast<double>(pixels) / pixelsPerInch);
}

// Selects the label's font without underline, so that the gap made by the tab is not underlined.
// The change is made on a copy; the label's own font keeps its style.
void TWmrLabel::SelectRtfTabFont(TWmrRtfFile& rtf) const {
  TFont plain;
  plain.AssignFont(*Font());
  TFontStyles style = plain.Style();
  style.Exclude(fsUnderline);
  plain.SetStyle(style);
  rtf.SetFont(plain);
}

void TWmrLabel::PrintTab(TWmrPage* page, TWmrRtfFile& rtf, Integer row) {
  // The stop is defined under the same conditions as PrintRtf writes its tab, so stops and tabs on
  // a row stay matched.
  if (!FRtfPrint || row != RtfRow() || !PrintOk()) return;
  rtf.DefineTab(TabTwips(GetTabPos(), page ? page->PixelsPerInch() : PixelsPerInch()), GetTabAlign());
}

// True means that OnBeforePrint has run and the tab font is selected, so the caller has to finish
// with EndRtfRow. On a row that is not the label's own it returns false without ending the label,
// which is still waiting for its row.
bool TWmrLabel::BeginRtfRow(TWmrRtfFile& rtf, Integer row) {
  // A label that no longer prints is done with the band: waiting for it would never end.
  if (!FRtfPrint || !PrintOk()) {
    FEndPrint = true;
    return false;
  }
  if (row != RtfRow()) return false;
  BeforePrint();
  SelectRtfTabFont(rtf);
  return true;
}

void TWmrLabel::EndRtfRow(TWmrRtfFile& rtf, const QString& text) {
  rtf.Tab();
  // The tab has gone out in the plain font; the text needs the label's own font, underline
  // included.
  rtf.SetFont(*Font());
  rtf.TextOut(text);
  AfterPrint();
  FEndPrint = true;
}

void TWmrLabel::PrintRtf(TWmrPage*, TWmrRtfFile& rtf, Integer row) {
  // RtfText is read after BeginRtfRow, so what OnBeforePrint changes still reaches the document.
  if (BeginRtfRow(rtf, row)) EndRtfRow(rtf, RtfText());
}

void TWmrLabel::BeforePrint() {
  if (!OnBeforePrint) return;
  try {
    OnBeforePrint(this);
  } catch (...) {
    // A failing handler is reported to the application and the label is printed all the same.
    Application()->HandleException(this);
  }
}

void TWmrLabel::AfterPrint() {
  if (!OnAfterPrint) return;
  try {
    OnAfterPrint(this);
  } catch (...) {
    Application()->HandleException(this);
  }
}

TQelCanvas& TWmrLabel::PageCanvas(TWmrPage* page) const {
  if (!page || !page->PrintTo()) throw Exception(QStringLiteral("Label %1 has no output to print on").arg(Name()));
  return page->PrintTo()->QelCanvas();
}

// The previous band pass ended the label; the print condition is asked afresh for this one.
bool TWmrLabel::PrepareStart() {
  // Has to come first, because PrintOk answers no for as long as the flag is set.
  FEndPrint = false;
  TWmrPage* page = Page();
  // In a rich text report a label with RtfPrint off is ended at once, so nothing waits for it.
  if (!PrintOk() || (!FRtfPrint && page && page->OutputType() == otRichText)) {
    FEndPrint = true;
    return false;
  }
  return true;
}

bool TWmrLabel::FreshPage(const TWmrPage* page) { return page && page->LastPagePos() == page->YPos(); }

void TWmrLabel::StartPrint() {
  FEndPrint = false;
  FEndPrint = !PrintOk();
}

// Prints the whole label in one go, whatever an earlier pass left in FEndPrint, and ends it even
// when the print condition says no. The rectangle is the page's current position plus the label's
// place in the band.
void TWmrLabel::Print(TWmrPage* page, Integer space) {
  FEndPrint = false;
  if (PrintOk()) {
    BeforePrint();
    const Integer x = page->XPos() + Left(), y = page->YPos() + Top();
    PrintLabel(PageCanvas(page), RECT{x, y, x + Width(), y + Height()}, space);
    AfterPrint();
  }
  FEndPrint = true;
}

// Heights count from the top of the band, so Top() is included. A label that does not print needs
// no room.
Integer TWmrLabel::SpendHeight(TWmrPage*, Integer) { return PrintOk() ? Top() + Height() : 0; }

Integer TWmrLabel::PrintHeight(TWmrPage* page, Integer space, Integer) {
  Integer used = 0;
  if (PrintOk()) {
    Print(page, space);
    used = Top() + Height();
  }
  // Set also when nothing was printed, or the label would still count as unfinished.
  FEndPrint = true;
  return used;
}

void TWmrLabel::InitPrint(TQelCanvas& canvas, const RECT& rect) {
  // The style and colour changes below are made on a work copy, so the label's own brush keeps its
  // settings.
  FWorkBrush->Assign(FBrush.get());
  if (Transparent()) {
    FWorkBrush->SetStyle(bsClear);
    FWorkBrush->SetColor(clWhite);
    canvas.SetBrush(*FWorkBrush);
    return;
  }
  FWorkBrush->SetStyle(bsSolid);
  // A shade takes the place of the label's colour and is laid over white.
  if (FShade != spNone) {
    FWorkBrush->SetColor(clWhite);
    canvas.SetBrush(*FWorkBrush);
    canvas.ShadeRect(rect, FShade);
  } else {
    FWorkBrush->SetColor(Color());
    canvas.SetBrush(*FWorkBrush);
    canvas.FillRect(rect);
  }
  // The background is done; a clear brush keeps the text and border that follow from filling over
  // it.
  canvas.Brush().SetStyle(bsClear);
}

void TWmrLabel::PrintBorder(TQelCanvas& canvas, const RECT& rect) { WmrDrawBorder(canvas, rect, FBorderType, FPainting); }

void TWmrLabel::DrawText(TQelCanvas& canvas, const RECT& rect, const QString& text) {
  const Integer x = GetXSpot(rect.left), y = GetYSpot(rect.top);
  InitPrint(canvas, rect);
  canvas.SetFont(*Font());
  if (InState(csDesigning)) {
    const Integer screen = Screen()->PixelsPerInch();
    // Undoes the screen's scaling in the designer: on a screen with twice DefaultPixelsPerInch a
    // font of size 12 is drawn at size 6.
    if (screen > 0) canvas.Font().SetSize(Font()->Size() * DefaultPixelsPerInch / screen);
  }
  canvas.SetTextAlign(AlignFlags());
  canvas.SetFontAngle(FRotateFont);
  if (ClipRect()) canvas.TextRect(rect, x, y, text);
  else canvas.Textout(x, y, text);
  // The border comes last so that neither background nor text covers it.
  PrintBorder(canvas, rect);
}

void TWmrLabel::PrintLabel(TQelCanvas& canvas, const RECT& rect, Integer) { DrawText(canvas, rect, GetDataNow()); }

void TWmrLabel::Paint() {
  TCanvas* surface = Canvas();
  if (!surface) return;
  // While this is set, labels without content show a prompt instead of nothing. It has to be
  // cleared on a failure too, or a later print would show the prompts as well.
  FPainting = true;
  try {
    TQelCanvas canvas;
    canvas.SetDestination(adPrinter);
    canvas.SetHandle(surface->Handle());
    PrintLabel(canvas, RECT{0, 0, Width() - 1, Height() - 1}, Height());
    // The surface keeps its handle; the temporary canvas only borrowed it.
    canvas.SetHandle(0);
  } catch (...) {
    FPainting = false;
    throw;
  }
  FPainting = false;
}

// ---- text labels ---------------------------------------------------------------------------------

QEL_DEFINE_CLASS(TWmrTVLabel, c) {
  using L = TWmrTVLabel;
  c.Publish("Color");
  c.Publish("Font");
  c.Publish("ParentColor");
  c.Publish("ParentFont");
  c.Integer("WrapHeightPercent", &L::WrapHeightPercent, &L::SetWrapHeightPercent).Default(100);
  c.Boolean("JustifyMemo", &L::JustifyMemo, &L::SetJustifyMemo).Default(false);
  c.Strings("Lines", &L::Lines);
  c.Boolean("SuppressBlankLines", &L::SuppressBlankLines, &L::SetSuppressBlankLines).Default(false);
  c.Boolean("SuppressWhiteSpace", &L::SuppressWhiteSpace, &L::SetSuppressWhiteSpace).Default(false);
}

QEL_DEFINE_CLASS(TWmrvarlabel, c) {
  using L = TWmrvarlabel;
  c.Component("Variable", &L::Variable, &L::SetVariable);
  c.Object("DataFormat", &L::DataFormat);
  c.Boolean("SuppressRepeats", &L::SuppressRepeats, &L::SetSuppressRepeats).Default(false);
  c.Publish("Caption");
  c.Boolean("UseDisplayText", &L::UseDisplayText, &L::SetUseDisplayText).Default(false);
}

QEL_DEFINE_CLASS(TWmrTextLabel, c) {
  using L = TWmrTextLabel;
  c.Publish("Caption");
  c.Boolean("AutoSize", &L::AutoSize, &L::SetAutoSize).Default(false);
}

TWmrTVLabel::TWmrTVLabel(TComponent* owner)
    : TWmrLabel(owner), FLines(std::make_unique<TStringList>()), FQelMemo(std::make_unique<TQelMemo>()),
      FDataFormat(std::make_unique<TWmrFormat>()) {
  // LoadMemoText saves these lines into the same stream that otherwise takes UTF-16 text.
  FLines->SetEncoding(TTextEncoding::Unicode);
  FDataFormat->SetWmrLabel(this);
}

void TWmrTVLabel::SetVariable(TWmrVar* v) {
  // A total variable is refused before anything changes, so the former variable stays connected.
  if (v && v->IsTotalVar())
    throw Exception(QString::fromUtf8(WmrCtrlMsg::NoTotalVariable).arg(v->Name()));
  if (v == FVariable) return;
  if (FVariable) FVariable->RemoveFreeNotification(this);
  FVariable = v;
  // The notice is what lets Notification clear the pointer when the variable is destroyed first.
  // The old variable's notice is withdrawn above for the same reason.
  if (v) v->FreeNotification(this);
  LabelChanged();
}

void TWmrTVLabel::Notification(TComponent* component, TOperation operation) {
  inherited::Notification(component, operation);
  if (operation == opRemove && component == FVariable) FVariable = nullptr;
}

TWmrTVLabel::~TWmrTVLabel() = default;

void TWmrTVLabel::SetLines(const TStrings* v) {
  if (v) FLines->Assign(*v);
  else FLines->Clear();
  LabelChanged();
}

void TWmrTVLabel::SetWrapHeightPercent(TWmrWrapHeightPercent v) {
  // Values outside the range are moved to its nearer end, so 10 becomes 25 and 500 becomes 300.
  v = std::clamp<TWmrWrapHeightPercent>(v, 25, 300);
  if (v == FWrapHeightPercent) return;
  FWrapHeightPercent = v;
  LabelChanged();
}

void TWmrTVLabel::SetJustifyMemo(bool v) {
  if (v == FJustifyMemo) return;
  FJustifyMemo = v;
  LabelChanged();
}

// Chooses between the memo path and the single line path for measuring, printing and rich text. A
// variable label showing a memo or blob is a memo even without WrapText; other labels are one only
// with it.
bool TWmrTVLabel::IsMemo() const {
  if (!IsVarLabel() || !FVariable) return WrapText();
  const TWmrDataTypes kind = FVariable->DataType();
  return kind == dtypeMemo || kind == dtypeBlob || WrapText();
}

QString TWmrTVLabel::GetDisplayText() {
  if (FVariable) return FVariable->Name();
  return FPainting ? QString::fromUtf8(WmrCtrlMsg::FillInVariable) : QString();
}

void TWmrTextLabel::WriteState(TWriter& writer) {
  inherited::WriteState(writer);
  if (TWmrBand* band = Band()) band->LabelCopied(Name());
}

QString TWmrTextLabel::GetDisplayText() {
  if (!Caption().isEmpty()) return Caption();
  return FPainting ? QString::fromUtf8(WmrCtrlMsg::FillInCaption) : QString();
}

// Finds the text for a single line. In the designer, or before the variable is initialized, it
// tries to open the variable and read its current value; otherwise it takes the value the variable
// already holds. If that yields nothing, the caption, the first of the lines and the display text
// are tried in that order.
QString TWmrTVLabel::GetDataNow() {
  if (FVariable) {
    if (InState(csDesigning) || !FVariable->Initialized()) {
      if (!FVariable->Initialized()) FVariable->Initialize();
      if (FVariable->Active()) {
        const TWmrDataTypes kind = FVariable->DataType();
        // These kinds have no short text of their own, so the display text stands in for the
        // contents.
        if (kind == dtypeBlob || kind == dtypeMemo || kind == dtypeGraphic) {
          if (const QString shown = GetDisplayText(); !shown.isEmpty()) return shown;
        } else if (TWmrData* value = FVariable->DataNow()) {
          return FDataFormat->FormatAsString(*value);
        }
      }
    } else if (TWmrData* value = FVariable->Data()) {
      return FDataFormat->FormatAsString(*value);
    }
  }
  if (!Caption().isEmpty()) return Caption();
  return FLines->Count() > 0 ? FLines->Get(0) : GetDisplayText();
}

namespace {
void WriteUtf16(TStream& stream, const QString& text) {
  // The byte order mark goes out even for an empty text. "A" becomes FF FE 41 00.
  const unsigned char bom[2] = {0xFF, 0xFE};
  stream.Write(bom, 2);
  // QString holds UTF-16 in the host's order; the memo reads little-endian.
  QByteArray bytes;
  bytes.reserve(text.size() * 2);
  for (QChar ch : text) {
    bytes.append(static_cast<char>(ch.unicode() & 0xFF));
    bytes.append(static_cast<char>(ch.unicode() >> 8));
  }
  if (!bytes.isEmpty()) stream.Write(bytes.constData(), bytes.size());
}
} // namespace

QString TWmrTVLabel::VariableText() {
  if (FUseDisplayText)
    if (auto* db = dynamic_cast<TWmrDBVar*>(FVariable)) return db->DisplayText();
  return GetDataNow();
}

// Fills the memo's stream, which UpdateMemo has just emptied. An active variable is the only
// source, even when its value is empty; caption, lines and display text count only without one.
void TWmrTVLabel::LoadMemoText() {
  TMemoryStream* stream = FQelMemo->MemoStream();
  if (FVariable && FVariable->Active()) {
    auto* db = dynamic_cast<TWmrDBVar*>(FVariable);
    const TWmrDataTypes kind = FVariable->DataType();
    if (db && FUseDisplayText) {
      WriteUtf16(*stream, db->DisplayText());
    } else if (kind == dtypeMemo || kind == dtypeBlob) {
      TStream& value = FVariable->AsStream();
      // The stream may have been read before and left at its end.
      value.SetPosition(0);
      stream->CopyFrom(value, 0);
    } else if (TWmrData* value = FVariable->DataNow()) {
      TStream& text = FDataFormat->FormatAsStream(*value);
      text.SetPosition(0);
      stream->CopyFrom(text, 0);
    }
    return;
  }
  if (!Caption().isEmpty()) WriteUtf16(*stream, Caption());
  else if (FLines->Count() > 0) FLines->SaveToStream(*stream);
  else if (const QString text = GetDisplayText(); !text.isEmpty()) WriteUtf16(*stream, text);
}

// Lays the text out afresh from the current value and settings. It runs before each measuring or
// printing step, since the variable may have moved on, and FDataRow counts in the lines it
// produces.
void TWmrTVLabel::UpdateMemo() {
  TQelMemo& memo = *FQelMemo;
  memo.MemoStream()->Clear();
  TWmrPage* page = Page();
  memo.SetTextDriverCompatibility(page && page->PageSetup()->TextDriverCompatibility());
  memo.SetPixelsPerInch(PixelsPerInch());
  memo.SetFont(Font());
  if (InState(csDesigning)) {
    const Integer screen = Screen()->PixelsPerInch();
    if (screen > 0) memo.Font()->SetSize(Font()->Size() * DefaultPixelsPerInch / screen);
  }
  // The margin is taken off on both sides: a width of 65 with a margin of 2 leaves 61 for the
  // text.
  memo.SetWidth(Width() - 2 * BorderMargin());
  memo.SetWrapText(WrapText());
  memo.SetWrapHeightPercent(FWrapHeightPercent);
  memo.SetSuppressBlankLines(FSuppressBlankLines);
  memo.SetSuppressWhiteSpace(FSuppressWhiteSpace);
  if (FJustifyMemo) memo.SetMemoAlignment(maJustify);
  else memo.SetMemoAlignment(AlignHorizontal() == laCenter ? maCenter : AlignHorizontal() == laRight ? maRight : maLeft);
  LoadMemoText();
  // Writing left the position at the end; the memo has to build its lines from the start.
  memo.MemoStream()->SetPosition(0);
  memo.UpdateMemo();
}


// Never below 1, because callers divide by it.
Integer TWmrTVLabel::LineHeight() const { return std::max<Integer>(1, FQelMemo->LineHeight()); }

// Prints the lines from FDataRow on that fit into space and returns the height used. With Stretch,
// ten lines of height 15, a margin of 2 and a space of 100, the first piece takes (100 - 4) / 15 =
// 6 lines and 6 * 15 + 4 = 94 pixels, or the label's height if that is more. The next takes the
// remaining 4 lines in 64 pixels and sets FEndPrint.
Integer TWmrTVLabel::PrintMemo(TQelCanvas& canvas, const RECT& rect, Integer space) {
  canvas.SetFontAngle(0);
  UpdateMemo();
  const Integer lh = LineHeight(), bm = BorderMargin(), lines = FQelMemo->MemoLines();
  Integer n = 0, a = 0;
  if (Stretch()) {
    n = (space - 2 * bm) / lh;
    // The first piece shows at least one line, even where the space is too small for it.
    if (FFirstTime) n = std::max<Integer>(n, 1);
    // A line taller than an empty page would otherwise ask for page after page.
    if (FFreshPage) n = std::max<Integer>(n, 1);
    // Applied after the minimums above, so they cannot ask for lines the memo does not have.
    n = std::clamp<Integer>(n, 0, std::max<Integer>(0, lines - FDataRow));
    a = n * lh + 2 * bm;
    if (FFirstTime) a = std::max(a, Height());
    if (lines == 0 || FDataRow + n >= lines) FEndPrint = true;
    // With no line printed, the whole space is reported as used and FDataRow stays where it is.
    if (n == 0 && lines > 0) {
      a = space;
      if (FFirstTime) a = std::max(a, Height());
    }
  } else {
    a = Height();
    // Without Stretch the label keeps its height and is done after one piece: a height of 50 with
    // a margin of 2 and lines of 15 shows 46 / 15 = 3 lines, and the rest are dropped.
    n = std::min<Integer>(std::max<Integer>((Height() - 2 * bm) / lh, 1), std::max<Integer>(0, lines - FDataRow));
    FEndPrint = true;
  }
  InitPrint(canvas, RECT{rect.left, rect.top, rect.left + Width(), rect.top + a - 1});
  if (n > 0) {
    FQelMemo->SetRangeBegin(FDataRow);
    // The end of the range is inclusive, hence the - 1.
    FQelMemo->SetRangeEnd(FDataRow + n - 1);
    FQelMemo->Print(canvas, rect.left + bm, rect.top + bm);
    // The range is taken back so that this piece's lines do not limit a later use of the memo.
    FQelMemo->SetRangeBegin(-1);
    FQelMemo->SetRangeEnd(-1);
  }
  // On screen the border follows the painted rectangle; on paper it follows the height really
  // used, which may differ from the label's own.
  if (FPainting) PrintBorder(canvas, rect);
  else PrintBorder(canvas, RECT{rect.left, rect.top, rect.left + Width(), rect.top + a});
  FDataRow += n;
  return a;
}

// Works out, without printing, the height PrintHeight will need. Its line counts follow those in
// PrintMemo, so a change to one has to be made in the other.
Integer TWmrTVLabel::SpendMemo(TWmrPage* page, Integer space) {
  UpdateMemo();
  const Integer lh = LineHeight(), bm = BorderMargin(), lines = FQelMemo->MemoLines();
  if (FSuppressWhiteSpace && !FFirstTime)
    while (FDataRow < lines && FQelMemo->MemoStrings()->Get(FDataRow).trimmed().isEmpty()) ++FDataRow;
  if (!Stretch()) return Top() + Height();
  const Integer left = std::max<Integer>(0, lines - FDataRow);
  if (FFirstTime) {
    // Answers with more than the space offered, so the caller can see that the label does not fit:
    // space 30, Top 5 and height 40 give 45.
    if (space - Top() < Height()) return Top() + Height();
    const Integer n = std::clamp<Integer>((space - Top() - 2 * bm) / lh, 0, left);
    return std::max(Top() + n * lh + 2 * bm, Top() + Height());
  }
  const Integer n = std::clamp<Integer>(std::max<Integer>((space - 2 * bm) / lh, FreshPage(page) ? 1 : 0), 0, left);
  // The extra pixel matches PrintHeight, which starts a continued piece one pixel down. Four
  // remaining lines of 15 with a margin of 2 need 60 + 4 + 1 = 65.
  return n * lh + 2 * bm + 1;
}

Integer TWmrTVLabel::SpendHeight(TWmrPage* page, Integer space) {
  if (!PrintOk()) return 0;
  if (IsMemo()) return SpendMemo(page, space);
  return Top() + Height();
}

void TWmrTVLabel::StartPrint() {
  if (!PrepareStart()) return;
  FDataRow = 0;
  FFirstTime = true;
  UpdateMemo();
}

void TWmrTVLabel::Print(TWmrPage* page, Integer space) {
  FDataRow = 0;
  FFirstTime = true;
  // PrintMemo expects the space below the label's top edge, so Top() comes off for a memo.
  TWmrLabel::Print(page, IsMemo() ? space - Top() : space);
}

// Prints the next piece and returns the height used, counted from the band's top for the first
// piece. A memo is called again until FEndPrint is set. OnBeforePrint runs with the first piece
// only and OnAfterPrint with the last, however many pieces lie between.
Integer TWmrTVLabel::PrintHeight(TWmrPage* page, Integer space, Integer) {
  if (!PrintOk()) {
    FEndPrint = true;
    FFirstTime = false;
    return 0;
  }
  Integer used = 0;
  if (IsMemo()) {
    const bool first = FFirstTime;
    if (first) BeforePrint();
    TQelCanvas& canvas = PageCanvas(page);
    const Integer x = page->XPos() + Left();
    FFreshPage = !first && FreshPage(page);
    if (first) {
      const Integer y = page->YPos() + Top();
      used = Top() + PrintMemo(canvas, RECT{x, y, x + Width(), y + Height()}, space - Top());
    } else {
      // A continued piece starts at the top of the space and not at the label's place in the band.
      const Integer y = page->YPos() + 1;
      used = PrintMemo(canvas, RECT{x, y, x + Width(), y + Height()}, space);
    }
    // Cleared again so that a later Print or Paint does not inherit the one-line minimum.
    FFreshPage = false;
    if (FEndPrint) AfterPrint();
  } else {
    TWmrLabel::Print(page, space);
    used = Top() + Height();
  }
  FFirstTime = false;
  return used;
}

void TWmrTVLabel::PrintLabel(TQelCanvas& canvas, const RECT& rect, Integer space) {
  if (IsMemo()) {
    PrintMemo(canvas, rect, space);
    return;
  }
  if (FVariable) {
    if (FPainting && !FVariable->Initialized()) FVariable->Initialize();
    if (FVariable->Active()) {
      if (FSuppressRepeats) {
        TWmrData* now = FVariable->DataNow();
        TWmrData* last = FVariable->DataLast();
        // A repeated value returns before DrawText, so its background and border are left out as
        // well. The values are compared as plain strings, not as formatted.
        if (now && last && now->AsString() == last->AsString()) return;
      }
      DrawText(canvas, rect, VariableText());
      return;
    }
  }
  DrawText(canvas, rect, GetDataNow());
}

// A memo label writes memo line r on row Row + r, its tab-separated parts each behind a tab
// stop of their own.
void TWmrTVLabel::PrintTab(TWmrPage* page, TWmrRtfFile& rtf, Integer row) {
  if (!IsMemo()) {
    TWmrLabel::PrintTab(page, rtf, row);
    return;
  }
  if (!RtfPrint() || row < RtfRow() || !PrintOk()) return;
  UpdateMemo();
  const Integer r = row - RtfRow(), lines = FQelMemo->MemoLines();
  if (r >= lines) return;
  FQelMemo->ParseString(FQelMemo->MemoStrings()->Get(r));
  const auto& parts = FQelMemo->Parts();
  const Integer bm = BorderMargin(), ppi = PixelsPerInch();
  for (size_t i = 0; i < parts.size(); ++i) {
    const TQelTabStringPos& part = *parts[i];
    Integer p = 0;
    switch (AlignHorizontal()) {
    case laCenter:
      // A single part is centred on the label; several are each centred on their own place in the
      // line.
      p = parts.size() == 1 ? Left() + Width() / 2 : Left() + bm + part.Pos + part.Width / 2;
      break;
    case laRight:
      // The last part ends at the label's right margin, the others at their own right ends. With
      // Left 10, Width 200 and margin 2, XPos() is 209: the last stop is at 207, and a part at 0
      // with width 40 gets 209 - 2 - 200 + 40 = 47.
      p = i + 1 == parts.size() ? XPos() - bm : XPos() - bm - Width() + part.Pos + part.Width;
      break;
    default: p = XPos() + bm + part.Pos; break;
    }
    rtf.DefineTab(TabTwips(p, ppi), GetTabAlign());
  }
}

void TWmrTVLabel::PrintRtf(TWmrPage* page, TWmrRtfFile& rtf, Integer row) {
  if (!IsMemo()) {
    TWmrLabel::PrintRtf(page, rtf, row);
    return;
  }
  if (!RtfPrint() || !PrintOk()) {
    FEndPrint = true;
    return;
  }
  UpdateMemo();
  const Integer lines = FQelMemo->MemoLines(), r = row - RtfRow();
  if (lines == 0) {
    FEndPrint = true;
    return;
  }
  // The label's first row is still to come, so it is neither written nor ended.
  if (r < 0) return;
  if (r < lines) {
    // Unlike on paper, both print events run for each memo line written.
    BeforePrint();
    SelectRtfTabFont(rtf);
    // Split in the same way as in PrintTab, so each part's tab meets the stop defined for it.
    FQelMemo->ParseString(FQelMemo->MemoStrings()->Get(r));
    for (const auto& part : FQelMemo->Parts()) {
      rtf.Tab();
      rtf.SetFont(*Font());
      rtf.TextOut(part->Text);
    }
    AfterPrint();
  }
  // Also when the value has fewer lines than rows already written: the label ends either way.
  if (r >= lines - 1) FEndPrint = true;
}

void TWmrTVLabel::DefineProperties(TFiler& filer) {
  inherited::DefineProperties(filer);
  // TWmrTextLabel publishes AutoSize itself. For the other labels a stored value is read and
  // dropped, so such forms still load, and it is not written back.
  if (dynamic_cast<TWmrTextLabel*>(this)) return;
  filer.DefineProperty(
      QStringLiteral("AutoSize"), [](TReader& r) { (void)r.ReadBoolean(); }, [](TWriter&) {}, false);
}

void TWmrTVLabel::Paint() {
  // PrintMemo moves FDataRow on, so without this a repaint would start after the lines already
  // shown.
  FDataRow = 0;
  FFirstTime = true;
  TWmrLabel::Paint();
}

// ---- registration --------------------------------------------------------------------------------

void RegisterWmrCtrlClasses() {
  RegisterClasses({&TWmrTextLabel::StaticClass(), &TWmrvarlabel::StaticClass(), &TWmrCheckLabel::StaticClass(), &TWmrLine::StaticClass(),
                   &TWmrShape::StaticClass(), &TWmrVerticalDivider::StaticClass(), &TWmrTotalvarLabel::StaticClass(),
                   &TWmrImageLabel::StaticClass(), &TWmrBarCodeLabel::StaticClass(),
                   &TWmrCustomLabel::StaticClass(), &TWmrRichTextLabel::StaticClass()});
}

namespace {
// The initializer makes the registration run with the program's static objects; the constant
// itself only carries it.
const bool ClassesRegistered = (RegisterWmrCtrlClasses(), true);
} // namespace

} // namespace qel
