/*
 * Wraps the text of a memo's stream into lines and draws a range of them. A hidden edit control
 * does the wrapping: UpdateMemo sets it up anew, takes over its lines and works out the line
 * height. Print runs that layout and calls PrintLine for each line in the range, which has
 * ParseString split the line at its tabs and draws the parts. PrintHeight and PrintLine use the
 * results of the last UpdateMemo, so it must run before a caller uses them alone.
 */
#include "output/QelMemoU.h"

#include "output/QelCanvas.h"

#include "platform/controls/Forms.h"
#include "platform/edit/Memo.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/RtlMath.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace qel {

namespace {

struct HiddenForm {
  HiddenForm() {
    // The graphics layer's tables must outlive the fonts of the form and its control.
    (void)LiveDCs();
    Form.reset(new TForm(nullptr));
    Form->SetName(QStringLiteral("QEL_Invisible_Form"));
    Form->SetVisible(false);
    Form->SetBounds(0, 0, 1000, 1000);
    Memo = new TMemo(Form.get());
    Memo->SetParent(Form.get());
    Memo->SetVisible(false);
  }
  ~HiddenForm() {
    if (Memo) Memo->Free();
  }
  TComponentPtr<TForm> Form;
  TMemo* Memo = nullptr;
};

HiddenForm& Hidden() {
  static HiddenForm hidden;
  return hidden;
}

// An information context at ppi with a font selected, for widths of parts.
class MeasureContext {
public:
  // Borrows the font's handle, so the font must outlive this object; callers declare the font
  // first.
  MeasureContext(TFont& font, Integer ppi) {
    FDC = CreateInfoDC(DeviceCaps::Surface(1000, 1000, ppi, ppi));
    FOld = SelectObject(FDC, font.Handle());
  }
  ~MeasureContext() {
    SelectObject(FDC, FOld);
    DeleteDC(FDC);
  }
  MeasureContext(const MeasureContext&) = delete;
  MeasureContext& operator=(const MeasureContext&) = delete;
  Integer Width(const QString& s) const {
    if (s.isEmpty()) return 0;
    SIZE size{};
    GetTextExtentPoint32(FDC, s, &size);
    return size.cx;
  }
  HDC Handle() const { return FDC; }

private:
  HDC FDC = 0;
  HGDIOBJ FOld = 0;
};

// The drawing canvas as the memo draws on it.
class CanvasDrawing : public TQelMemoCanvas {
public:
  explicit CanvasDrawing(TQelCanvas& canvas) : FCanvas(canvas) {}
  void SetFont(const TFont& font) override { FCanvas.SetFont(font); }
  void SetTextAlign(Word flags) override { FCanvas.SetTextAlign(flags); }
  void Textout(Integer x, Integer y, const QString& text) override { FCanvas.Textout(x, y, text); }
  void TextJustify(const RECT& rect, Integer x, Integer y, const QString& text, bool endParagraph,
                   const RECT& fullRect) override {
    FCanvas.TextJustify(rect, x, y, text, endParagraph, fullRect);
  }

private:
  TQelCanvas& FCanvas;
};

} // namespace

TForm* GForm() { return Hidden().Form.get(); }
TMemo* GMemo() { return Hidden().Memo; }

TQelMemo::TQelMemo()
    : FPixelsPerInch(Screen()->PixelsPerInch()), FFont(std::make_unique<TFont>()), FWidth(FPixelsPerInch),
      FMemoStrings(std::make_unique<TStringList>()), FMemoStream(std::make_unique<TMemoryStream>()) {}

TQelMemo::~TQelMemo() = default;

void TQelMemo::SetFont(const TFont* font) {
  if (font) FFont->Assign(font);
}

void TQelMemo::SetMemoStream(TStream& stream) {
  FMemoStream->Clear();
  FMemoStream->CopyFrom(stream, 0);
}

// The size is read before the copy gets the memo's resolution and set again after, so the points
// stay and the pixels follow: 12 points at 300 pixels per inch are 50 pixels.
std::unique_ptr<TFont> TQelMemo::MeasuringFont() const {
  auto f = std::make_unique<TFont>();
  f->Assign(FFont.get());
  const Integer size = FFont->Size();
  f->SetPixelsPerInch(std::max<Integer>(1, FPixelsPerInch));
  f->SetSize(size);
  return f;
}

