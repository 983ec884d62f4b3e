// The page's print engine: the detail step with its group breaks, band lists, one band, the
// height test and the page break with its footer, overlays, border and page header.
#include "engine/WmrRep.h"
#include "engine/WmrBorder.h"
#include "data/WmrTotal.h"
#include "engine/WmrRep_p.h"
#include "data/WmrLevels.h"
#include "output/QelCanvas.h"
#include "platform/rtl/RtlMath.h"

namespace qel {

// ---- levels --------------------------------------------------------------------------------------

// The page tracks which levels a band list has applied so a page break can roll them back before
// the footer and forward again after it.
void TWmrPage::UpdateVars(TWmrLevel* level) { WmrUpdateVars(*this, level); }
void TWmrPage::VarMarkUpdate(TWmrLevel* level, TWmrUpdateMode mode) { WmrVarMarkUpdate(*this, level, mode); }
void TWmrPage::UpdateDataLevel(TWmrLevel* level) { WmrUpdateDataLevel(*this, level); }
void TWmrPage::ResetDataLevel(TWmrLevel* level) { WmrResetDataLevel(*this, level); }
void TWmrPage::ReverseUpdateDataLevel(TWmrLevel* level) { WmrReverseUpdateDataLevel(*this, level); }
void TWmrPage::ResetTotalLevel(TWmrLevel* level) { WmrResetTotalLevel(*this, level); }
void TWmrPage::CloseLevelTotals(TWmrLevel* level) { WmrCloseLevelTotals(*this, level); }
void TWmrPage::UpdateData() { WmrUpdateAllVars(*this); }

// The level is listed before it is applied, and it may stand in the list more than once. NewPage
// reverses one application for each entry, so an entry must stay only while its values may still
// be rolled back.
void TWmrPage::AddUpdateBand(TWmrBand* band) {
  FUpdateBandLevelList.push_back(band->Updatelevel());
  UpdateDataLevel(band->Updatelevel());
}

// Drops the first matching entry without reversing the level's values; a caller that wants them
// undone calls ReverseUpdateDataLevel as well. A level that is not listed is ignored, so PrintBand
// can ask a second time.
void TWmrPage::RemoveOneLevel(TWmrLevel* level) {
  auto it = std::find(FUpdateBandLevelList.begin(), FUpdateBandLevelList.end(), level);
  if (it != FUpdateBandLevelList.end()) FUpdateBandLevelList.erase(it);
}

// ---- measures ------------------------------------------------------------------------------------

Integer TWmrPage::LeftMarginPixels() const {
  return static_cast<Integer>(Round(PixelsPerInch() * FPageSetup->LeftMargin()));
}

Integer TWmrPage::TopMarginPixels() const {
  return static_cast<Integer>(Round(PixelsPerInch() * FPageSetup->TopMargin()));
}

Integer TWmrPage::BottomLimit() const { return PageHeight() + TopMarginPixels(); }

void TWmrPage::MoveTo(Integer x, Integer y) {
  if (FCanvas && PrintOk()) FCanvas->MoveTo(x + FxPos, y + FyPos);
}

void TWmrPage::LineTo(Integer x, Integer y) {
  if (FCanvas && PrintOk()) FCanvas->LineTo(x + FxPos, y + FyPos);
}

void TWmrPage::FillRect(const RECT& rect) {
  if (FCanvas && PrintOk())
    FCanvas->FillRect(RECT{rect.left + FxPos, rect.top + FyPos, rect.right + FxPos, rect.bottom + FyPos});
}

// While the report header prints, PrintPageFoot prints nothing, so no room is held back for it.
Integer TWmrPage::GetPageFootHeight() const { return FGroupPageState.Contains(gpsPrintHead) ? 0 : FPFHeight; }

// More than a test: a page past the range's end also sets FAbortPrinting, which stops the walk.
// With a range of 2 to 3, page 1 gives false, 2 and 3 give true, and 4 gives false and aborts. An
// end of 0 means no upper limit.
bool TWmrPage::GetPrintOk() {
  if (FPgNum < FPageSetup->RangeStart()) return false;
  if (FPageSetup->RangeEnd() != 0 && FPgNum > FPageSetup->RangeEnd()) {
    FAbortPrinting = true;
    return false;
  }
  return true;
}

// A variable counts as used when a component property of a label refers to it, or when a total or
// a group is built on it.
bool TWmrPage::VarUsed(const TWmrVar* var) const {
  if (!var) return false;
  if (FLabels)
    for (TControl* label : *FLabels)
      for (const TPropInfo* prop : label->ClassInfo().Properties())
        if (prop->Kind() == pkComponent && prop->GetComponent(*label) == var) return true;
  if (FTotalVars)
    for (TControl* c : *FTotalVars)
      if (auto* total = dynamic_cast<TWmrTotalvar*>(c); total && total->Variable() == var) return true;
  if (FGroups)
    for (TWmrGroup* g : *FGroups)
      if (g->Variable() == var) return true;
  return false;
}

// ---- detail step ---------------------------------------------------------------------------------

void TWmrPage::Process() {
  // DataSkip below processes waiting messages, so a handler could get back in here in the middle
  // of a record; such a call does nothing.
  if (FInProcess) return;
  FInProcess = true;
  try {
    // StartReport has already printed the headers of all groups for the first record, so that
    // record is not tested for a break.
    if (FFirstTime) {
      FFirstTime = false;
    } else if (FDetail) {
      // The new record is applied for the test only: footers print with the previous record's
      // values, headers with the new ones, and the detail band applies it again itself.
      TWmrLevel* level = FDetail->Updatelevel();
      UpdateDataLevel(level);
      Integer broken = -1;
      if (FGroups) {
        const std::vector<TWmrGroup*> groups = *FGroups;
        // The search stops at the outermost broken group, because the groups inside it close and
        // open with it. With groups 0 to 2 and a break at 1, the footers print for 2 then 1 and
        // the headers for 1 then 2.
        for (size_t i = 0; i < groups.size() && broken < 0; ++i)
          if (groups[i]->CheckBroken()) broken = static_cast<Integer>(i);
      }
      ReverseUpdateDataLevel(level);
      if (broken >= 0) {
        PrintGroupFeet(broken);
        // The new record is listed while the headers print, so a page break among them can take it
        // back for the page footer. It is then unlisted and reversed, as PrintBandList applies it
        // again for the detail band.
        AddUpdateBand(FDetail);
        PrintGroupHeads(broken);
        RemoveOneLevel(level);
        ReverseUpdateDataLevel(level);
      }
    }
    if (!FDataIsFinished) {
      if (!FPrintTo) UpdateStatus(ssGenerating);
      if (FDetail) PrintBandList(FDetail, false);
      // The next record is fetched here, but its group breaks are tested at the start of the next
      // call. If there is none, FPrinting turns false and the last group footers are left to
      // EndReport.
      if (!FAbortPrinting) DataSkip();
    }
    FPrinting = !(FDataIsFinished || FAbortPrinting);
    FInProcess = false;
  } catch (...) {
    // A failing record ends the walk; the pass then closes normally with its footers.
    FInProcess = false;
    FPrinting = false;
  }
}

void TWmrPage::PrintGroupHeads(Integer from) {
  if (!FGroups) return;
  FGroupPageState.Include(gpsPrintGroupHead);
  const std::vector<TWmrGroup*> groups = *FGroups;
  for (Integer i = from; i < static_cast<Integer>(groups.size()); ++i) {
    // Set before the header is looked up, so a page break inside this header repeats the headers
    // of the groups up to and including this one.
    FAtGroupLevel = i;
    TWmrBand* head = groups[i]->Header();
    if (!head) continue;
    // Unless FGroupPageBreaks is set, only the outermost header of this run keeps its own page
    // breaks; the inner ones have theirs put aside while they print and given back afterwards,
    // also on an exception.
    const bool keepBreaks = FGroupPageBreaks || i == from;
    if (!keepBreaks) BandListSaveNewPage(head, false);
    try {
      PrintBandList(head, false);
    } catch (...) {
      if (!keepBreaks) BandListSaveNewPage(head, true);
      FGroupPageState.Exclude(gpsPrintGroupHead);
      throw;
    }
    if (!keepBreaks) BandListSaveNewPage(head, true);
  }
  FGroupPageState.Exclude(gpsPrintGroupHead);
}

void TWmrPage::PrintGroupFeet(Integer downTo) {
  if (!FGroups) return;
  FGroupPageState.Include(gpsPrintGroupFoot);
  const std::vector<TWmrGroup*> groups = *FGroups;
  // Runs from the innermost group outwards. FAtGroupLevel drops after each footer, so a later page
  // break repeats headers only for groups still open: with three groups and downTo 1, footers 2
  // and 1 print and the level ends at 0.
  for (Integer i = static_cast<Integer>(groups.size()) - 1; i >= downTo; --i) {
    if (TWmrBand* foot = groups[i]->Footer()) PrintBandList(foot, false);
    FAtGroupLevel = i - 1;
  }
  FGroupPageState.Exclude(gpsPrintGroupFoot);
}

// ---- band lists ----------------------------------------------------------------------------------

void TWmrPage::PrintBandList(TWmrBand* band, bool pageFootBand) {
  const std::vector<TWmrBand*>* found = BandList(band);
  if (!found) return;
  // Copied: an event may not change the lists under the walk.
  const std::vector<TWmrBand*> list = *found;
  // FPrintList is the stack of bands in progress, innermost last. PrintRepeats reads it to tell
  // which bands have already printed, so the entry must go however this method ends, which Pop
  // sees to.
  FPrintList.push_back(band);
  struct Pop {
    std::vector<TWmrBand*>& l;
    ~Pop() { l.pop_back(); }
  } pop{FPrintList};

  if (auto* data = dynamic_cast<TWmrSubDataBand*>(band)) {
    PrintSubDataBandList(data, list, pageFootBand);
    return;
  }
  const bool sub = dynamic_cast<TWmrSubBand*>(band) != nullptr;
  if (!sub) AddUpdateBand(band);
  for (TWmrBand* m : list) {
    if (m == band) {
      if (!pageFootBand) {
        // FFirstNewPage is still true until a band other than the page header prints, so a band
        // that asks for a new page does not leave an empty first page. In rich text output it
        // stays true and the request has no effect here.
        if (band->NewPage() && !FFirstNewPage)
          NewPage();
        else
          CheckBandHeight(band);
      }
      PrintBand(band, pageFootBand);
    } else {
      // The list holds the band itself among its attached bands, in print order; each attached
      // band goes through its own list in the same way.
      PrintBandList(m, pageFootBand);
    }
  }
  if (!sub) CloseLevelTotals(band->Updatelevel());
}

// Either result is null when the list has no such band; with several of a kind, the last one
// counts.
void WmrDataHeadAndFoot(const std::vector<TWmrBand*>& list, TWmrBand*& head, TWmrBand*& foot) {
  head = foot = nullptr;
  for (TWmrBand* m : list) {
    if (dynamic_cast<TWmrDataFootBand*>(m))
      foot = m;
    else if (dynamic_cast<TWmrDataHeadBand*>(m))
      head = m;
  }
}

void TWmrPage::PrintSubDataBandList(TWmrSubDataBand* band, const std::vector<TWmrBand*>& list, bool pageFootBand) {
  TWmrBand *head, *foot;
  WmrDataHeadAndFoot(list, head, foot);
  TWmrLevel* level = band->Updatelevel();
  band->DataStart();
  // Marks the band's record walk as running. PrintRepeats passes over a sub-data band that is not
  // listed here, so the entry is removed on both ways out.
  FPrintDataList.push_back(band);
  try {
    // Without records neither the header nor the footer of the data prints; the level is only
    // reset and its totals closed.
    if (band->DataIsFinished()) {
      ResetDataLevel(level);
      CloseLevelTotals(level);
    } else {
      // The header prints with the first record's values applied. They are reversed afterwards
      // because the loop applies the same record again, and totals would otherwise take it twice.
      if (head) {
        UpdateDataLevel(level);
        PrintBandList(head, pageFootBand);
        ReverseUpdateDataLevel(level);
      }
      do {
        AddUpdateBand(band);
        for (TWmrBand* m : list) {
          if (m == band) {
            if (band->NewPage() && !FFirstNewPage)
              NewPage();
            else
              CheckBandHeight(band);
            PrintBand(band, false);
          } else if (m != head && m != foot) {
            PrintBandList(m, false);
          }
        }
        CloseLevelTotals(level);
        if (!FAbortPrinting) band->DataSkip();
      } while (!band->DataIsFinished() && !FAbortPrinting);
      if (foot) PrintBandList(foot, pageFootBand);
    }
  } catch (...) {
    band->DataFinish();
    FPrintDataList.erase(std::find(FPrintDataList.begin(), FPrintDataList.end(), band));
    throw;
  }
  band->DataFinish();
  FPrintDataList.erase(std::find(FPrintDataList.begin(), FPrintDataList.end(), band));
}

void TWmrPage::CheckBandHeight(TWmrBand* band) {
  if (dynamic_cast<TWmrOverlayBand*>(band)) return;
  const Integer h = band->PHeight();
  if (h > 0) CheckHeight(h);
}

void TWmrPage::CheckHeight(Integer n) {
  if (FContinuous) return;
  // Reaching the limit already breaks the page. With a limit of 1000, a footer of 100 and FyPos at
  // 850, a height of 49 gives 999 and stays, while 50 gives 1000 and moves on. The sum is 64-bit
  // so that a huge height can't overflow.
  if (static_cast<int64_t>(FyPos) + n + GetPageFootHeight() >= static_cast<int64_t>(BottomLimit())) NewPage();
}

void TWmrPage::PrintBand(TWmrBand* band, bool pageFootBand) {
  // However the band ends, one more entry of its level leaves the list.
  struct Finally {
    TWmrPage* p;
    TWmrLevel* level;
    ~Finally() { p->RemoveOneLevel(level); }
  } finally{this, band->Updatelevel()};
  if (!band->PrintOk()) return;
  // StartReport reads this flag to decide whether the report header has used a page of its own.
  if (FGroupPageState.Contains(gpsPrintHead)) FPrintedHead = true;
  if (FFirstBorder) PrintBorder();
  if (band != FPageHead && FOutputType == otNormal) FFirstNewPage = false;
  const bool overlay = dynamic_cast<TWmrOverlayBand*>(band) != nullptr;
  // In a document a stretching band writes all its rows at once, like a fixed one; its own
  // StartPrint would raise its OnBeforePrint a second time.
  if (!band->Stretch() || pageFootBand || FRtf) {
    // The height test must come before the level leaves the list: if it breaks the page, NewPage
    // can still take this band's values back for the old page's footer. Once the band is placed,
    // its values belong to this page and must no longer be rolled back.
    if (!overlay && !pageFootBand) CheckHeight(band->ReserveSpace()->Reserve() + band->Height());
    RemoveOneLevel(band->Updatelevel());
    PrintBandOut(band);
    if (!FContinuous) FyPos += band->Height();
    return;
  }
  band->StartPrint();
  if (!overlay && !FContinuous) {
    // A band kept together is measured against a whole page, so its need can exceed the room left
    // and force a break. Otherwise it is measured against the room left, less one because
    // CheckHeight breaks on equality: limit 1000, footer 100 and FyPos 700 give 199, which still
    // stays.
    const Integer space =
        band->KeepTogether() ? PageHeight() : BottomLimit() - GetPageFootHeight() - FyPos - 1;
    const Integer need = std::max(band->SpendHeight(this, space), band->ReserveSpace()->Reserve() + band->Height());
    CheckHeight(need);
  }
  RemoveOneLevel(band->Updatelevel());
  // A slice that uses nothing on a fresh page would do the same on every further page: the band
  // ends there instead of breaking pages for ever.
  do {
    CheckHeight(0);
    const Integer space = FContinuous ? -1 : BottomLimit() - GetPageFootHeight() - FyPos;
    const bool fresh = FLastPagePos == FyPos;
    const Integer h = band->PrintHeight(this, space);
    if (!FContinuous) FyPos += h;
    if ((h == 0 && fresh) || FAbortPrinting) break;
    // A band that does not fit the room left takes nothing; the room may still be above the
    // height test's limit, so the page is broken here, else the loop would ask for ever.
    if (h == 0 && !band->EndPrint()) {
      const Integer before = FyPos;
      NewPage();
      // A completed break leaves FLastPagePos equal to FyPos. If FyPos has not moved and the two
      // differ, NewPage declined to break, and the band ends rather than asking again.
      if (FyPos == before && FLastPagePos != FyPos) break;
    }
  } while (!band->EndPrint());
  band->FinishedPrint();
}

// ---- page break ----------------------------------------------------------------------------------

void TWmrPage::NewPage() {
  // Nothing has printed below the page header and repeats since the last break, so another break
  // would give an empty page. Overlays have fixed places and must not cause breaks.
  if (FLastPagePos >= FyPos || FGroupPageState.Contains(gpsPrintOverLays)) return;
  if (OnBeforeNewPage) {
    bool doNewPage = true;
    const Integer before = FyPos;
    OnBeforeNewPage(this, doNewPage);
    // A handler can cancel the break only if it also moved the position up. From 900, refusing at
    // 900 still breaks the page, while refusing after moving to 700 cancels it.
    if (FyPos >= before) doNewPage = true;
    if (!doNewPage) return;
  }
  // Values of bands that have not been placed yet are undone, last applied first, so the footer
  // shows only what this page holds. They are applied again in the original order once the new
  // page is current.
  for (auto it = FUpdateBandLevelList.rbegin(); it != FUpdateBandLevelList.rend(); ++it) ReverseUpdateDataLevel(*it);
  PrintPageFoot();
  PrintOverLays(false);
  if (PrintOk()) ++FPagesPrinted;
  ++FPgNum;
  // Asked again for the new page number, which can set FAbortPrinting past the range's end;
  // FPageNumber then stays at the last page.
  const bool ok = PrintOk();
  if (!FAbortPrinting) ++FPageNumber;
  Position(0, 0);
  for (TWmrLevel* level : FUpdateBandLevelList) UpdateDataLevel(level);
  if (ok) {
    // With a range starting at 3, FPagesPrinted is still 0 when page 3 begins, so the job's page
    // is still unused and is neither ended nor replaced.
    if (FPagesPrinted > 0 && FOutputType == otNormal && FPrintTo) {
      FPrintTo->EndPage();
      // The handler's changes to the page setup are passed to the output before StartPage, so they
      // hold for the page about to start.
      FPrintTo->QelPrinterSetup().ClearSettings();
      if (OnNewPage) {
        try {
          OnNewPage(this);
          FPageSetup->LoadSettings();
          FPageSetup->GetQelPrinterSetup(&FPrintTo->QelPrinterSetup());
          FPrintTo->QelPrinterSetup().SetData();
        } catch (...) {
        }
      }
      FPrintTo->StartPage();
      FPrintTo->SetLoadPercent(FPercentDone);
    }
    PrintOverLays(true);
    PrintBorder();
  }
  UpdateStatus(ssGenerating);
  // A break within the page header must not start that header or the repeats again.
  if (!FGroupPageState.Contains(gpsPrintPageHead)) {
    if (!FGroupPageState.Contains(gpsPrintHead) && FPageHead) {
      FGroupPageState.Include(gpsPrintPageHead);
      PrintBandList(FPageHead, false);
      FGroupPageState.Exclude(gpsPrintPageHead);
    }
    PrintNewPageRepeats();
  }
  // Taken after the header and repeats, so a band that starts here counts as being on a fresh
  // page.
  FLastPagePos = FyPos;
}

void TWmrPage::PrintPageFoot() {
  if (FGroupPageState.Contains(gpsPrintHead) || FGroupPageState.Contains(gpsPrintPageFoot)) return;
  if (!FPageFoot) return;
  FGroupPageState.Include(gpsPrintPageFoot);
  WmrResetMarkedTotals(*this, FPageFoot->Updatelevel());
  UpdateDataLevel(FPageFoot->Updatelevel());
  if (const std::vector<TWmrBand*>* found = BandList(FPageFoot)) {
    const std::vector<TWmrBand*> list = *found;
    Integer sum = 0;
    for (TWmrBand* b : list) {
      // Footer bands are placed up from the page's bottom. With a page height of 1000 and visible
      // bands of 40 and 60, they start at 900 and 940. Only visible bands add to the sum, as in
      // InitReport's reckoning of FPFHeight.
      Position(0, PageHeight() - FPFHeight + sum);
      if (FRtf) b->PrintRtf(this, *FRtf);
      else b->Print(this);
      if (b->PrintVisible()) sum += b->Height();
    }
  }
  CloseLevelTotals(FPageFoot->Updatelevel());
  FGroupPageState.Exclude(gpsPrintPageFoot);
}

void TWmrPage::PrintOverLays(bool first) {
  if (FGroupPageState.Contains(gpsPrintHead)) return;
  FGroupPageState.Include(gpsPrintOverLays);
  const std::vector<TWmrBand*> overlays = FOverLayList;
  for (TWmrBand* b : overlays) {
    auto* o = static_cast<TWmrOverlayBand*>(b);
    // Without margins the offsets are taken as the position itself. Either way the position ends
    // at the page's origin, so a caller can't count on keeping its own.
    if (o->UseMargins()) {
      Position(o->LeftOffset(), o->TopOffset());
    } else {
      FxPos = o->LeftOffset();
      FyPos = o->TopOffset();
    }
    if (o->First() == first) PrintBandList(o, false);
    Position(0, 0);
  }
  FGroupPageState.Exclude(gpsPrintOverLays);
}

void TWmrPage::PrintBorder() {
  FFirstBorder = false;
  if (FBorderType != btSingle || FOutputType != otNormal || !FCanvas || !PrintOk()) return;
  const Integer left = LeftMarginPixels(), top = TopMarginPixels();
  WmrDrawBorder(*FCanvas, RECT{left, top, left + PageWidth() - 1, top + PageHeight()}, FBorderType, false);
}

// ---- bands ---------------------------------------------------------------------------------------

namespace {
RECT Bounds(Integer left, Integer top, Integer width, Integer height) {
  return RECT{left, top, left + width, top + height};
}
} // namespace

// Shading, then the colour fill one pixel below the band's top, then the border: shading,
// fill and border rectangles as the band has always drawn them.
void TWmrBand::Print(TWmrPage* page) {
  if (!GetPrintOk()) return;
  BeforePrint();
  FBandState.Include(bsPrinting);
  // Outside the page range nothing is drawn, but BeforePrint and AfterPrint still run, so the
  // band's events see skipped pages too.
  if (page->PrintOk()) {
    if (TQelCanvas* canvas = page->Canvas()) {
      // Reaches the right margin from wherever the band starts: with a page width of 700 and a
      // left margin of 50, a band at 50 gets 699 and one at 150 gets 599.
      const Integer width = page->PageWidth() + page->LeftMarginPixels() - page->XPos() - 1;
      const RECT band = Bounds(page->XPos(), page->YPos(), width, Height());
      if (FShade != spNone) {
        if (Font()) canvas->SetFont(*Font());
        canvas->Brush().SetColor(clWhite);
        canvas->Brush().SetStyle(bsSolid);
        canvas->ShadeRect(RECT{band.left + 1, band.top + 1, band.right - 1, band.bottom - 1}, FShade);
        canvas->Brush().SetStyle(bsClear);
      }
      canvas->Pen().Assign(FPen.get());
      FBrush->SetColor(Color());
      canvas->Brush().Assign(FBrush.get());
      // White is not filled, since it would cover the shading just drawn. FillRect adds the page
      // position itself, hence the relative rectangle.
      if (Color() != clWhite) page->FillRect(Bounds(0, 1, width, Height()));
      WmrDrawBorder(*canvas, band, FBorderType, false);
    }
    for (TWmrBandLabel* label : ChildLabels()) label->Print(page, Height());
  }
  FBandState.Exclude(bsPrinting);
  AfterPrint();
}

// Prints one slice and returns the height it used, with 0 meaning that nothing fitted or the band
// is not to print. PrintBand calls it again on further pages until EndPrint.
Integer TWmrBand::PrintHeight(TWmrPage* page, Integer space) {
  if (!GetPrintOk()) {
    FEndPrint = true;
    return 0;
  }
  Integer h = 0;
  const bool fresh = page->LastPagePos() == page->YPos();
  // On a fresh page the band starts even if it is taller than the room, since no later page would
  // offer more.
  if (fresh || Height() <= space) {
    const std::vector<TWmrBandLabel*> labels = ChildLabels();
    // The labels are measured before any is printed because shading, fill and border need the
    // slice's height and must lie beneath the text.
    for (TWmrBandLabel* label : labels)
      if (!label->EndPrint()) h = std::max(h, label->SpendHeight(page, space));
    if (h > 0 && page->PrintOk()) {
      if (FFirstPass) h = std::max(h, Height());
      if (TQelCanvas* canvas = page->Canvas()) {
        if (FShade != spNone) {
          canvas->Brush().SetColor(clWhite);
          canvas->Brush().SetStyle(bsSolid);
          canvas->ShadeRect(Bounds(page->XPos() + 1, page->YPos() + 1, page->PageWidth() - 2, h - 2), FShade);
          canvas->Brush().SetStyle(bsClear);
        }
        canvas->Pen().Assign(FPen.get());
        FBrush->SetColor(Color());
        canvas->Brush().Assign(FBrush.get());
        if (Color() != clWhite)
          page->FillRect(Bounds(0, 1, page->PageWidth() + page->LeftMarginPixels() - page->XPos() - 1, h));
        WmrDrawBorder(*canvas, Bounds(page->XPos(), page->YPos(), page->PageWidth() - 1, h), FBorderType, false);
      }
    }
    // On a page outside the range the labels still run, with the job's output sent nowhere, so
    // they use up their content and the page numbering stays right.
    PushDest(page);
    try {
      for (TWmrBandLabel* label : labels) h = std::max(h, label->PrintHeight(page, space, h));
    } catch (...) {
      PopDest(page);
      throw;
    }
    PopDest(page);
    // The band is finished only when every label is; one long label keeps it going on the next
    // page while finished ones add no measured height.
    bool all = true;
    for (TWmrBandLabel* label : labels) all = all && label->EndPrint();
    if (all) FEndPrint = true;
    if (FFirstPass) h = std::max(h, Height());
  }
  FFirstPass = false;
  if (FEndPrint) AfterPrint();
  return h;
}

// The saved destination is a single field of the band, so each call needs its PopDest before the
// next, also when a label throws.
void TWmrBand::PushDest(TWmrPage* page) {
  TQelOutput* job = page->PrintTo();
  if (!job) return;
  FSaveOutputDest = job->Destination();
  if (!page->PrintOk()) job->SetDestination(adNoWhere);
}

void TWmrBand::PopDest(TWmrPage* page) {
  if (TQelOutput* job = page->PrintTo()) job->SetDestination(FSaveOutputDest);
}

} // namespace qel
