/*
 * Breaks a text into display lines, then shows, scrolls and edits it by those lines. WrapTextLines
 * splits at line breaks, WrapParagraph fills each paragraph word by word, and FitByCharacters cuts
 * a word too wide for a line of its own, all measuring on one context. The control reaches them
 * through WrappedLines, which keeps the last result in FLayout and compares its inputs on every
 * call, so setters need not drop it. Line, LineCount, scrolling and painting start from that
 * result. TMemoStrings reads through the control and writes by handing it a whole new text.
 */
#include "platform/edit/Memo.h"

#include "platform/controls/Forms.h"
#include "platform/classes/Published.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/RtlMath.h"

#include <cstring>

#include <QTextBoundaryFinder>
#include <algorithm>

namespace qel {

namespace {

// An information context measuring in one font; the font goes with it.
class MeasureDC {
public:
  MeasureDC(const LOGFONTW& lf, Integer ppi) {
    FDC = CreateInfoDC(DeviceCaps::Surface(1000, 1000, ppi, ppi));
    FFont = CreateFontIndirectW(&lf);
    // The previous font is kept because the context must get it back before FFont can be deleted.
    FOld = SelectObject(FDC, FFont);
  }
  ~MeasureDC() {
    // The order matters: GDI does not delete a font properly while it is selected into a context.
    SelectObject(FDC, FOld);
    DeleteObject(FFont);
    DeleteDC(FDC);
  }
  // A copy would release the same context and font twice.
  MeasureDC(const MeasureDC&) = delete;
  MeasureDC& operator=(const MeasureDC&) = delete;
  HDC Handle() const { return FDC; }

private:
  HDC FDC = 0;
  HFONT FFont = 0;
  HGDIOBJ FOld = 0;
};

Integer Extent(HDC hdc, QStringView s) {
  if (s.isEmpty()) return 0;
  SIZE size{};
  GetTextExtentPoint32W(hdc, reinterpret_cast<const WCHAR*>(s.utf16()), static_cast<int>(s.size()), &size);
  return size.cx;
}

bool IsBreakSpace(QChar c) { return c == QLatin1Char(' '); }

// The largest count n in [1, length] such that text[start, start + n) fits, on a boundary between
// characters (graphemes); at least the first character even when it alone is too wide.
Integer FitByCharacters(HDC hdc, const QString& text, Integer start, Integer length, Integer width,
                        Integer tabStep) {
  // Binary search, with mid rounded up so that lo = mid moves on even when hi is lo + 1. With
  // length 5 and room for 3: mid 3 fits, lo becomes 3; mid 4 does not, hi becomes 3, and the loop
  // ends.
  Integer lo = 0, hi = length;  // lo fits (0 always does), hi+1 does not
  while (lo < hi) {
    const Integer mid = lo + (hi - lo + 1) / 2;
    if (WrapLineExtent(hdc, QStringView(text).mid(start, mid), tabStep) <= width) lo = mid;
    else hi = mid - 1;
  }
  QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text.constData() + start, length);
  // The search counts UTF-16 units, so the cut may fall inside a surrogate pair or a combining
  // sequence; it then steps back to the character's start. That can bring lo to 0, which the next
  // step handles.
  if (lo > 0 && lo < length) {
    graphemes.setPosition(lo);
    if (!graphemes.isAtBoundary()) lo = static_cast<Integer>(graphemes.toPreviousBoundary());
  }
  if (lo <= 0) {
    // Not even one character fits: take the first one anyway, whole.
    graphemes.toStart();
    const qsizetype next = graphemes.toNextBoundary();
    lo = next > 0 ? static_cast<Integer>(next) : 1;
  }
  // The result is at least 1 for a non-empty range, which is what keeps WrapParagraph's loop
  // moving.
  return std::min(lo, length);
}

void WrapParagraph(HDC hdc, const QString& text, Integer begin, Integer end, Integer width, Integer tabStep,
                   bool wordWrap, std::vector<TWrapLine>& out) {
  // An empty paragraph has to give its one empty line here, as the loop below would give none.
  if (begin == end || !wordWrap) {
    out.push_back({begin, end - begin, true});
    return;
  }
  Integer lineStart = begin;
  while (lineStart < end) {
    Integer lineEnd = lineStart;  // behind the last word (and its spaces) taken so far
    Integer i = lineStart;
    while (i < end) {
      Integer wordEnd = i;
      while (wordEnd < end && !IsBreakSpace(text.at(wordEnd))) ++wordEnd;
      Integer spaceEnd = wordEnd;
      while (spaceEnd < end && IsBreakSpace(text.at(spaceEnd))) ++spaceEnd;
      // Only the part up to wordEnd is measured, so spaces at the break may hang over the edge.
      // With 10 units a character and width 50, "aa bb cc" takes "aa bb" (50), stops at "aa bb cc"
      // (80), and gives the lines {0, 6} and {6, 2}.
      if (WrapLineExtent(hdc, QStringView(text).mid(lineStart, wordEnd - lineStart), tabStep) > width) break;
      lineEnd = spaceEnd;
      i = spaceEnd;
    }
    if (lineEnd == lineStart) {
      // The first word alone is wider than the line: break it by characters.
      Integer wordEnd = lineStart;
      while (wordEnd < end && IsBreakSpace(text.at(wordEnd))) ++wordEnd;
      while (wordEnd < end && !IsBreakSpace(text.at(wordEnd))) ++wordEnd;
      lineEnd = lineStart + FitByCharacters(hdc, text, lineStart, wordEnd - lineStart, width, tabStep);
      // When the cut took the whole word, as with a single character too wide for the line, its
      // spaces go along, so the next line starts with a word.
      if (lineEnd == wordEnd)
        while (lineEnd < end && IsBreakSpace(text.at(lineEnd))) ++lineEnd;
    }
    out.push_back({lineStart, lineEnd - lineStart, lineEnd >= end});
    lineStart = lineEnd;
  }
}

} // namespace

