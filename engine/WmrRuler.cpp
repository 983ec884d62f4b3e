/*
 * Draws measuring scales and keeps a column of them lined up with the bands of a report page. A
 * ruler's setters store a value and invalidate, and Paint derives the whole scale again from
 * units, resolution and start pixel. The container copies the bands' positions in UpdateRulers, so
 * that call has to follow a change to the bands or the page. UpdateHair then finds the ruler at a
 * page position and passes the position on, counted from that ruler's top.
 */
#include "engine/WmrRuler.h"

#include "engine/WmrRep.h"

#include "platform/classes/Published.h"
#include "platform/controls/Forms.h"
#include "platform/rtl/RtlMath.h"

#include <cmath>

namespace qel {

namespace {
Integer RoundI(double v) { return static_cast<Integer>(Round(v)); }

void PaintPanel(TCustomPanel& panel) {
  TCanvas* canvas = panel.Canvas();
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(panel.Color());
  canvas->FillRect(panel.ClientRect());
}
} // namespace

// ---- ruler ---------------------------------------------------------------------------------------

QEL_DEFINE_CLASS(TWmrRuler, c) {}

TWmrRuler::TWmrRuler(TComponent* owner)
    : TCustomPanel(owner), FUm(std::make_unique<TWmrUnitMaster>()), FPixelsPerInch(Screen()->DefaultPixelsPerInch()) {
  // The white cross-hair shows on the face colour.
  SetParentColor(false);
  SetColor(clBtnFace);
  SetBevelInner(bvLowered);
  SetBevelOuter(bvRaised);
  SetBevelWidth(1);
}

TWmrRuler::~TWmrRuler() = default;

void TWmrRuler::SetVertical(bool value) {
  if (value == FVertical) return;
  FVertical = value;
  Invalidate();
}

void TWmrRuler::SetUnits(TWmrUnits value) {
  if (value == FUnits) return;
  FUnits = value;
  Invalidate();
}

void TWmrRuler::SetStartPixels(Integer value) {
  if (value == FStartPixels) return;
  FStartPixels = value;
  Invalidate();
}

// Zero and negative values are ignored, because Paint needs a positive step between two labels.
void TWmrRuler::SetPixelsPerInch(Integer value) {
  if (value <= 0 || value == FPixelsPerInch) return;
  FPixelsPerInch = value;
  Invalidate();
}

void TWmrRuler::Paint() {
  TCanvas* canvas = Canvas();
  if (!canvas) return;
  PaintPanel(*this);
  // The number of units in one inch gives the pixels per unit. At 96 pixels per inch a millimetre
  // is 96 / 25.4 = 3.78 pixels, and the step becomes 37.8 because millimetres are labelled in
  // tens.
  const double perInch = FUm->UnitToUnit(1, unitInches, FUnits);
  if (perInch <= 0) return;
  double step = FPixelsPerInch / perInch;
  Integer divisions = 8;
  if (FUnits == unitMiliMeters) {
    divisions = 6;
    step *= 10;
  } else if (FUnits == unitCentiMeters) {
    divisions = 6;
  }
  if (step <= 0) return;
  canvas->Pen()->SetColor(clBlack);
  canvas->Pen()->SetStyle(psSolid);
  canvas->Pen()->SetWidth(1);
  canvas->Font()->SetName(QStringLiteral("Arial"));
  canvas->Font()->SetSize(7);
  canvas->Font()->SetColor(clBlack);
  canvas->Brush()->SetStyle(bsClear);
  const Integer w = Width();
  const Integer h = Height();
  // A horizontal ruler scrolled by 200 pixels starts at -200, so the part scrolled away counts
  // too: with a width of 600 the scale covers 800 pixels, and at 96 per step the labels run from 0
  // to 8.
  const double extent = FVertical ? h + FStartPixels : std::abs(FStartPixels) + w;
  const Integer n = RoundI(extent / step);
  for (Integer k = 0; k <= n; ++k) {
    const QString label = QString::number(FUnits == unitMiliMeters ? k * 10 : k);
    const Integer at = RoundI(k * step + 3 + FStartPixels);
    if (FVertical) canvas->TextOut(4, at, label);
    else canvas->TextOut(at, 2, label);
    for (Integer i = 0; i <= divisions; ++i) {
      const Integer p = RoundI(k * step + FStartPixels + step * i / divisions);
      if (FVertical) {
        // Ticks grow from the edge at w: the full width at the unit itself, half at the middle
        // division, a quarter elsewhere. The last division falls on the next unit, whose full tick
        // then covers it.
        const Integer to = i == 0 ? 0 : i == divisions / 2 ? w / 2 : w - w / 4;
        canvas->MoveTo(w, p);
        canvas->LineTo(to, p);
      } else {
        const Integer to = i == 0 ? 0 : i == divisions / 2 ? h / 2 : h - h / 4;
        canvas->MoveTo(p, h);
        canvas->LineTo(p, to);
      }
    }
  }
  if (FShowCrossHair) {
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(clWhite);
    canvas->FillRect(HairRect(FCrossHairPosition));
  }
}

// The strip is one pixel thick. Only the horizontal ruler adds the start pixel: position 50 with a
// start of -20 gives x from 30 to 31.
RECT TWmrRuler::HairRect(Integer position) const {
  if (FVertical) return {0, position, Width(), position + 1};
  return {position + FStartPixels, 0, position + FStartPixels + 1, Height()};
}

void TWmrRuler::UpdateHair(Integer position) {
  if (position != FCrossHairPosition) {
    // The old place is invalidated before the field is overwritten, since the field is the sole
    // record of where the line was.
    InvalidateRect(HairRect(FCrossHairPosition));
    FCrossHairPosition = position;
  }
  if (!FShowCrossHair) return;
  if (TCanvas* canvas = Canvas()) {
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(clWhite);
    canvas->FillRect(HairRect(position));
  } else {
    InvalidateRect(HairRect(position));
  }
}

// ---- ruler column --------------------------------------------------------------------------------

QEL_DEFINE_CLASS(TWmrRulerContainer, c) {}

TWmrRulerContainer::TWmrRulerContainer(TComponent* owner)
    : TCustomPanel(owner), FPixelsPerInch(Screen()->DefaultPixelsPerInch()) {
  SetBevelInner(bvLowered);
  SetBevelOuter(bvRaised);
  SetBevelWidth(1);
}

TWmrRulerContainer::~TWmrRulerContainer() = default;

void TWmrRulerContainer::Destroy() {
  // The rulers go with the container as its children.
  FRulers.clear();
  inherited::Destroy();
}

void TWmrRulerContainer::SetPixelsPerInchR(Integer value) {
  FPixelsPerInch = value;
  for (TWmrRuler* r : FRulers) r->SetPixelsPerInch(value);
}

void TWmrRulerContainer::SetUnits(TWmrUnits value) {
  FUnits = value;
  for (TWmrRuler* r : FRulers) r->SetUnits(value);
}

// Null tells UpdateRulers to leave the column as it is.
TWmrPage* TWmrRulerContainer::GetPage() const {
  auto* report = dynamic_cast<TWmrReport*>(Parent());
  if (!report || !report->Pages() || report->Pages()->empty()) return nullptr;
  return report->Pages()->front();
}

void TWmrRulerContainer::UpdateRulers() {
  TWmrPage* page = GetPage();
  if (!page || !page->Bands()) return;
  // With the page's own top and height, a y inside the page is the same y inside the container.
  SetBounds(page->Left() - Width(), page->Top(), Width(), page->Height());
  const std::vector<TWmrBand*> bands = *page->Bands();
  while (FRulers.size() < bands.size()) {
    auto* ruler = new TWmrRuler(this);
    ruler->SetParent(this);
    // A new ruler has missed the earlier setter calls, so it gets the stored resolution and units
    // here.
    ruler->SetPixelsPerInch(FPixelsPerInch);
    ruler->SetUnits(FUnits);
    FRulers.push_back(ruler);
  }
  // Surplus rulers leave from the end, so ruler i stays with band i. Each leaves the list before
  // it is freed.
  while (FRulers.size() > bands.size()) {
    TWmrRuler* ruler = FRulers.back();
    FRulers.pop_back();
    ruler->SetParent(nullptr);
    ruler->Free();
  }
  const Integer offset = WmrPageClientOffset(page).y;
  for (size_t i = 0; i < bands.size(); ++i) {
    TWmrRuler* ruler = FRulers[i];
    TWmrBand* band = bands[i];
    ruler->SetVertical(true);
    const Integer top = band->Top() + offset;
    Integer height = band->Height();
    if (top < Height()) {
      ruler->SetVisible(true);
      // In a container 500 high, a band at 450 with height 100 gets a ruler of 500 - 450 - 1 = 49
      // pixels.
      if (top + height > Height()) height = Height() - top - 1;
    } else {
      ruler->SetVisible(false);
    }
    ruler->SetBounds(0, top, Width(), height);
    ruler->Invalidate();
  }
}

// Both ends count as inside, so where two rulers touch, the later one in the list is found. Null
// means that no ruler covers the position.
TWmrRuler* TWmrRulerContainer::RulerAt(Integer position) const {
  TWmrRuler* found = nullptr;
  for (TWmrRuler* r : FRulers)
    if (r->Top() <= position && position <= r->Top() + r->Height()) found = r;
  return found;
}

void TWmrRulerContainer::UpdateHair(Integer position) {
  TWmrRuler* old = RulerAt(FCrossHairPosition);
  TWmrRuler* now = RulerAt(position);
  if (old && old != now) {
    old->SetShowCrossHair(false);
    // Clearing the flag repaints nothing by itself; moving the hidden line to -1 invalidates the
    // place where it was.
    old->UpdateHair(-1);
  }
  if (now) {
    now->SetShowCrossHair(true);
    now->UpdateHair(position - now->Top());
  }
  FCrossHairPosition = position;
}

POINT WmrPageClientOffset(const TWmrPage* page) {
  // The page shrinks a rectangle of its full size to its client area, and the corner that remains
  // is the offset.
  RECT r{0, 0, page->Width(), page->Height()};
  page->AdjustClientRect(r);
  return {r.left, r.top};
}

} // namespace qel
