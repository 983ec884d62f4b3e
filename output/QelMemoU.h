#pragma once
// Memo layout: multi-line text of a label wrapped to a fixed width, split into tab parts on a
// half-inch grid and drawn left, centred, right or justified, a range of lines at a time.
#include "platform/graphics/Gdi.h"
#include "platform/rtl/RtlLists.h"
#include "platform/rtl/RtlStreams.h"
#include "platform/rtl/RtlTypes.h"

#include <QString>
#include <memory>
#include <vector>

namespace qel {

class TFont;
class TForm;
class TMemo;
class TQelCanvas;

enum TQelMemoAlignment { maLeft, maCenter, maRight, maJustify };

// One tab part of a line: where it starts (from the line's left edge), its text without tab
// characters, and its width, in pixels at the memo's resolution.
class TQelTabStringPos {
public:
  Integer Pos = 0;
  QString Text;
  Integer Width = 0;
};

// The drawing calls the memo makes, with the drawing canvas's signatures: Print and PrintLine
// draw through this, so that the layout can be drawn (and checked) on anything that offers them.
class TQelMemoCanvas {
public:
  virtual ~TQelMemoCanvas() = default;
  virtual void SetFont(const TFont& font) = 0;
  virtual void SetTextAlign(Word flags) = 0;
  virtual void Textout(Integer x, Integer y, const QString& text) = 0;
  virtual void TextJustify(const RECT& rect, Integer x, Integer y, const QString& text, bool endParagraph,
                           const RECT& fullRect) = 0;
};

class TQelMemo {
public:
  TQelMemo();
  virtual ~TQelMemo();
  TQelMemo(const TQelMemo&) = delete;
  TQelMemo& operator=(const TQelMemo&) = delete;

  Integer PixelsPerInch() const { return FPixelsPerInch; }
  void SetPixelsPerInch(Integer value) { FPixelsPerInch = value; }
  TFont* Font() const { return FFont.get(); }
  // Copies the attributes of the given font.
  virtual void SetFont(const TFont* font);
  Integer Width() const { return FWidth; }
  void SetWidth(Integer value) { FWidth = value; }
  Integer WrapHeightPercent() const { return FWrapHeightPercent; }
  void SetWrapHeightPercent(Integer value) { FWrapHeightPercent = value; }
  bool WrapText() const { return FWrapText; }
  void SetWrapText(bool value) { FWrapText = value; }
  bool JustifyLastLine() const { return FJustifyLastLine; }
  void SetJustifyLastLine(bool value) { FJustifyLastLine = value; }
  TStringList* MemoStrings() const { return FMemoStrings.get(); }
  Integer MemoLines() const { return FMemoLines; }
  TMemoryStream* MemoStream() const { return FMemoStream.get(); }
  // Empties the memo's stream and copies the whole given stream into it, from its beginning.
  void SetMemoStream(TStream& stream);
  TQelMemoAlignment MemoAlignment() const { return FMemoAlignment; }
  void SetMemoAlignment(TQelMemoAlignment value) { FMemoAlignment = value; }
  Integer LineHeight() const { return FLineHeight; }
  void SetLineHeight(Integer value) { FLineHeight = value; }
  const std::vector<std::unique_ptr<TQelTabStringPos>>& Parts() const { return FParts; }
  Integer RangeBegin() const { return FRangeBegin; }
  void SetRangeBegin(Integer value) { FRangeBegin = value; }
  Integer RangeEnd() const { return FRangeEnd; }
  void SetRangeEnd(Integer value) { FRangeEnd = value; }
  Integer TextLen() const { return FTextLen; }
  bool TextDriverCompatibility() const { return FTextDriverCompatibility; }
  void SetTextDriverCompatibility(bool value) { FTextDriverCompatibility = value; }
  bool SuppressBlankLines() const { return FSuppressBlankLines; }
  void SetSuppressBlankLines(bool value) { FSuppressBlankLines = value; }
  bool SuppressWhiteSpace() const { return FSuppressWhiteSpace; }
  void SetSuppressWhiteSpace(bool value) { FSuppressWhiteSpace = value; }
  // The lines of MemoStrings that end a paragraph (filled for justified text only).
  const std::vector<Integer>& CarriageReturnList() const { return FCarriageReturnList; }

  // Lays the text of MemoStream out into MemoStrings.
  void UpdateMemo();
  // Height of the lines in the range, without laying out again.
  Integer PrintHeight() const;
  // Lays out again, then draws the lines of the range with the first at (x, y).
  void Print(TQelCanvas& canvas, Integer x, Integer y);
  void Print(TQelMemoCanvas& canvas, Integer x, Integer y);
  void PrintLine(TQelCanvas& canvas, const QString& text, RECT& rect, Integer spot);
  void PrintLine(TQelMemoCanvas& canvas, const QString& text, RECT& rect, Integer spot);
  // Splits one line into Parts and sets TextLen.
  void ParseString(const QString& s);
  void ClearParts();

private:
  // The font of the text at PixelsPerInch.
  std::unique_ptr<TFont> MeasuringFont() const;
  Integer FirstLine() const;
  Integer LastLine() const;
  void DeleteLine(Integer index);

  Integer FPixelsPerInch;
  std::unique_ptr<TFont> FFont;
  Integer FWidth;
  Integer FWrapHeightPercent = 100;
  bool FWrapText = true;
  bool FJustifyLastLine = false;
  std::vector<Integer> FCarriageReturnList;
  std::unique_ptr<TStringList> FMemoStrings;
  Integer FMemoLines = 0;
  std::unique_ptr<TMemoryStream> FMemoStream;
  TQelMemoAlignment FMemoAlignment = maLeft;
  Integer FLineHeight = 10;
  std::vector<std::unique_ptr<TQelTabStringPos>> FParts;
  Integer FRangeBegin = -1;
  Integer FRangeEnd = -1;
  Integer FTextLen = 0;
  bool FTextDriverCompatibility = false;
  bool FSuppressBlankLines = false;
  bool FSuppressWhiteSpace = false;
};

// The hidden measuring form ("QEL_Invisible_Form", 1000 by 1000 pixels) and its word-wrapping
// edit control, shared by the memo layout, the rich-text drawer and the database variables.
// Made on first use, freed at exit (the edit control first). User-interface thread only.
TForm* GForm();
TMemo* GMemo();

} // namespace qel
