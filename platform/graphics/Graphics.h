#pragma once
// The framework's graphics value objects: colours, fonts, pens and brushes, each giving a GDI
// object through Handle and telling its owner of every change that changes something.
#include "platform/classes/Components.h"
#include "platform/graphics/Gdi.h"
#include "platform/rtl/RtlTypes.h"

#include <QString>

namespace qel {

// ---- Colours ----

// 0x00BBGGRR; negative values (0x80000000 + index) are system colours.
using TColor = Integer;

constexpr TColor clBlack = 0x000000, clMaroon = 0x000080, clGreen = 0x008000, clOlive = 0x008080,
                 clNavy = 0x800000, clPurple = 0x800080, clTeal = 0x808000, clGray = 0x808080,
                 clSilver = 0xC0C0C0, clRed = 0x0000FF, clLime = 0x00FF00, clYellow = 0x00FFFF,
                 clBlue = 0xFF0000, clFuchsia = 0xFF00FF, clAqua = 0xFFFF00, clLtGray = 0xC0C0C0,
                 clDkGray = 0x808080, clWhite = 0xFFFFFF, clMoneyGreen = 0xC0DCC0, clSkyBlue = 0xF0CAA6,
                 clCream = 0xF0FBFF, clMedGray = 0xA4A0A0;
constexpr TColor clNone = 0x1FFFFFFF, clDefault = 0x20000000;

// System colour indexes.
constexpr int COLOR_SCROLLBAR = 0, COLOR_BACKGROUND = 1, COLOR_ACTIVECAPTION = 2, COLOR_INACTIVECAPTION = 3,
              COLOR_MENU = 4, COLOR_WINDOW = 5, COLOR_WINDOWFRAME = 6, COLOR_MENUTEXT = 7, COLOR_WINDOWTEXT = 8,
              COLOR_CAPTIONTEXT = 9, COLOR_ACTIVEBORDER = 10, COLOR_INACTIVEBORDER = 11, COLOR_APPWORKSPACE = 12,
              COLOR_HIGHLIGHT = 13, COLOR_HIGHLIGHTTEXT = 14, COLOR_BTNFACE = 15, COLOR_BTNSHADOW = 16,
              COLOR_GRAYTEXT = 17, COLOR_BTNTEXT = 18, COLOR_INACTIVECAPTIONTEXT = 19, COLOR_BTNHIGHLIGHT = 20,
              COLOR_3DDKSHADOW = 21, COLOR_3DLIGHT = 22, COLOR_INFOTEXT = 23, COLOR_INFOBK = 24,
              COLOR_HOTLIGHT = 26, COLOR_GRADIENTACTIVECAPTION = 27, COLOR_GRADIENTINACTIVECAPTION = 28,
              COLOR_MENUHILIGHT = 29, COLOR_MENUBAR = 30;

constexpr TColor SystemColor(int index) { return static_cast<TColor>(0x80000000u | static_cast<unsigned>(index)); }
constexpr TColor clScrollBar = SystemColor(COLOR_SCROLLBAR), clBackground = SystemColor(COLOR_BACKGROUND),
                 clActiveCaption = SystemColor(COLOR_ACTIVECAPTION),
                 clInactiveCaption = SystemColor(COLOR_INACTIVECAPTION), clMenu = SystemColor(COLOR_MENU),
                 clWindow = SystemColor(COLOR_WINDOW), clWindowFrame = SystemColor(COLOR_WINDOWFRAME),
                 clMenuText = SystemColor(COLOR_MENUTEXT), clWindowText = SystemColor(COLOR_WINDOWTEXT),
                 clCaptionText = SystemColor(COLOR_CAPTIONTEXT), clActiveBorder = SystemColor(COLOR_ACTIVEBORDER),
                 clInactiveBorder = SystemColor(COLOR_INACTIVEBORDER),
                 clAppWorkSpace = SystemColor(COLOR_APPWORKSPACE), clHighlight = SystemColor(COLOR_HIGHLIGHT),
                 clHighlightText = SystemColor(COLOR_HIGHLIGHTTEXT), clBtnFace = SystemColor(COLOR_BTNFACE),
                 clBtnShadow = SystemColor(COLOR_BTNSHADOW), clGrayText = SystemColor(COLOR_GRAYTEXT),
                 clBtnText = SystemColor(COLOR_BTNTEXT),
                 clInactiveCaptionText = SystemColor(COLOR_INACTIVECAPTIONTEXT),
                 clBtnHighlight = SystemColor(COLOR_BTNHIGHLIGHT), cl3DDkShadow = SystemColor(COLOR_3DDKSHADOW),
                 cl3DLight = SystemColor(COLOR_3DLIGHT), clInfoText = SystemColor(COLOR_INFOTEXT),
                 clInfoBk = SystemColor(COLOR_INFOBK), clHotLight = SystemColor(COLOR_HOTLIGHT),
                 clGradientActiveCaption = SystemColor(COLOR_GRADIENTACTIVECAPTION),
                 clGradientInactiveCaption = SystemColor(COLOR_GRADIENTINACTIVECAPTION),
                 clMenuHighlight = SystemColor(COLOR_MENUHILIGHT), clMenuBar = SystemColor(COLOR_MENUBAR);

// System colours resolved through the table; every other value is returned as it is.
COLORREF ColorToRGB(TColor color);
// "clRed", "clBtnFace", else "$00BBGGRR"; and back (also decimal and $-hex). False for bad text.
QString ColorToString(TColor color);
bool IdentToColor(const QString& ident, TColor& color);
bool StringToColor(const QString& text, TColor& color);

// The resolution fonts are measured at unless told otherwise: the screen's, 96 unless set.
Integer ScreenPixelsPerInch();
void SetScreenPixelsPerInch(Integer ppi);

// Registers the colour and character-set names for streaming; done on first use of a class below.
void RegisterGraphicsIdents();

// ---- Graphics objects ----

class TGraphicsObject : public TPersistent {
  QEL_CLASS(TGraphicsObject, TPersistent)
public:
  TGraphicsObject() = default;
  ~TGraphicsObject() override;
  TNotifyEvent OnChange;
  void SetOnChange(const TNotifyEvent& e) { OnChange = e; }

protected:
  // Drops the cached handle and tells the owner.
  virtual void Changed();
  HGDIOBJ FHandle = 0;
  void DropHandle();
};

enum TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = TSet<TFontStyle>;
enum TFontPitch { fpDefault, fpVariable, fpFixed };
using TFontCharset = Byte;
const TEnumInfo& FontStyleInfo();
const TEnumInfo& FontPitchInfo();

class TFont : public TGraphicsObject {
  QEL_CLASS(TFont, TGraphicsObject)
public:
  // The framework's default font for controls: "MS Sans Serif", 8 points, black text.
  static constexpr const char* DefaultName = "MS Sans Serif";
  static constexpr Integer DefaultSize = 8;

