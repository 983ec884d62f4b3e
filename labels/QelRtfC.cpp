/*
 * Prints the RTF text of a variable as a series of slices. StartPrint or Print makes a fresh
 * drawer and loads the text; PrintHeight then prints one slice per call through PrintMemo, which
 * measures with Fit, draws that range of characters and moves the drawer's position past it.
 * SpendHeight measures in the same way but leaves the position alone. FFirstTime separates the
 * slice placed at the label's top from the continued ones, and FEndPrint is set once the text is
 * used up.
 */
#include "labels/QelRtfC.h"

#include "output/QelCanvas.h"
#include "output/QelOut.h"
#include "output/QelRtfP.h"
#include "platform/classes/Published.h"
#include "platform/classes/Streaming.h"

#include <algorithm>

namespace qel {

QEL_DEFINE_CLASS(TWmrRichTextLabel, c) {
  using L = TWmrRichTextLabel;
  c.Component("Variable", &L::Variable, &L::SetVariable);
  c.Publish("Color");
  c.Publish("Font");
  c.Publish("ParentColor");
  c.Publish("ParentFont");
  c.Integer("BottomMargin", &L::BottomMargin, &L::SetBottomMargin).NoDefault();
  c.Boolean("SetDefaultFont", &L::SetDefaultFont, &L::SetSetDefaultFont).Default(false);
}

TWmrRichTextLabel::TWmrRichTextLabel(TComponent* owner)
    : TWmrLabel(owner), FRtfDraw(std::make_unique<TQelRtfDraw>()) {}

TWmrRichTextLabel::~TWmrRichTextLabel() = default;

// The free notification lets Notification drop the pointer if the variable goes first. The caption
// is set even for the same variable, so a changed name shows.
void TWmrRichTextLabel::SetVariable(TWmrVar* v) {
  if (v != FVariable) {
    if (FVariable) FVariable->RemoveFreeNotification(this);
    FVariable = v;
    if (v) v->FreeNotification(this);
  }
  SetCaption(GetDisplayText());
}

void TWmrRichTextLabel::SetBottomMargin(Integer v) {
  if (v == FBottomMargin) return;
  FBottomMargin = v;
  LabelChanged();
}

void TWmrRichTextLabel::SetSetDefaultFont(bool v) {
  if (v == FSetDefaultFont) return;
  FSetDefaultFont = v;
  LabelChanged();
}

void TWmrRichTextLabel::Notification(TComponent* component, TOperation operation) {
  inherited::Notification(component, operation);
  if (operation == opRemove && component == FVariable) {
    FVariable = nullptr;
    // A label that is itself being destroyed leaves its caption alone.
    if (!InState(csDestroying)) SetCaption(GetDisplayText());
  }
}

QString TWmrRichTextLabel::GetDisplayText() {
  return FVariable ? FVariable->Name() : QString::fromUtf8(WmrCtrlMsg::FillInVariable);
}

void TWmrRichTextLabel::DefineProperties(TFiler& filer) {
  inherited::DefineProperties(filer);
  // The reader has to consume the stored value to get past it; the closing false keeps the
  // property from being written.
  filer.DefineProperty(
      QStringLiteral("AutoSize"), [](TReader& r) { (void)r.ReadBoolean(); }, [](TWriter&) {}, false);
}

// Called again before each measurement in PrintMemo and SpendHeight, so a font or resolution
// changed since the drawer was made still counts.
void TWmrRichTextLabel::Settings() {
  FRtfDraw->SetFont(Font());
  FRtfDraw->SetDefaultFont = FSetDefaultFont;
  FRtfDraw->SetPixelsPerInchX(PixelsPerInch());
  FRtfDraw->SetPixelsPerInchY(PixelsPerInch());
}

void TWmrRichTextLabel::NewDrawer() {
  FRtfDraw = std::make_unique<TQelRtfDraw>();
  Settings();
}

// Needs a variable. An empty value leaves the drawer as it is, so callers make a new one first to
// lose the previous text.
void TWmrRichTextLabel::LoadText() {
  TStream& text = FVariable->AsStream();
  if (text.Size() == 0) return;
  FRtfDraw->LoadFromStream(text);
}

TWmrRichTextLabel::TFit TWmrRichTextLabel::Fit(Integer left, Integer top, Integer width, Integer height, bool force) {
  TQelRtfDraw& d = *FRtfDraw;
  TFit fit;
  // With no text left, a count of 0 is the right answer and the area must not grow.
  const bool left_over = d.Position() < d.TextLength();
  if (height > 0) {
    d.SetPosition(d.Position());
    d.SetOutRect(RECT{left, top, left + width - 1, top + height - 1});
    fit = {d.PrintCount(), d.Height()};
  }
  // Nothing fits even on an empty page: the area grows until the next piece (a tall picture, a
  // line in a huge font) fits, and the slice runs past the page's bottom rather than asking for
  // pages without end.
  for (Integer grown = std::max<Integer>(height, 1) * 2; force && left_over && fit.Count == 0 && grown < (1 << 20);
       grown *= 2) {
    // A height of 300 leads to tries at 600, 1200, 2400 and so on, below 1048576; a height of zero
    // or less starts at 2.
    d.SetPosition(d.Position());
    d.SetOutRect(RECT{left, top, left + width - 1, top + grown - 1});
    fit = {d.PrintCount(), d.Height()};
  }
  // Measuring must not consume text: PrintMemo reads this position afterwards as the start of its
  // slice.
  d.SetPosition(d.Position());
  return fit;
}

Integer TWmrRichTextLabel::PrintMemo(TQelCanvas& canvas, const RECT& rect, Integer space) {
  Settings();
  const Integer bm = BorderMargin();
  const Integer left = rect.left + bm, top = rect.top + bm, width = (rect.right - rect.left) - 2 * bm;
  Integer h = 0, count = 0, areaHeight = 0;
  if (Stretch()) {
    // With space 500, a border margin of 2 and a bottom margin of 20, the text gets 476 pixels; if
    // it fills 300, the slice is 324 high.
    areaHeight = space - 2 * bm - FBottomMargin;
    const TFit fit = Fit(left, top, width, areaHeight, FFreshPage);
    count = fit.Count;
    h = fit.Height + 2 * bm + FBottomMargin;
    if (FRtfDraw->Position() + count >= FRtfDraw->TextLength()) FEndPrint = true;
    // Only the first slice is held to the label's own height; a continued one takes just what its
    // text needs.
    if (FFirstTime) h = std::max(h, Height());
  } else {
    areaHeight = Height() - 2 * bm - FBottomMargin;
    // Without stretching there is a single slice, and text that does not fit is not continued.
    FEndPrint = true;
    h = Height();
    count = Fit(left, top, width, areaHeight, false).Count;
  }
  InitPrint(canvas, RECT{rect.left, rect.top, rect.left + Width(), rect.top + h - 1});
  if (FVariable && FVariable->Active()) {
    if (count > 0) {
      canvas.SetFont(*Font());
      const Integer from = FRtfDraw->Position();
      // A forced fit can be taller than the space: with 300 available and 900 measured, the area
      // must be 900 high to hold the counted characters.
      const RECT area{left, top, left + width - 1, top + std::max<Integer>(areaHeight, h - 2 * bm - FBottomMargin) - 1};
      canvas.RtfDraw(area, &FVariable->AsStream(), from, from + count, FSetDefaultFont);
      FRtfDraw->SetPosition(from + count);
    }
  } else {
    // Without a value nothing will ever be printed: the label ends instead of asking for pages.
    FEndPrint = true;
  }
  if (FPainting) PrintBorder(canvas, rect);
  else PrintBorder(canvas, RECT{rect.left, rect.top, rect.left + Width(), rect.top + h});
  return h;
}

void TWmrRichTextLabel::PrintLabel(TQelCanvas& canvas, const RECT& rect, Integer space) {
  PrintMemo(canvas, rect, space);
}

Integer TWmrRichTextLabel::SpendHeight(TWmrPage* page, Integer space) {
  if (!PrintOk() || !FVariable) return 0;
  Settings();
  if (!Stretch()) return Top() + Height();
  const Integer bm = BorderMargin(), width = Width() - 2 * bm;
  if (FFirstTime) {
    // The result exceeds the space here, as the label's own height does not fit below its top.
    if (space - Top() < Height()) return Top() + Height();
    const TFit fit = Fit(0, 0, width, space - Top() - 2 * bm - FBottomMargin, false);
    return std::max(Top() + fit.Height + 2 * bm + FBottomMargin, Top() + Height());
  }
  const TFit fit = Fit(0, 0, width, space - 2 * bm - FBottomMargin, FreshPage(page));
  // The extra pixel is the one PrintHeight leaves above a continued slice.
  return fit.Height + 2 * bm + FBottomMargin + 1;
}

Integer TWmrRichTextLabel::PrintHeight(TWmrPage* page, Integer space, Integer) {
  if (!PrintOk() || !FVariable) {
    FEndPrint = true;
    FFirstTime = false;
    return 0;
  }
  const bool first = FFirstTime;
  TQelCanvas& canvas = PageCanvas(page);
  const Integer x = page->XPos() + Left();
  Integer used = 0;
  // The first slice is never forced, matching SpendHeight. The flag holds for this call only and
  // is cleared on failure too, because Paint also reaches PrintMemo.
  FFreshPage = !first && FreshPage(page);
  try {
    if (first) {
      BeforePrint();
      // The space counts from above the label: 400 with a top of 50 leaves 350 for the slice, and
      // the 50 is added back to the result.
      space -= Top();
      const Integer y = page->YPos() + Top();
      used = Top() + PrintMemo(canvas, RECT{x, y, x + Width(), y + space}, space);
    } else {
      const Integer y = page->YPos() + 1;
      used = PrintMemo(canvas, RECT{x, y, x + Width(), y + space}, space);
    }
  } catch (...) {
    FFreshPage = false;
    throw;
  }
  FFreshPage = false;
  if (FEndPrint) AfterPrint();
  FFirstTime = false;
  return used;
}

void TWmrRichTextLabel::Print(TWmrPage* page, Integer space) {
  FFirstTime = true;
  NewDrawer();
  if (FVariable && FVariable->Active()) LoadText();
  TWmrLabel::Print(page, space - Top());
}

void TWmrRichTextLabel::StartPrint() {
  if (!PrepareStart()) return;
  FFirstTime = true;
  if (!FVariable) return;
  NewDrawer();
  const Integer width = Width() - 2 * BorderMargin();
  // A provisional area; Fit sets its own before it measures.
  FRtfDraw->SetOutRect(RECT{100, 100, 100 + width - 1, 100 + 2000 - 1});
  LoadText();
}

void TWmrRichTextLabel::Paint() {
  TCanvas* surface = Canvas();
  if (!surface) return;
  FPainting = true;
  // Resets the painting flag on every way out, exceptions included, so later printing does not
  // take the painting branches.
  struct Done {
    bool& painting;
    ~Done() { painting = false; }
  } done{FPainting};
  TQelCanvas canvas;
  canvas.SetDestination(adPrinter);
  canvas.SetHandle(surface->Handle());
  FFirstTime = true;
  NewDrawer();
  if (FVariable) {
    if (!FVariable->Initialized()) FVariable->Initialize();
    if (FVariable->Active()) LoadText();
  }
  PrintMemo(canvas, RECT{0, 0, Width() - 1, Height() - 1}, Height());
  canvas.SetHandle(0);
}

} // namespace qel
