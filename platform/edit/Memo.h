#pragma once
// The multi-line edit control with word wrapping, headless: it holds a text and gives it back as
// the lines it shows at its client width in its font. Lines are measured on an information
// context of the graphics layer, so a line that fits here fits when a device context draws it in
// the same font.
#include "platform/controls/Controls.h"
#include "platform/graphics/Gdi.h"
#include "platform/rtl/RtlLists.h"

#include <QString>
#include <memory>
#include <vector>

namespace qel {

class TFont;

// One shown line: the UTF-16 range [Start, Start + Length) of the text, without its line break.
// A line that ends its paragraph (a CR LF, lone LF or lone CR follows, or the text ends) has
// ParagraphEnd set; a line ended by wrapping keeps the spaces at its break.
struct TWrapLine {
  Integer Start = 0;
  Integer Length = 0;
  bool ParagraphEnd = false;
  friend bool operator==(const TWrapLine&, const TWrapLine&) = default;
};

// Breaks text into lines no wider than width (logical units of hdc, in the font selected there):
// at CR LF, LF and CR always; with wordWrap also after the spaces where the next word would pass
// width, and a word wider than width alone by characters (at least one character a line, never
// inside a character made of several units). Spaces at a break stay at the end of the line and
// do not count against width. Tabs advance to the next multiple of tabStep (device units, at
// least 1). An empty text has no line, an empty paragraph one empty line, and a final line break
// adds no line.
std::vector<TWrapLine> WrapTextLines(HDC hdc, const QString& text, Integer width, Integer tabStep, bool wordWrap);
// Width of one line as WrapTextLines measures it (tabs on the tabStep grid).
Integer WrapLineExtent(HDC hdc, QStringView line, Integer tabStep);

class TCustomMemo;

// The control's lines: reading gives the shown (wrapped) lines; writing replaces the text, each
// line becoming a paragraph.
class TMemoStrings : public TStrings {
public:
  explicit TMemoStrings(TCustomMemo& memo) : FMemo(memo) {}
  Integer Count() const override;
  QString Get(Integer index) const override;
  void Put(Integer index, const QString& s) override;
  Pointer GetObject(Integer) const override { return nullptr; }
  void PutObject(Integer, Pointer) override {}
  void Insert(Integer index, const QString& s) override;
  void Delete(Integer index) override;
  void Clear() override;

private:
  void Replace(const QStringList& lines);
  TCustomMemo& FMemo;
};

class TCustomMemo : public TWinControl {
  QEL_CLASS(TCustomMemo, TWinControl)
public:
  explicit TCustomMemo(TComponent* owner);
  ~TCustomMemo() override;

  // The text is the control's Text (its caption).
  TStrings* Lines() { return FLines.get(); }
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool value) { FWordWrap = value; }
  // Tab stops every TabStep device units; 0 (the default) means every 8 average character widths.
  Integer TabStep() const { return FTabStep; }
  void SetTabStep(Integer value) { FTabStep = value < 0 ? 0 : value; }

  // The shown lines, laid out again when the text, font, width, wrapping or tabs changed.
  const std::vector<TWrapLine>& WrappedLines() const;
  Integer LineCount() const { return static_cast<Integer>(WrappedLines().size()); }
  QString Line(Integer index) const;
  // The character index of a line's first character (-1 for no such line), and the line of a
  // character index (the last line for an index at or behind the end; -1 without lines).
  Integer LineIndex(Integer line) const;
  Integer LineFromChar(Integer charIndex) const;

  // The resolution lines are measured at: the parent form's pixels per inch, else the screen's.
  Integer MeasurePixelsPerInch() const;

  // The first line shown; the last lines fill the control at most.
  Integer TopLine() const { return FTopLine; }
  void SetTopLine(Integer line);
  // A vertical bar is a strip at the right, outside the text's width.
  TScrollStyle ScrollBars() const { return FScrollBars; }
  void SetScrollBars(TScrollStyle value);
  // The area the lines are laid out and drawn in.
  RECT TextArea() const;
  Integer LineHeight() const;
  // The shown lines from TopLine on, in the font on the colour, and the scroll bar.
  void Paint() override;

private:
  struct Layout;
  // The wheel scrolls three lines a notch.
  void WMMouseWheel(TMessage& message);
  Integer FTopLine = 0;
  TScrollStyle FScrollBars = ssNone;
  bool FWordWrap = true;
  Integer FTabStep = 0;
  std::unique_ptr<TMemoStrings> FLines;
  mutable std::unique_ptr<Layout> FLayout;
};

class TMemo : public TCustomMemo {
  QEL_CLASS(TMemo, TCustomMemo)
public:
  explicit TMemo(TComponent* owner) : TCustomMemo(owner) {}
};

} // namespace qel
