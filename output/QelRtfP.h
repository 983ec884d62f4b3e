#pragma once
// Rich-text measuring and drawing: how much of an RTF text fits into a rectangle from a start
// position, how high it is, and drawing that slice onto a device context.
#include "platform/graphics/Gdi.h"
#include "platform/richedit/RichEdit.h"
#include "platform/rtl/RtlTypes.h"

#include <memory>

namespace qel {

class TFont;
class TStream;

namespace QelRtfMsg {
inline const char* const NoResolution = "The rich text has no resolution to measure at (%d x %d pixels per inch)";
}

class TQelRtfDraw {
public:
  TQelRtfDraw();
  virtual ~TQelRtfDraw();
  TQelRtfDraw(const TQelRtfDraw&) = delete;
  TQelRtfDraw& operator=(const TQelRtfDraw&) = delete;

  TRichEdit* RichEdit() const { return FRichEdit.get(); }
  Integer Position() const { return FPosition; }
  // Also clears PrintCount and Height.
  void SetPosition(Integer value);
  const RECT& OutRect() const { return FOutRect; }
  void SetOutRect(const RECT& r) { FOutRect = r; }
  HDC Handle() const { return FHandle; }
  void SetHandle(HDC value) { FHandle = value; }
  // Characters of the text in UTF-16 units, asked of the control while 0.
  Integer TextLength();
  Integer PixelsPerInchX() const { return FPixelsPerInchX; }
  void SetPixelsPerInchX(Integer value) { FPixelsPerInchX = value; }
  Integer PixelsPerInchY() const { return FPixelsPerInchY; }
  void SetPixelsPerInchY(Integer value) { FPixelsPerInchY = value; }
  Integer RangeStart() const { return FRangeStart; }
  void SetRangeStart(Integer value) { FRangeStart = value; }
  Integer RangeEnd() const { return FRangeEnd; }
  void SetRangeEnd(Integer value) { FRangeEnd = value; }
  // Measured when 0: the characters of the slice that fit, and the pixels they take.
  Integer PrintCount();
  Integer Height();
  TFont* Font() const { return FFont.get(); }
  void SetFont(const TFont* font);
  bool SetDefaultFont = false;

  void Reset();
  // Empties the control and loads the whole stream (from its beginning) as RTF; ERtfError when
  // it holds no RTF.
  void LoadFromStream(TStream& stream);
  // Draws the slice on Handle; Position moves behind what was drawn.
  void Print();

  // OutRect in twips, both edges included.
  RECT TwipsRect(const RECT& pixels) const;

private:
  void Measure();
  void CheckResolution() const;

  TComponentPtr<TRichEdit> FRichEdit;
  Integer FPosition = 0;
  RECT FOutRect{};
  HDC FHandle = 0;
  Integer FTextLength = 0;
  Integer FPixelsPerInchX = 0;
  Integer FPixelsPerInchY = 0;
  Integer FRangeStart = -1;
  Integer FRangeEnd = -1;
  Integer FPrintCount = 0;
  Integer FHeight = 0;
  std::unique_ptr<TFont> FFont;
};

} // namespace qel
