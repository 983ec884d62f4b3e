/*
 * Measures and draws slices of rich text by having a hidden rich-edit control format a range of
 * characters. The caller loads the text and sets a resolution and an output rectangle; PrintCount
 * and Height then measure on demand and keep the results, with 0 meaning not measured. Print draws
 * from the current position, moves it on and clears those results, so the next query measures the
 * following slice. Changing the rectangle, resolution or range does not clear them, but
 * SetPosition does.
 */
#include "output/QelRtfP.h"

#include "output/QelMemoU.h"
#include "output/QelUtil.h"
#include "platform/controls/Forms.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/RtlMath.h"
#include "platform/rtl/RtlStreams.h"

#include <algorithm>

namespace qel {

namespace {

constexpr Integer kTwips = 1440;
// How far the measured bottom is raised each time the text still ends below the rectangle.
constexpr Integer kBottomStep = 140;
// Drawing lets the last line of the range pass the rectangle's bottom: the range bounds it.
constexpr Integer kDrawSlack = 5000;

} // namespace

TQelRtfDraw::TQelRtfDraw() : FFont(std::make_unique<TFont>()) {
  FRichEdit.reset(new TRichEdit(nullptr));
  FRichEdit->SetVisible(false);
  FRichEdit->SetParent(GForm());
  FRichEdit->SetBounds(0, 0, 500, 500);
  Reset();
}

TQelRtfDraw::~TQelRtfDraw() {
  if (FRichEdit) FRichEdit->SetParent(nullptr);
}

void TQelRtfDraw::SetPosition(Integer value) {
  FPosition = value;
  FPrintCount = 0;
  FHeight = 0;
}

void TQelRtfDraw::SetFont(const TFont* font) {
  if (font) FFont->Assign(font);
}

// The resolution becomes 0, so it must be set again before measuring or printing. The output
// rectangle and the font keep their values.
void TQelRtfDraw::Reset() {
  FPosition = 0;
  FHandle = 0;
  FTextLength = 0;
  FRichEdit->Clear();
  FPixelsPerInchX = FPixelsPerInchY = 0;
  FRangeStart = FRangeEnd = -1;
  FPrintCount = 0;
  FHeight = 0;
  SetDefaultFont = false;
}

// The position is left alone: to start a new text from its beginning, call SetPosition(0) or Reset
// too.
void TQelRtfDraw::LoadFromStream(TStream& stream) {
  FRichEdit->Clear();
  stream.SetPosition(0);
  FHeight = 0;
  FTextLength = 0;
  FPrintCount = 0;
  FRichEdit->LoadFromStream(stream);
  TextLength();
}

Integer TQelRtfDraw::TextLength() {
  if (FTextLength == 0) FTextLength = FRichEdit->GetTextLength();
  return FTextLength;
}

Integer TQelRtfDraw::PrintCount() {
  if (FPrintCount == 0) Measure();
  return FPrintCount;
}

Integer TQelRtfDraw::Height() {
  if (FHeight == 0) Measure();
  return FHeight;
}

void TQelRtfDraw::CheckResolution() const {
  if (FPixelsPerInchX <= 0 || FPixelsPerInchY <= 0)
    throw EInvalidOperation(QString::fromUtf8(QelRtfMsg::NoResolution), {FPixelsPerInchX, FPixelsPerInchY});
}

RECT TQelRtfDraw::TwipsRect(const RECT& r) const {
  RECT t;
  t.left = MulDiv(r.left, kTwips, FPixelsPerInchX);
  t.top = MulDiv(r.top, kTwips, FPixelsPerInchY);
  // Converts the width in whole pixels, then steps back to an inclusive edge: at 96 pixels per
  // inch, 0..95 becomes 0..1439.
  t.right = t.left + MulDiv(r.right - r.left + 1, kTwips, FPixelsPerInchX) - 1;
  t.bottom = t.top + MulDiv(r.bottom - r.top + 1, kTwips, FPixelsPerInchY) - 1;
  return t;
}

void TQelRtfDraw::Measure() {
  // Past the end both results stay 0, and no resolution is needed.
  if (FPosition >= TextLength()) return;
  CheckResolution();
  if (SetDefaultFont) FRichEdit->SetDefAttributes(*FFont);
  // The layout measures at 1440 units per inch whatever the device, so it needs no printer: the
  // lines break where they break when the slice is drawn on any device.
  const RECT requested = TwipsRect(FOutRect);
  // An unset range start is -1, so the position wins.
  const Integer start = std::max(FPosition, FRangeStart);
  TFormatRange fr;
  fr.rc = fr.rcPage = requested;
  fr.chrg = {start, FRangeEnd};
  FRichEdit->FormatRange(nullptr);
  Integer next = FRichEdit->FormatRange(&fr);
  Integer bottom = fr.rc.bottom;
  RECT rc = requested;
  // The control reports where the text ended. While that lies below the requested bottom,
  // formatting is repeated in a rectangle 140 twips shorter, which drops lines until the rest fits
  // or no height remains.
  while (bottom > requested.bottom) {
    rc.bottom -= kBottomStep;
    if (rc.bottom <= rc.top) {
      // Nothing fits however low the bottom goes.
      next = start;
      // Makes the height below come out as 0.
      bottom = rc.top - 1;
      break;
    }
    fr.rc = fr.rcPage = rc;
    next = FRichEdit->FormatRange(&fr);
    bottom = fr.rc.bottom;
  }
  const Integer h = MulDiv(bottom - requested.top + 1, FPixelsPerInchY, kTwips);
  // For rows 0..95 the height is capped at 94. The inner max keeps the upper limit from falling
  // below 0, which clamp requires.
  FHeight = std::clamp<Integer>(h, 0, std::max<Integer>(0, FOutRect.bottom - FOutRect.top - 1));
  FRichEdit->FormatRange(nullptr);
  FPrintCount = std::max<Integer>(0, next - start);
}

void TQelRtfDraw::Print() {
  if (!FHandle || FPosition >= TextLength()) return;
  CheckResolution();
  const int saved = SaveDC(FHandle);
  try {
    if (SetDefaultFont) FRichEdit->SetDefAttributes(*FFont);
    if (!QelIsScreen(FHandle)) SetMapMode(FHandle, MM_TEXT);
    TFormatRange fr;
    fr.hdc = fr.hdcTarget = FHandle;
    fr.rc = fr.rcPage = TwipsRect(FOutRect);
    fr.rc.bottom += kDrawSlack;
    fr.chrg = {std::max(FPosition, FRangeStart), FRangeEnd};
    FRichEdit->FormatRange(nullptr);
    // The control returns the first character not drawn, which is where the next slice starts.
    FPosition = FRichEdit->FormatRange(&fr);
    FRichEdit->FormatRange(nullptr);
    FHeight = 0;
    FPrintCount = 0;
    // Position and cached results are already updated when pending messages run.
    Application()->ProcessMessages();
  } catch (...) {
    RestoreDC(FHandle, saved);
    throw;
  }
  RestoreDC(FHandle, saved);
}

} // namespace qel