Integer WrapLineExtent(HDC hdc, QStringView line, Integer tabStep) {
  const Integer step = std::max<Integer>(1, tabStep);
  Integer x = 0;
  qsizetype from = 0;
  for (;;) {
    const qsizetype tab = line.indexOf(QLatin1Char('\t'), from);
    if (tab < 0) return x + Extent(hdc, line.mid(from));
    x += Extent(hdc, line.mid(from, tab - from));
    // Goes to the next stop strictly behind x: with step 64, x = 70 goes to 128, and x = 64 also
    // goes to 128, so a tab always has some width.
    x = (x / step) * step + step;
    from = tab + 1;
  }
}

std::vector<TWrapLine> WrapTextLines(HDC hdc, const QString& text, Integer width, Integer tabStep, bool wordWrap) {
  std::vector<TWrapLine> lines;
  // Line positions are 32-bit, so text behind INT32_MAX units is not laid out.
  const Integer n = static_cast<Integer>(std::min<qsizetype>(text.size(), INT32_MAX));
  Integer begin = 0;
  while (begin < n) {
    Integer end = begin;
    while (end < n && text.at(end) != QLatin1Char('\r') && text.at(end) != QLatin1Char('\n')) ++end;
    WrapParagraph(hdc, text, begin, end, width, tabStep, wordWrap, lines);
    if (end >= n) break;
    // CR LF counts as one break. After a final break begin equals n and the loop ends, which is
    // why "a" followed by CR LF gives one line, not two.
    begin = end + (text.at(end) == QLatin1Char('\r') && end + 1 < n && text.at(end + 1) == QLatin1Char('\n') ? 2 : 1);
  }
  return lines;
}

// ---- the lines of a memo ----------------------------------------------------------------------

Integer TMemoStrings::Count() const { return FMemo.LineCount(); }

QString TMemoStrings::Get(Integer index) const {
  if (index < 0 || index >= Count()) throw EStringListError(RtlMsg::ListIndexError, {index});
  return FMemo.Line(index);
}

void TMemoStrings::Replace(const QStringList& lines) {
  // The wrapping is not carried over: the lines are joined as paragraphs, and the control wraps
  // the new text afresh when its lines are next asked for.
  FMemo.SetText(lines.isEmpty() ? QString() : lines.join(QStringLiteral("\r\n")));
}

void TMemoStrings::Put(Integer index, const QString& s) {
  QStringList l = ToQStringList();
  // The index is tested before Replace, so a failing call leaves the text as it was.
  if (index < 0 || index >= l.size()) throw EStringListError(RtlMsg::ListIndexError, {index});
  l[index] = s;
  Replace(l);
}

