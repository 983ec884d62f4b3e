#pragma once
// The rich edit control, headless: it holds a rich text read from RTF, gives its length, takes
// default character attributes from a font, and lays out or draws character ranges into
// rectangles of device contexts (the format-range request).
#include "platform/controls/Controls.h"
#include "platform/graphics/Gdi.h"
#include "platform/richedit/RichText.h"

#include <memory>

namespace qel {

class TFont;
class TStream;
class TRichLayout;

struct TCharRange {
  Integer cpMin = 0;
  Integer cpMax = -1;  // -1: to the end of the text
};

// Rectangles in twips, right and bottom included.
struct TFormatRange {
  HDC hdc = 0;        // where to draw (0: lay out only)
  HDC hdcTarget = 0;  // the device the text is formatted for; the layout is the same for all
  RECT rc{};          // the area to fill; on return rc.bottom is the last twip used
  RECT rcPage{};
  TCharRange chrg;
};

class TCustomRichEdit : public TWinControl {
  QEL_CLASS(TCustomRichEdit, TWinControl)
public:
  explicit TCustomRichEdit(TComponent* owner);
  ~TCustomRichEdit() override;

  // Reads RTF from the stream's position to its end (ERtfError when it is no RTF; the text is
  // then empty). The text is replaced.
  void LoadFromStream(TStream& stream);
  void Clear();
  const TRichDocument& Document() const { return *FDoc; }
  // The text in UTF-16 units; a paragraph mark, a line break, a tab and a picture count one each.
  Integer GetTextLength() const { return FDoc->Length(); }
  QString PlainText() const { return FDoc->Text; }

  // The attributes of text for which the document gives none.
  void SetDefAttributes(const TFont& font);
  const TRichCharFormat& DefAttributes() const { return FDefaults; }

  // Lays out, and with range->hdc draws, whole lines of the range from the top of range->rc while
  // they fit; gives the first character not laid out and sets range->rc.bottom to the bottom
  // used. A null range ends a formatting pass and gives 0; the layout stays cached for as long as
  // the text, the default attributes and the width stay the same.
  Integer FormatRange(TFormatRange* range);

private:
  const TRichLayout& LayoutFor(Integer width);
  std::unique_ptr<TRichDocument> FDoc;
  TRichCharFormat FDefaults;
  std::unique_ptr<TRichLayout> FLayout;
};

class TRichEdit : public TCustomRichEdit {
  QEL_CLASS(TRichEdit, TCustomRichEdit)
public:
  explicit TRichEdit(TComponent* owner) : TCustomRichEdit(owner) {}
};

} // namespace qel
