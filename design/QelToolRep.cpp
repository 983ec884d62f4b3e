/*
 * Builds the parts of a tool report in code. ToolMakeReport comes first and returns the page with
 * its five main bands; the other helpers then hang levels, labels and expression variables on that
 * page and its bands. What they create is owned by the owner of the page or band it goes on, while
 * the parent set right after creation decides where it belongs. Memo texts gather in a stream of
 * bytes and reach a variable in one step at the end.
 */
#include "design/QelToolRep.h"

#include "output/QelCanvas.h"
#include "platform/rtl/RtlCodePage.h"

namespace qel {

TWmrLevel* ToolLevel(TWmrPage* page, TWmrBand* band, bool isHeader) {
  auto* level = NewComponent<TWmrLevel>(page->Owner());
  level->SetIsHeader(isHeader);
  level->SetParent(page);
  band->SetUpdatelevel(level);
  return level;
}

TWmrGrouppage* ToolMakeReport(TForm* form) {
  auto* report = NewComponent<TWmrReport>(form);
  report->SetParent(form);
  report->SetPrompt(false);
  TWmrGrouppage* page = report->ToolAddPage();
  page->Font()->SetName(QStringLiteral("Arial"));
  page->Font()->SetSize(8);
  page->SetColor(clWhite);
  TWmrPageSetup* setup = page->PageSetup();
  setup->SetSize(psLetter);
  setup->SetOrientation(poPortrait);
  setup->SetDestination(destScreen);
  struct Main {
    void (TWmrPage::*Set)(TWmrBand*);
    bool IsHeader;
  };
  // Pairs the page's setter for a band with whether that band's level is a header level, so one
  // loop builds all five. A band gets its parent before the setter and its level run.
  for (const Main& m : {Main{&TWmrPage::SetHead, true}, Main{&TWmrPage::SetPageHead, true},
                        Main{&TWmrPage::SetDetail, false}, Main{&TWmrPage::SetPageFoot, false},
                        Main{&TWmrPage::SetFoot, false}}) {
    auto* band = NewComponent<TWmrBand>(form);
    band->SetParent(page);
    band->SetHeight(0);
    (page->*m.Set)(band);
    ToolLevel(page, band, m.IsHeader);
  }
  // A report header would keep the first page to itself; the tool reports have none, and no page
  // footer.
  page->Head()->SetVisible(false);
  page->PageFoot()->SetVisible(false);
  return page;
}

void ToolFontStyle(TWmrLabel* label, TFontStyles style) {
  // An empty style leaves the label's font untouched. Otherwise the parent's font is copied first
  // and the style set last, because Assign copies the parent's style too and would overwrite it.
  if (style.Empty()) return;
  if (TControl* parent = label->Parent()) label->Font()->Assign(parent->Font());
  label->SetParentFont(false);
  label->Font()->SetStyle(style);
}

namespace {
template <class L>
L* Place(TWmrBand* band, Integer x, Integer y, Integer width, Integer height) {
  auto* label = NewComponent<L>(band->Owner());
  label->SetParent(band);
  label->SetBounds(x, y, width, height);
  return label;
}
} // namespace

TWmrTextLabel* ToolText(TWmrBand* band, Integer x, Integer y, Integer width, Integer height, const QString& caption,
                        TFontStyles style, TWmrHorizontalAlign align) {
  auto* label = Place<TWmrTextLabel>(band, x, y, width, height);
  label->SetCaption(caption);
  label->SetAlignHorizontal(align);
  ToolFontStyle(label, style);
  return label;
}

TWmrvarlabel* ToolVarLabel(TWmrBand* band, Integer x, Integer y, Integer width, Integer height, TWmrVar* var,
                           TFontStyles style, TWmrHorizontalAlign align) {
  auto* label = Place<TWmrvarlabel>(band, x, y, width, height);
  label->SetVariable(var);
  label->SetAlignHorizontal(align);
  ToolFontStyle(label, style);
  return label;
}

TWmrCheckLabel* ToolCheck(TWmrBand* band, Integer x, Integer y, TWmrVar* var) {
  auto* label = Place<TWmrCheckLabel>(band, x, y, 12, 12);
  label->SetVariable(var);
  label->SetBorderType(btSmall);
  return label;
}

TWmrExprVar* ToolExpr(TWmrPage* page, TWmrLevel* level, TWmrDataTypes type) {
  auto* var = NewComponent<TWmrExprVar>(page->Owner());
  var->SetParent(page);
  var->SetDataType(type);
  var->SetUpdateLevel(level);
  return var;
}

TWmrCustomLabel* ToolLogo(TWmrBand* band, Integer x, Integer y) {
  auto* logo = Place<TWmrCustomLabel>(band, x, y, 44, 44);
  // The handler captures nothing and draws from the rectangle it is given. The outline is inset by
  // one pixel because half of the two-pixel pen falls outside its path: a box from 0 to 44 gets an
  // outline from 1 to 43.
  logo->OnDraw = TWmrOnDrawEvent([](TWmrLabel*, TQelCanvas* canvas, RECT r) {
    canvas->Pen().SetColor(clRed);
    canvas->Pen().SetWidth(2);
    canvas->Brush().SetStyle(bsClear);
    canvas->RoundRect(r.left + 1, r.top + 1, r.right - 1, r.bottom - 1, 12, 12);
    canvas->Font().SetName(QStringLiteral("Arial"));
    canvas->Font().SetSize(14);
    canvas->Font().SetStyle({fsBold, fsItalic});
    canvas->Font().SetColor(clRed);
    // The lettering climbs from the lower left corner.
    canvas->SetFontAngle(45);
    canvas->Textout(r.left + 8, r.bottom - 12, QStringLiteral("Qel"));
  });
  return logo;
}

void TToolMemoText::Mark() {
  // FMarked keeps the mark to a single copy and is also what Empty reads, so a direct call makes
  // the memo count as not empty even without text.
  if (FMarked) return;
  static const unsigned char bom[2] = {0xFF, 0xFE};
  FStream.Write(bom, 2);
  FMarked = true;
}

void TToolMemoText::Append(const QString& piece) {
  // Leaving before Mark keeps a memo of empty pieces at zero bytes. Appending "A" and then "B"
  // gives FF FE 41 00 42 00.
  if (piece.isEmpty()) return;
  Mark();
  FStream.WriteBytes(EncodeUtf16(piece, false));
}

void TToolMemoText::StoreIn(TWmrVar* var) {
  // Rewinds so that the variable is handed the text from its byte-order mark on. Append writes at
  // the stream's current position, so finish the text before storing it.
  FStream.SetPosition(0);
  var->SetAsStream(FStream);
}

bool ToolOnFirstPage(const TWmrBand* band) {
  // A band without a page counts as not being on the first page.
  const TWmrPage* page = band->Page();
  return page && page->PageNumber() == 1;
}

} // namespace qel