void TMemoStrings::Insert(Integer index, const QString& s) {
  QStringList l = ToQStringList();
  // Unlike Put and Delete, the index may equal the size, which appends.
  if (index < 0 || index > l.size()) throw EStringListError(RtlMsg::ListIndexError, {index});
  // A text ending in a line break shows no line for it; an insert at the end starts a new one.
  l.insert(index, s);
  Replace(l);
}

void TMemoStrings::Delete(Integer index) {
  QStringList l = ToQStringList();
  if (index < 0 || index >= l.size()) throw EStringListError(RtlMsg::ListIndexError, {index});
  l.removeAt(index);
  Replace(l);
}

void TMemoStrings::Clear() { FMemo.SetText(QString()); }

// ---- the control ------------------------------------------------------------------------------

struct TCustomMemo::Layout {
  // A copy of the text the lines were cut from. It serves both to notice a change and as the
  // string the Start and Length values index.
  QString Text;
  LOGFONTW Font{};
  Integer Width = 0;
  // The control's setting as it stands, 0 included, not the step worked out from the font; that
  // one depends only on Font and Ppi, which are compared too.
  Integer TabStep = 0;
  Integer Ppi = 0;
  bool WordWrap = true;
  std::vector<TWrapLine> Lines;
};

QEL_DEFINE_CLASS(TCustomMemo, c) {
  c.Boolean("WordWrap", &TCustomMemo::WordWrap, &TCustomMemo::SetWordWrap).Default(true).Hidden();
  c.Message(WM_MOUSEWHEEL, &TCustomMemo::WMMouseWheel);
}

QEL_DEFINE_CLASS(TMemo, c) {
  for (const char* name : {"Align", "Font", "ParentFont", "Visible", "WordWrap"}) c.Publish(name);
}

TCustomMemo::TCustomMemo(TComponent* owner) : TWinControl(owner), FLines(std::make_unique<TMemoStrings>(*this)) {
  FControlStyle = {csCaptureMouse, csClickEvents, csDoubleClicks};
  FWidth = 185;
  FHeight = 89;
}

// Defined here because destroying FLayout needs the complete Layout, which the header only
// declares.
TCustomMemo::~TCustomMemo() = default;

Integer TCustomMemo::MeasurePixelsPerInch() const {
  if (const TCustomForm* form = GetParentForm(this)) return form->PixelsPerInch();
  return ScreenPixelsPerInch();
}

// The returned reference lasts until a later call lays out again, so don't hold it across a change
// of text, font, width or wrapping.
const std::vector<TWrapLine>& TCustomMemo::WrappedLines() const {
  const TFont* font = Font();
  const LOGFONTW lf = font->LogFont();
  const Integer ppi = std::max<Integer>(1, MeasurePixelsPerInch());
  const Integer width = TextArea().right - TextArea().left;
  if (FLayout && FLayout->Text == Text() && std::memcmp(&FLayout->Font, &lf, sizeof lf) == 0 &&
      FLayout->Width == width && FLayout->TabStep == FTabStep && FLayout->Ppi == ppi && FLayout->WordWrap == FWordWrap)
    return FLayout->Lines;
  // Built aside and moved in at the end, so an exception on the way leaves the former layout
  // whole.
  auto layout = std::make_unique<Layout>();
  layout->Text = Text();
  layout->Font = lf;
  layout->Width = width;
  layout->TabStep = FTabStep;
  layout->Ppi = ppi;
  layout->WordWrap = FWordWrap;
  MeasureDC dc(lf, ppi);
  Integer step = FTabStep;
  if (step <= 0) {
    TEXTMETRICW tm{};
    GetTextMetricsW(dc.Handle(), &tm);
    step = std::max<Integer>(1, 8 * tm.tmAveCharWidth);
  }
  layout->Lines = WrapTextLines(dc.Handle(), layout->Text, width, step, FWordWrap);
  FLayout = std::move(layout);
  return FLayout->Lines;
}

QString TCustomMemo::Line(Integer index) const {
  const std::vector<TWrapLine>& lines = WrappedLines();
  if (index < 0 || index >= static_cast<Integer>(lines.size())) return QString();
  // Cuts from the layout's own text, which the WrappedLines call above has just brought up to date
  // with the ranges.
  return FLayout->Text.mid(lines[static_cast<size_t>(index)].Start, lines[static_cast<size_t>(index)].Length);
}

