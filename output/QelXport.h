#pragma once
// The base of export filters: components that turn recorded pages into another format. The page
// file's player hands a filter each record as a call of the same name while it plays in export
// mode; the library itself holds no concrete filter.
#include "output/QelTypes.h"
#include "platform/classes/Components.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/RtlStreams.h"

#include <QString>
#include <span>
#include <vector>

namespace qel {

class TGraphic;

class TQelExportFilter : public TComponent {
  QEL_CLASS(TQelExportFilter, TComponent)
public:
  explicit TQelExportFilter(TComponent* AOwner);

  Boolean Active() const { return FActive; }
  // Switching a filter off takes it out of the registry.
  void SetActive(Boolean Value);
  const QString& DisplayName() const { return FDisplayName; }
  void SetDisplayName(const QString& v) { FDisplayName = v; }
  const QString& FileExtension() const { return FFileExtension; }
  void SetFileExtension(const QString& v) { FFileExtension = v; }
  // True: the filter draws pages on a device context of its own; false: it takes every record.
  Boolean IsGraphicExport() const { return FIsGraphicExport; }
  void SetIsGraphicExport(Boolean v) { FIsGraphicExport = v; }

  // Each raises the abstract-method error unless a filter overrides it. Coordinates are in the
  // page file's recording resolution as played (already scaled to the device).
  virtual void GenerateToFile(TStream& QelFileStream, const QString& FileName, Integer CurrentPage);
  virtual void GenerateToStream(TStream& QelFileStream, TStream& UserStream, Integer CurrentPage);
  virtual void BeginDoc();
  virtual void EndDoc();
  virtual void BeginPage();
  virtual void EndPage();
  virtual void SetFont(TFont* Font);
  virtual void SetLogFont(TFont* Font, TQelLogFont& LogFont);
  virtual void SetPen(TPen* Pen);
  virtual void SetBrush(TBrush* Brush);
  virtual void SetTextAlign(Word Flags);
  virtual void Textout(Integer X, Integer Y, const QString& Text);
  virtual void MoveTo(Integer X, Integer Y);
  virtual void LineTo(Integer X, Integer Y);
  virtual void PTextout(Integer X, Integer Y, const char16_t* Text, Integer Count);
  virtual void ExtTextout(Integer X, Integer Y, Word Options, RECT& Rect, const char16_t* Text, Word Count);
  virtual void TextRect(RECT& Rect, Integer X, Integer Y, const QString& Text);
  virtual void FillRect(RECT& Rect);
  virtual void Rectangle(Integer X1, Integer Y1, Integer X2, Integer Y2);
  virtual void RoundRect(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer X3, Integer Y3);
  virtual void Ellipse(Integer X1, Integer Y1, Integer X2, Integer Y2);
  virtual void Draw(Integer X, Integer Y, TGraphic* Graphic);
  virtual void StretchDraw(RECT& Rect, TGraphic* Graphic);
  virtual void DrawBitmap(Integer X, Integer Y, TStream& Stream);
  virtual void StretchDrawBitmap(RECT& Rect, TStream& Stream);
  virtual void ShadeRect(RECT& Rect, TQelShadePercent Shade);
  virtual void SetBkColor(Integer bkColor);
  virtual void TextJustify(RECT& Rect, Integer X, Integer Y, const QString& Text, Boolean EndParagraph,
                           RECT& FullRect);
  virtual void RtfDraw(RECT& Rect, TStream& Stream, Integer StartPos, Integer EndPos, Boolean SetDefFont);
  virtual void DrawCheckBox(RECT& Rect, TQelCheckStyle CheckStyle, TColor Color, Integer Thickness);
  virtual void DrawShapeType(TQelDrawType dt, Integer X1, Integer Y1, Integer X2, Integer Y2, Integer X3,
                             Integer Y3, Integer X4, Integer Y4);
  virtual void PolyDrawType(TQelPolyType pt, std::span<const POINT> Points);
  virtual void Print3of9Barcode(Integer Left, Integer Top, Integer Width, Integer Height, Integer NarrowWidth,
                                Integer WideWidth, Boolean Inches, Boolean Vertical, const QString& BarData);
  virtual void Print2of5Barcode(Integer Left, Integer Top, Integer Width, Integer Height, Integer NarrowWidth,
                                Integer WideWidth, Boolean Inches, Boolean Vertical, const QString& BarData);

protected:
  ~TQelExportFilter() override = default;
  // A destroyed filter leaves the registry.
  void Destroy() override;

  TStream* FMainStream = nullptr;  // for the derived filter's use; not owned
  QString FFileName;

private:
  Boolean FActive = false;
  QString FDisplayName;
  QString FFileExtension;
  Boolean FIsGraphicExport = false;
};

// The registered filters, in registration order; nil while none is registered.
const std::vector<TQelExportFilter*>* ExportFiltersList();
// Adds a filter once (creating the list); UnRegisterQelFilter takes it out, and the list goes
// when its last filter does.
void RegisterQelFilter(TQelExportFilter* Filter);
void UnRegisterQelFilter(TQelExportFilter* Filter);

} // namespace qel
