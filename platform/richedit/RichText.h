#pragma once
// The rich edit control's text model: UTF-16 text with runs of character formats, paragraphs with
// their formats, and pictures standing in the text as one object character each.
#include "platform/graphics/GdiTypes.h"
#include "platform/rtl/RtlTypes.h"

#include <QImage>
#include <QString>
#include <vector>

namespace qel {

class TFont;

// Characters of the text with a meaning of their own. Each counts one in the text length.
constexpr char16_t kRichParagraphMark = u'\r';
constexpr char16_t kRichLineBreak = u'\v';
constexpr char16_t kRichTab = u'\t';
constexpr char16_t kRichObject = u'\uFFFC';

enum TRichScript { rsNone, rsSuper, rsSub };

// A character format. Set tells which attributes the document gave; the others come from the
// control's default attributes when the text is laid out.
struct TRichCharFormat {
  enum : Cardinal {
    cfFace = 1u << 0, cfSize = 1u << 1, cfBold = 1u << 2, cfItalic = 1u << 3, cfUnderline = 1u << 4,
    cfStrike = 1u << 5, cfColor = 1u << 6, cfBack = 1u << 7, cfScript = 1u << 8, cfCharset = 1u << 9
  };
  Cardinal Set = 0;
  QString Face;
  Integer Charset = 0;
  Integer HalfPoints = 24;
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  bool Strike = false;
  COLORREF Color = 0;
  bool HasBack = false;
  COLORREF Back = 0xFFFFFF;
  TRichScript Script = rsNone;

  // This format with every attribute the document did not give taken from defaults.
  TRichCharFormat Resolved(const TRichCharFormat& defaults) const;
  // A complete format (every attribute set) from a framework font.
  static TRichCharFormat FromFont(const TFont& font);
  friend bool operator==(const TRichCharFormat&, const TRichCharFormat&) = default;
};

enum TRichAlignment { raLeft, raCenter, raRight, raJustify };
enum TRichTabKind { rtLeft, rtCenter, rtRight };

struct TRichTabStop {
  Integer Position = 0;  // twips from the left edge of the text area
  TRichTabKind Kind = rtLeft;
  friend bool operator==(const TRichTabStop&, const TRichTabStop&) = default;
};

// Lengths in twips.
struct TRichParaFormat {
  TRichAlignment Alignment = raLeft;
  Integer LeftIndent = 0;
  Integer RightIndent = 0;
  Integer FirstIndent = 0;  // relative to LeftIndent
  Integer SpaceBefore = 0;
  Integer SpaceAfter = 0;
  // 0: single; positive: at least; negative: exactly its magnitude. With LineMultiple, a multiple
  // of single spacing in 240ths.
  Integer LineSpacing = 0;
  bool LineMultiple = false;
  std::vector<TRichTabStop> Tabs;  // ascending
  friend bool operator==(const TRichParaFormat&, const TRichParaFormat&) = default;
};

struct TRichRun {
  Integer Start = 0;
  Integer Length = 0;
  Integer Format = 0;  // index into the document's formats
};

// [Start, End): End is behind the paragraph mark, or the end of the text for a last paragraph
// without one.
struct TRichParagraph {
  Integer Start = 0;
  Integer End = 0;
  TRichParaFormat Format;
};

struct TRichPicture {
  Integer Position = 0;  // of its object character
  QImage Image;
  Integer WidthTwips = 0;
  Integer HeightTwips = 0;
};

struct TRichDocument {
  QString Text;
  std::vector<TRichCharFormat> Formats;
  std::vector<TRichRun> Runs;  // cover the text in order, without gaps
  std::vector<TRichParagraph> Paragraphs;  // cover the text in order, without gaps
  std::vector<TRichPicture> Pictures;  // by position
  Integer DefaultTab = 720;

  Integer Length() const { return static_cast<Integer>(Text.size()); }
  // The format of the character at index (of the last character for an index behind the end;
  // a document without text gives an empty format).
  const TRichCharFormat& FormatAt(Integer index) const;
  const TRichPicture* PictureAt(Integer index) const;

  // Building: characters go to the last paragraph, which EndParagraph closes with a mark.
  void Append(const QString& text, const TRichCharFormat& format);
  void AppendPicture(TRichPicture picture, const TRichCharFormat& format);
  void EndParagraph(const TRichParaFormat& format, const TRichCharFormat& markFormat);
  // Closes a last paragraph without mark (when text follows the last mark).
  void Finish(const TRichParaFormat& format);

private:
  Integer FormatIndex(const TRichCharFormat& format);
  Integer FOpenStart = 0;  // where the paragraph being built starts
};

} // namespace qel