void TQelMemo::UpdateMemo() {
  FMemoStrings->Clear();
  FMemoLines = 0;
  const Integer ppi = std::max<Integer>(1, FPixelsPerInch);
  TForm* form = GForm();
  TMemo* memo = GMemo();
  form->SetPixelsPerInch(ppi);
  const std::unique_ptr<TFont> font = MeasuringFont();
  {
    MeasureContext dc(*font, ppi);
    TEXTMETRICW tm{};
    GetTextMetricsW(dc.Handle(), &tm);
    // A line is at least one pixel high, whatever the font and percentage: heights divide ranges.
    FLineHeight = std::max<Integer>(1, MulDiv(std::abs(tm.tmHeight), FWrapHeightPercent, 100));
  }
  memo->SetFont(font.get());
  memo->SetWidth(FWidth);
  memo->SetWordWrap(true);
  memo->SetHeight(static_cast<Integer>(std::min<Int64>(20LL * FLineHeight, INT32_MAX)));
  // The same half inch as the grid in ParseString (150 pixels at 300 per inch); otherwise lines
  // would be wrapped with other tab gaps than they are drawn with.
  memo->SetTabStep(std::max<Integer>(1, ppi / 2));

  TStringList paragraphs;
  FMemoStream->SetPosition(0);
  paragraphs.LoadFromStream(*FMemoStream);
  FMemoStream->SetPosition(0);
  memo->SetText(paragraphs.Text());  // each line ends in CR LF: the last adds no line

  FCarriageReturnList.clear();
  const std::vector<TWrapLine>& lines = memo->WrappedLines();
  QStringList texts;
  // Line i of the control becomes string i, so the paragraph ends recorded here are indices into
  // FMemoStrings; DeleteLine keeps the two in step.
  for (size_t i = 0; i < lines.size(); ++i) {
    texts << memo->Line(static_cast<Integer>(i));
    if (FMemoAlignment == maJustify && lines[i].ParagraphEnd) FCarriageReturnList.push_back(static_cast<Integer>(i));
  }
  for (const QString& t : texts) FMemoStrings->Add(t);

  // Runs from the last line to the first, so that a deletion does not move lines still to be
  // visited.
  if (FSuppressBlankLines)
    for (Integer i = FMemoStrings->Count() - 1; i >= 0; --i)
      if (FMemoStrings->Get(i).isEmpty()) DeleteLine(i);
  // Drops empty lines at both ends and keeps those between; a line of spaces stays.
  if (FSuppressWhiteSpace) {
    while (FMemoStrings->Count() > 0 && FMemoStrings->Get(0).isEmpty()) DeleteLine(0);
    while (FMemoStrings->Count() > 0 && FMemoStrings->Get(FMemoStrings->Count() - 1).isEmpty())
      DeleteLine(FMemoStrings->Count() - 1);
  }
  FMemoLines = FMemoStrings->Count();
  // Unwrapped text counts as one line, so only the first wrapped line is measured and drawn,
  // though FMemoStrings keeps them all.
  if (FMemoLines > 0 && !FWrapText) FMemoLines = 1;
}

void TQelMemo::DeleteLine(Integer index) {
  FMemoStrings->Delete(index);
  std::vector<Integer> kept;
  for (Integer e : FCarriageReturnList) {
    if (e == index) continue;
    kept.push_back(e > index ? e - 1 : e);
  }
  FCarriageReturnList = std::move(kept);
}

Integer TQelMemo::FirstLine() const { return FRangeBegin < 0 ? 0 : FRangeBegin; }

// An end that is negative or past the text means the last line: of 5 lines, both -1 and 9 give 4.
// Without lines the result is -1.
Integer TQelMemo::LastLine() const {
  return FRangeEnd >= 0 && FRangeEnd <= FMemoLines - 1 ? FRangeEnd : FMemoLines - 1;
}

Integer TQelMemo::PrintHeight() const {
  const Int64 h = (static_cast<Int64>(LastLine()) - FirstLine() + 1) * FLineHeight;
  return static_cast<Integer>(std::clamp<Int64>(h, INT32_MIN, INT32_MAX));
}

void TQelMemo::Print(TQelCanvas& canvas, Integer x, Integer y) {
  CanvasDrawing drawing(canvas);
  Print(drawing, x, y);
}

void TQelMemo::PrintLine(TQelCanvas& canvas, const QString& text, RECT& rect, Integer spot) {
  CanvasDrawing drawing(canvas);
  PrintLine(drawing, text, rect, spot);
}

