/*
 * Breaks a rich text document into lines for a given width, then measures or draws ranges of
 * characters from those lines. The constructor resolves the fonts of the runs and lays out the
 * paragraphs in order: LayParagraph cuts a paragraph into atoms, fills lines with them and settles
 * tabs, height and alignment before a line joins FLines. FormatRange walks the finished lines and
 * has Draw convert twips to device pixels. Measuring uses an information context of 1440 dpi,
 * where one pixel is one twip, so line breaks do not depend on the device drawn to.
 */
#include "platform/richedit/RichLayout.h"

#include "platform/graphics/GdiFont.h"
#include "platform/rtl/RtlMath.h"

#include <QTextBoundaryFinder>
#include <algorithm>
#include <memory>

namespace qel {

namespace {

constexpr int kTwipsPerInch = 1440;

// The unit that line filling works with: a stretch of text or of spaces in one font, or a single
// tab, line break or picture. Text atoms share the advances of their run, so they can be split
// without measuring again.
struct Atom {
  TRichPieceKind Kind = TRichPieceKind::Text;
  Integer Start = 0;
  Integer Length = 0;
  Integer Font = 0;
  Integer Width = 0;
  // Text atoms: the advances of the measured run they belong to, which starts at RunStart.
  std::shared_ptr<const std::vector<Integer>> Run;
  Integer RunStart = 0;
  // The width of the first k characters.
  Integer Prefix(Integer k) const { return RunAt(Start + k) - RunAt(Start); }
  // The run's entries are cumulative and the first one already includes the first character, hence
  // the - 1. With RunStart 10 and entries 100, 210, 330, RunAt(12) is 210, and Prefix(1) of an
  // atom starting at 11 is 210 - 100 = 110.
  Integer RunAt(Integer index) const {
    return index <= RunStart ? 0 : (*Run)[static_cast<size_t>(index - RunStart - 1)];
  }
};

// The number of characters of text[start, start + length) to take so that the width stays
// within avail, on a character (grapheme) boundary; at least one character when force is set.
Integer FitCharacters(const QString& text, const Atom& a, Integer avail, bool force) {
  Integer k = 0;
  while (k < a.Length && a.Prefix(k + 1) <= avail) ++k;
  QTextBoundaryFinder g(QTextBoundaryFinder::Grapheme, text.constData() + a.Start, a.Length);
  if (k > 0 && k < a.Length) {
    g.setPosition(k);
    // A cut inside a grapheme moves back to its start, so a letter is not parted from its
    // combining mark.
    if (!g.isAtBoundary()) k = static_cast<Integer>(std::max<qsizetype>(0, g.toPreviousBoundary()));
  }
  if (k == 0 && force) {
    g.toStart();
    const qsizetype next = g.toNextBoundary();
    k = next > 0 ? static_cast<Integer>(next) : 1;
  }
  return std::min(k, a.Length);
}

// The two widths add up to the old one. Both parts keep the shared run, so the rest can be split
// again on the next line.
std::pair<Atom, Atom> Split(const Atom& a, Integer k) {
  Atom first = a, rest = a;
  first.Length = k;
  first.Width = a.Prefix(k);
  rest.Start = a.Start + k;
  rest.Length = a.Length - k;
  rest.Width = a.Width - first.Width;
  return {first, rest};
}

} // namespace

struct TRichLayout::Measure {
  Measure() { DC = CreateInfoDC(DeviceCaps::Surface(100000, 100000, kTwipsPerInch, kTwipsPerInch)); }
  ~Measure() {
    // A font must not be deleted while it is selected, so a stock font takes its place first.
    SelectObject(DC, GetStockObject(SYSTEM_FONT));
    for (HFONT f : Fonts) DeleteObject(f);
    DeleteDC(DC);
  }
  void Select(Integer font) { SelectObject(DC, Fonts[static_cast<size_t>(font)]); }
  // Returns the width of the characters. With cum it also stores the width up to and including
  // each character; a length of 0 or less leaves cum as it was.
  Integer Extent(const QString& text, Integer start, Integer length, std::vector<Integer>* cum) {
    if (length <= 0) return 0;
    const WCHAR* p = reinterpret_cast<const WCHAR*>(text.utf16()) + start;
    SIZE size{};
    if (cum) {
      cum->assign(static_cast<size_t>(length), 0);
      GetTextExtentExPointW(DC, p, length, -1, nullptr, cum->data(), &size);
      // Advances never run backwards, whatever the kerning.
      for (size_t i = 1; i < cum->size(); ++i) (*cum)[i] = std::max((*cum)[i], (*cum)[i - 1]);
      return cum->back();
    }
    GetTextExtentPoint32W(DC, p, length, &size);
    return size.cx;
  }
  HDC DC = 0;
  // Runs parallel to FFonts: the same index gives the measuring font and its description.
  std::vector<HFONT> Fonts;
};

TRichLayout::TRichLayout(const TRichDocument& doc, const TRichCharFormat& defaults, Integer width)
    : FDoc(doc), FDefaults(defaults), FWidth(std::max<Integer>(1, width)), FMeasure(std::make_unique<Measure>()) {
  // The run fonts have to be complete before the first paragraph, because LayParagraph looks them
  // up by run index.
  FRunFonts.reserve(doc.Runs.size());
  for (const TRichRun& r : doc.Runs) FRunFonts.push_back(FontFor(doc.Formats[static_cast<size_t>(r.Format)].Resolved(FDefaults)));
  for (const TRichParagraph& p : doc.Paragraphs) LayParagraph(p);
}

TRichLayout::~TRichLayout() = default;

// Returns the index of the font for a format, creating and measuring it on first use. Equal
// formats share one entry.
Integer TRichLayout::FontFor(const TRichCharFormat& f) {
  for (size_t i = 0; i < FFonts.size(); ++i)
    if (FFonts[i].Format == f) return static_cast<Integer>(i);
  TRichFont font;
  font.Format = f;
  // A half-point is 10 twips, so 12 points, stored as 24, give an em of 240.
  const Integer em = std::max<Integer>(1, f.HalfPoints * 10);
  const bool script = f.Script != rsNone;
  LOGFONTW& lf = font.LogFont;
  // A negative height asks for the character height without internal leading. Superscripts and
  // subscripts use two thirds of the em: 240 becomes 160.
  lf.lfHeight = -(script ? std::max<Integer>(1, em * 2 / 3) : em);
  lf.lfWeight = f.Bold ? FW_BOLD : FW_NORMAL;
  lf.lfItalic = f.Italic ? 1 : 0;
  lf.lfUnderline = f.Underline ? 1 : 0;
  lf.lfStrikeOut = f.Strike ? 1 : 0;
  lf.lfCharSet = static_cast<BYTE>(std::clamp<Integer>(f.Charset, 0, 255));
  SetLogFontFaceName(lf, f.Face);
  const HFONT h = CreateFontIndirectW(&lf);
  FMeasure->Fonts.push_back(h);
  // The handle is already in Fonts but the entry is not yet in FFonts, so the size of FFonts is
  // the new font's index.
  FMeasure->Select(static_cast<Integer>(FFonts.size()));
  TEXTMETRICW tm{};
  GetTextMetricsW(FMeasure->DC, &tm);
  font.Ascent = tm.tmAscent;
  font.Descent = tm.tmDescent;
  // Shifts are taken from the full em, not the reduced one. An em of 240 raises a superscript by
  // 80 twips and lowers a subscript by 48.
  if (f.Script == rsSuper) font.BaselineShift = em / 3;
  if (f.Script == rsSub) font.BaselineShift = -(em / 5);
  FFonts.push_back(font);
  return static_cast<Integer>(FFonts.size()) - 1;
}

void TRichLayout::LayParagraph(const TRichParagraph& para) {
  const QString& text = FDoc.Text;
  const TRichParaFormat& pf = para.Format;
  // The paragraph mark stays out of the atoms, so it cannot cause a wrap. It is added to the last
  // line as a piece of zero width.
  const bool hasMark = para.End > para.Start && text.at(para.End - 1) == QChar(kRichParagraphMark);
  const Integer textEnd = hasMark ? para.End - 1 : para.End;

  // The paragraph as words, spaces and special characters, each in one font.
  std::vector<Atom> atoms;
  // Finds the first run that starts after the paragraph's start; the run before it is the one that
  // covers the start.
  auto runIt = std::upper_bound(FDoc.Runs.begin(), FDoc.Runs.end(), para.Start,
                                [](Integer i, const TRichRun& r) { return i < r.Start; });
  if (runIt != FDoc.Runs.begin()) --runIt;
  // Moves runIt forward only, so positions have to be asked for in ascending order.
  auto fontAt = [&](Integer i) {
    while (runIt + 1 != FDoc.Runs.end() && (runIt + 1)->Start <= i) ++runIt;
    return FRunFonts.empty() ? 0 : FRunFonts[static_cast<size_t>(runIt - FDoc.Runs.begin())];
  };
  auto kindOf = [&](Integer i) {
    const char16_t c = text.at(i).unicode();
    if (c == u' ') return TRichPieceKind::Space;
    if (c == kRichTab) return TRichPieceKind::Tab;
    if (c == kRichLineBreak) return TRichPieceKind::LineBreak;
    // An object character without a picture falls through and is treated as text.
    if (c == kRichObject && FDoc.PictureAt(i)) return TRichPieceKind::Picture;
    return TRichPieceKind::Text;
  };
  // Text is measured a run at a time (one shaping per run, not per word); words and spaces take
  // their widths from the run's advances.
  for (Integer i = para.Start; i < textEnd;) {
    const TRichPieceKind kind = kindOf(i);
    const Integer font = fontAt(i);
    if (kind != TRichPieceKind::Text && kind != TRichPieceKind::Space) {
      Atom a;
      a.Kind = kind;
      a.Start = i;
      a.Length = 1;
      a.Font = font;
      if (kind == TRichPieceKind::Picture) a.Width = FDoc.PictureAt(i)->WidthTwips;
      atoms.push_back(std::move(a));
      ++i;
      continue;
    }
    // Extends the stretch over words and spaces until the font changes or a tab, line break or
    // picture comes.
    Integer j = i + 1;
    while (j < textEnd && fontAt(j) == font) {
      const TRichPieceKind k = kindOf(j);
      if (k != TRichPieceKind::Text && k != TRichPieceKind::Space) break;
      ++j;
    }
    FMeasure->Select(font);
    auto runCum = std::make_shared<std::vector<Integer>>();
    FMeasure->Extent(text, i, j - i, runCum.get());
    auto cumAt = [&](Integer k) { return k <= i ? 0 : (*runCum)[static_cast<size_t>(k - i - 1)]; };
    for (Integer a0 = i; a0 < j;) {
      Atom a;
      a.Kind = kindOf(a0);
      a.Start = a0;
      a.Font = font;
      Integer a1 = a0 + 1;
      while (a1 < j && kindOf(a1) == a.Kind) ++a1;
      a.Length = a1 - a0;
      // For "ab cd" with advances 100, 210, 260, 360, 470 the atoms get the widths 210, 50 and
      // 210.
      const Integer base = cumAt(a0);
      a.Width = cumAt(a1) - base;
      if (a.Kind == TRichPieceKind::Text) {
        a.Run = runCum;
        a.RunStart = i;
      }
      atoms.push_back(std::move(a));
      a0 = a1;
    }
    i = j;
  }

  size_t ai = 0;
  bool firstLine = true;
  // Testing at the end gives even an empty paragraph one line.
  do {
    TRichLine line;
    line.Start = ai < atoms.size() ? atoms[ai].Start : textEnd;
    // A negative first indent makes a hanging one: a left indent of 720 with -360 starts the first
    // line at 360 and the others at 720.
    Integer x = std::max<Integer>(0, pf.LeftIndent + (firstLine ? pf.FirstIndent : 0));
    const Integer right = std::max<Integer>(x + 1, FWidth - std::max<Integer>(0, pf.RightIndent));
    bool placedAny = false;
    bool forcedBreak = false;
    int lastTab = -1;
    // A tab that is not left-aligned cannot be sized until the text after it is known. This
    // remembers the stop and where that text begins.
    struct PendingTab {
      TRichTabKind Kind = rtLeft;
      Integer Stop = 0;
      size_t FirstPiece = 0;
      Integer StartX = 0;
      bool Active = false;
    } pending;
    // Moves the text after a pending tab to its stop and widens the tab piece to match. With a
    // right stop at 4000 and 600 twips of text placed from 1000, the target is 3400 and the shift
    // 2400; a centred stop gives 3700. The text is kept within the right edge if it fits there,
    // and it stays in place when it has already passed its target.
    auto resolveTab = [&] {
      if (!pending.Active) return;
      pending.Active = false;
      const Integer segment = x - pending.StartX;
      const Integer target = pending.Kind == rtRight ? pending.Stop - segment : pending.Stop - segment / 2;
      const Integer shift = std::min(target, right - segment) - pending.StartX;
      if (shift <= 0) return;
      for (size_t k = pending.FirstPiece; k < line.Pieces.size(); ++k) line.Pieces[k].X += shift;
      if (pending.FirstPiece > 0) line.Pieces[pending.FirstPiece - 1].Width += shift;
      x += shift;
    };
    auto place = [&](const Atom& a) {
      line.Pieces.push_back({a.Start, a.Length, a.Font, x, a.Width, a.Kind});
      x += a.Width;
      placedAny = true;
    };
    while (ai < atoms.size()) {
      const Atom& a = atoms[ai];
      // Spaces are placed even past the right edge, so those before a wrapped word stay at the end
      // of the line.
      if (a.Kind == TRichPieceKind::Space) {
        place(a);
        ++ai;
        continue;
      }
      if (a.Kind == TRichPieceKind::LineBreak) {
        place(a);
        ++ai;
        forcedBreak = true;
        break;
      }
      if (a.Kind == TRichPieceKind::Tab) {
        // The earlier tab is settled first, because that moves x and thus decides which stop comes
        // next.
        resolveTab();
        // Without a set stop beyond x the next multiple of the default applies: x = 800 with a
        // default of 720 gives 1440. The search below takes the first match, so the nearest stop
        // is found only if pf.Tabs is in ascending order.
        TRichTabStop stop{((x / FDoc.DefaultTab) + 1) * FDoc.DefaultTab, rtLeft};
        for (const TRichTabStop& t : pf.Tabs)
          if (t.Position > x) {
            stop = t;
            break;
          }
        // A tab whose stop lies past the edge wraps to the next line, unless this line is still
        // empty; then a left tab is cut off at the edge.
        if (stop.Position > right && placedAny) break;
        Atom tab = a;
        if (stop.Kind == rtLeft) tab.Width = std::min(stop.Position, right) - x;
        lastTab = static_cast<int>(line.Pieces.size());
        place(tab);
        if (stop.Kind != rtLeft) pending = {stop.Kind, stop.Position, line.Pieces.size(), x, true};
        ++ai;
        continue;
      }
      // A word (consecutive text atoms) or a picture.
      size_t g = ai + 1;
      // A word whose font changes in the middle consists of several atoms. They are measured
      // together so that the line does not break between them.
      if (a.Kind == TRichPieceKind::Text)
        while (g < atoms.size() && atoms[g].Kind == TRichPieceKind::Text) ++g;
      Integer groupWidth = 0;
      for (size_t k = ai; k < g; ++k) groupWidth += atoms[k].Width;
      if (x + groupWidth <= right) {
        for (; ai < g; ++ai) place(atoms[ai]);
        continue;
      }
      // The atoms are not consumed here, so the whole word or picture starts the next line.
      if (placedAny) break;
      // Alone on its line and still too wide: as much of it as fits, by characters.
      for (; ai < g; ++ai) {
        if (x + atoms[ai].Width <= right) {
          place(atoms[ai]);
          continue;
        }
        // With nothing placed yet, at least one grapheme or the whole picture is taken even if it
        // is too wide. Without that ai would not advance and the outer loop would not end.
        Integer k = 0;
        if (atoms[ai].Kind == TRichPieceKind::Picture) k = placedAny ? 0 : 1;
        else k = FitCharacters(text, atoms[ai], right - x, !placedAny);
        if (k >= atoms[ai].Length) {
          place(atoms[ai]);
          ++ai;
        } else if (k > 0) {
          auto [first, rest] = Split(atoms[ai], k);
          place(first);
          // The rest takes the place of the split atom and ai stays, so the next line begins with
          // it.
          atoms[ai] = std::move(rest);
        }
        break;
      }
      break;
    }
    resolveTab();
    // A line break as the last atom also ends the paragraph here, so no empty line follows it.
    const bool lastLine = ai >= atoms.size();
    line.End = lastLine ? para.End : atoms[ai].Start;
    if (lastLine && hasMark)
      line.Pieces.push_back({textEnd, 1, fontAt(textEnd), x, 0, TRichPieceKind::Mark});

    // Height: the tallest font and picture of the line.
    for (const TRichPiece& p : line.Pieces) {
      if (p.Kind == TRichPieceKind::Picture) {
        // A picture stands on the baseline, so its whole height counts as ascent.
        line.Ascent = std::max(line.Ascent, FDoc.PictureAt(p.Start)->HeightTwips);
        continue;
      }
      const TRichFont& f = FFonts[static_cast<size_t>(p.Font)];
      line.Ascent = std::max(line.Ascent, f.Ascent + std::max<Integer>(0, f.BaselineShift));
      line.Descent = std::max(line.Descent, f.Descent + std::max<Integer>(0, -f.BaselineShift));
    }
    // Without a piece to measure, the line takes its height from the font at the paragraph's end,
    // so an empty paragraph still takes up room.
    if (line.Pieces.empty() && !FFonts.empty()) {
      const TRichFont& f = FFonts[static_cast<size_t>(fontAt(std::max(para.Start, textEnd - 1)))];
      line.Ascent = f.Ascent;
      line.Descent = f.Descent;
    }
    const Integer natural = line.Height();
    Integer height = natural;
    // A multiple is counted in 240ths: a natural height of 300 with 360 gives 450. Otherwise a
    // positive spacing is a minimum and a negative one an exact height.
    if (pf.LineMultiple && pf.LineSpacing > 0) height = static_cast<Integer>(static_cast<Int64>(natural) * pf.LineSpacing / 240);
    else if (pf.LineSpacing > 0) height = std::max(natural, pf.LineSpacing);
    else if (pf.LineSpacing < 0) height = -pf.LineSpacing;
    // The difference goes into the ascent, so added space lies above the text, and an exact height
    // below the natural one takes room from there.
    line.Ascent += height - natural;

    // Alignment.
    Integer endX = 0;
    // Spaces are not counted, so trailing ones hang past the edge and do not disturb centred or
    // right-aligned text.
    for (const TRichPiece& p : line.Pieces)
      if (p.Kind == TRichPieceKind::Text || p.Kind == TRichPieceKind::Picture || p.Kind == TRichPieceKind::Tab)
        endX = std::max(endX, p.X + p.Width);
    const Integer slack = right - endX;
    if (slack > 0 && (pf.Alignment == raCenter || pf.Alignment == raRight)) {
      const Integer shift = pf.Alignment == raCenter ? slack / 2 : slack;
      for (TRichPiece& p : line.Pieces) p.X += shift;
    } else if (slack > 0 && pf.Alignment == raJustify && !lastLine && !forcedBreak) {
      int firstWord = -1, lastWord = -1;
      // Stretching starts after the last tab, so text aligned to a stop stays where it is.
      for (int k = lastTab + 1; k < static_cast<int>(line.Pieces.size()); ++k)
        if (line.Pieces[static_cast<size_t>(k)].Kind == TRichPieceKind::Text ||
            line.Pieces[static_cast<size_t>(k)].Kind == TRichPieceKind::Picture) {
          if (firstWord < 0) firstWord = k;
          lastWord = k;
        }
      int gaps = 0;
      for (int k = firstWord + 1; firstWord >= 0 && k < lastWord; ++k)
        if (line.Pieces[static_cast<size_t>(k)].Kind == TRichPieceKind::Space) ++gaps;
      if (gaps > 0) {
        int seen = 0;
        Integer shift = 0;
        for (int k = firstWord + 1; k < static_cast<int>(line.Pieces.size()); ++k) {
          TRichPiece& p = line.Pieces[static_cast<size_t>(k)];
          p.X += shift;
          if (p.Kind == TRichPieceKind::Space && k < lastWord) {
            ++seen;
            // Computing the running total, not a fixed share, spreads the rounding: a slack of 100
            // over 3 gaps gives totals of 33, 66 and 100, so the gaps grow by 33, 33 and 34. The
            // last word then ends exactly at the right edge.
            const Integer next = static_cast<Integer>(static_cast<Int64>(slack) * seen / gaps);
            p.Width += next - shift;
            shift = next;
          }
        }
      }
    }
    if (firstLine) line.SpaceBefore = pf.SpaceBefore;
    if (lastLine) line.SpaceAfter = pf.SpaceAfter;
    firstLine = false;
    FLines.push_back(std::move(line));
  } while (ai < atoms.size());
}

// Returns the last line that starts at or before cp, 0 for a position before the first line, and
// -1 when there are no lines.
Integer TRichLayout::LineOf(Integer cp) const {
  if (FLines.empty()) return -1;
  auto it = std::upper_bound(FLines.begin(), FLines.end(), cp, [](Integer c, const TRichLine& l) { return c < l.Start; });
  if (it == FLines.begin()) return 0;
  return static_cast<Integer>(it - FLines.begin()) - 1;
}

TRichLayout::TResult TRichLayout::FormatRange(Integer cpMin, Integer cpMax, const RECT& rect, HDC hdc) const {
  const Integer length = FDoc.Length();
  const Integer from = std::clamp<Integer>(cpMin, 0, length);
  const Integer to = cpMax < 0 || cpMax > length ? length : std::max(cpMax, from);
  // The result for an empty range or when nothing fits: no progress, and a bottom just above the
  // rectangle.
  TResult result{from, rect.top - 1};
  if (from >= to || FLines.empty()) return result;
  // The bottom twip belongs to the rectangle, so the limit is one past it; 64 bits keep the sum
  // from overflowing.
  const Int64 limit = static_cast<Int64>(rect.bottom) + 1;
  Int64 y = rect.top;
  std::vector<HFONT> deviceFonts;
  int saved = 0;
  if (hdc) {
    saved = SaveDC(hdc);
    SetTextAlign(hdc, TA_LEFT | TA_BASELINE);
  }
  for (Integer li = LineOf(from); li < static_cast<Integer>(FLines.size()); ++li) {
    const TRichLine& line = FLines[static_cast<size_t>(li)];
    if (line.Start >= to) break;
    // A range that begins inside a line continues a paragraph, so the space before it is left out.
    const Integer before = line.Start >= from ? line.SpaceBefore : 0;
    // A line too tall for the rectangle is not forced in. Next then stays at the start, so a
    // caller that loops over pages has to check for progress.
    if (y + before + line.Height() > limit) break;
    if (hdc)
      Draw(hdc, line, static_cast<Integer>(y + before + line.Ascent), rect.left, std::max(from, line.Start),
           std::min(to, line.End), deviceFonts);
    y += before + line.Height();
    if (line.End <= to) y += line.SpaceAfter;
    // Space after a paragraph may be cut off at the bottom: with a limit of 1000, a line ending at
    // 950 and 120 twips after it give 1000, not 1070.
    y = std::min(y, limit);
    result.Next = std::min(line.End, to);
    if (line.End >= to) break;
  }
  result.Bottom = static_cast<Integer>(y - 1);
  if (hdc) {
    // Restoring first deselects the device fonts, which can then be deleted.
    RestoreDC(hdc, saved);
    for (HFONT f : deviceFonts)
      if (f) DeleteObject(f);
  }
  return result;
}

// Draws the part of a line between cpFrom and cpTo. Baseline and left are in twips; deviceFonts
// keeps the fonts already made for this device from line to line, and the caller deletes them.
void TRichLayout::Draw(HDC hdc, const TRichLine& line, Integer baseline, Integer left, Integer cpFrom, Integer cpTo,
                       std::vector<HFONT>& deviceFonts) const {
  const int dpiX = std::max(1, GetDeviceCaps(hdc, LOGPIXELSX));
  const int dpiY = std::max(1, GetDeviceCaps(hdc, LOGPIXELSY));
  // Positions are converted from their full twip value, so rounding errors do not add up along a
  // line.
  auto dx = [&](Integer twips) { return MulDiv(twips, dpiX, kTwipsPerInch); };
  auto dy = [&](Integer twips) { return MulDiv(twips, dpiY, kTwipsPerInch); };
  deviceFonts.resize(FFonts.size(), 0);
  const HGDIOBJ oldFont = GetCurrentObject(hdc, OBJ_FONT);
  for (const TRichPiece& p : line.Pieces) {
    const Integer s = std::max(p.Start, cpFrom), e = std::min(p.Start + p.Length, cpTo);
    if (s >= e) continue;
    const TRichFont& f = FFonts[static_cast<size_t>(p.Font)];
    if (p.Kind == TRichPieceKind::Picture) {
      const TRichPicture* pic = FDoc.PictureAt(p.Start);
      const Integer x = left + p.X;
      StretchImage(hdc, dx(x), dy(baseline - pic->HeightTwips), std::max(1, dx(pic->WidthTwips)),
                   std::max(1, dy(pic->HeightTwips)), pic->Image);
      continue;
    }
    // Spaces are drawn only to fill their background colour; tabs, line breaks and marks are not
    // drawn.
    if (p.Kind != TRichPieceKind::Text && !(p.Kind == TRichPieceKind::Space && f.Format.HasBack)) continue;
    Integer x = left + p.X;
    // When the range begins inside the piece, the text starts further right by the width of the
    // skipped characters.
    if (s > p.Start) {
      FMeasure->Select(p.Font);
      x += FMeasure->Extent(FDoc.Text, p.Start, s - p.Start, nullptr);
    }
    HFONT& font = deviceFonts[static_cast<size_t>(p.Font)];
    if (!font) {
      LOGFONTW lf = f.LogFont;
      // The height goes from twips to pixels, so 240 twips at 600 dpi become 100. It is kept from
      // reaching 0, which would ask for a default height.
      lf.lfHeight = -std::max(1, dy(-lf.lfHeight));
      font = CreateFontIndirectW(&lf);
    }
    SelectObject(hdc, font);
    SetTextColor(hdc, f.Format.Color);
    SetBkMode(hdc, f.Format.HasBack ? OPAQUE : TRANSPARENT);
    if (f.Format.HasBack) SetBkColor(hdc, f.Format.Back);
    const WCHAR* t = reinterpret_cast<const WCHAR*>(FDoc.Text.utf16()) + s;
    // Device y grows downwards, so subtracting a positive shift raises a superscript.
    ExtTextOutW(hdc, dx(x), dy(baseline - f.BaselineShift), 0, nullptr, t, static_cast<UINT>(e - s), nullptr);
  }
  SelectObject(hdc, oldFont);
}

} // namespace qel
