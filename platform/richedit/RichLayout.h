#pragma once
// Lays a rich text out in lines at a width in twips, and lays or draws a character range of it
// into a rectangle of a device context. Text is measured once, at 1440 units per inch on an
// information context, so the lines break at the same characters on every device; drawing places
// every word where the layout put it, converted to the device's resolution.
#include "platform/graphics/Gdi.h"
#include "platform/richedit/RichText.h"

#include <memory>
#include <vector>

namespace qel {

enum class TRichPieceKind { Text, Space, Tab, LineBreak, Mark, Picture };

// A word, a run of spaces, or one special character of a line, in one font.
struct TRichPiece {
  Integer Start = 0;
  Integer Length = 0;
  Integer Font = 0;  // index into the layout's fonts
  Integer X = 0;     // twips from the left of the text area
  Integer Width = 0;
  TRichPieceKind Kind = TRichPieceKind::Text;
};

// Characters [Start, End) of the text; End is the next line's Start. Lengths in twips.
struct TRichLine {
  Integer Start = 0;
  Integer End = 0;
  Integer Ascent = 0;
  Integer Descent = 0;
  Integer SpaceBefore = 0;  // only on a paragraph's first line
  Integer SpaceAfter = 0;   // only on a paragraph's last line
  std::vector<TRichPiece> Pieces;
  Integer Height() const { return Ascent + Descent; }
};

struct TRichFont {
  TRichCharFormat Format;  // resolved
  LOGFONTW LogFont{};      // lfHeight is the em in twips
  Integer Ascent = 0;
  Integer Descent = 0;
  Integer BaselineShift = 0;  // up for superscript, down (negative) for subscript
};

class TRichLayout {
public:
  // defaults: complete character attributes for what the document leaves unset.
  TRichLayout(const TRichDocument& doc, const TRichCharFormat& defaults, Integer width);
  ~TRichLayout();
  TRichLayout(const TRichLayout&) = delete;
  TRichLayout& operator=(const TRichLayout&) = delete;

  Integer Width() const { return FWidth; }
  const std::vector<TRichLine>& Lines() const { return FLines; }
  const std::vector<TRichFont>& Fonts() const { return FFonts; }
  // The line holding character index cp (the last line for cp at or behind the end); -1 without lines.
  Integer LineOf(Integer cp) const;

  struct TResult {
    Integer Next = 0;    // first character not laid out
    Integer Bottom = 0;  // last twip used (rect.top - 1 when nothing was laid out)
  };
  // Lays whole lines of [cpMin, cpMax) (cpMax -1: to the end) from the top of rect (twips, right
  // and bottom included) while they fit; a line that does not fit is not laid out, the first one
  // included. With hdc, draws them there.
  TResult FormatRange(Integer cpMin, Integer cpMax, const RECT& rect, HDC hdc) const;

private:
  struct Measure;
  Integer FontFor(const TRichCharFormat& resolved);
  void LayParagraph(const TRichParagraph& para);
  void Draw(HDC hdc, const TRichLine& line, Integer baselineTwips, Integer leftTwips, Integer cpFrom, Integer cpTo,
            std::vector<HFONT>& deviceFonts) const;

  const TRichDocument& FDoc;
  TRichCharFormat FDefaults;
  Integer FWidth;
  std::unique_ptr<Measure> FMeasure;
  std::vector<TRichFont> FFonts;
  std::vector<Integer> FRunFonts;  // font of each run of the document
  std::vector<TRichLine> FLines;
};

} // namespace qel
