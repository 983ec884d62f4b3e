/*
 * Holds one rich text document and a layout of it that is built on demand, which FormatRange uses
 * to measure or draw a range of characters. Replacing the text or changing the default attributes
 * drops the layout, and the next FormatRange with a range builds it again.
 */
#include "platform/richedit/RichEdit.h"

#include "platform/classes/Published.h"
#include "platform/graphics/Graphics.h"
#include "platform/richedit/RichLayout.h"
#include "platform/richedit/RtfReader.h"
#include "platform/rtl/RtlStreams.h"

namespace qel {

QEL_DEFINE_CLASS(TCustomRichEdit, c) {}
QEL_DEFINE_CLASS(TRichEdit, c) {
  for (const char* name : {"Align", "Font", "ParentFont", "Visible"}) c.Publish(name);
}

TCustomRichEdit::TCustomRichEdit(TComponent* owner)
    : TWinControl(owner), FDoc(std::make_unique<TRichDocument>()), FDefaults(TRichCharFormat::FromFont(TFont())) {
  FControlStyle = {csCaptureMouse, csClickEvents, csDoubleClicks};
  FWidth = 185;
  FHeight = 89;
}

TCustomRichEdit::~TCustomRichEdit() = default;

void TCustomRichEdit::Clear() {
  FLayout.reset();
  FDoc = std::make_unique<TRichDocument>();
}

void TCustomRichEdit::LoadFromStream(TStream& stream) {
  // Clearing first means that a failing read leaves an empty text, not the old one.
  Clear();
  const QByteArray bytes = stream.ReadBytes(stream.Remaining());
  FDoc = std::make_unique<TRichDocument>(ReadRtf(bytes));
}

void TCustomRichEdit::SetDefAttributes(const TFont& font) {
  const TRichCharFormat f = TRichCharFormat::FromFont(font);
  if (f == FDefaults) return;
  FDefaults = f;
  FLayout.reset();
}

const TRichLayout& TCustomRichEdit::LayoutFor(Integer width) {
  // The width is clamped as the layout clamps it. Otherwise a width of 0, stored there as 1, would
  // not match and the layout would be rebuilt at each call.
  if (!FLayout || FLayout->Width() != std::max<Integer>(1, width))
    FLayout = std::make_unique<TRichLayout>(*FDoc, FDefaults, width);
  return *FLayout;
}

Integer TCustomRichEdit::FormatRange(TFormatRange* range) {
  if (!range) return 0;
  const TRichLayout& layout = LayoutFor(range->rc.right - range->rc.left);
  const TRichLayout::TResult r = layout.FormatRange(range->chrg.cpMin, range->chrg.cpMax, range->rc, range->hdc);
  range->rc.bottom = r.Bottom;
  return r.Next;
}

} // namespace qel
