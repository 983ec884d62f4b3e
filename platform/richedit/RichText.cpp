/*
 * Builds and searches the text model, whose runs, paragraphs and pictures are separate lists tied
 * to the text by character positions. The building methods add only at the end, which keeps those
 * lists in order for the binary searches in FormatAt and PictureAt. EndParagraph and Finish close
 * whatever lies between FOpenStart and the end, so a paragraph's text has to go in before them.
 */
#include "platform/richedit/RichText.h"

#include "platform/graphics/Graphics.h"

#include <algorithm>

namespace qel {

TRichCharFormat TRichCharFormat::Resolved(const TRichCharFormat& d) const {
  TRichCharFormat r = *this;
  if (!(Set & cfFace)) r.Face = d.Face;
  if (!(Set & cfCharset)) r.Charset = d.Charset;
  if (!(Set & cfSize)) r.HalfPoints = d.HalfPoints;
  if (!(Set & cfBold)) r.Bold = d.Bold;
  if (!(Set & cfItalic)) r.Italic = d.Italic;
  if (!(Set & cfUnderline)) r.Underline = d.Underline;
  if (!(Set & cfStrike)) r.Strike = d.Strike;
  if (!(Set & cfColor)) r.Color = d.Color;
  // One bit covers both fields, so a format that says "no background" (cfBack set, HasBack false)
  // is not given the default one.
  if (!(Set & cfBack)) {
    r.HasBack = d.HasBack;
    r.Back = d.Back;
  }
  if (!(Set & cfScript)) r.Script = d.Script;
  r.Set = d.Set | Set;
  return r;
}

TRichCharFormat TRichCharFormat::FromFont(const TFont& font) {
  TRichCharFormat f;
  f.Set = cfFace | cfSize | cfBold | cfItalic | cfUnderline | cfStrike | cfColor | cfBack | cfScript | cfCharset;
  f.Face = font.Name();
  f.Charset = font.Charset();
  // Size 12 or -12 gives 24 half-points; a size of 0 is raised to 1.
  f.HalfPoints = std::clamp<Integer>(2 * std::abs(font.Size()), 1, 3276);
  const TFontStyles s = font.Style();
  f.Bold = s.Contains(fsBold);
  f.Italic = s.Contains(fsItalic);
  f.Underline = s.Contains(fsUnderline);
  f.Strike = s.Contains(fsStrikeOut);
  f.Color = ColorToRGB(font.Color());
  return f;
}

const TRichCharFormat& TRichDocument::FormatAt(Integer index) const {
  static const TRichCharFormat none;
  if (Runs.empty()) return none;
  // With runs starting at 0, 5 and 9, index 5 finds the run at 9 and steps back to the one at 5.
  auto it = std::upper_bound(Runs.begin(), Runs.end(), index, [](Integer i, const TRichRun& r) { return i < r.Start; });
  if (it != Runs.begin()) --it;
  return Formats[static_cast<size_t>(it->Format)];
}

const TRichPicture* TRichDocument::PictureAt(Integer index) const {
  auto it = std::lower_bound(Pictures.begin(), Pictures.end(), index,
                             [](const TRichPicture& p, Integer i) { return p.Position < i; });
  return it != Pictures.end() && it->Position == index ? &*it : nullptr;
}

Integer TRichDocument::FormatIndex(const TRichCharFormat& format) {
  // Documents switch between a few formats: look at the recent ones before adding another.
  const Integer n = static_cast<Integer>(Formats.size());
  // An equal format further back than 16 is stored again, so different indices need not mean
  // different formats.
  for (Integer i = n - 1; i >= 0 && i >= n - 16; --i)
    if (Formats[static_cast<size_t>(i)] == format) return i;
  Formats.push_back(format);
  return n;
}

void TRichDocument::Append(const QString& text, const TRichCharFormat& format) {
  if (text.isEmpty()) return;
  const Integer f = FormatIndex(format);
  const Integer start = Length();
  Text += text;
  if (!Runs.empty() && Runs.back().Format == f) Runs.back().Length += static_cast<Integer>(text.size());
  else Runs.push_back({start, static_cast<Integer>(text.size()), f});
}

void TRichDocument::AppendPicture(TRichPicture picture, const TRichCharFormat& format) {
  // Taken before the append, while the length is still the index the object character will get.
  picture.Position = Length();
  Append(QString(QChar(kRichObject)), format);
  Pictures.push_back(std::move(picture));
}

void TRichDocument::EndParagraph(const TRichParaFormat& format, const TRichCharFormat& markFormat) {
  Append(QString(QChar(kRichParagraphMark)), markFormat);
  Paragraphs.push_back({FOpenStart, Length(), format});
  FOpenStart = Length();
}

void TRichDocument::Finish(const TRichParaFormat& format) {
  // False when the text ends in a mark, so no empty paragraph is added.
  if (FOpenStart < Length()) {
    Paragraphs.push_back({FOpenStart, Length(), format});
    FOpenStart = Length();
  }
}

} // namespace qel