  TFont();
  ~TFont() override = default;

  const QString& Name() const { return FName; }
  void SetName(const QString& name);
  // Size = -MulDiv(Height, 72, PixelsPerInch); setting it sets Height = -MulDiv(Size, PixelsPerInch, 72).
  Integer Size() const;
  void SetSize(Integer size);
  Integer Height() const { return FHeight; }
  void SetHeight(Integer height);
  TColor Color() const { return FColor; }
  void SetColor(TColor color);
  TFontStyles Style() const { return FStyle; }
  void SetStyle(TFontStyles style);
  TFontCharset Charset() const { return FCharset; }
  void SetCharset(TFontCharset charset);
  TFontPitch Pitch() const { return FPitch; }
  void SetPitch(TFontPitch pitch);
  // Escapement and orientation of the LOGFONT, in tenths of a degree.
  Integer Orientation() const { return FOrientation; }
  void SetOrientation(Integer tenths);
  // The resolution Size is counted in; changing it notifies nothing and keeps Height.
  Integer PixelsPerInch() const { return FPixelsPerInch; }
  void SetPixelsPerInch(Integer ppi) { FPixelsPerInch = ppi; }

  // The LOGFONT this font describes, and the GDI font made from it (owned by the font).
  LOGFONTW LogFont() const;
  HFONT Handle();
  // Takes another font's attributes, or those of a GDI font handle; notifies once, and only when
  // something changed.
  void Assign(const TPersistent* source) override;
  void AssignFont(const TFont& source);
  void SetHandle(HFONT font);
  bool SameAs(const TFont& other) const;

private:
  QString FName;
  Integer FHeight;
  TColor FColor = clWindowText;
  TFontStyles FStyle;
  TFontCharset FCharset = DEFAULT_CHARSET;
  TFontPitch FPitch = fpDefault;
  Integer FOrientation = 0;
  Integer FPixelsPerInch;
};

enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame, psUserStyle, psAlternate };
enum TPenMode {
  pmBlack, pmWhite, pmNop, pmNot, pmCopy, pmNotCopy, pmMergePenNot, pmMaskPenNot, pmMergeNotPen, pmMaskNotPen,
  pmMerge, pmNotMerge, pmMask, pmNotMask, pmXor, pmNotXor
};
const TEnumInfo& PenStyleInfo();
const TEnumInfo& PenModeInfo();
// The ROP2 code of a pen mode.
int PenModeToRop2(TPenMode mode);

class TPen : public TGraphicsObject {
  QEL_CLASS(TPen, TGraphicsObject)
public:
  TPen() = default;
  TColor Color() const { return FColor; }
  void SetColor(TColor color);
  Integer Width() const { return FWidth; }
  void SetWidth(Integer width);
  TPenStyle Style() const { return FStyle; }
  void SetStyle(TPenStyle style);
  TPenMode Mode() const { return FMode; }
  void SetMode(TPenMode mode);
  LOGPEN LogPen() const;
  HPEN Handle();
  // Takes the style, width and colour of a GDI pen (notifying when they change something).
  void SetHandle(HPEN pen);
  void Assign(const TPersistent* source) override;

private:
  TColor FColor = clBlack;
  Integer FWidth = 1;
  TPenStyle FStyle = psSolid;
  TPenMode FMode = pmCopy;
};

enum TBrushStyle { bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross };
const TEnumInfo& BrushStyleInfo();

class TBrush : public TGraphicsObject {
  QEL_CLASS(TBrush, TGraphicsObject)
public:
  TBrush() = default;
  TColor Color() const { return FColor; }
  void SetColor(TColor color);
  TBrushStyle Style() const { return FStyle; }
  void SetStyle(TBrushStyle style);
  // bsSolid: BS_SOLID; bsClear: BS_NULL; the others BS_HATCHED with hatch = ordinal - 2.
  LOGBRUSH LogBrush() const;
  HBRUSH Handle();
  // Takes the style and colour of a GDI brush (pattern brushes count as solid).
  void SetHandle(HBRUSH brush);
  void Assign(const TPersistent* source) override;

private:
  TColor FColor = clWhite;
  TBrushStyle FStyle = bsSolid;
};

} // namespace qel
