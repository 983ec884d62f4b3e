#pragma once
// Drawn labels: lines, shapes and the vertical divider that runs down a band on every page.
// Included by labels/WmrCtrl.h, which is the header to use.
#include "labels/WmrCtrl.h"

namespace qel {

enum TWmrLineType { ltHorizontal, ltVertical, ltDiagonalLeft, ltDiagonalRight };
inline constexpr const char* WmrLineTypeNames[] = {"ltHorizontal", "ltVertical", "ltDiagonalLeft", "ltDiagonalRight"};
inline constexpr TEnumInfo WmrLineTypeInfo("TWmrLineType", WmrLineTypeNames);

enum TWmrShapeType { sstCircle, sstEllipse, sstRectangle, sstRoundRect, sstRoundSquare, sstSquare };
inline constexpr const char* WmrShapeTypeNames[] = {"sstCircle",    "sstEllipse",     "sstRectangle",
                                                    "sstRoundRect", "sstRoundSquare", "sstSquare"};
inline constexpr TEnumInfo WmrShapeTypeInfo("TWmrShapeType", WmrShapeTypeNames);

enum TWmrCheckStyle { csCross, csCheck };
inline constexpr const char* WmrCheckStyleNames[] = {"csCross", "csCheck"};
inline constexpr TEnumInfo WmrCheckStyleInfo("TWmrCheckStyle", WmrCheckStyleNames);

// A check box whose mark shows a Boolean variable; without a variable it is checked.
class TWmrCheckLabel : public TWmrLabel {
  QEL_CLASS(TWmrCheckLabel, TWmrLabel)
public:
  explicit TWmrCheckLabel(TComponent* owner);
  TWmrVar* Variable() const { return FVariable; }
  void SetVariable(TWmrVar* v);
  TWmrCheckStyle CheckStyle() const { return FCheckStyle; }
  void SetCheckStyle(TWmrCheckStyle v);
  QString GetDisplayText() override;
  void PrintLabel(TQelCanvas& canvas, const RECT& rect, Integer space) override;
  // Its own tab stop and "Y" or "N", all in PrintRtf.
  void PrintTab(TWmrPage*, TWmrRtfFile&, Integer) override {}
  void PrintRtf(TWmrPage* page, TWmrRtfFile& rtf, Integer row) override;

protected:
  void Notification(TComponent* component, TOperation operation) override;

private:
  TWmrVar* FVariable = nullptr;
  TWmrCheckStyle FCheckStyle = csCross;
};

class TWmrLine : public TWmrLabel {
  QEL_CLASS(TWmrLine, TWmrLabel)
public:
  explicit TWmrLine(TComponent* owner) : TWmrLabel(owner) {}
  TWmrLineType LineType() const { return FLineType; }
  void SetLineType(TWmrLineType v);
  void PrintLabel(TQelCanvas& canvas, const RECT& rect, Integer space) override;
  void PrintTab(TWmrPage*, TWmrRtfFile&, Integer) override {}
  // Writes nothing to a document.
  void PrintRtf(TWmrPage*, TWmrRtfFile&, Integer) override { FEndPrint = true; }

private:
  TWmrLineType FLineType = ltHorizontal;
};

class TWmrShape : public TWmrLabel {
  QEL_CLASS(TWmrShape, TWmrLabel)
public:
  explicit TWmrShape(TComponent* owner) : TWmrLabel(owner) {}
  TWmrShapeType ShapeType() const { return FShapeType; }
  void SetShapeType(TWmrShapeType v);
  void PrintLabel(TQelCanvas& canvas, const RECT& rect, Integer space) override;
  void PrintTab(TWmrPage*, TWmrRtfFile&, Integer) override {}
  // Writes nothing to a document.
  void PrintRtf(TWmrPage*, TWmrRtfFile&, Integer) override { FEndPrint = true; }

private:
  TWmrShapeType FShapeType = sstRectangle;
};

// Sits at the top of its band, as tall as the band, and is drawn over the height the band takes on
// each page without making the band taller.
class TWmrVerticalDivider : public TWmrLabel {
  QEL_CLASS(TWmrVerticalDivider, TWmrLabel)
public:
  explicit TWmrVerticalDivider(TComponent* owner);
  Integer DividerWidth() const { return FDividerWidth; }
  void SetDividerWidth(Integer v);
  TColor DividerColor() const { return FDividerColor; }
  void SetDividerColor(TColor v);
  void SetBounds(Integer left, Integer top, Integer width, Integer height) override;
  Integer SpendHeight(TWmrPage* page, Integer space) override;
  Integer PrintHeight(TWmrPage* page, Integer space, Integer taking) override;
  void PrintLabel(TQelCanvas& canvas, const RECT& rect, Integer space) override;
  void PrintTab(TWmrPage*, TWmrRtfFile&, Integer) override {}
  // Writes nothing to a document.
  void PrintRtf(TWmrPage*, TWmrRtfFile&, Integer) override { FEndPrint = true; }

private:
  Integer FDividerWidth = 1;
  TColor FDividerColor = static_cast<TColor>(0);
};

} // namespace qel
