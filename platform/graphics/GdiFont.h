#pragma once
// Logical fonts on installed faces: face-name substitution, the em size of a LOGFONT height, and
// text metrics from the face's Windows metrics, so that line heights match the interface's.
#include "platform/graphics/GdiTypes.h"

#include <QFont>
#include <QString>
#include <vector>

namespace qel {

// The installed family a face name resolves to. Well-known Windows faces map to their
// metric-compatible replacements; an unknown or missing face falls back to the default sans face.
QString ResolveFaceName(const QString& faceName);

// The face name of a LOGFONT (up to its terminating zero).
QString LogFontFaceName(const LOGFONTW& lf);
void SetLogFontFaceName(LOGFONTW& lf, const QString& faceName);

// Metrics in device pixels of a font at an em size of EmPixels.
struct GdiFontMetrics {
  int EmPixels = 0;
  int Ascent = 0;
  int Descent = 0;
  int Height = 0;
  int InternalLeading = 0;
  int ExternalLeading = 0;
  int AveCharWidth = 0;
  int MaxCharWidth = 0;
  bool FixedPitch = false;
};

// The largest em size, in device pixels, that a face is drawn at.
constexpr int kMaxEmPixels = 100000;

// The em size in device pixels for a LOGFONT height already mapped to device pixels: a negative
// height is the em itself, a positive one the cell height (ascent + descent), 0 the default cell.
int EmPixelsForHeight(const LOGFONTW& lf, int deviceHeight);
// The Qt font for a LOGFONT at the given em size (escapement is not applied: callers rotate); a
// width, in device pixels, stretches the face to that average character width.
QFont QFontFromLogFont(const LOGFONTW& lf, int emPixels);
// With a cell height (from a positive LOGFONT height), ascent and descent share exactly that cell,
// in the face's proportions, as the interface gives a font asked for by its cell height.
GdiFontMetrics FontMetrics(const QFont& font, int cellHeight = 0);
// Advance width of a text in device pixels (kerning included), rounded.
int TextAdvance(const QFont& font, const QString& text);
double TextAdvanceF(const QFont& font, const QString& text);
// The advance after each UTF-16 unit of the text (kerning included), in device pixels.
std::vector<double> TextPrefixAdvances(const QFont& font, const QString& text);

} // namespace qel
