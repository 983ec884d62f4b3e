/*
 * Puts the design tools on a report and carries out their clicks. Installing registers the button
 * bitmaps and sets a hook; when the hook is called for a report, that report receives a
 * TWmrReportDesign, whose constructor makes the buttons and rulers as children of the report. A
 * click either acts on the report directly or first makes sure the page has a manager and then
 * posts a message to it, so that work runs later from the message queue. The controls are
 * remembered by handle rather than by pointer, which lets the destructor pass over those that are
 * already gone.
 */
#include "design/WmrRepDs.h"

#include "design/QelAlign.h"
#include "design/QelDrop.h"
#include "output/WmrConst.h"
#include "platform/controls/Forms.h"
#include "platform/ide/Designer.h"

#include <QPainter>

namespace qel {

namespace {

// The callback gets a painter with a one pixel black pen on a grey ground. It may change the pen
// freely, as the painter is used for this one image.
QImage Glyph(int w, int h, const std::function<void(QPainter&)>& draw) {
  QImage image(w, h, QImage::Format_ARGB32);
  image.fill(QColor(192, 192, 192));
  QPainter p(&image);
  p.setPen(QPen(Qt::black, 1));
  draw(p);
  return image;
}

// Three bars, and a guide where they line up.
QImage AlignGlyph(int guideX, const int (&lefts)[3], const int (&widths)[3]) {
  // The bars are two pixels high at y = 2, 6 and 10, so they fit the 13 rows. The caller chooses
  // lefts and widths that meet at the guide: for right alignment 3+8, 6+5 and 1+10 all end at 11,
  // where the guide is drawn. It is drawn last so that it stays visible over the bars.
  return Glyph(13, 13, [&](QPainter& p) {
    for (int i = 0; i < 3; ++i) p.fillRect(lefts[i], 2 + i * 4, widths[i], 2, Qt::black);
    p.setPen(QPen(Qt::blue, 1));
    p.drawLine(guideX, 0, guideX, 12);
  });
}

} // namespace

// The names given here are the ones the constructor passes to MakeButton, so a name has to be
// changed in both places.
void RegisterWmrButtonGlyphs() {
  RegisterBitmapResource(QStringLiteral("WMRGLASSES"), Glyph(22, 12, [](QPainter& p) {
                           p.drawEllipse(1, 3, 8, 7);
                           p.drawEllipse(12, 3, 8, 7);
                           p.drawLine(9, 5, 12, 5);
                           p.drawLine(1, 5, 0, 1);
                           p.drawLine(20, 5, 21, 1);
                         }));
  RegisterBitmapResource(QStringLiteral("WMRLEFTALIGN"), AlignGlyph(1, {2, 2, 2}, {8, 5, 10}));
  RegisterBitmapResource(QStringLiteral("WMRCENTERALIGN"), AlignGlyph(6, {2, 4, 1}, {9, 5, 11}));
  RegisterBitmapResource(QStringLiteral("WMRRIGHTALIGN"), AlignGlyph(11, {3, 6, 1}, {8, 5, 10}));
  // With a one pixel pen a 12 by 12 rectangle covers 13 pixels each way and so frames the whole
  // image. The bar covers x = 4 to 8, and the guide at 6 runs through its middle.
  RegisterBitmapResource(QStringLiteral("WMRPAGECENTER"), Glyph(13, 13, [](QPainter& p) {
                           p.drawRect(0, 0, 12, 12);
                           p.fillRect(4, 5, 5, 3, Qt::black);
                           p.setPen(QPen(Qt::blue, 1));
                           p.drawLine(6, 1, 6, 11);
                         }));
}

// Ownership of the new object passes to the report, while the object keeps a plain pointer back to
// R.
void WmrRepDesign(TWmrReport* R) { R->SetRepDesign(std::make_unique<TWmrReportDesign>(R)); }

void InstallWmrRepDesign() {
  // The bitmaps come before the hook, because a call of the hook makes buttons that load them by
  // name at once.
  RegisterWmrButtonGlyphs();
  WmrDesignCreate = WmrRepDesign;
}

// Top comes before left in the parameters, while SetBounds takes left first. An empty glyph makes
// a text button.
TSpeedButton* TWmrReportDesign::MakeButton(const QString& caption, const QString& glyph, const QString& hint,
                                           Integer top, Integer left, Integer width, Integer height,
                                           void (TWmrReportDesign::*handler)(TObject*, TMouseButton, TShiftState,
                                                                             Integer, Integer)) {
  // The button has no owner, so its handle is recorded at once for the destructor to free it.
  auto* b = NewComponent<TSpeedButton>(nullptr);
  FMade.push_back(b->ComponentHandle());
  b->SetParent(FRep);
  auto font = std::make_unique<TFont>();
  font->SetName(QStringLiteral("Arial"));
  font->SetSize(7);
  b->SetFont(font.get());
  b->SetCaption(caption);
  if (!glyph.isEmpty()) {
    TBitmap image;
    LoadBitmapResource(image, glyph);
    b->SetGlyph(&image);
  }
  b->SetHint(hint);
  b->SetShowHint(true);
  b->SetBounds(left, top, width, height);
  // The lambda holds this object, so a button must not outlive it. It passes on every mouse
  // button; a handler that cares which one was used must test for it.
  b->OnMouseUp = TMouseEvent([this, handler](TObject* s, TMouseButton mb, TShiftState sh, Integer x, Integer y) {
    (this->*handler)(s, mb, sh, x, y);
  });
  return b;
}

TWmrReportDesign::TWmrReportDesign(TWmrReport* R) : FRep(R) {
  // Half an inch plus two pixels: at 96 pixels per inch 96 / 2 + 2 = 50.
  const Integer repWidth = Screen()->PixelsPerInch() / 2 + 2;
  // The six large buttons stand side by side in steps of 35 and end at 210. RepositionButtons
  // repeats these left positions, so the two have to agree.
  FMinMaxButton = MakeButton(QStringLiteral("Min"), {}, QStringLiteral("Minimize/Maximize Report"), 0, 0, 35, 35,
                             &TWmrReportDesign::MinMaxMouseUp);
  FSelectButton = MakeButton({}, QStringLiteral("WMRGLASSES"), QStringLiteral("Select GroupPage"), 0, 35, 35, 35,
                             &TWmrReportDesign::SelectButtonMouseUp);
  FSelectButton->SetMargin(5);
  FPageManButton = MakeButton(QStringLiteral("Band"), {}, QStringLiteral("Band Manager"), 0, 70, 35, 35,
                              &TWmrReportDesign::PageManMouseUp);
  FDataButton = MakeButton(QStringLiteral("Data"), {}, QStringLiteral("Data Control"), 0, 105, 35, 35,
                           &TWmrReportDesign::DataMouseUp);
  FAutoLabelButton = MakeButton(QStringLiteral("Fast"), {}, QStringLiteral("Fast Label Placement"), 0, 140, 35, 35,
                                &TWmrReportDesign::AutoLabelMouseUp);
  FRunButton = MakeButton(QStringLiteral("Run"), {}, QStringLiteral("Run Report"), 0, 175, 35, 35,
                          &TWmrReportDesign::RunButtonMouseUp);
  // The small buttons form a block from 225: three across at 225, 242 and 259, and the page center
  // button under the middle one at top 17.
  FLeftAlignButton = MakeButton({}, QStringLiteral("WMRLEFTALIGN"), QStringLiteral("Align left Edges"), 0, 225, 17, 17,
                                &TWmrReportDesign::AlignMouseUp);
  // AlignMouseUp serves all four alignment buttons and tells them apart by Tag alone, which it
  // hands to QelAlignLabel as the kind of alignment.
  FLeftAlignButton->SetTag(0);
  FCenterAlignButton = MakeButton({}, QStringLiteral("WMRCENTERALIGN"), QStringLiteral("Align horizontal centers"), 0,
                                  242, 17, 17, &TWmrReportDesign::AlignMouseUp);
  FCenterAlignButton->SetTag(1);
  FRightAlignButton = MakeButton({}, QStringLiteral("WMRRIGHTALIGN"), QStringLiteral("Align right edges"), 0, 259, 17,
                                 17, &TWmrReportDesign::AlignMouseUp);
  FRightAlignButton->SetTag(2);
  FPageCenterButton = MakeButton({}, QStringLiteral("WMRPAGECENTER"), QStringLiteral("Horizontal page center"), 17,
                                 242, 17, 17, &TWmrReportDesign::AlignMouseUp);
  FPageCenterButton->SetTag(3);
  // These two are stacked and share one handler, which compares Sender with the button pointers.
  FRep1Button = MakeButton(QStringLiteral("Overview"), {}, QStringLiteral("Run Overview Report"), 0, 291, repWidth, 17,
                           &TWmrReportDesign::ReportMouseUp);
  FRep2Button = MakeButton(QStringLiteral("Diagnostic"), {}, QStringLiteral("Run Diagnostic Report"), 17, 291,
                           repWidth, 17, &TWmrReportDesign::ReportMouseUp);

  // These bounds hold until RepositionButtons fits the rulers to a page. The two meet at the
  // corner (35, 70): 15 + 20 across and 50 + 20 down.
  FTopRuler = NewComponent<TWmrRuler>(nullptr);
  FMade.push_back(FTopRuler->ComponentHandle());
  FTopRuler->SetParent(FRep);
  FTopRuler->SetVertical(false);
  FTopRuler->SetBounds(35, 50, 400, 20);
  FLeftRuler = NewComponent<TWmrRulerContainer>(nullptr);
  FMade.push_back(FLeftRuler->ComponentHandle());
  FLeftRuler->SetParent(FRep);
  FLeftRuler->SetBounds(15, 70, 20, 100);
}

// Looking the handle up again avoids touching a component that was freed elsewhere. One that is
// already being destroyed is left to finish by itself, and a control leaves its parent before it
// is freed.
void TWmrReportDesign::FreeMade(quint64 handle) {
  if (TComponent* c = TComponent::FindByHandle(handle); c && !c->InState(csDestroying)) {
    if (auto* control = dynamic_cast<TControl*>(c)) control->SetParent(nullptr);
    c->Free();
  }
}

TWmrReportDesign::~TWmrReportDesign() {
  for (quint64 h : FMade) FreeMade(h);
  // The drop form belongs to the application and is not in FMade, so without this it would outlive
  // the report's designer object.
  if (FDropForm) FreeMade(FDropForm);
}

// Gives null when the form was never made and also when it has been freed since; AutoLabelMouseUp
// then makes a new one.
TQelDropLabels* TWmrReportDesign::DropForm() const {
  return FDropForm ? dynamic_cast<TQelDropLabels*>(TComponent::FindByHandle(FDropForm)) : nullptr;
}

TComponent* TWmrReportDesign::PageManager() const { return FRep->Page() ? FRep->Page()->PageManager() : nullptr; }

void TWmrReportDesign::RepositionButtons() {
  if (TWmrPage* page = FRep->Page()) {
    // The ruler's bottom edge rests on the top of the page: a page at 70 and a ruler 20 high give
    // 50. A page with a border shifts the ruler two pixels to the right.
    FTopRuler->SetBounds(page->Left() + (page->BorderType() != btNone ? 2 : 0), page->Top() - FTopRuler->Height(),
                         page->Width(), FTopRuler->Height());
    // The start moves against the scrolling: a page scrolled by 40 starts its ruler at -40, so the
    // marks follow the contents.
    FTopRuler->SetStartPixels(-page->HorzScrollBar()->Position());
    FTopRuler->SetUnits(page->Units());
    FTopRuler->Invalidate();
    FLeftRuler->SetUnits(page->Units());
    FLeftRuler->UpdateRulers();
    // The height is read back after UpdateRulers, so whatever height the ruler has by then is
    // kept.
    FLeftRuler->SetBounds(page->Left() - FLeftRuler->Width(), page->Top(), FLeftRuler->Width(), FLeftRuler->Height());
  }
  // This part runs without a page too. It restores the positions only; the sizes stay as they are.
  const Integer lefts[] = {0, 35, 70, 105, 140, 175};
  TSpeedButton* big[] = {FMinMaxButton, FSelectButton, FPageManButton, FDataButton, FAutoLabelButton, FRunButton};
  for (int i = 0; i < 6; ++i) big[i]->SetBounds(lefts[i], 0, big[i]->Width(), big[i]->Height());
}

void TWmrReportDesign::SetMinMax() {
  FMinMaxButton->SetCaption(FRep->Minimized() ? LoadStr(56407) : LoadStr(56408));
}

void TWmrReportDesign::CreatePageManager() {
  TWmrPage* page = FRep->Page();
  // Does nothing when a manager exists, so the handlers can call it on every click. Without a
  // designer the page may still have no manager afterwards, which is why callers test for null
  // again.
  if (!page || page->PageManager()) return;
  // What a double-click on the page does in the designer: its component editor makes the manager.
  if (IDesigner* designer = FindRootDesigner(page)) designer->EditComponent(page);
  // Hidden here because most commands only need the manager to receive messages; PageManMouseUp
  // shows it.
  if (auto* manager = dynamic_cast<TCustomForm*>(page->PageManager())) manager->Hide();
}

// The resolution comes from the report and is set even without a page; the units can come only
// from a page.
void TWmrReportDesign::RedrawRuler() {
  TWmrPage* page = FRep->Page();
  FTopRuler->SetPixelsPerInch(FRep->PixelsPerInch());
  if (page) FTopRuler->SetUnits(page->Units());
  FTopRuler->Invalidate();
  FLeftRuler->SetPixelsPerInchR(FRep->PixelsPerInch());
  if (page) FLeftRuler->SetUnits(page->Units());
  FLeftRuler->Invalidate();
}

void TWmrReportDesign::RulerXY(Integer X, Integer Y) {
  FTopRuler->UpdateHair(X);
  FLeftRuler->UpdateHair(Y);
}

void TWmrReportDesign::RulerUpdate() { FLeftRuler->UpdateRulers(); }

void TWmrReportDesign::RulerInvalid() {
  FTopRuler->Invalidate();
  FLeftRuler->Invalidate();
}

// Accepts a drag only from the list of this object's own drop form, so nothing is accepted before
// that form exists.
bool TWmrReportDesign::WmrDropOK(TObject* Source) {
  TQelDropLabels* form = DropForm();
  return form && Source && Source == form->SList;
}

void TWmrReportDesign::WmrDroplabels(TObject* Source, TObject* Sender, Integer X, Integer Y) {
  // Passing this test also proves that DropForm() is not null, which the next statement relies on.
  if (!WmrDropOK(Source)) return;
  if (auto* band = dynamic_cast<TWmrBand*>(Sender)) DropForm()->DropLabels(band, X, Y);
}

void TWmrReportDesign::MinMaxMouseUp(TObject*, TMouseButton, TShiftState, Integer, Integer) {
  // Only the state changes here; the button's caption is set by SetMinMax.
  FRep->SetMinimized(!FRep->Minimized());
}

void TWmrReportDesign::SelectButtonMouseUp(TObject*, TMouseButton, TShiftState, Integer, Integer) {
  if (!FRep->Page()) return;
  CreatePageManager();
  TComponent* manager = PageManager();
  if (!manager) return;
  // The messages are queued and handled in this order after the click has returned: the selection
  // request, a mouse press and release, then the F11 key.
  PostMessage(manager, WM_WMRSELECTGROUPPAGE);
  PostMessage(manager, WM_LBUTTONDOWN);
  PostMessage(manager, WM_LBUTTONUP);
  PostMessage(manager, WM_KEYDOWN, VK_F11);
}

void TWmrReportDesign::PageManMouseUp(TObject*, TMouseButton, TShiftState, Integer, Integer) {
  TWmrPage* page = FRep->Page();
  if (!page) return;
  CreatePageManager();
  page->UpdateVarList();
  if (auto* manager = dynamic_cast<TCustomForm*>(PageManager())) manager->Show();
}

void TWmrReportDesign::DataMouseUp(TObject*, TMouseButton, TShiftState, Integer, Integer) {
  if (!FRep->Page()) return;
  CreatePageManager();
  if (TComponent* manager = PageManager()) PostMessage(manager, WM_WMRDATACONTROL);
}

void TWmrReportDesign::AutoLabelMouseUp(TObject*, TMouseButton, TShiftState, Integer, Integer) {
  TWmrPage* page = FRep->Page();
  if (!page) return;
  CreatePageManager();
  page->UpdateVarList();
  // The form is reused while it lives, and its combo boxes are filled on each click, after
  // UpdateVarList, so they follow the page's current variables.
  TQelDropLabels* form = DropForm();
  if (!form) {
    form = NewComponent<TQelDropLabels>(Application());
    form->Page = page;
    FDropForm = form->ComponentHandle();
  }
  form->FillComboBoxes();
  form->Show();
}

void TWmrReportDesign::RunButtonMouseUp(TObject*, TMouseButton Button, TShiftState, Integer, Integer) {
  if (!FRep->Page()) return;
  // The left button runs with design preview on and the right button with it off. Any other button
  // leaves both the flag and the report alone.
  if (Button == mbLeft)
    FRep->SetDesignPreview(true);
  else if (Button == mbRight)
    FRep->SetDesignPreview(false);
  else
    return;
  FRep->Run();
}

void TWmrReportDesign::ReportMouseUp(TObject* Sender, TMouseButton, TShiftState, Integer, Integer) {
  if (!FRep->Page()) return;
  CreatePageManager();
  TComponent* manager = PageManager();
  if (!manager) return;
  if (Sender == FRep1Button)
    PostMessage(manager, WM_WMRRUNOVERREPORT);
  else if (Sender == FRep2Button)
    PostMessage(manager, WM_WMRRUNDIAGREPORT);
}

void TWmrReportDesign::AlignMouseUp(TObject* Sender, TMouseButton, TShiftState, Integer, Integer) {
  auto* button = dynamic_cast<TSpeedButton*>(Sender);
  if (!button || !FRep->Page()) return;
  QelAlignLabel(FRep->Page(), button->Tag());
}

} // namespace qel
