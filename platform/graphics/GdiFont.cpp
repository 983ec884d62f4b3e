/*
 * Turns a LOGFONT into a QFont on an installed face and measures text with it. ResolveFaceName
 * picks the family, and ReadDesignMetrics reads that face's tables in font units, which the other
 * functions scale to pixels. EmPixelsForHeight gives the em that QFontFromLogFont takes, and the
 * resulting font goes into FontMetrics and the text advances. Resolved names and design metrics
 * are kept in two process-wide caches behind one mutex.
 */
#include "platform/graphics/GdiFont.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QHash>
#include <QRawFont>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <mutex>

namespace qel {

namespace {

struct Substitute {
  const char* Face;
  const char* Family;
};

// Windows faces and the installed faces with the same metrics (or the closest look).
constexpr Substitute kSubstitutes[] = {
    {"arial", "Liberation Sans"},
    {"helvetica", "Liberation Sans"},
    {"ms sans serif", "Liberation Sans"},
    {"microsoft sans serif", "Liberation Sans"},
    {"ms shell dlg", "Liberation Sans"},
    {"ms shell dlg 2", "Liberation Sans"},
    {"tahoma", "Liberation Sans"},
    {"segoe ui", "Liberation Sans"},
    {"system", "Liberation Sans"},
    {"small fonts", "Liberation Sans"},
    {"verdana", "DejaVu Sans"},
    {"arial narrow", "Liberation Sans Narrow"},
    {"times new roman", "Liberation Serif"},
    {"times", "Liberation Serif"},
    {"ms serif", "Liberation Serif"},
    {"georgia", "Liberation Serif"},
    {"courier new", "Liberation Mono"},
    {"courier", "Liberation Mono"},
    {"lucida console", "Liberation Mono"},
    {"fixedsys", "Liberation Mono"},
    {"terminal", "Liberation Mono"},
    {"consolas", "Liberation Mono"},
    {"symbol", "Standard Symbols PS"},
};

// Guards both the face cache and the metrics cache. It is not recursive, so it is held only for a
// lookup or an insert and not while fonts are examined. Two threads may work out the same entry;
// the second insert replaces the first.
std::mutex gFontMutex;

QHash<QString, QString>& FaceCache() {
  static QHash<QString, QString> cache;
  return cache;
}

bool HasFamily(const QString& family) {
  return !family.isEmpty() && QFontDatabase::hasFamily(family);
}

QString FallbackFamily() {
  for (const char* f : {"Liberation Sans", "DejaVu Sans"})
    if (HasFamily(QString::fromLatin1(f))) return QString::fromLatin1(f);
  return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
}

// The face's design metrics, in font units.
struct DesignMetrics {
  double UnitsPerEm = 2048;
  double WinAscent = 0;
  double WinDescent = 0;
  double HheaAscent = 0;
  double HheaDescent = 0;
  double LineGap = 0;
  double AvgCharWidth = 0;
  double MaxAdvance = 0;
  bool FixedPitch = false;
  bool Valid = false;
};

// Font tables are big-endian: bytes 07 40 give 1856. A read past the end gives 0.
int Word16(const QByteArray& t, int offset) {
  if (offset + 2 > t.size()) return 0;
  return (static_cast<unsigned char>(t[offset]) << 8) | static_cast<unsigned char>(t[offset + 1]);
}
int Int16(const QByteArray& t, int offset) {
  const int v = Word16(t, offset);
  return v >= 0x8000 ? v - 0x10000 : v;
}

DesignMetrics ReadDesignMetrics(const QFont& font) {
  // The size is left out of the key, because the metrics are in font units and one entry serves a
  // face at all sizes.
  const QString key = font.family() + QLatin1Char('|') + QString::number(font.weight()) +
                      QLatin1Char('|') + QString::number(font.italic());
  static QHash<QString, DesignMetrics> cache;
  {
    std::lock_guard<std::mutex> lock(gFontMutex);
    auto it = cache.constFind(key);
    if (it != cache.constEnd()) return *it;
  }
  DesignMetrics m;
  QFont probe(font);
  probe.setPixelSize(256);
  const QRawFont raw = QRawFont::fromFont(probe);
  if (raw.isValid()) {
    m.UnitsPerEm = raw.unitsPerEm() > 0 ? raw.unitsPerEm() : 2048;
    const QByteArray os2 = raw.fontTable("OS/2");
    const QByteArray hhea = raw.fontTable("hhea");
    if (os2.size() >= 78) {
      m.WinAscent = Word16(os2, 74);
      m.WinDescent = Word16(os2, 76);
      m.AvgCharWidth = Int16(os2, 2);
      m.Valid = m.WinAscent + m.WinDescent > 0;
    }
    if (hhea.size() >= 12) {
      m.HheaAscent = Int16(hhea, 4);
      // The table stores a descent below the baseline as negative; the sign is turned so that it
      // adds up like WinDescent.
      m.HheaDescent = -Int16(hhea, 6);
      m.LineGap = Int16(hhea, 8);
      m.MaxAdvance = Word16(hhea, 10);
      if (!m.Valid && m.HheaAscent + m.HheaDescent > 0) {
        m.WinAscent = m.HheaAscent;
        m.WinDescent = m.HheaDescent;
        m.Valid = true;
      }
    }
  }
  if (!m.Valid) {
    // A face without tables: scale Qt's own metrics at the probe size.
    const QFontMetricsF fm(probe);
    // This must equal the probe's pixel size, since the values below are pixels at that size.
    m.UnitsPerEm = 256;
    m.WinAscent = fm.ascent();
    m.WinDescent = fm.descent();
    m.AvgCharWidth = fm.averageCharWidth();
    m.MaxAdvance = fm.maxWidth();
    m.Valid = true;
  }
  m.FixedPitch = QFontInfo(probe).fixedPitch();
  std::lock_guard<std::mutex> lock(gFontMutex);
  cache.insert(key, m);
  return m;
}

int Scaled(double units, int em, double upem) { return static_cast<int>(std::lround(units * em / upem)); }

} // namespace

QString ResolveFaceName(const QString& faceName) {
  const QString key = faceName.trimmed().toLower();
  {
    std::lock_guard<std::mutex> lock(gFontMutex);
    auto it = FaceCache().constFind(key);
    if (it != FaceCache().constEnd()) return *it;
  }
  QString family;
  // A substitute wins even over an installed face of the requested name; the name itself is tried
  // next, then the fallback. The answer is cached, so a font installed later goes unnoticed for a
  // name already resolved.
  for (const Substitute& s : kSubstitutes) {
    if (key == QLatin1String(s.Face) && HasFamily(QString::fromLatin1(s.Family))) {
      family = QString::fromLatin1(s.Family);
      break;
    }
  }
  if (family.isEmpty() && HasFamily(faceName.trimmed())) family = faceName.trimmed();
  if (family.isEmpty()) family = FallbackFamily();
  std::lock_guard<std::mutex> lock(gFontMutex);
  FaceCache().insert(key, family);
  return family;
}

QString LogFontFaceName(const LOGFONTW& lf) {
  // The count also stops at LF_FACESIZE, so a name that fills the array without a zero is read to
  // its end and no further. The cast needs a 16-bit WCHAR.
  int n = 0;
  while (n < LF_FACESIZE && lf.lfFaceName[n] != 0) ++n;
  return QString(reinterpret_cast<const QChar*>(lf.lfFaceName), n);
}

void SetLogFontFaceName(LOGFONTW& lf, const QString& faceName) {
  std::fill(std::begin(lf.lfFaceName), std::end(lf.lfFaceName), WCHAR(0));
  const int n = std::min<int>(static_cast<int>(faceName.size()), LF_FACESIZE - 1);
  for (int i = 0; i < n; ++i) lf.lfFaceName[i] = faceName.at(i).unicode();
}

int EmPixelsForHeight(const LOGFONTW& lf, int deviceHeight) {
  // The height is widened before negation, because the lowest int has no positive counterpart.
  if (deviceHeight < 0) return static_cast<int>(std::min<long long>(-static_cast<long long>(deviceHeight), kMaxEmPixels));
  const int cell = deviceHeight == 0 ? 16 : deviceHeight;
  const DesignMetrics m = ReadDesignMetrics(QFontFromLogFont(lf, 16));
  // The cell is ascent plus descent, so the em follows by proportion: with 2048 units per em,
  // ascent 1854 and descent 434, a cell of 16 gives 14.3, rounded to 14. Clamping before the cast
  // keeps a huge height from overflowing int.
  const double em = std::round(cell * m.UnitsPerEm / (m.WinAscent + m.WinDescent));
  return static_cast<int>(std::clamp(em, 1.0, static_cast<double>(kMaxEmPixels)));
}

QFont QFontFromLogFont(const LOGFONTW& lf, int emPixels) {
  QFont f(ResolveFaceName(LogFontFaceName(lf)));
  f.setPixelSize(std::clamp(emPixels, 1, kMaxEmPixels));
  // Both weight scales run up to 1000; 0 or less states no wish and becomes normal.
  const int weight = lf.lfWeight <= 0 ? FW_NORMAL : std::min<int>(lf.lfWeight, 1000);
  f.setWeight(static_cast<QFont::Weight>(weight));
  f.setItalic(lf.lfItalic != 0);
  f.setUnderline(lf.lfUnderline != 0);
  f.setStrikeOut(lf.lfStrikeOut != 0);
  f.setKerning(true);
  // Device-independent advances: the same text measures the same on every device.
  f.setHintingPreference(QFont::PreferNoHinting);
  f.setStyleStrategy(QFont::PreferOutline);
  if (lf.lfWidth != 0) {
    // A width asks for that average character width: the face is stretched to it.
    const DesignMetrics m = ReadDesignMetrics(f);
    const double average = m.AvgCharWidth * f.pixelSize() / m.UnitsPerEm;
    if (average > 0) {
      // Stretch is a percentage: an average of 8 pixels and a width of 12 give 150. The sign of
      // lfWidth is ignored, and a face with no known average stays unstretched.
      const long stretch = std::lround(100.0 * std::fabs(static_cast<double>(lf.lfWidth)) / average);
      f.setStretch(static_cast<int>(std::clamp(stretch, 1L, 4000L)));
    }
  }
  return f;
}

GdiFontMetrics FontMetrics(const QFont& font, int cellHeight) {
  const DesignMetrics m = ReadDesignMetrics(font);
  const int em = font.pixelSize() > 0 ? font.pixelSize() : 16;
  GdiFontMetrics r;
  r.EmPixels = em;
  if (cellHeight > 0) {
    // The em is whole pixels, so its own ascent and descent may miss the cell by one.
    r.Ascent = static_cast<int>(std::lround(cellHeight * m.WinAscent / (m.WinAscent + m.WinDescent)));
    // Taking the remainder keeps the sum exact: a cell of 16 with ascent 1854 and descent 434
    // splits into 13 and 3.
    r.Descent = cellHeight - r.Ascent;
  } else {
    // Rounded up, so the cell a text fills always holds the glyphs' ink.
    r.Ascent = static_cast<int>(std::ceil(m.WinAscent * em / m.UnitsPerEm - 1e-9));
    // The small subtraction keeps rounding noise just above a whole number from adding a pixel.
    r.Descent = static_cast<int>(std::ceil(m.WinDescent * em / m.UnitsPerEm - 1e-9));
  }
  r.Height = r.Ascent + r.Descent;
  r.InternalLeading = std::max(0, r.Height - em);
  // What remains is the part of the line gap that the Windows cell does not already cover. A gap
  // of 200, a cell of 2400 and an hhea height of 2300 leave 100 units, which is 2 pixels at em 32
  // with 2048 units per em. A negative rest becomes 0.
  const double gap = m.LineGap - ((m.WinAscent + m.WinDescent) - (m.HheaAscent + m.HheaDescent));
  r.ExternalLeading = std::max(0, Scaled(gap, em, m.UnitsPerEm));
  // A face stretched to a width (QFontFromLogFont) is as wide as it draws.
  const double stretch = font.stretch() > 0 ? font.stretch() / 100.0 : 1.0;
  r.AveCharWidth = static_cast<int>(std::lround(m.AvgCharWidth * em / m.UnitsPerEm * stretch));
  r.MaxCharWidth = static_cast<int>(std::lround(m.MaxAdvance * em / m.UnitsPerEm * stretch));
  r.FixedPitch = m.FixedPitch;
  return r;
}

double TextAdvanceF(const QFont& font, const QString& text) {
  if (text.isEmpty()) return 0;
  return QFontMetricsF(font).horizontalAdvance(text);
}

std::vector<double> TextPrefixAdvances(const QFont& font, const QString& text) {
  std::vector<double> out;
  if (text.isEmpty()) return out;
  QTextLayout layout(text, font);
  layout.beginLayout();
  QTextLine line = layout.createLine();
  // The line is made wide enough not to wrap, since the positions are read from this one line.
  line.setLineWidth(1e9);
  layout.endLayout();
  out.reserve(static_cast<size_t>(text.size()));
  for (int i = 1; i <= text.size(); ++i) out.push_back(line.cursorToX(i));
  return out;
}

int TextAdvance(const QFont& font, const QString& text) {
  // Only the total is rounded, so parts measured apart need not add up: 4.4 and 4.4 round to 4
  // each, but 8.8 rounds to 9.
  return static_cast<int>(std::lround(TextAdvanceF(font, text)));
}

} // namespace qel