Integer TCustomMemo::LineIndex(Integer line) const {
  const std::vector<TWrapLine>& lines = WrappedLines();
  if (line < 0 || line >= static_cast<Integer>(lines.size())) return -1;
  return lines[static_cast<size_t>(line)].Start;
}

Integer TCustomMemo::LineFromChar(Integer charIndex) const {
  const std::vector<TWrapLine>& lines = WrappedLines();
  if (lines.empty()) return -1;
  auto it = std::upper_bound(lines.begin(), lines.end(), charIndex,
                             [](Integer c, const TWrapLine& l) { return c < l.Start; });
  if (it == lines.begin()) return 0;
  return static_cast<Integer>(it - lines.begin()) - 1;
}

// ---- showing the lines -----------------------------------------------------------------------------

namespace {
constexpr Integer MemoScrollBarWidth = 16;
}

RECT TCustomMemo::TextArea() const {
  RECT area = ClientRect();
  // Held at area.left, so a control narrower than the bar gets a text width of 0 rather than a
  // negative one. Since WrappedLines measures this area, switching the bar on or off wraps the
  // text anew.
  if (FScrollBars == ssVertical || FScrollBars == ssBoth) area.right = std::max(area.left, area.right - MemoScrollBarWidth);
  return area;
}

Integer TCustomMemo::LineHeight() const {
  MeasureDC dc(Font()->LogFont(), std::max<Integer>(1, MeasurePixelsPerInch()));
  TEXTMETRICW tm{};
  GetTextMetricsW(dc.Handle(), &tm);
  // At least 1, because SetTopLine and Paint divide by it and Paint steps by it.
  return std::max<Integer>(1, tm.tmHeight);
}

void TCustomMemo::SetScrollBars(TScrollStyle value) {
  FScrollBars = value;
  Invalidate();
}

void TCustomMemo::SetTopLine(Integer line) {
  const RECT area = TextArea();
  const Integer shown = std::max<Integer>(1, (area.bottom - area.top) / LineHeight());
  // With 10 lines and room for 3, the top line stays within 0 to 7; when all lines fit, it is 0.
  FTopLine = std::clamp<Integer>(line, 0, std::max<Integer>(0, LineCount() - shown));
  Invalidate();
}

void TCustomMemo::WMMouseWheel(TMessage& m) {
  // The distance is the signed high word of WParam: 0xFF88 must become -120, not 65416.
  const Integer delta = static_cast<std::int16_t>((m.WParam >> 16) & 0xFFFF);
  if (delta == 0) return;
  // A movement smaller than 120 still counts as a whole notch. A delta of 240 is two notches and
  // scrolls up six lines.
  const Integer notches = delta / 120 != 0 ? delta / 120 : (delta > 0 ? 1 : -1);
  SetTopLine(FTopLine - 3 * notches);
}

void TCustomMemo::Paint() {
  TCanvas* canvas = Canvas();
  if (!canvas) return;
  const RECT client = ClientRect();
  const RECT area = TextArea();
  canvas->Brush()->SetColor(Color());
  canvas->FillRect(client);
  canvas->SetFont(Font());
  const Integer height = LineHeight();
  const Integer count = LineCount();
  // The last row may be cut off: its rectangle ends at area.bottom, and TextRect clips to it.
  for (Integer i = FTopLine, y = area.top; i < count && y < area.bottom; ++i, y += height)
    canvas->TextRect({area.left, y, area.right, std::min<Integer>(area.bottom, y + height)}, area.left, y, Line(i));
  // Without a vertical bar TextArea is as wide as the client area, and nothing is left to draw.
  if (area.right >= client.right) return;
  const RECT bar{area.right, client.top, client.right, client.bottom};
  canvas->Brush()->SetColor(clBtnFace);
  canvas->FillRect(bar);
  const Integer shown = std::max<Integer>(1, (area.bottom - area.top) / height);
  if (count <= shown) return;
  const Integer barHeight = bar.bottom - bar.top;
  const Integer top = bar.top + barHeight * FTopLine / count;
  const Integer bottom = bar.top + barHeight * std::min(count, FTopLine + shown) / count;
  canvas->Brush()->SetColor(clBtnShadow);
  canvas->FillRect({bar.left + 2, top, bar.right - 2, std::max(top + 4, bottom)});
}

} // namespace qel
