// The report components while they are designed: the report box and its minimized form, the
// page's placement, its five main bands and the head strips under every band, the arrangement of
// bands and strips, the check boxes, band painting, mouse and drag over bands. Nothing here runs
// at run time.
#include "engine/WmrRep.h"

#include "engine/WmrBorder.h"
#include "engine/WmrRepDesign_p.h"

#include "output/QelUtil.h"
#include "platform/classes/Messages.h"
#include "platform/classes/Published.h"
#include "platform/ide/Designer.h"
#include "platform/ide/DragDrop.h"
#include "platform/rtl/RtlMath.h"

namespace qel {

// ---- report --------------------------------------------------------------------------------------

namespace {
constexpr Integer MinimizedWidth = 82;
constexpr Integer MinimizedHeight = 44;

bool LoadingOrReading(const TComponent* c) { return c->InState(csLoading) || c->InState(csReading); }

void HideScrollBars(TScrollingWinControl* c) {
  c->HorzScrollBar()->SetVisible(false);
  c->VertScrollBar()->SetVisible(false);
}
} // namespace

void TWmrReport::SetBounds(Integer left, Integer top, Integer width, Integer height) {
  if (LoadingOrReading(this)) {
    inherited::SetBounds(left, top, width, height);
    return;
  }
  if (FMinimized) {
    // A minimized report can be moved but not resized, so the requested width and height are
    // replaced. The small box remembers its own position, apart from the full-size bounds kept in
    // the other branch.
    inherited::SetBounds(left, top, MinimizedWidth, MinimizedHeight);
    FMLeft = Left();
    FMTop = Top();
  } else {
    inherited::SetBounds(left, top, width, height);
    FSLeft = Left();
    FSTop = Top();
    FSWidth = Width();
    FSHeight = Height();
  }
  PositionButtons();
}

void TWmrReport::SetMinimized(bool value) {
  // Minimizing twice would save the small box as the full-size bounds.
  if (value == FMinimized) return;
  // Set before the SetBounds calls below, because SetBounds chooses by this flag which size to use
  // and which saved position to update.
  FMinimized = value;
  // While the report is loading only the flag is stored; the bounds being read must not be taken
  // for bounds the user has set.
  if (LoadingOrReading(this)) return;
  if (FRepDesign) FRepDesign->SetMinMax();
  if (value) {
    // The full-size bounds and the alignment are saved before the box shrinks. Restoring uses the
    // same five values.
    FSLeft = Left();
    FSTop = Top();
    FSWidth = Width();
    FSHeight = Height();
    FSAlign = Align();
    SetBounds(FMLeft, FMTop, MinimizedWidth, MinimizedHeight);
    SetAlign(alNone);
    HideScrollBars(this);
    PositionButtons();
  } else {
    SetBounds(FSLeft, FSTop, FSWidth, FSHeight);
    SetAlign(FSAlign);
    HideScrollBars(this);
  }
  if (FPage) FPage->DesignerModified();
  PositionButtons();
}

void TWmrReport::PositionButtons() {
  if (FQelDestroying || InState(csDestroying)) return;
  // This looks idle but is not: the page's SetBounds ignores these values inside a report and
  // works out its place from the report's present size.
  if (FPage) FPage->SetBounds(FPage->Left(), FPage->Top(), FPage->Width(), FPage->Height());
  if (InState(csDesigning)) {
    if (FRepDesign) FRepDesign->RepositionButtons();
    HideScrollBars(this);
  }
}

void TWmrReport::Redraw() {
  if (InState(csDesigning)) Invalidate();
}

void TWmrReport::NoVisibleChange(TMessage&) {
  // The report never shows at run time; the designer shows invisible controls anyway.
  if (Visible()) SetVisible(false);
}

void TWmrReport::WmrCreatePage(TMessage&) {
  // With a page list already there a repeated request does nothing, so the report does not get a
  // second page from it.
  if (FPages || InState(csDestroying)) return;
  ToolAddPage();
  // The new page takes its place on the report at once.
  PositionButtons();
}

void TWmrReport::Destroy() {
  // The designer's buttons and rulers are children of the report: they go before the window.
  FRepDesign.reset();
  inherited::Destroy();
}

// ---- page: placement and messages ----------------------------------------------------------------

namespace {
constexpr Integer PageLeft = 35;
constexpr Integer PageTop = 55;
// ArrangeBands does nothing until the page has at least this many bands, so a half-built page is
// not laid out.
constexpr Integer MainBandCount = 5;

// Notices that a component was freed while messages were processed.
class TFreeWatch : public TComponent {
public:
  explicit TFreeWatch(TComponent* watched) : TComponent(nullptr), FWatched(watched) { watched->FreeNotification(this); }
  ~TFreeWatch() override {
    // Once the watched component is gone its pointer must not be used, not even to unregister.
    if (!FGone) FWatched->RemoveFreeNotification(this);
  }
  bool Gone() const { return FGone; }

protected:
  void Notification(TComponent* component, TOperation operation) override {
    TComponent::Notification(component, operation);
    if (operation == opRemove && component == FWatched) FGone = true;
  }

private:
  TComponent* FWatched;
  bool FGone = false;
};
} // namespace

void TWmrPage::SetBounds(Integer left, Integer top, Integer width, Integer height) {
  // While it is read the page takes its stored bounds as they are: the report's size may not be
  // read yet (at design time Loaded places the page again).
  if (LoadingOrReading(this)) {
    inherited::SetBounds(left, top, width, height);
    return;
  }
  // Inside a report the position is fixed and the size follows the report, whatever the caller
  // asked for. A report of 600 by 400 gives a page of 545 by 325 at 35, 55, which leaves 20 pixels
  // at the right and at the bottom.
  if (auto* report = dynamic_cast<TWmrReport*>(Parent()))
    inherited::SetBounds(PageLeft, PageTop, report->Width() - 55, report->Height() - 75);
  else
    inherited::SetBounds(PageLeft, PageTop, width, height);
}

void TWmrPage::WMSize(TMessage&) { ArrangeBands(); }

void TWmrPage::WMHScroll(TMessage& message) {
  inherited::WMHScroll(message);
  // The bands take their left edge from the scroll position, so they are placed again after a
  // horizontal scroll.
  ArrangeBands();
  if (FReport) FReport->PositionButtons();
}

void TWmrPage::WMVScroll(TMessage& message) {
  inherited::WMVScroll(message);
  if (FReport) FReport->PositionButtons();
}

void TWmrPage::WMRAddBands(TMessage&) {
  if (!InState(csDesigning) || LoadingOrReading(this) || FBands) return;
  {
    // Processing messages can free this very page. The watch is a local object, so it can still be
    // asked afterwards, and when the page is gone the method returns without touching a member.
    // The block ends the watch before the bands are made.
    TFreeWatch watch(this);
    Application()->ProcessMessages();
    if (watch.Gone()) return;
  }
  // A second pending request has made the bands meanwhile.
  if (FBands || InState(csDestroying) || LoadingOrReading(this)) return;
  AddMainBands();
}

void TWmrPage::Redraw() {
  if (!InState(csDesigning)) return;
  Invalidate();
  if (FBands)
    for (TWmrBand* band : *FBands) band->Invalidate();
}

// ---- page: main bands ----------------------------------------------------------------------------

void TWmrPage::AddMainBands() {
  struct MainBand {
    const char* Name;
    const char* BandName;
    // The page's setter that gives the new band its role, such as page header or detail.
    void (TWmrPage::*Set)(TWmrBand*);
    Integer Height;
    bool IsHeader;
    bool Visible;
  };
  // The rows run from the top of the page to the bottom. The report header starts out low and
  // switched off.
  static const MainBand rows[] = {
      {"ReportHeaderBand", "Report Header", &TWmrPage::SetHead, 5, true, false},
      {"PageHeaderBand", "Page Header", &TWmrPage::SetPageHead, 20, true, true},
      {"DetailBand", "Detail", &TWmrPage::SetDetail, 20, false, true},
      {"PageFooterBand", "Page Footer", &TWmrPage::SetPageFoot, 20, false, true},
      {"ReportFooterBand", "Report Footer", &TWmrPage::SetFoot, 20, false, true},
  };
  // These positions are provisional. The first band stands at 20 with height 5, the second at 25
  // plus the strip height; ArrangeBands later stacks them all from the scroll position.
  Integer top = 20;
  for (const MainBand& row : rows) {
    auto* band = NewComponent<TWmrBand>(Owner());
    try {
      WmrAutoSetComponentName(band, QString::fromLatin1(row.Name), false);
      band->SetBandName(QString::fromLatin1(row.BandName));
      band->SetCaption(QStringLiteral(" "));
      band->SetVisible(row.Visible);
      // Sized before it is placed, so that its strip is made under it.
      band->SetBounds(0, top, Width() - 3, row.Height);
      band->SetParent(this);
    } catch (...) {
      // A band that could not be set up is deleted before it gets a role, and the error goes on to
      // the caller. Bands from earlier rows stay.
      TComponentDeleter()(band);
      throw;
    }
    (this->*row.Set)(band);
    auto* level = NewComponent<TWmrLevel>(band->Owner());
    level->SetParent(this);
    WmrAutoSetComponentName(level, band->Name() + QStringLiteral("level"), false);
    level->SetIsHeader(row.IsHeader);
    band->SetUpdatelevel(level);
    top += row.Height + TWmrBandHead::StripHeight;
  }
  // The strips were made when the bands were placed, before their roles were set. Which check
  // boxes apply can be decided only now.
  SetBandLabels();
  SetBandChecks();
  UpdatePageManager();
}

// ---- page: head strips ---------------------------------------------------------------------------

namespace {
void ShowChecksForRole(const TWmrPage* page, TWmrBandHead* head);
} // namespace

// The strips are returned in the order of the bands, not in the order they were made. Bands
// without a strip are left out.
std::vector<TWmrBandHead*> TWmrPage::BandHeads() const {
  std::vector<TWmrBandHead*> heads;
  if (!FBands) return heads;
  for (TWmrBand* band : *FBands)
    if (TWmrBandHead* head = BandHeadOf(band)) heads.push_back(head);
  return heads;
}

TWmrBandHead* TWmrPage::BandHeadOf(const TWmrBand* band) const {
  for (TWmrBandHead* head : FBandHeads)
    if (head->Band() == band) return head;
  return nullptr;
}

void TWmrPage::MakeBandHead(TWmrBand* band) {
  // A second call for the same band does nothing, so a band has at most one strip.
  if (!InState(csDesigning) || BandHeadOf(band)) return;
  auto* head = new TWmrBandHead(this, band);
  FBandHeads.push_back(head);
  // A band kind is known already; the main roles are given later (AddMainBands, Loaded).
  ShowChecksForRole(this, head);
  WmrSyncBandHead(head);
}

void TWmrPage::FreeBandHead(TWmrBand* band) {
  // While the page itself is being destroyed its strips go with it as child controls, so they are
  // not freed one by one.
  if (!InState(csDesigning) || InState(csDestroying)) return;
  // The list is not changed here: freeing the strip runs its Destroy, which calls ForgetBandHead.
  if (TWmrBandHead* head = BandHeadOf(band)) head->Free();
}

void TWmrPage::ForgetBandHead(TWmrBandHead* head) {
  FBandHeads.erase(std::remove(FBandHeads.begin(), FBandHeads.end(), head), FBandHeads.end());
}

void TWmrPage::ArrangeBands() {
  // Setting the bounds of a band leads back into this method, and psArrangeBands stops that
  // recursion. During an insertion or while loading, the list of bands may be incomplete.
  if (!InState(csDesigning) || InState(csDestroying) || FPageState.Contains(psArrangeBands) ||
      FPageState.Contains(psInsertBand) || LoadingOrReading(this))
    return;
  if (!FBands || FBands->size() < static_cast<size_t>(MainBandCount)) return;
  FPageState.Include(psArrangeBands);
  // The destructor clears the state on each way out, including an exception. A flag left set would
  // block later arrangements.
  struct Clear {
    TWmrPageState& s;
    ~Clear() { s.Exclude(psArrangeBands); }
  } clear{FPageState};
  // Child positions count from the visible corner, so a scroll position of 100 puts the left edge
  // at -100.
  const Integer x0 = -HorzScrollBar()->Position();
  Integer y = -VertScrollBar()->Position();
  const Integer printable = PageWidth();
  // The larger of the printable width and the page's visible extent, plus 50. Unscrolled with a
  // page width of 545, a printable width of 700 gives 750 and one of 400 gives 595.
  const Integer width = printable >= Width() - x0 ? printable + 50 : Width() - x0 + 50;
  TWmrBandHead* last = nullptr;
  // The loop runs over a copy, so a change to the page's list while bounds are set cannot upset
  // it.
  const std::vector<TWmrBand*> bands = *FBands;
  for (TWmrBand* band : bands) {
    band->SetBounds(x0, y, width, band->Height());
    TWmrBandHead* head = BandHeadOf(band);
    if (head) {
      head->NameLabel()->SetCaption(band->BandName());
      head->SetBounds(x0, y + band->Height(), width, head->Height());
      last = head;
    }
    // The strip height is added even for a band that has no strip, so the spacing is the same for
    // all bands.
    y += TWmrBandHead::StripHeight + band->Height();
  }
  // The scroll extents the stack needs (what a scroll box measures from its children).
  HorzScrollBar()->SetRange(width);
  // The stack began at minus the scroll position, so that amount is added back. Scrolled by 30, a
  // stack 200 high ends at y 170 and the range is still 200.
  VertScrollBar()->SetRange(y + VertScrollBar()->Position());
  if (last && last->Top() + last->Height() > Height() - 10) SetHeight(last->Top() + last->Height() + 10);
}

void TWmrPage::PaintArrow(TObject* sender) {
  auto* box = dynamic_cast<TPaintBox*>(sender);
  if (!box || !box->Canvas()) return;
  TCanvas* canvas = box->Canvas();
  canvas->Pen()->SetColor(clBlack);
  canvas->Pen()->SetWidth(1);
  canvas->Pen()->SetStyle(psSolid);
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(clBlack);
  const Integer w = box->Width();
  const Integer h = box->Height();
  // A filled triangle pointing up to the band above the strip. In a box 14 wide its corners are at
  // x 1, 7 and 13.
  canvas->Polygon({POINT{1, h - 1}, POINT{w / 2, 1}, POINT{w - 1, h - 1}});
}

// The sender is accepted only if its parent is a strip in this page's list and the strip's band is
// on this page. Anything else gives nullptr, which FlipFlag treats as nothing to do.
TWmrBand* TWmrPage::BandOfStrip(TObject* checkBox) const {
  auto* box = dynamic_cast<TControl*>(checkBox);
  if (!box) return nullptr;
  auto* head = dynamic_cast<TWmrBandHead*>(box->Parent());
  if (!head || std::find(FBandHeads.begin(), FBandHeads.end(), head) == FBandHeads.end()) return nullptr;
  TWmrBand* band = head->Band();
  return band && WmrListHas(FBands, band) ? band : nullptr;
}

namespace {
// The setter is called only when box and flag differ. If WmrSyncBandHead changes a box and that
// fires its click, the two already agree, so there is no loop and the form is not marked as
// modified.
template <class Get, class Set>
bool FlipFlag(TWmrBand* band, TObject* sender, Get get, Set set) {
  auto* box = dynamic_cast<TCheckBox*>(sender);
  if (!band || !box || (band->*get)() == box->Checked()) return false;
  (band->*set)(box->Checked());
  return true;
}
} // namespace

void TWmrPage::FlipVisible(TObject* sender) {
  if (FlipFlag(BandOfStrip(sender), sender, &TWmrBand::PrintVisible, &TWmrBand::SetVisible)) DesignerModified();
}

void TWmrPage::FlipNewPage(TObject* sender) {
  if (FlipFlag(BandOfStrip(sender), sender, &TWmrBand::NewPage, &TWmrBand::SetNewPage)) DesignerModified();
}

void TWmrPage::FlipNewPageRepeat(TObject* sender) {
  if (FlipFlag(BandOfStrip(sender), sender, &TWmrBand::NewPageRepeat, &TWmrBand::SetNewPageRepeat))
    DesignerModified();
}

void TWmrPage::FlipStretch(TObject* sender) {
  if (FlipFlag(BandOfStrip(sender), sender, &TWmrBand::Stretch, &TWmrBand::SetStretch)) DesignerModified();
}

namespace {
void ShowChecksForRole(const TWmrPage* page, TWmrBandHead* head) {
  TWmrBand* band = head->Band();
  // Each box is shown unless the role rules it out. The page header keeps Stretch alone, the
  // report header loses New Page, a sub-data band loses Repeat, and the page footer and overlay
  // bands lose all three. The Visible box is not touched.
  bool newPage = true, repeat = true, stretch = true;
  if (band == page->PageHead()) newPage = repeat = false;
  if (band == page->Head()) newPage = false;
  if (band == page->PageFoot() || dynamic_cast<TWmrOverlayBand*>(band)) newPage = repeat = stretch = false;
  if (dynamic_cast<TWmrSubDataBand*>(band)) repeat = false;
  head->NewPagecheck()->SetVisible(newPage);
  head->NewPageRepeatcheck()->SetVisible(repeat);
  head->StretchCheck()->SetVisible(stretch);
}
} // namespace

void TWmrPage::SetBandLabels() {
  for (TWmrBandHead* head : BandHeads()) ShowChecksForRole(this, head);
}

void TWmrPage::SetBandChecks() {
  for (TWmrBandHead* head : BandHeads()) WmrSyncBandHead(head);
}

void TWmrPage::DesignerModified() {
  // The designer of the form the page belongs to (also through a frame on it).
  if (IDesigner* designer = FindRootDesigner(this)) designer->Modified();
}

void TWmrPage::DesignLoaded() {
  // Arranging was held back while the page was read, so it is made up for here. The page gets its
  // size first, since the bands take their width from it, and the bands are sorted before they are
  // stacked.
  SetBounds(Left(), Top(), Width(), Height());
  OrderBands();
  ArrangeBands();
  if (FReport && FReport->RepDesign()) FReport->RepDesign()->RulerUpdate();
  SetBandLabels();
  SetBandChecks();
}

// ---- band ----------------------------------------------------------------------------------------

void WmrSyncBandHead(TWmrBandHead* head) {
  TWmrBand* band = head->Band();
  // An empty band name shows a placeholder, so the strip still has a readable label.
  head->NameLabel()->SetCaption(band->BandName().isEmpty() ? QStringLiteral("Band Label") : band->BandName());
  head->VisibleCheck()->SetChecked(band->PrintVisible());
  head->NewPagecheck()->SetChecked(band->NewPage());
  head->NewPageRepeatcheck()->SetChecked(band->NewPageRepeat());
  head->StretchCheck()->SetChecked(band->Stretch());
}

void WmrBandFlagsChanged(TWmrBand* band) {
  TWmrPage* page = band->Page();
  // While the band is loading its strip is left alone; DesignLoaded brings the check boxes up to
  // date at the end.
  if (!page || !band->InState(csDesigning) || LoadingOrReading(band)) return;
  if (TWmrBandHead* head = page->BandHeadOf(band)) WmrSyncBandHead(head);
}

void TWmrBand::SetBounds(Integer left, Integer top, Integer width, Integer height) {
  inherited::SetBounds(left, top, width, height);
  // A band made higher pushes the ones below it down, and a position given by the caller is
  // replaced by the band's place in the stack. During an arrangement the call is left out, as the
  // bounds then come from ArrangeBands itself.
  if (FPage && !FPage->PageState().Contains(psArrangeBands)) FPage->ArrangeBands();
}

void TWmrBand::WMSize(TMessage&) {
  if (!Parent()) return;
  if (FPage) FPage->ArrangeBands();
  // Vertical dividers that sit directly on the band are kept as high as the band. Other labels
  // keep their size.
  if (FLabels)
    for (TControl* label : *FLabels)
      if (label->Parent() == this && label->ClassName() == QLatin1String("TWmrVerticalDivider"))
        label->SetHeight(Height());
  if (TWmrReport* report = dynamic_cast<TWmrReport*>(FPage ? FPage->Parent() : nullptr)) report->PositionButtons();
}

void TWmrBand::WMMove(TMessage&) {
  if (!InState(csDesigning) || !Parent()) return;
  if (TWmrReport* report = dynamic_cast<TWmrReport*>(FPage ? FPage->Parent() : nullptr)) report->PositionButtons();
}

void TWmrBand::Paint() {
  TCanvas* canvas = Canvas();
  if (!canvas) return;
  const RECT r{0, 0, Width(), Height()};
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(Color());
  canvas->FillRect(r);
  // The shade is drawn over the background filled above, so it has to come after that fill and
  // before the lines.
  if (FShade != spNone) {
    canvas->Brush()->SetColor(clWhite);
    canvas->Brush()->SetStyle(bsSolid);
    QelShadeRect(canvas->Handle(), r, FShade);
    canvas->Brush()->SetStyle(bsClear);
  }
  // The right edge of the printable width.
  const Integer x = FPage ? FPage->PageWidth() : 0;
  canvas->Pen()->SetColor(clBlack);
  canvas->Pen()->SetWidth(1);
  canvas->Pen()->SetStyle(psDot);
  canvas->MoveTo(x, 0);
  canvas->LineTo(x, ClientHeight());
  canvas->Pen()->SetStyle(psSolid);
  // The border as it prints, with the outline the designer shows for borders that do not. The
  // routine includes the right and bottom edges, so the last pixel column and row are used.
  TQelCanvas border;
  border.SetDestination(adPrinter);
  border.SetHandle(canvas->Handle());
  WmrDrawBorder(border, RECT{0, 0, Width() - 1, Height() - 1}, FBorderType, true);
  // The handle is borrowed from the band's canvas, so it is detached before the border object goes
  // out of scope.
  border.SetHandle(0);
}

void TWmrBand::MouseMovement(Integer x, Integer y) {
  TWmrReport* report = dynamic_cast<TWmrReport*>(FPage ? FPage->Parent() : nullptr);
  // The vertical ruler needs a position on the page: y 5 in a band whose Top is 60 is passed as
  // 65.
  if (report && report->RepDesign()) report->RepDesign()->RulerXY(x, Top() + y);
}

void TWmrBand::CMDesignHitTest(TMessage& message) {
  // The hit test also serves as news of the mouse position, which lets the rulers follow the
  // pointer at design time.
  MouseMovement(PointParamX(message.LParam), PointParamY(message.LParam));
  // The designer keeps the mouse: the band is selected and moved as usual.
  message.Result = 0;
}

void TWmrBand::CMDrag(TMessage& message) {
  auto* rec = reinterpret_cast<TDragRec*>(message.LParam);
  if (!InState(csDesigning) || !rec) return;
  // A drag without a source object is passed on as nullptr, and the report's designer decides
  // about it.
  TObject* source = rec->Source ? rec->Source->Source() : nullptr;
  bool accept = false;
  switch (static_cast<TDragMessage>(message.WParam)) {
    case dmDragEnter:
    case dmDragLeave:
    case dmDragMove:
      // Enter, leave and move share one answer, 1 for accepted and 0 for refused. The drop below
      // sets no result.
      BandDragOver(this, source, rec->Pos.x, rec->Pos.y, accept);
      message.Result = accept ? 1 : 0;
      break;
    case dmDragDrop:
      BandDragDrop(this, source, rec->Pos.x, rec->Pos.y);
      break;
    default:
      break;
  }
}

void TWmrBand::BandDragOver(TObject*, TObject* source, Integer x, Integer y, bool& accept) {
  // Refusal is the starting point, so each early way out refuses. The rulers follow only a drag
  // that is accepted.
  accept = false;
  if (!InState(csDesigning)) return;
  TWmrReport* report = dynamic_cast<TWmrReport*>(FPage ? FPage->Parent() : nullptr);
  if (report && report->RepDesign() && report->RepDesign()->WmrDropOK(source)) {
    accept = true;
    MouseMovement(x, y);
  }
}

void TWmrBand::BandDragDrop(TObject*, TObject* source, Integer x, Integer y) {
  if (!InState(csDesigning)) return;
  TWmrReport* report = dynamic_cast<TWmrReport*>(FPage ? FPage->Parent() : nullptr);
  if (report && report->RepDesign()) report->RepDesign()->WmrDroplabels(source, this, x, y);
}

// ---- head strip ----------------------------------------------------------------------------------

namespace {
TCheckBox* MakeCheck(TWmrBandHead* head, Integer left, const char* caption, void (TWmrPage::*flip)(TObject*),
                     TWmrPage* page) {
  // The box has no owner and lives as a child of the strip. Its click handler keeps a pointer to
  // the page, which holds because the strip is itself a child of that page.
  auto* box = new TCheckBox(nullptr);
  box->SetParent(head);
  box->SetBounds(left, 0, 75, 14);
  box->SetCaption(QString::fromLatin1(caption));
  box->Font()->SetName(QStringLiteral("Arial"));
  box->Font()->SetSize(7);
  box->OnClick = TNotifyEvent([page, flip](TObject* sender) { (page->*flip)(sender); });
  return box;
}
} // namespace

QEL_DEFINE_CLASS(TWmrBandHead, c) {}

TWmrBandHead::TWmrBandHead(TWmrPage* page, TWmrBand* band) : TPanel(nullptr), FBand(band) {
  SetBevelOuter(bvNone);
  SetCaption(QStringLiteral(" "));
  SetParent(page);
  // The strip starts directly under its band: with Top 20 and Height 5 it stands at 25. The band
  // must therefore have its size before the strip is made.
  SetBounds(band->Left(), band->Top() + band->Height(), band->Width(), StripHeight);
  FArrow = new TPaintBox(nullptr);
  FArrow->SetParent(this);
  FArrow->SetBounds(25, 0, 14, StripHeight - 1);
  FArrow->OnPaint = TNotifyEvent([page](TObject* sender) { page->PaintArrow(sender); });
  FNameLabel = new TLabel(nullptr);
  FNameLabel->SetParent(this);
  FNameLabel->SetBounds(50, 0, 100, 14);
  FNameLabel->SetTransparent(true);
  FNameLabel->Font()->SetName(QStringLiteral("Arial"));
  FNameLabel->Font()->SetSize(7);
  FNameLabel->SetCaption(QStringLiteral("Band Label"));
  FVisibleCheck = MakeCheck(this, 175, "Visible", &TWmrPage::FlipVisible, page);
  FNewPagecheck = MakeCheck(this, 275, "New Page", &TWmrPage::FlipNewPage, page);
  FNewPageRepeatcheck = MakeCheck(this, 375, "Repeat", &TWmrPage::FlipNewPageRepeat, page);
  FStretchCheck = MakeCheck(this, 475, "Stretch", &TWmrPage::FlipStretch, page);
}

void TWmrBandHead::Destroy() {
  // The page must drop its pointer while Parent() still leads to it, before the inherited step.
  // Otherwise BandHeadOf would go on reading a freed strip.
  if (auto* page = dynamic_cast<TWmrPage*>(Parent())) page->ForgetBandHead(this);
  inherited::Destroy();
}

} // namespace qel
