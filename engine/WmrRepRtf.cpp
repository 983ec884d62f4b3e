// Rich-text output of a run: the page's document and the bands' paragraphs in it.
#include "engine/WmrRep.h"
#include "engine/WmrRtf.h"
#include "output/WmrUtil.h"

#include <QDir>
#include <algorithm>
#include <exception>

namespace qel {

namespace {
const char* const DefaultRtfFile = "QelRtf.rtf";

// Far more rows than any band writes; a label asking for more (a row number out of all
// proportion) would fill memory with empty paragraphs.
constexpr Integer MaxRtfRows = 1 << 20;
} // namespace

// ---- the page's document -------------------------------------------------------------------------

void TWmrPage::OpenRtf() {
  FRtf.reset();
  const QString name = WmrEmpty(FRtfFile) ? QString::fromLatin1(DefaultRtfFile) : FRtfFile;
  const QString folder = FRtfFolder.isEmpty() ? QDir::currentPath() : FRtfFolder;
  auto rtf = std::make_unique<TWmrRtfFile>(folder, name);
  rtf->SetPageSetup(FPageSetup.get());
  FRtf = std::move(rtf);
}

void TWmrPage::CloseRtf() {
  if (!FRtf) return;
  // Freed whatever Close reports: the next run starts without a document.
  std::unique_ptr<TWmrRtfFile> rtf = std::move(FRtf);
  rtf->Close();
}

void TWmrPage::PrintBandOut(TWmrBand* band) {
  if (FRtf) {
    band->PrintRtf(this, *FRtf);
    if (band != FPageHead) FFirstNewPage = false;
  } else {
    band->Print(this);
  }
}

// ---- the band's paragraphs -----------------------------------------------------------------------

void TWmrBand::PrintRtf(TWmrPage* page, TWmrRtfFile& rtf) {
  if (GetPrintOk()) {
    std::vector<TWmrBandLabel*> labels = ChildLabels();
    for (TWmrBandLabel* label : labels) label->StartPrint();
    // Equal anchors keep the order the labels were placed in.
    std::stable_sort(labels.begin(), labels.end(),
                     [](const TWmrBandLabel* a, const TWmrBandLabel* b) { return a->GetTabPos() < b->GetTabPos(); });
    BeforePrint();
    FBandState.Include(bsPrinting);
    rtf.SetBorderType(FBorderType == btUnderLine ? rbtBottom : rbtBox);
    if (FBorderType != btNone) rtf.StartBorder();
    // The page break goes before the band's first row only: every row asking for it would put
    // each row of the band, and the paragraph closing its border, on a page of its own.
    const bool pageBreak = FNewPage && page && !page->FirstNewPage();
    Integer row = 0;
    bool ended = false;
    try {
      do {
        if (row >= MaxRtfRows)
          throw Exception(QStringLiteral("Band %1 asks for more than %2 rows of the document").arg(Name()).arg(MaxRtfRows));
        rtf.SetPageBreak(pageBreak && row == 0);
        rtf.ParagraphDefault();
        rtf.SetPageBreak(false);
        for (TWmrBandLabel* label : labels) label->PrintTab(page, rtf, row);
        for (TWmrBandLabel* label : labels) label->PrintRtf(page, rtf, row);
        if (Height() > 0) rtf.NewParagraph();
        ++row;
        ended = std::all_of(labels.begin(), labels.end(), [](const TWmrBandLabel* l) { return l->EndPrint(); });
      } while (!ended);
    } catch (...) {
      if (FBorderType != btNone) rtf.EndBorder();
      FBandState.Exclude(bsPrinting);
      FEndPrint = true;
      throw;
    }
    if (FBorderType != btNone) rtf.EndBorder();
    FBandState.Exclude(bsPrinting);
    AfterPrint();
  }
  FEndPrint = true;
}

} // namespace qel
