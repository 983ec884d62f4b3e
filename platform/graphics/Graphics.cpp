/*
 * Implements the font, pen and brush objects that describe drawing attributes, along with the
 * names and number forms of colours. Each object stores its attributes and creates its GDI handle
 * only when Handle is called. A setter that alters what the handle describes calls Changed, which
 * deletes the handle and then fires OnChange, so the next Handle call builds a new one. SetHandle
 * works in reverse, reading the attributes of a given handle into a temporary object and assigning
 * that. Colour and charset names are registered once, for use by the published properties.
 */
#include "platform/graphics/Graphics.h"

#include "platform/classes/Published.h"
#include "platform/graphics/GdiFont.h"
#include "platform/rtl/RtlMath.h"

#include <algorithm>
#include <atomic>
#include <mutex>

namespace qel {

// ---- Colours ----

namespace {


struct ColorName {
  TColor Value;
  const char* Name;
};

// Searched from the front in both directions, so if two names shared a value, the earlier one
// would be written out.
const ColorName kColorNames[] = {
    {clBlack, "clBlack"}, {clMaroon, "clMaroon"}, {clGreen, "clGreen"}, {clOlive, "clOlive"},
    {clNavy, "clNavy"}, {clPurple, "clPurple"}, {clTeal, "clTeal"}, {clGray, "clGray"},
    {clSilver, "clSilver"}, {clRed, "clRed"}, {clLime, "clLime"}, {clYellow, "clYellow"},
    {clBlue, "clBlue"}, {clFuchsia, "clFuchsia"}, {clAqua, "clAqua"}, {clWhite, "clWhite"},
    {clMoneyGreen, "clMoneyGreen"}, {clSkyBlue, "clSkyBlue"}, {clCream, "clCream"}, {clMedGray, "clMedGray"},
    {clActiveBorder, "clActiveBorder"}, {clActiveCaption, "clActiveCaption"}, {clAppWorkSpace, "clAppWorkSpace"},
    {clBackground, "clBackground"}, {clBtnFace, "clBtnFace"}, {clBtnHighlight, "clBtnHighlight"},
    {clBtnShadow, "clBtnShadow"}, {clBtnText, "clBtnText"}, {clCaptionText, "clCaptionText"},
    {clDefault, "clDefault"}, {clGradientActiveCaption, "clGradientActiveCaption"},
    {clGradientInactiveCaption, "clGradientInactiveCaption"}, {clGrayText, "clGrayText"},
    {clHighlight, "clHighlight"}, {clHighlightText, "clHighlightText"}, {clHotLight, "clHotLight"},
    {clInactiveBorder, "clInactiveBorder"}, {clInactiveCaption, "clInactiveCaption"},
    {clInactiveCaptionText, "clInactiveCaptionText"}, {clInfoBk, "clInfoBk"}, {clInfoText, "clInfoText"},
    {clMenu, "clMenu"}, {clMenuBar, "clMenuBar"}, {clMenuHighlight, "clMenuHighlight"}, {clMenuText, "clMenuText"},
    {clNone, "clNone"}, {clScrollBar, "clScrollBar"}, {cl3DDkShadow, "cl3DDkShadow"}, {cl3DLight, "cl3DLight"},
    {clWindow, "clWindow"}, {clWindowFrame, "clWindowFrame"}, {clWindowText, "clWindowText"}};

struct CharsetName {
  int Value;
  const char* Name;
};

const CharsetName kCharsetNames[] = {
    {0, "ANSI_CHARSET"},        {1, "DEFAULT_CHARSET"},   {2, "SYMBOL_CHARSET"},   {77, "MAC_CHARSET"},
    {128, "SHIFTJIS_CHARSET"},  {129, "HANGEUL_CHARSET"}, {130, "JOHAB_CHARSET"},  {134, "GB2312_CHARSET"},
    {136, "CHINESEBIG5_CHARSET"}, {161, "GREEK_CHARSET"}, {162, "TURKISH_CHARSET"}, {163, "VIETNAMESE_CHARSET"},
    {177, "HEBREW_CHARSET"},    {178, "ARABIC_CHARSET"},  {186, "BALTIC_CHARSET"}, {204, "RUSSIAN_CHARSET"},
    {222, "THAI_CHARSET"},      {238, "EASTEUROPE_CHARSET"}, {255, "OEM_CHARSET"}};

// Atomic, so it can be read and set from different threads without a lock. Fonts copy it when
// constructed and do not follow later changes.
std::atomic<Integer> gScreenPpi{96};

} // namespace


// A negative value marks a system colour whose index is the low byte: 0xFF00000F is -16777201 as a
// TColor and looks up index 15. Other values pass through as they are.
COLORREF ColorToRGB(TColor color) {
  if (color < 0) return GetSysColor(color & 0xFF);
  return static_cast<COLORREF>(color);
}

QString ColorToString(TColor color) {
  for (const ColorName& c : kColorNames)
    if (c.Value == color) return QString::fromLatin1(c.Name);
  // The cast to unsigned keeps a minus sign out of the hex digits. An unnamed 0x123456 becomes
  // "$00123456", a form that StringToColor reads back.
  return QLatin1Char('$') +
         QString::number(static_cast<quint32>(color), 16).toUpper().rightJustified(8, QLatin1Char('0'));
}

// Leaves color untouched when no name matches.
bool IdentToColor(const QString& ident, TColor& color) {
  for (const ColorName& c : kColorNames)
    if (ident.compare(QLatin1String(c.Name), Qt::CaseInsensitive) == 0) {
      color = c.Value;
      return true;
    }
  return false;
}

// Names are tried first, then "$" or "0x" hexadecimal, then decimal. On failure color keeps its
// value.
bool StringToColor(const QString& text, TColor& color) {
  if (IdentToColor(text, color)) return true;
  bool ok = false;
  const QString t = text.trimmed();
  qint64 v = 0;
  if (t.startsWith(QLatin1Char('$')))
    v = t.mid(1).toLongLong(&ok, 16);
  else if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
    v = t.mid(2).toLongLong(&ok, 16);
  else
    v = t.toLongLong(&ok, 10);
  // Accepts the signed and the unsigned 32-bit range together, so -1 and $FFFFFFFF give the same
  // colour. "$FF00000F" wraps to the negative TColor that ColorToRGB takes as a system index.
  if (!ok || v < INT32_MIN || v > 0xFFFFFFFFLL) return false;
  color = static_cast<TColor>(static_cast<std::uint32_t>(v));
  return true;
}

Integer ScreenPixelsPerInch() { return gScreenPpi.load(); }
// Falling back to 96 keeps a zero out of FPixelsPerInch, which TFont::Size divides by.
void SetScreenPixelsPerInch(Integer ppi) { gScreenPpi.store(ppi > 0 ? ppi : 96); }

// Reached from the class definitions of all three objects and from the TFont constructor. The once
// flag makes repeated or simultaneous calls register the names a single time.
void RegisterGraphicsIdents() {
  static std::once_flag once;
  std::call_once(once, [] {
    RegisterIntegerConsts(
        QStringLiteral("TColor"),
        [](Int64 v, QString& ident) {
          for (const ColorName& c : kColorNames)
            if (c.Value == v) {
              ident = QString::fromLatin1(c.Name);
              return true;
            }
          return false;
        },
        [](const QString& ident, Int64& v) {
          // IdentToColor needs a TColor to write to. Widening it keeps the sign, so a negative
          // colour here equals the one the value-to-name lookup above compares.
          TColor c = 0;
          if (!IdentToColor(ident, c)) return false;
          v = c;
          return true;
        });
    RegisterIntegerConsts(
        QStringLiteral("TFontCharset"),
        [](Int64 v, QString& ident) {
          for (const CharsetName& c : kCharsetNames)
            if (c.Value == v) {
              ident = QString::fromLatin1(c.Name);
              return true;
            }
          return false;
        },
        [](const QString& ident, Int64& v) {
          for (const CharsetName& c : kCharsetNames)
            if (ident.compare(QLatin1String(c.Name), Qt::CaseInsensitive) == 0) {
              v = c.Value;
              return true;
            }
          return false;
        });
  });
}

// ---- TGraphicsObject ----

QEL_DEFINE_CLASS(TGraphicsObject, c) {}

// Calls DropHandle rather than Changed, so listeners are not notified by an object being
// destroyed.
TGraphicsObject::~TGraphicsObject() { DropHandle(); }

void TGraphicsObject::DropHandle() {
  if (FHandle) {
    DeleteObject(FHandle);
    // Zero marks the handle as not created: a second drop does nothing, and Handle knows it has to
    // build a new one.
    FHandle = 0;
  }
}

void TGraphicsObject::Changed() {
  // The handle goes first, so a listener that calls Handle from OnChange gets one with the new
  // attributes.
  DropHandle();
  OnChange(this);
}

// ---- TFont ----

const TEnumInfo& FontStyleInfo() {
  // TEnumInfo receives just the names, so their positions must follow the numeric values of
  // TFontStyle.
  static constexpr const char* kNames[] = {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"};
  static constexpr TEnumInfo info("TFontStyle", kNames);
  return info;
}

const TEnumInfo& FontPitchInfo() {
  static constexpr const char* kNames[] = {"fpDefault", "fpVariable", "fpFixed"};
  static constexpr TEnumInfo info("TFontPitch", kNames);
  return info;
}

QEL_DEFINE_CLASS(TFont, c) {
  RegisterGraphicsIdents();
  c.Integer("Charset", &TFont::Charset, &TFont::SetCharset)
      .Idents(QStringLiteral("TFontCharset"))
      .Default(DEFAULT_CHARSET);
  c.Integer("Color", &TFont::Color, &TFont::SetColor).Idents(QStringLiteral("TColor")).NoDefault();
  c.Integer("Height", &TFont::Height, &TFont::SetHeight).NoDefault();
  c.String("Name", &TFont::Name, &TFont::SetName).NoDefault();
  c.Enum("Pitch", &TFont::Pitch, &TFont::SetPitch, FontPitchInfo()).Default(fpDefault);
  // Size is computed from Height, so storing Height alone is enough.
  c.Integer("Size", &TFont::Size, &TFont::SetSize).Stored([](const TFont&) { return false; });
  c.Set("Style", &TFont::Style, &TFont::SetStyle, FontStyleInfo()).Default(0);
}

TFont::TFont()
    : FName(QString::fromLatin1(DefaultName)), FPixelsPerInch(ScreenPixelsPerInch()) {
  RegisterGraphicsIdents();
  // Negative, so the size counts as em height. As an example, 8 points at 96 pixels per inch is
  // 10.67, giving a height of -11.
  FHeight = -MulDiv(DefaultSize, FPixelsPerInch, 72);
}

void TFont::SetName(const QString& name) {
  // An empty name, or one differing only in letter case, keeps the current face.
  if (name.isEmpty() || name.compare(FName, Qt::CaseInsensitive) == 0) return;
  FName = name;
  Changed();
}

// Height -11 at 96 pixels per inch gives 8.25, rounded to 8. A positive (cell) height comes out as
// a negative size.
Integer TFont::Size() const { return -MulDiv(FHeight, 72, FPixelsPerInch); }

void TFont::SetSize(Integer size) { SetHeight(-MulDiv(size, FPixelsPerInch, 72)); }

void TFont::SetHeight(Integer height) {
  if (height == FHeight) return;
  FHeight = height;
  Changed();
}

void TFont::SetColor(TColor color) {
  if (color == FColor) return;
  FColor = color;
  // The colour is no part of the GDI font: keep the handle.
  OnChange(this);
}

void TFont::SetStyle(TFontStyles style) {
  if (style == FStyle) return;
  FStyle = style;
  Changed();
}

void TFont::SetCharset(TFontCharset charset) {
  if (charset == FCharset) return;
  FCharset = charset;
  Changed();
}

void TFont::SetPitch(TFontPitch pitch) {
  if (pitch == FPitch) return;
  FPitch = pitch;
  Changed();
}

void TFont::SetOrientation(Integer tenths) {
  if (tenths == FOrientation) return;
  FOrientation = tenths;
  Changed();
}

// Describes everything about the font but its colour, which GDI keeps in the device context. Width
// 0 leaves the face its natural proportions, and setting escapement and orientation alike turns
// the baseline and the characters together.
LOGFONTW TFont::LogFont() const {
  LOGFONTW lf;
  lf.lfHeight = FHeight;
  lf.lfWidth = 0;
  lf.lfEscapement = FOrientation;
  lf.lfOrientation = FOrientation;
  // Only two weights exist on this side. A semibold font (600) read through SetHandle is below
  // FW_BOLD, so it comes back from here as 400.
  lf.lfWeight = FStyle.Contains(fsBold) ? FW_BOLD : FW_NORMAL;
  lf.lfItalic = FStyle.Contains(fsItalic) ? 1 : 0;
  lf.lfUnderline = FStyle.Contains(fsUnderline) ? 1 : 0;
  lf.lfStrikeOut = FStyle.Contains(fsStrikeOut) ? 1 : 0;
  lf.lfCharSet = FCharset;
  lf.lfOutPrecision = OUT_DEFAULT_PRECIS;
  lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
  lf.lfQuality = DEFAULT_QUALITY;
  lf.lfPitchAndFamily = FPitch == fpFixed ? FIXED_PITCH : FPitch == fpVariable ? VARIABLE_PITCH : DEFAULT_PITCH;
  SetLogFontFaceName(lf, FName);
  return lf;
}

// The font keeps ownership: callers must not delete the handle, nor hold it across a change of
// attributes, which deletes it. A failed creation leaves 0, so the next call tries again.
HFONT TFont::Handle() {
  if (!FHandle) {
    const LOGFONTW lf = LogFont();
    FHandle = CreateFontIndirectW(&lf);
  }
  return FHandle;
}

// Resolution is left out: fonts with equal pixel heights match even if their point sizes differ.
// Names are compared with case.
bool TFont::SameAs(const TFont& o) const {
  return FName == o.FName && FHeight == o.FHeight && FColor == o.FColor && FStyle == o.FStyle &&
         FCharset == o.FCharset && FPitch == o.FPitch && FOrientation == o.FOrientation;
}

// The target keeps its own resolution. A source of height -11 at 96 has size 8, which becomes -16
// on a target at 144.
void TFont::AssignFont(const TFont& source) {
  if (&source == this) return;
  // At another resolution the point size carries over, as the framework's fonts do.
  const Integer height =
      source.FPixelsPerInch == FPixelsPerInch ? source.FHeight : -MulDiv(source.Size(), FPixelsPerInch, 72);
  // Must be worked out before the fields are overwritten. It tells whether only the colour
  // differs, in which case the existing handle stays valid and OnChange alone is fired.
  const bool handleSame = FName == source.FName && FHeight == height && FStyle == source.FStyle &&
                          FCharset == source.FCharset && FPitch == source.FPitch &&
                          FOrientation == source.FOrientation;
  if (handleSame && FColor == source.FColor) return;
  FName = source.FName;
  FHeight = height;
  FColor = source.FColor;
  FStyle = source.FStyle;
  FCharset = source.FCharset;
  FPitch = source.FPitch;
  FOrientation = source.FOrientation;
  if (handleSame)
    OnChange(this);
  else
    Changed();
}

void TFont::Assign(const TPersistent* source) {
  // The cast gives null for a null source as well as for another class; both go on to the base
  // class.
  if (const auto* f = dynamic_cast<const TFont*>(source)) {
    AssignFont(*f);
    return;
  }
  TGraphicsObject::Assign(source);
}

// Copies the attributes and does not keep the handle, which stays the caller's to delete. If a
// full LOGFONTW cannot be read, the font is left as it was.
void TFont::SetHandle(HFONT font) {
  LOGFONTW lf;
  if (GetObjectW(font, sizeof lf, &lf) != static_cast<int>(sizeof lf)) return;
  TFont copy;
  // Equal resolutions make AssignFont take the height unscaled. The colour is carried over too,
  // because a LOGFONTW has none and the constructor's default would replace the current one.
  copy.FPixelsPerInch = FPixelsPerInch;
  copy.FColor = FColor;
  const QString face = LogFontFaceName(lf);
  if (!face.isEmpty()) copy.FName = face;
  copy.FHeight = lf.lfHeight;
  TFontStyles style;
  if (lf.lfWeight >= FW_BOLD) style.Include(fsBold);
  if (lf.lfItalic) style.Include(fsItalic);
  if (lf.lfUnderline) style.Include(fsUnderline);
  if (lf.lfStrikeOut) style.Include(fsStrikeOut);
  copy.FStyle = style;
  copy.FCharset = lf.lfCharSet;
  // The family bits have to go before the comparison: 0x31 masks to 1 and is recognised as fixed
  // pitch.
  const BYTE pitch = lf.lfPitchAndFamily & 0x0F;
  copy.FPitch = pitch == FIXED_PITCH ? fpFixed : pitch == VARIABLE_PITCH ? fpVariable : fpDefault;
  copy.FOrientation = lf.lfEscapement;
  AssignFont(copy);
}

// ---- TPen ----

const TEnumInfo& PenStyleInfo() {
  // LogPen casts the style straight to a PS_ value, so this order has to match those constants as
  // well, with psClear in the place of PS_NULL (5).
  static constexpr const char* kNames[] = {"psSolid", "psDash", "psDot", "psDashDot", "psDashDotDot", "psClear",
                                            "psInsideFrame", "psUserStyle", "psAlternate"};
  static constexpr TEnumInfo info("TPenStyle", kNames);
  return info;
}

const TEnumInfo& PenModeInfo() {
  static constexpr const char* kNames[] = {"pmBlack", "pmWhite", "pmNop", "pmNot", "pmCopy", "pmNotCopy",
                                            "pmMergePenNot", "pmMaskPenNot", "pmMergeNotPen", "pmMaskNotPen",
                                            "pmMerge", "pmNotMerge", "pmMask", "pmNotMask", "pmXor",
                                            "pmNotXor"};
  static constexpr TEnumInfo info("TPenMode", kNames);
  return info;
}

// The table is indexed by TPenMode, whose order differs from the R2_ codes: pmXor is entry 14 but
// yields R2_XORPEN, 7. Values outside the table draw as a plain copy.
int PenModeToRop2(TPenMode mode) {
  static const int kRop2[16] = {R2_BLACK,      R2_WHITE,      R2_NOP,         R2_NOT,
                                R2_COPYPEN,    R2_NOTCOPYPEN, R2_MERGEPENNOT, R2_MASKPENNOT,
                                R2_MERGENOTPEN, R2_MASKNOTPEN, R2_MERGEPEN,   R2_NOTMERGEPEN,
                                R2_MASKPEN,    R2_NOTMASKPEN, R2_XORPEN,      R2_NOTXORPEN};
  const int i = static_cast<int>(mode);
  return i >= 0 && i < 16 ? kRop2[i] : R2_COPYPEN;
}

QEL_DEFINE_CLASS(TPen, c) {
  RegisterGraphicsIdents();
  c.Integer("Color", &TPen::Color, &TPen::SetColor).Idents(QStringLiteral("TColor")).Default(clBlack);
  c.Enum("Mode", &TPen::Mode, &TPen::SetMode, PenModeInfo()).Default(pmCopy);
  c.Enum("Style", &TPen::Style, &TPen::SetStyle, PenStyleInfo()).Default(psSolid);
  c.Integer("Width", &TPen::Width, &TPen::SetWidth).Default(1);
}

void TPen::SetColor(TColor color) {
  if (color == FColor) return;
  FColor = color;
  Changed();
}

void TPen::SetWidth(Integer width) {
  // Negative widths are ignored without a notification; 0 is accepted.
  if (width < 0 || width == FWidth) return;
  FWidth = width;
  Changed();
}

void TPen::SetStyle(TPenStyle style) {
  // The range check covers values cast from plain integers, which would otherwise end up in the
  // LOGPEN as they are.
  if (style == FStyle || style < psSolid || style > psAlternate) return;
  FStyle = style;
  Changed();
}

void TPen::SetMode(TPenMode mode) {
  if (mode == FMode || mode < pmBlack || mode > pmNotXor) return;
  FMode = mode;
  // The mode is a drawing mode of the context, no part of the GDI pen.
  OnChange(this);
}

LOGPEN TPen::LogPen() const {
  LOGPEN lp;
  lp.lopnStyle = static_cast<UINT>(FStyle);
  lp.lopnWidth.x = FWidth;
  // A system colour is resolved at this moment. A handle already made keeps that RGB value until a
  // change drops it.
  lp.lopnColor = ColorToRGB(FColor);
  return lp;
}

HPEN TPen::Handle() {
  if (!FHandle) {
    const LOGPEN lp = LogPen();
    FHandle = CreatePenIndirect(&lp);
  }
  return FHandle;
}

// Takes over the pen's attributes, not the handle. Filling a temporary and assigning it once gives
// at most one notification for all of them.
void TPen::SetHandle(HPEN pen) {
  LOGPEN lp;
  if (GetObject(pen, sizeof lp, &lp) != static_cast<int>(sizeof lp)) return;
  TPen copy;
  // The mask leaves 0 to 15, and anything above 8 becomes psAlternate, so the cast stays within
  // the enum.
  copy.FStyle = static_cast<TPenStyle>(std::min<UINT>(lp.lopnStyle & PS_STYLE_MASK, psAlternate));
  copy.FWidth = lp.lopnWidth.x;
  // With the top byte cleared the value cannot be negative, so ColorToRGB will not mistake it for
  // a system colour.
  copy.FColor = static_cast<TColor>(lp.lopnColor & 0x00FFFFFF);
  // A LOGPEN carries no mode; without this line the assignment would reset it to the default.
  copy.FMode = FMode;
  Assign(&copy);
}

void TPen::Assign(const TPersistent* source) {
  if (const auto* p = dynamic_cast<const TPen*>(source)) {
    if (p == this) return;
    // Leaving early when nothing differs spares the handle and the listeners.
    if (FColor == p->FColor && FWidth == p->FWidth && FStyle == p->FStyle && FMode == p->FMode) return;
    FColor = p->FColor;
    FWidth = p->FWidth;
    FStyle = p->FStyle;
    FMode = p->FMode;
    Changed();
    return;
  }
  TGraphicsObject::Assign(source);
}

// ---- TBrush ----

const TEnumInfo& BrushStyleInfo() {
  static constexpr const char* kNames[] = {"bsSolid", "bsClear", "bsHorizontal", "bsVertical", "bsFDiagonal",
                                            "bsBDiagonal", "bsCross", "bsDiagCross"};
  static constexpr TEnumInfo info("TBrushStyle", kNames);
  return info;
}

QEL_DEFINE_CLASS(TBrush, c) {
  RegisterGraphicsIdents();
  c.Integer("Color", &TBrush::Color, &TBrush::SetColor).Idents(QStringLiteral("TColor")).Default(clWhite);
  c.Enum("Style", &TBrush::Style, &TBrush::SetStyle, BrushStyleInfo()).Default(bsSolid);
}

void TBrush::SetColor(TColor color) {
  if (color == FColor) return;
  FColor = color;
  Changed();
}

void TBrush::SetStyle(TBrushStyle style) {
  if (style == FStyle || style < bsSolid || style > bsDiagCross) return;
  FStyle = style;
  Changed();
}

LOGBRUSH TBrush::LogBrush() const {
  LOGBRUSH lb;
  lb.lbColor = ColorToRGB(FColor);
  switch (FStyle) {
  case bsSolid: lb.lbStyle = BS_SOLID; break;
  case bsClear: lb.lbStyle = BS_NULL; break;
  default:
    lb.lbStyle = BS_HATCHED;
    // Hatched styles start at 2 and hatch codes at 0: bsHorizontal gives HS_HORIZONTAL (0),
    // bsDiagCross (7) gives HS_DIAGCROSS (5).
    lb.lbHatch = static_cast<std::uint32_t>(FStyle) - 2;
    break;
  }
  return lb;
}

HBRUSH TBrush::Handle() {
  if (!FHandle) {
    const LOGBRUSH lb = LogBrush();
    FHandle = CreateBrushIndirect(&lb);
  }
  return FHandle;
}

void TBrush::SetHandle(HBRUSH brush) {
  LOGBRUSH lb;
  if (GetObject(brush, sizeof lb, &lb) != static_cast<int>(sizeof lb)) return;
  TBrush copy;
  copy.FColor = static_cast<TColor>(lb.lbColor & 0x00FFFFFF);
  // Reverses the mapping in LogBrush. Hatch codes above 5 are bounded to bsDiagCross, and pattern
  // brushes, for which there is no style here, become solid in lbColor.
  if (lb.lbStyle == BS_NULL)
    copy.FStyle = bsClear;
  else if (lb.lbStyle == BS_HATCHED)
    copy.FStyle = static_cast<TBrushStyle>(bsHorizontal + std::min<std::uint32_t>(lb.lbHatch, HS_DIAGCROSS));
  else
    copy.FStyle = bsSolid;
  Assign(&copy);
}

void TBrush::Assign(const TPersistent* source) {
  if (const auto* b = dynamic_cast<const TBrush*>(source)) {
    // Assigning a brush to itself or to an equal one keeps the handle and fires no OnChange.
    if (b == this || (FColor == b->FColor && FStyle == b->FStyle)) return;
    FColor = b->FColor;
    FStyle = b->FStyle;
    Changed();
    return;
  }
  TGraphicsObject::Assign(source);
}

} // namespace qel