void TQelMemo::Print(TQelMemoCanvas& canvas, Integer x, Integer y) {
  UpdateMemo();
  canvas.SetFont(*FFont);
  const Integer first = FirstLine(), last = LastLine();
  if (FMemoLines == 0 || last < first) return;
  for (Integer spot = first; spot <= last; ++spot) {
    const auto clip = [](Int64 v) { return static_cast<Integer>(std::clamp<Int64>(v, INT32_MIN, INT32_MAX)); };
    const Int64 top = y + static_cast<Int64>(FLineHeight) * (spot - first);
    RECT r{x, clip(top), clip(static_cast<Int64>(x) + FWidth), clip(top + FLineHeight)};
    PrintLine(canvas, FMemoStrings->Get(spot), r, spot);
  }
}

void TQelMemo::PrintLine(TQelMemoCanvas& canvas, const QString& text, RECT& rect, Integer spot) {
  bool stretched = false;
  if (FMemoAlignment == maJustify) {
    // The memo's last line follows FJustifyLastLine alone; the others are stretched unless they
    // end a paragraph.
    if (spot == FMemoLines - 1) stretched = FJustifyLastLine;
    else stretched = std::find(FCarriageReturnList.begin(), FCarriageReturnList.end(), spot) == FCarriageReturnList.end();
  }
  canvas.SetFont(*FFont);
  canvas.SetTextAlign(FMemoAlignment == maCenter ? TA_CENTER : FMemoAlignment == maRight ? TA_RIGHT : 0);
  ParseString(text);
  const Integer left = rect.left, top = rect.top;
  for (size_t i = 0; i < FParts.size(); ++i) {
    const TQelTabStringPos& part = *FParts[i];
    Integer x = 0, rightEdge = 0;
    switch (FMemoAlignment) {
    case maCenter:
      // With TA_CENTER x is the middle of the part: a single part 100 wide in a width of 300 gets
      // x 150 from the left edge and ends at 200.
      x = left + part.Pos + (FWidth - FTextLen) / 2 + part.Width / 2;
      rightEdge = x + part.Width / 2;
      break;
    case maRight:
      // With TA_RIGHT x is the part's right end, 300 in the same case.
      x = left + part.Pos + (FWidth - FTextLen) + part.Width;
      rightEdge = x;
      break;
    default:
      x = left + part.Pos;
      rightEdge = x + part.Width;
      break;
    }
    if (FTextDriverCompatibility) {
      canvas.Textout(x, top, part.Text);
    } else if (stretched && i + 1 == FParts.size()) {
      // Only the last part is drawn as text to stretch, with the whole line's rectangle; earlier
      // parts end at their own edge, so the tab positions hold.
      canvas.TextJustify(rect, x, top, part.Text, false, rect);
    } else {
      const RECT partRect{rect.left, rect.top, rightEdge, rect.bottom};
      canvas.TextJustify(partRect, x, top, part.Text, true, rect);
    }
  }
}

// Each tab closes a part, even an empty one, and moves on to the next grid line: at 96 pixels per
// inch the grid is 48, so text 30 wide puts the next part at 48, and text 48 wide at 96.
void TQelMemo::ParseString(const QString& s) {
  ClearParts();
  FTextLen = 0;
  if (s.isEmpty()) return;
  // The grid is half an inch; below 2 pixels per inch it stays one pixel wide.
  const Integer grid = std::max<Integer>(1, FPixelsPerInch / 2);
  const std::unique_ptr<TFont> font = MeasuringFont();
  MeasureContext dc(*font, std::max<Integer>(1, FPixelsPerInch));
  Integer pos = 0;
  QString collected;
  for (QChar c : s) {
    if (c != QLatin1Char('\t')) {
      collected += c;
      continue;
    }
    auto part = std::make_unique<TQelTabStringPos>();
    part->Pos = pos;
    part->Text = collected;
    part->Width = dc.Width(collected);
    pos = ((pos + part->Width) / grid) * grid + grid;
    FParts.push_back(std::move(part));
    collected.clear();
  }
  // Text behind the last tab; a tab at the end of the line adds no part and does not count in
  // FTextLen.
  if (!collected.isEmpty()) {
    auto part = std::make_unique<TQelTabStringPos>();
    part->Pos = pos;
    part->Text = collected;
    part->Width = dc.Width(collected);
    FParts.push_back(std::move(part));
  }
  if (!FParts.empty()) FTextLen = FParts.back()->Pos + FParts.back()->Width;
}

void TQelMemo::ClearParts() { FParts.clear(); }

} // namespace qel
